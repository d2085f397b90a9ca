// Spark particles: the spray of a burst, ageing and fading tick by tick at
// any tick length, the list's walking rules, and what the two draw passes
// put on the headless backend.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "tests/support/test_paths.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "tests/support/fakes.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;

// Turns the degrees a spark keeps in Direction into the radians that std::cos and std::sin take.
constexpr double kPi = 3.14159265358979323846;

// The spark list, the settings and the drawing state are globals shared by the whole test program,
// so the fixture puts them at known values before a test and back afterwards. The helpers make
// sparks by hand, copy them out of the list and filter the draw records.
class ParticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1280, 768));
        // The virtual resolution equals the screen size, so one unit is one pixel and recorded
        // vertices can be compared directly with spark positions plus the origin.
        plat::SetVirtualResolution(1280, 768);
        ParticleManager::List.Clear();
        ParticleDensity = 1.0f;
        Delta = 1.0;
        ColorMode = 0;
        UseGL = 1;
        BackbufferEnable = 1;
        BackbufferRes = 256;
        GameState = STATE_PLAYING;
        // A fixed seed makes the bursts repeatable from run to run.
        plat::SeedRnd(1234);
        plat::SetOrigin(0, 0);
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1);
        plat::SetTransform(0, 1, 1);
        // Cleared last, so that a test starts without records left over from the set-up.
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        ParticleManager::List.Clear();
        // The sprite is let go while the graphics are still open. It must also be gone for the
        // next test: Init keeps a sprite it already has, so a leftover one would hide a failed
        // load.
        ParticleManager::Image.reset();
        ParticleDensity = 1.0f;
        Delta = 1.0;
        UseGL = 1;
        ColorMode = 0;
        BackbufferEnable = 1;
        BackbufferRes = 256;
        GameState = STATE_INTRO;
        plat::ShutdownGraphics();
    }

    static std::vector<ParticleManager> Sparks() {
        // Copies in list order: tests can index them, and they stay valid when the list changes
        // afterwards.
        std::vector<ParticleManager> out;
        ParticleManager::List.ForEach([&](ParticleManager& p) { out.push_back(p); });
        return out;
    }
    // One spark with every field given, appended to the list.
    static ParticleManager* Add(float x, float y, float xs, float ys, float dir, int r, int g, int b, float age) {
        // This goes round Create, so no random numbers are drawn and ParticleDensity plays no
        // part. A test knows the spark's exact state before the first tick.
        ParticleManager p;
        p.X = x;
        p.Y = y;
        p.XSpeed = xs;
        p.YSpeed = ys;
        p.Direction = dir;
        p.R = r;
        p.G = g;
        p.B = b;
        p.Age = age;
        return ParticleManager::List.Add(p);
    }
    static std::vector<DrawRecord> RecordsOf(DrawRecord::Op op) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == op) out.push_back(r);
        return out;
    }
    static void ExpectRestingState() {
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
        EXPECT_FLOAT_EQ(plat::GetAlpha(), 1.0f);
        EXPECT_FLOAT_EQ(plat::GetRotation(), 0.0f);
        float sx, sy;
        plat::GetScale(sx, sy);
        EXPECT_FLOAT_EQ(sx, 1.0f);
        EXPECT_FLOAT_EQ(sy, 1.0f);
        int r, g, b;
        plat::GetColor(r, g, b);
        // With channels of at most 255, the sum reaches 765 only when all three are 255, which is
        // plain white.
        EXPECT_EQ(r + g + b, 3 * 255);
    }
    // The colour SetGameColor makes of a clamped colour in the current mode.
    static void GameColor(int r, int g, int b, int& outR, int& outG, int& outB) {
        // Asking SetGameColor itself keeps the expected values right in whichever mode is set,
        // without a second copy of its formula. The draw colour stays changed afterwards.
        SetGameColor(r, g, b);
        plat::GetColor(outR, outG, outB);
    }
};

// --- the spray of a burst -------------------------------------------------------

struct SprayCase {
    const char* name;
    int amount;
    float density;
    float direction;
    float speed;
    // Sparks expected in the list after the burst.
    size_t count;
    // Both bounds are inclusive. They are 0 in the cases that make no spark, where the loop that
    // reads them does not run.
    int minAge, maxAge;
};

TEST_F(ParticlesTest, CreateFollowsAmountDensityDirectionAndSpeed) {
    // The count is amount times density with the fraction cut off: 2 x 0.35 = 0.7 gives none. The
    // float 0.35 lies slightly below 0.35, so the exact product 20 x 0.35 is a hair under 7, and
    // cutting it unrounded would give 6 where 7 is wanted. Direction 0 alone means all around; 360
    // is the same heading but gives an aimed spray. From speed 3 on, both life bounds are 10
    // higher.
    const SprayCase cases[] = {
        {"all around", 40, 1.0f, 0.0f, 1.0f, 40, 125, 145},
        {"aimed at 360", 40, 1.0f, 360.0f, 1.0f, 40, 125, 145},
        {"aimed at 0.5", 40, 1.0f, 0.5f, 1.0f, 40, 125, 145},
        {"aimed backwards", 40, 1.0f, -90.0f, 2.0f, 40, 125, 145},
        {"speed 3 lives longer", 40, 1.0f, 0.0f, 3.0f, 40, 135, 155},
        {"speed 2.99 does not", 40, 1.0f, 0.0f, 2.99f, 40, 125, 145},
        {"2 at 0.35 is none", 2, 0.35f, 0.0f, 1.0f, 0, 0, 0},
        {"3 at 4.0 is 12", 3, 4.0f, 0.0f, 1.0f, 12, 125, 145},
        {"20 at 0.35 is 7", 20, 0.35f, 0.0f, 1.0f, 7, 125, 145},
        {"10 at 0.7 is 7", 10, 0.7f, 0.0f, 1.0f, 7, 125, 145},
        {"nothing", 0, 1.0f, 0.0f, 1.0f, 0, 0, 0},
        {"negative amount", -5, 4.0f, 0.0f, 1.0f, 0, 0, 0},
    };
    for (const SprayCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleManager::List.Clear();
        ParticleDensity = c.density;
        ParticleManager::Create(300.0f, 200.0f, c.amount, 10, 20, 30, c.direction, c.speed);
        const auto sparks = Sparks();
        ASSERT_EQ(sparks.size(), c.count);
        for (const ParticleManager& p : sparks) {
            EXPECT_EQ(p.R, 10);
            EXPECT_EQ(p.G, 20);
            EXPECT_EQ(p.B, 30);
            EXPECT_GE(p.Age, c.minAge);
            EXPECT_LE(p.Age, c.maxAge);
            // Lives are drawn as whole numbers of ticks.
            EXPECT_EQ(p.Age, std::floor(p.Age));
            // An all-around spray draws whole degrees from 0 to 359. An aimed one draws a
            // fractional angle within 20 degrees either side and does not wrap it: aimed at -90 it
            // stays between -110 and -70, and aimed at 360 it may pass 360.
            if (c.direction == 0.0f) {
                EXPECT_EQ(p.Direction, std::floor(p.Direction));
                EXPECT_GE(p.Direction, 0.0f);
                EXPECT_LE(p.Direction, 359.0f);
            } else {
                EXPECT_GE(p.Direction, c.direction - 20.0f);
                EXPECT_LE(p.Direction, c.direction + 20.0f);
            }
            // The velocity points along Direction with 7.5 to 14 times the speed.
            const double v = std::hypot(p.XSpeed, p.YSpeed);
            // At speed 2, for example, the velocity lies between 15 and 28. The small margin
            // allows for float rounding in the two components.
            EXPECT_GE(v, 7.5 * c.speed - 1e-3);
            EXPECT_LE(v, 14.0 * c.speed + 1e-3);
            const double a = p.Direction * kPi / 180.0;
            EXPECT_NEAR(p.XSpeed, std::cos(a) * v, 1e-3);
            EXPECT_NEAR(p.YSpeed, std::sin(a) * v, 1e-3);
            // It starts a twelfth of its velocity out.
            EXPECT_NEAR(p.X, 300.0 + p.XSpeed / 12.0, 1e-3);
            EXPECT_NEAR(p.Y, 200.0 + p.YSpeed / 12.0, 1e-3);
        }
    }
}

// The draws are first made by hand from a seed, then Create runs from the same seed and must
// arrive at the same values. Adding, dropping or reordering a draw in Create changes what each
// seed produces and fails here.
TEST_F(ParticlesTest, CreateDrawsLifeDirectionAndSpeedInThatOrder) {
    for (float direction : {0.0f, 45.0f}) {
        SCOPED_TRACE(direction);
        ParticleManager::List.Clear();
        plat::SeedRnd(77);
        // Separate statements fix the order of the draws; within a single expression the compiler
        // could choose another order.
        const int age = irnd(125, 145);
        const double dir = direction == 0.0f ? irnd(0, 359) : frnd(direction - 20.0, direction + 20.0);
        const double v = frnd(7.5, 14.0);
        // The number that follows the three draws. If Create took more or fewer, the generator
        // would stand elsewhere when it is asked again below.
        const uint64_t next = plat::Rand64();

        plat::SeedRnd(77);
        ParticleManager::Create(0, 0, 1, 1, 1, 1, direction, 1.5f);
        ASSERT_EQ(ParticleManager::List.Count(), 1u);
        const ParticleManager& p = *ParticleManager::List.First();
        EXPECT_EQ(p.Age, static_cast<float>(age));
        EXPECT_EQ(p.Direction, static_cast<float>(dir));
        // The drawn speed is multiplied by the 1.5 passed in. That is below 3, so the life range
        // used above is the plain 125 to 145.
        EXPECT_NEAR(std::hypot(p.XSpeed, p.YSpeed), v * 1.5, 1e-4);
        EXPECT_EQ(plat::Rand64(), next) << "three draws per spark";
    }
}

TEST_F(ParticlesTest, AHugeBurstIsCutAtTheListLimit) {
    // INT_MAX x 4 is about 8.6 billion, far outside int, so the count has to be limited before it
    // becomes one.
    ParticleDensity = 4.0f;
    ParticleManager::Create(0, 0, INT_MAX, 255, 255, 255, 0, 1);
    EXPECT_EQ(ParticleManager::List.Count(), ParticleList::kCapacityLimit);
    // A burst into a full list adds nothing, and the count stays at the limit.
    ParticleManager::Create(0, 0, 10, 255, 255, 255, 0, 1);
    EXPECT_EQ(ParticleManager::List.Count(), ParticleList::kCapacityLimit);
}

// --- one tick of a spark --------------------------------------------------------

enum class Fade { None, Slow, Fast };

// One spark and one tick: its age before, the tick length, and the fade and removal that must
// follow.
struct TickCase {
    const char* name;
    float age;
    double delta;
    Fade fade;
    bool removed;
};

TEST_F(ParticlesTest, UpdateMovesSlowsAgesAndFadesByStage) {
    // The age after the tick picks the stage: 50 or more keeps the colour, 25 up to 50 fades
    // slowly, below 25 fades fast, and 0 or less removes the spark. So 26 - 1 = 25 is still slow,
    // 25.5 - 1 = 24.5 is fast, and 52 - 2.5 = 49.5 is slow although the tick began above 50.
    const TickCase cases[] = {
        {"young", 120.0f, 1.0, Fade::None, false},
        {"just 50 after the tick", 51.0f, 1.0, Fade::None, false},
        {"slow fade from 49.5", 50.5f, 1.0, Fade::Slow, false},
        {"slow fade at exactly 25", 26.0f, 1.0, Fade::Slow, false},
        {"25.5 to 24.5 fades fast", 25.5f, 1.0, Fade::Fast, false},
        {"reaches exactly 0", 1.0f, 1.0, Fade::Fast, true},
        {"below 0", 0.5f, 1.0, Fade::Fast, true},
        {"a fractional tick", 25.2f, 0.3, Fade::Fast, false},
        {"a fractional tick to exactly 0", 0.25f, 0.25, Fade::Fast, true},
        {"a long catch-up tick", 52.0f, 2.5, Fade::Slow, false},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleManager::List.Clear();
        Delta = c.delta;
        // A spark moves by its speed times Delta divided by 7.15, so these speeds give exactly 1
        // to the right and 2 up per full tick.
        Add(100.0f, 50.0f, 7.15f, -14.3f, 30.0f, 200, 101, 3, c.age);
        ParticleManager::UpdateAll();
        // The factors are raised to the power of the tick length, so that two half ticks dim and
        // slow a spark as much as one whole tick.
        const float slow = static_cast<float>(std::pow(0.98, c.delta));
        const float fast = static_cast<float>(std::pow(0.965, c.delta));
        const float decay = static_cast<float>(std::pow(0.9925f, c.delta));
        EXPECT_FLOAT_EQ(ParticleManager::FadeSlow, slow);
        EXPECT_FLOAT_EQ(ParticleManager::FadeFast, fast);
        EXPECT_FLOAT_EQ(ParticleManager::SpeedDecay, decay);
        EXPECT_EQ(ParticleManager::List.Count(), c.removed ? 0u : 1u);
        // The list is empty now and First returns null, so there is no spark to look at.
        if (c.removed) continue;
        const ParticleManager& p = *ParticleManager::List.First();
        // Moved with the speed before this tick's decay.
        EXPECT_NEAR(p.X, 100.0 + 1.0 * c.delta, 1e-4);
        EXPECT_NEAR(p.Y, 50.0 - 2.0 * c.delta, 1e-4);
        EXPECT_FLOAT_EQ(p.XSpeed, 7.15f * decay);
        EXPECT_FLOAT_EQ(p.YSpeed, -14.3f * decay);
        EXPECT_NEAR(p.Age, c.age - c.delta, 1e-5);
        const float f = c.fade == Fade::None ? 1.0f : (c.fade == Fade::Slow ? slow : fast);
        // Channels are cut to whole numbers after each fade: 101 x 0.98 = 98.98 becomes 98, and 3
        // x 0.98 = 2.94 becomes 2.
        EXPECT_EQ(p.R, static_cast<int>(200 * f));
        EXPECT_EQ(p.G, static_cast<int>(101 * f));
        EXPECT_EQ(p.B, static_cast<int>(3 * f));
    }
}

TEST_F(ParticlesTest, ADimSparkGoesBlackButLivesOutItsAge) {
    Add(0, 0, 0, 0, 0, 1, 1, 1, 30.0f);
    // The first tick already takes the colour from 1 to 0, since 0.98 is cut to 0. After 29 ticks
    // the age is 1, so the black spark is still listed; only the next tick, which brings the age
    // to 0, removes it.
    for (int tick = 0; tick < 29; ++tick) ParticleManager::UpdateAll();
    ASSERT_EQ(ParticleManager::List.Count(), 1u);
    EXPECT_EQ(ParticleManager::List.First()->R, 0);
    ParticleManager::UpdateAll();
    EXPECT_TRUE(ParticleManager::List.Empty());
}

TEST_F(ParticlesTest, EverySparkEndsAtAnyTickLength) {
    for (double delta : {1.0, 0.3, 0.05, 1.7}) {
        SCOPED_TRACE(delta);
        ParticleManager::List.Clear();
        Delta = delta;
        ParticleDensity = 4.0f;
        ParticleManager::Create(640, 384, 75, 200, 200, 200, 0, 3.0f);  // lives 135 to 155 ticks
        ParticleManager::Create(640, 384, 30, 90, 90, 90, 0, 0.75f);    // lives 125 to 145 ticks
        const size_t made = ParticleManager::List.Count();
        // 75 x 4 + 30 x 4 = 420.
        ASSERT_EQ(made, 420u);
        int ticks = 0;
        // The tick limit keeps a spark that never dies from hanging the test. The shortest tick
        // here, 0.05, needs only about 3100 ticks for a life of 155.
        while (!ParticleManager::List.Empty() && ticks < 100000) {
            ParticleManager::UpdateAll();
            ++ticks;
            // No spark may go before 125 ticks' worth of time. The check stops one tick short of
            // that, because ages summed in floats may cross zero slightly early.
            if ((ticks + 1) * delta < 125.0) {
                ASSERT_EQ(ParticleManager::List.Count(), made) << "tick " << ticks;
            }
        }
        EXPECT_TRUE(ParticleManager::List.Empty());
        // The last tick may overshoot the longest life by up to its own length: at 1.7 a life of
        // 155 takes 92 ticks, which is 156.4.
        EXPECT_LE(ticks * delta, 155.0 + delta + 1e-3);
        EXPECT_GE(ticks * delta, 125.0 - 1e-3);
    }
}

TEST_F(ParticlesTest, TicksTooShortForTheFloatStillAge) {
    // Floats near 150 are about 0.000015 apart, so 150 - 0.000001 rounds back to 150. With a plain
    // subtraction the spark would never age.
    Delta = 1e-6;  // below half a float step at 150
    Add(0, 0, 0, 0, 0, 9, 9, 9, 150.0f);
    ParticleManager::UpdateAll();
    ASSERT_EQ(ParticleManager::List.Count(), 1u);
    EXPECT_LT(ParticleManager::List.First()->Age, 150.0f);
}

TEST_F(ParticlesTest, SparksLeavingMidWalkDoNotDisturbIt) {
    // The sparks that die sit at the head, in the middle and at the tail of the list. Their speed
    // is 0, so X stays as set and tells which ones are left, and in what order.
    Add(0, 0, 0, 0, 0, 9, 9, 9, 1.0f);
    Add(1, 0, 0, 0, 0, 9, 9, 9, 100.0f);
    Add(2, 0, 0, 0, 0, 9, 9, 9, 0.5f);
    Add(3, 0, 0, 0, 0, 9, 9, 9, 100.0f);
    Add(4, 0, 0, 0, 0, 9, 9, 9, 1.0f);
    ParticleManager::UpdateAll();
    const auto sparks = Sparks();
    ASSERT_EQ(sparks.size(), 2u);
    EXPECT_EQ(sparks[0].X, 1.0f);
    EXPECT_EQ(sparks[1].X, 3.0f);
    EXPECT_EQ(sparks[0].Age, 99.0f);
    EXPECT_EQ(sparks[1].Age, 99.0f);
}

TEST_F(ParticlesTest, DestroyTakesASparkOutOnce) {
    Add(0, 0, 0, 0, 0, 9, 9, 9, 100.0f);
    Add(1, 0, 0, 0, 0, 9, 9, 9, 100.0f);
    Add(2, 0, 0, 0, 0, 9, 9, 9, 100.0f);
    ParticleManager* first = ParticleManager::List.First();
    first->Destroy();
    // The spark has already left the list; a second Destroy must not take out another one or lower
    // the count again.
    first->Destroy();
    EXPECT_EQ(ParticleManager::List.Count(), 2u);
    EXPECT_EQ(ParticleManager::List.First()->X, 1.0f);
    // A spark that was never in the list: Remove reports false and changes nothing.
    ParticleManager stray;
    EXPECT_FALSE(ParticleManager::List.Remove(&stray));
    // A new game destroys every spark through its own Destroy.
    ParticleManager::List.ForEach([](ParticleManager& p) { p.Destroy(); });
    EXPECT_TRUE(ParticleManager::List.Empty());
    EXPECT_EQ(ParticleManager::List.First(), nullptr);
    // A tick with no sparks must be harmless too.
    ParticleManager::UpdateAll();
    EXPECT_TRUE(ParticleManager::List.Empty());
}

// --- the draw passes ------------------------------------------------------------

TEST_F(ParticlesTest, EmptyListResetsOnlyRotationAndScale) {
    for (auto draw : {&ParticleManager::DrawAllGlow, &ParticleManager::DrawAll}) {
        // None of these are resting values, so it shows which ones a pass touches: blend and alpha
        // must survive, while rotation and scale must go back to 0 and 1.
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetAlpha(0.3f);
        plat::SetTransform(45, 3, 2);
        plat::ClearDrawRecords();
        draw();
        EXPECT_TRUE(plat::DrawRecords().empty());
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(plat::GetAlpha(), 0.3f);
        EXPECT_FLOAT_EQ(plat::GetRotation(), 0.0f);
        float sx, sy;
        plat::GetScale(sx, sy);
        EXPECT_FLOAT_EQ(sx, 1.0f);
        EXPECT_FLOAT_EQ(sy, 1.0f);
    }
}

TEST_F(ParticlesTest, GlowPassIsOneAdditiveLineBatch) {
    Add(10, 20, 3, 4, 0, 100, 150, 200, 100);
    Add(30, 40, -5, 1, 0, 10, 10, 10, 100);
    Add(50, 60, 0, -2, 0, 300, -4, 7, 100);
    plat::SetOrigin(4, -3);  // the shake's origin moves the streaks too
    ParticleManager::DrawAllGlow();
    const auto& records = plat::DrawRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].op, DrawRecord::Batch);
    // Two vertices for each of the three sparks.
    EXPECT_EQ(records[0].vertices, 6);
    EXPECT_EQ(records[0].blend, plat::BLEND_LIGHT);
    EXPECT_FLOAT_EQ(records[0].alpha, 0.6f);
    const auto& calls = plat::gfx::RecordedDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    // A streak runs from the spark's position plus the origin to twice its speed further on. For
    // the first spark that is (10 + 4, 20 - 3) = (14, 17) to (14 + 2 x 3, 17 + 2 x 4) = (20, 25).
    const float expected[][2] = {{14, 17}, {20, 25}, {34, 37}, {24, 39}, {54, 57}, {54, 53}};
    ASSERT_EQ(calls[0].vertices.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(calls[0].vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(calls[0].vertices[i].y, expected[i][1]) << i;
    }
    ExpectRestingState();
}

TEST_F(ParticlesTest, GlowLineWidthFollowsTheGlowTexture) {
    struct WidthCase {
        // In these cases a size of 1024 gives 3.0 whether enabled or not, sizes up to 256 give 1.5
        // when enabled, and the rest give 2.5.
        int res, enabled;
        float width;
    } cases[] = {{256, 1, 1.5f}, {128, 1, 1.5f}, {256, 0, 2.5f}, {512, 1, 2.5f}, {1024, 1, 3.0f}, {1024, 0, 3.0f}};
    Add(10, 20, 3, 4, 0, 100, 150, 200, 100);
    for (const WidthCase& c : cases) {
        BackbufferRes = c.res;
        BackbufferEnable = c.enabled;
        // No case expects 7, so a pass that leaves the width alone fails.
        plat::SetLineWidth(7);
        ParticleManager::DrawAllGlow();
        EXPECT_FLOAT_EQ(plat::GetLineWidth(), c.width) << c.res << " " << c.enabled;
    }
}

TEST_F(ParticlesTest, PortableGlowPassDrawsTheSameSegmentsOneLineEach) {
    UseGL = 0;
    Add(10, 20, 3, 4, 0, 100, 150, 200, 100);
    Add(30, 40, -5, 1, 0, 300, -4, 7, 100);
    plat::SetOrigin(4, -3);
    ParticleManager::DrawAllGlow();
    const auto lines = RecordsOf(DrawRecord::Line);
    ASSERT_EQ(lines.size(), 2u);
    // The pass records nothing besides the two lines.
    EXPECT_EQ(plat::DrawRecords().size(), 2u);
    EXPECT_EQ(lines[0].r, 100);
    EXPECT_EQ(lines[0].g, 150);
    EXPECT_EQ(lines[0].b, 200);
    // The channels 300 and -4 are clamped to 255 and 0.
    EXPECT_EQ(lines[1].r, 255);
    EXPECT_EQ(lines[1].g, 0);
    EXPECT_EQ(lines[1].b, 7);
    for (const DrawRecord& line : lines) {
        EXPECT_EQ(line.blend, plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(line.alpha, 0.6f);
        EXPECT_FLOAT_EQ(line.scaleX, 2.0f);
        EXPECT_FLOAT_EQ(line.scaleY, 2.0f);
        EXPECT_FLOAT_EQ(line.rotation, 0.0f);
    }
    // Scale 2 doubles each segment about its start: the GL batch's segments.
    const auto& calls = plat::gfx::RecordedDrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, 14);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].y, 17);
    EXPECT_FLOAT_EQ(calls[0].vertices[1].x, 20);
    EXPECT_FLOAT_EQ(calls[0].vertices[1].y, 25);
    EXPECT_FLOAT_EQ(calls[1].vertices[1].x, 24);
    EXPECT_FLOAT_EQ(calls[1].vertices[1].y, 39);
    ExpectRestingState();
}

TEST_F(ParticlesTest, ScreenPassIsOneBatchThenBrightenedSprites) {
    ParticleManager::Image = plat::CreateImage(16, 16);
    ASSERT_TRUE(ParticleManager::Image);
    plat::PrepareImageFrame(*ParticleManager::Image, 0);  // as Init does
    // The streaks differ between the two paths, but the sprites must come out the same in both.
    for (int gl : {1, 0}) {
        SCOPED_TRACE(gl);
        UseGL = gl;
        ParticleManager::List.Clear();
        Add(10, 20, 3, 4, 30, 240, 100, -10, 100);
        Add(30, 40, 0, -6, 270, 8, 9, 10, 100);
        plat::SetOrigin(2, 1);
        plat::ClearDrawRecords();
        ParticleManager::DrawAll();
        const auto& records = plat::DrawRecords();
        const auto sprites = RecordsOf(DrawRecord::Image);
        const auto streaks = RecordsOf(gl ? DrawRecord::Batch : DrawRecord::Line);
        ASSERT_EQ(sprites.size(), 2u);
        ASSERT_EQ(streaks.size(), gl ? 1u : 2u);
        // The exact total shows that a pass adds no other record, such as a Prepare.
        ASSERT_EQ(records.size(), streaks.size() + 2);
        EXPECT_EQ(records.back().op, DrawRecord::Image);  // streaks first
        if (gl) {
            EXPECT_EQ(streaks[0].vertices, 4);
        }
        for (const DrawRecord& s : streaks) {
            EXPECT_EQ(s.blend, plat::BLEND_LIGHT);
            EXPECT_FLOAT_EQ(s.alpha, 0.8f);
        }
        if (!gl) {
            EXPECT_EQ(streaks[0].r, 255);  // trunc(1.25 x 240) clamped
            EXPECT_EQ(streaks[0].g, 125);
            EXPECT_EQ(streaks[0].b, 0);
        }
        // A sprite sits at position plus origin plus one full speed: 10 + 2 + 3 = 15 and 20 + 1 +
        // 4 = 25. It is turned to Direction and stretched to 0.4 of the speed's length, which is 5
        // for (3, 4). Colours are 1.25 times the spark's, cut and clamped: 9 becomes 11.25, then
        // 11.
        const struct {
            float x, y, rotation, scaleX;
            int r, g, b;
        } expected[] = {{15, 25, 30, 5 * 0.4f, 255, 125, 0}, {32, 35, 270, 6 * 0.4f, 10, 11, 12}};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(sprites[i].image, ParticleManager::Image.get());
            EXPECT_FLOAT_EQ(sprites[i].x, expected[i].x);
            EXPECT_FLOAT_EQ(sprites[i].y, expected[i].y);
            EXPECT_FLOAT_EQ(sprites[i].rotation, expected[i].rotation);
            EXPECT_FLOAT_EQ(sprites[i].scaleX, expected[i].scaleX);
            EXPECT_FLOAT_EQ(sprites[i].scaleY, 1.2f);
            EXPECT_FLOAT_EQ(sprites[i].alpha, 0.4f);
            EXPECT_EQ(sprites[i].blend, plat::BLEND_LIGHT);
            EXPECT_EQ(sprites[i].r, expected[i].r);
            EXPECT_EQ(sprites[i].g, expected[i].g);
            EXPECT_EQ(sprites[i].b, expected[i].b);
        }
        EXPECT_FLOAT_EQ(plat::GetLineWidth(), 2.0f);
        ExpectRestingState();
    }
}

TEST_F(ParticlesTest, OutOfRangeColoursAreClampedBeforeTheColourMode) {
    ParticleManager::Image = plat::CreateImage(16, 16);
    // Without GL each streak has a Line record of its own with its colour, which can be compared
    // with the sprite's.
    UseGL = 0;
    for (uint8_t mode : {0, 1, 2}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ColorMode = mode;
        ParticleManager::List.Clear();
        Add(10, 20, 3, 4, 30, 400, -50, 204, 100);
        // 1.25 times these extremes does not fit an int, so the clamp must come before the
        // conversion to one.
        Add(10, 20, 3, 4, 30, INT_MAX, INT_MIN, 0, 100);
        int r, g, b, r2, g2, b2;
        // Asked after ColorMode is set, with values that are already clamped: 1.25 x 400 = 500
        // gives 255 and -50 gives 0.
        GameColor(255, 0, 255, r, g, b);   // 1.25 x 204 = 255
        GameColor(255, 0, 0, r2, g2, b2);
        plat::ClearDrawRecords();
        ParticleManager::DrawAll();
        const auto lines = RecordsOf(DrawRecord::Line);
        const auto sprites = RecordsOf(DrawRecord::Image);
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_EQ(sprites.size(), 2u);
        for (const DrawRecord* d : {&lines[0], &sprites[0]}) {
            EXPECT_EQ(d->r, r);
            EXPECT_EQ(d->g, g);
            EXPECT_EQ(d->b, b);
        }
        for (const DrawRecord* d : {&lines[1], &sprites[1]}) {
            EXPECT_EQ(d->r, r2);
            EXPECT_EQ(d->g, g2);
            EXPECT_EQ(d->b, b2);
        }
    }
}

TEST_F(ParticlesTest, StreaksFollowTheShakenOrigin) {
    ScreenShake::ShakeStrength = 2.0f;
    ScreenShake::ShakeX = 3.5f;
    ScreenShake::ShakeY = -1.5f;
    // Draw passes the shake on to the drawing origin. The streak then starts at 100 + 3.5 and 100
    // - 1.5, and ends 2 x 1 further right at 105.5.
    ScreenShake::Draw();
    Add(100, 100, 1, 0, 0, 50, 50, 50, 100);
    ParticleManager::DrawAllGlow();
    const auto& calls = plat::gfx::RecordedDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].x, 103.5f);
    EXPECT_FLOAT_EQ(calls[0].vertices[0].y, 98.5f);
    EXPECT_FLOAT_EQ(calls[0].vertices[1].x, 105.5f);
    // The fixture does not reset ScreenShake, so the test stills the shake itself.
    ScreenShake::ShakeStrength = 0.0f;
    ScreenShake::Draw();
}

// --- the sprite -----------------------------------------------------------------


TEST_F(ParticlesTest, InitLoadsTheSpriteOnceAndReCachePreparesItAgain) {
    const std::string archive = ZARNOK_DATA_BIG;
    if (!plat::FileExists(archive)) GTEST_SKIP() << "data.big has not been built yet";
    const std::string saved = plat::BaseFolder();
    // The base folder is the archive's path without its last part.
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    plat::ClearDrawRecords();
    ParticleManager::Init();
    ASSERT_TRUE(ParticleManager::Image);
    EXPECT_EQ(RecordsOf(DrawRecord::Prepare).size(), 1u);
    const plat::Image* loaded = ParticleManager::Image.get();
    EXPECT_EQ(loaded->flags, plat::IMG_FILTERED);
    EXPECT_FLOAT_EQ(loaded->handleX, loaded->width / 2);
    EXPECT_FLOAT_EQ(loaded->handleY, loaded->height / 2);
    // A second Init keeps the sprite that is already loaded.
    ParticleManager::Init();
    EXPECT_EQ(ParticleManager::Image.get(), loaded);
    // A re-opened graphics mode drops the uploads; ReCache makes frame 0 ready.
    plat::ReuploadAllImages();
    plat::ClearDrawRecords();
    ParticleManager::ReCache();
    const auto prepared = RecordsOf(DrawRecord::Prepare);
    ASSERT_EQ(prepared.size(), 1u);
    EXPECT_EQ(prepared[0].image, loaded);
    EXPECT_EQ(prepared[0].frame, 0);
    // The base folder is shared by the whole program, so later tests need the old one back.
    plat::SetBaseFolder(saved);
}

TEST_F(ParticlesTest, AMissingSpriteStopsTheProgram) {
    const std::string saved = plat::BaseFolder();
    testsupport::TempDir dir;
    // A fresh folder without the sprite, so Init has nothing to load.
    plat::SetBaseFolder(dir.Path());
    // Throwing leaves Init at the point of failure and brings the message to the catch below,
    // while the test program goes on running.
    SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
    try {
        ParticleManager::Init();
        // Reached only when Init returns, which it must not do without a sprite.
        ADD_FAILURE() << "Init went on without its sprite";
    } catch (const FatalStop& stop) {
        EXPECT_EQ(std::string(stop.what()), ImageFailedMessage(DataPath("Graphics/particle.png")));
    }
    SetFatalErrorHandler(nullptr);
    // Put back before the temporary folder object is destroyed at the end of the test.
    plat::SetBaseFolder(saved);
}

}  // namespace
