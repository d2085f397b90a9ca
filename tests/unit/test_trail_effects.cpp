// Glow sparks, shot ghosts, after-images, spawn marks and exhaust blobs: their
// lifetimes under full and fractional ticks, what their creation calls store,
// and how they draw on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"
#include "world/effects/glow.h"
#include "world/effects/motion_blur.h"
#include "world/effects/shot_ghost.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/thrust.h"
#include "tests/support/fakes.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;

// The centre of the 1280 by 768 screen that SetUp opens. Effects made here stay clear of the
// screen edges, so in the lifetime tests they end by age or fading and not by the off-screen test.
constexpr float kCentreX = 640.0f;
constexpr float kCentreY = 384.0f;


// DestroyAll alone makes the lists count from zero again, which is what the loops in the tests
// below rely on. Collect follows it here, and after both steps the clearing test expects the
// objects to be released: a weak pointer has expired and no after-image holds the sprite any
// longer.
void DestroyEveryEffect() {
    TGlow::DestroyAll();
    TShotGhost::DestroyAll();
    TMotionBlur::DestroyAll();
    TSpawnEffect::DestroyAll();
    TThrust::DestroyAll();
    TGlow::List.Collect();
    TShotGhost::List.Collect();
    TMotionBlur::List.Collect();
    TSpawnEffect::List.Collect();
    TThrust::List.Collect();
}

// Puts the globals that creation, update and drawing read into a known state before each test.
// Tests then change single values such as Delta, MotionBlur or ParticleDensity without having to
// set up the rest.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1280, 768));
        VirtualWidth = 1280;
        VirtualHeight = 768;
        Delta = 1.0;
        ParticleDensity = 1.0f;
        MotionBlur = 1;
        BackbufferEnable = 1;
        // At 200 the logic runs at full speed, so TMotionBlur::Spawn makes after-images only when
        // its force argument is 1, or once a test lowers the target rate.
        TargetLogicRate = 200.0f;
        LogicRate = 200.0f;
        ColorMode = 0;
        // A fixed seed makes each test repeatable. Tests that compare single draws seed again
        // themselves right before the call they look at.
        plat::SeedRnd(4321);
        // Three frames, so that the after-image tests can ask for frames 1 and 2. The same image
        // goes to four effect types, which with this member makes the five references counted in
        // DestroyAllEmptiesEveryList.
        sprite = plat::CreateImage(8, 8, 3);
        TGlow::Image = sprite;
        TShotGhost::Image = sprite;
        TSpawnEffect::Image = sprite;
        TThrust::Image = sprite;
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1.0f);
        plat::SetScale(1.0f, 1.0f);
        plat::SetRotation(0.0f);
        plat::SetColor(255, 255, 255);
        // Cleared last, so that a test sees only the records it causes itself.
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        // The effects go first because an after-image holds a reference to its image; then the
        // type images are dropped, and the graphics are shut down at the end.
        DestroyEveryEffect();
        TGlow::Image.reset();
        TShotGhost::Image.reset();
        TSpawnEffect::Image.reset();
        TThrust::Image.reset();
        Delta = 1.0;
        ColorMode = 0;
        plat::ShutdownGraphics();
    }

    // The image draws recorded since the last clear.
    static std::vector<DrawRecord> ImageDraws() {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == DrawRecord::Image) out.push_back(r);
        return out;
    }
    static void ExpectColor(int r, int g, int b) {
        int cr, cg, cb;
        plat::GetColor(cr, cg, cb);
        EXPECT_EQ(cr, r);
        EXPECT_EQ(cg, g);
        EXPECT_EQ(cb, b);
    }

    plat::ImagePtr sprite;
};

// A spark that sits still at the centre with the given life.
std::shared_ptr<TGlow> StillSpark(int32_t maxAge, uint8_t flicker = 0, uint8_t kind = 0) {
    // Builds the spark by hand instead of through MassFire, so no random number is drawn and the
    // age starts at its default. The caller gets a second reference and can still read the spark
    // after the list has dropped it.
    auto spark = std::make_shared<TGlow>();
    spark->X = kCentreX;
    spark->Y = kCentreY;
    spark->MaxAge = maxAge;
    spark->Flicker = flicker;
    spark->Kind = kind;
    spark->RGB[0] = spark->RGB[1] = spark->RGB[2] = 200;
    TGlow::List.Add(spark);
    return spark;
}

// --- lifetimes ------------------------------------------------------------------------

// Runs UpdateAll of every type once per tick with the scheduled Delta until
// every list is empty; the tick count and the game time (ticks lived,
// fractional ones added up) it took.
struct Lifetime {
    int ticks = 0;
    double gameTicks = 0;
};
// Delta is set before the updates because they read it as a global; it keeps the last value used
// when the function returns. The schedule repeats, so with four entries tick index 5 uses entry 1.
// The limit stops the loop if an effect does not end, and the lists are then not empty.
Lifetime RunUntilEmpty(const std::vector<double>& schedule, int limit = 20000) {
    Lifetime life;
    auto empty = [] {
        return TGlow::List.Empty() && TShotGhost::List.Empty() && TMotionBlur::List.Empty() &&
               TSpawnEffect::List.Empty() && TThrust::List.Empty();
    };
    // Emptiness is tested before a tick is counted, so an effect removed in tick 158 gives exactly
    // 158, and lists that are empty from the start give 0.
    while (!empty() && life.ticks < limit) {
        Delta = schedule[static_cast<size_t>(life.ticks) % schedule.size()];
        ++life.ticks;
        life.gameTicks += Delta;
        TMotionBlur::UpdateAll();
        TGlow::UpdateAll();
        TShotGhost::UpdateAll();
        TThrust::UpdateAll();
        TSpawnEffect::UpdateAll();
    }
    return life;
}

// One effect together with the options it needs. Both options must be set before make is called,
// because the ghost takes its starting transparency from BackbufferEnable at creation.
struct LifetimeCase {
    const char* name;
    int32_t motionBlur;
    int32_t backbuffer;
    std::function<void()> make;
    int fullTicks;  // the tick in which it is removed with Delta = 1.0
};

std::vector<LifetimeCase> LifetimeCases() {
    const auto ghost = [] { TShotGhost::Fire(kCentreX, kCentreY, 30.0f, 0); };
    // The 1 after the null image is the force argument, so the after-image is made although the
    // target rate is at full speed. These cases only update and do not draw, so no image is
    // needed.
    const auto blur = [] { TMotionBlur::Spawn(kCentreX, kCentreY, 0.0f, 4.0f, nullptr, 1, 0); };
    return {
        {"ghost from 0.55, normal", 1, 1, ghost, 158},
        {"ghost from 0.8, normal", 1, 0, ghost, 229},
        {"ghost from 0.55, high", 2, 1, ghost, 184},
        {"ghost from 0.8, high", 2, 0, ghost, 267},
        {"after-image, normal", 1, 1, blur, 101},
        {"after-image, high", 2, 1, blur, 154},
        {"spawn mark 0.75", 1, 1, [] { TSpawnEffect::Fire(640, 384, 0.75f, 255, 0, 0); }, 48},
        {"spawn mark 1.5", 1, 1, [] { TSpawnEffect::Fire(640, 384, 1.5f, 255, 0, 0); }, 95},
        {"exhaust blob", 1, 1, [] { TThrust::Fire(640, 384, 1.0f, 200, 100, 50, 0); }, 178},
        {"faint exhaust blob", 1, 1, [] { TThrust::Fire(640, 384, 1.0f, 200, 100, 50, 1); }, 78},
        {"spark of 280 ticks", 1, 1, [] { StillSpark(280); }, 280},
        {"spark of 222 ticks", 1, 1, [] { StillSpark(222, 1, 1); }, 222},
    };
}

TEST_F(EffectsTest, EachEffectEndsInItsTickWithFullTicks) {
    for (const LifetimeCase& c : LifetimeCases()) {
        MotionBlur = c.motionBlur;
        BackbufferEnable = c.backbuffer;
        c.make();
        // Each run ends with empty lists, so the next case starts clean and its tick count belongs
        // to that one effect.
        EXPECT_EQ(RunUntilEmpty({1.0}).ticks, c.fullTicks) << c.name;
    }
}

// With fractional ticks an effect ends after the same game time, give or
// take the last step; switching the after-image option off leaves nothing
// that lives for ever.
TEST_F(EffectsTest, EveryEffectEndsWithFractionalTicks) {
    // Even steps, a mixed pattern, a tiny step followed by one longer than a tick, and a step that
    // has no exact binary value.
    const std::vector<std::vector<double>> schedules = {
        {0.25}, {0.37, 1.0, 0.05, 0.6}, {0.001, 1.7}, {1.0 / 3.0}};
    for (const auto& schedule : schedules) {
        for (const LifetimeCase& c : LifetimeCases()) {
            MotionBlur = c.motionBlur;
            BackbufferEnable = c.backbuffer;
            c.make();
            const Lifetime life = RunUntilEmpty(schedule);
            EXPECT_TRUE(TGlow::List.Empty() && TMotionBlur::List.Empty() && TShotGhost::List.Empty() &&
                        TSpawnEffect::List.Empty() && TThrust::List.Empty())
                << c.name;
            // With full ticks the real end lies somewhere inside the last tick, so its middle is
            // taken as the target: 178 ticks give 177.5. The tolerance of 1.75 then covers that
            // half tick and the overshoot of a last step, which can be up to 1.7 long.
            EXPECT_NEAR(life.gameTicks, c.fullTicks - 0.5, 1.75) << c.name << ", step " << schedule[0];
        }
    }
}

TEST_F(EffectsTest, LeftoversEndWithTheAfterImageOptionOff) {
    TShotGhost::Fire(kCentreX, kCentreY, 0.0f, 1);
    TMotionBlur::Spawn(kCentreX, kCentreY, 0.0f, 4.0f, nullptr, 1, 0);
    MotionBlur = 0;
    // Forced, so it is made although the option is now off; that is why the list holds two
    // after-images.
    TMotionBlur::Spawn(kCentreX, kCentreY, 0.0f, 4.0f, nullptr, 1, 0);  // the thief's vanishing
    ASSERT_EQ(TShotGhost::List.Count(), 1u);
    ASSERT_EQ(TMotionBlur::List.Count(), 2u);
    const Lifetime life = RunUntilEmpty({0.3, 0.9});
    // A ghost from 0.55 needs 158 ticks at the normal rate and 184 at the high one. The limit of
    // 160 therefore demands that with the option off it fades no slower than on normal.
    EXPECT_LT(life.gameTicks, 160.0);
}

TEST_F(EffectsTest, BurstsOfThousandsAllEnd) {
    ParticleDensity = 2.0f;
    for (int burst = 0; burst < 4; ++burst) {
        // The five flags at the end are radial, slow, still, kind and flicker, as the tests
        // further down show. The two calls set opposite flags, so between them each flag is used
        // both on and off.
        TGlow::MassFire(kCentreX, kCentreY, 2.0f, 2.0f, 999.0f, 0.0f, 240, 240, 240, 1, 0, 1, 0, 1);
        TGlow::MassFire(kCentreX, kCentreY, 2.0f, 2.0f, 999.0f, 45.0f, 240, 240, 240, 0, 1, 0, 1, 0);
    }
    // Each call makes 999 x 2.0 = 1998 sparks, and there are two calls in each of four rounds:
    // 15984 in total.
    EXPECT_EQ(TGlow::List.Count(), 4u * 2u * 1998u);
    std::weak_ptr<TGlow> first = TGlow::List.First();
    const Lifetime life = RunUntilEmpty({0.45, 0.8});
    // The longest life is 30 + 250 = 280 ticks, and the last step may overshoot it by less than
    // 0.8.
    EXPECT_LE(life.gameTicks, 281.0);
    // An empty list is not enough: the weak pointer shows that the spark itself was released as
    // well.
    EXPECT_TRUE(first.expired());
}

// --- glow sparks ------------------------------------------------------------------------

TEST_F(EffectsTest, BurstSizeIsAtLeastOneSpark) {
    struct Case {
        float count, density;
        size_t sparks;
    } cases[] = {{0, 1, 1}, {2, 0.3f, 1}, {4, 1.5f, 6}, {99, 0.5f, 49}, {-5, 1, 1}};
    for (const Case& c : cases) {
        ParticleDensity = c.density;
        TGlow::MassFire(kCentreX, kCentreY, 1, 2, c.count, 0, 10, 20, 30, 0, 0, 0, 0, 1);
        EXPECT_EQ(TGlow::List.Count(), c.sparks) << c.count << " x " << c.density;
        TGlow::DestroyAll();
    }
}

// The draws of one spark in their order: the seeded sequence depends on it.
TEST_F(EffectsTest, SparkDrawsComeInTheirOrder) {
    const double rad = 3.14159265358979323846 / 180.0;
    for (int radial = 0; radial <= 1; ++radial) {
        plat::SeedRnd(77);
        TGlow::MassFire(100.5f, 200.25f, 2.7f, 2.0f, 1, -30.0f, 100, 200, 255, radial, 0, 0, 0, 1);
        // The number that follows the burst marks its place in the random sequence. The replay
        // below must reach the same number, so one draw more or less inside MassFire would show
        // here even if the stored fields agreed.
        const int32_t next = irnd(0, 1000000);
        const auto spark = TGlow::List.First();

        plat::SeedRnd(77);
        // The spread of 2.7 is cut to 2 before the draw, so the offsets are whole numbers from -2
        // to 2 and the fractions .5 and .25 of the start position are kept.
        const float x = 100.5f + static_cast<float>(irnd(-2, 2));
        const float y = 200.25f + static_cast<float>(irnd(-2, 2));
        const int32_t maxAge = irnd(1, 30) + 250;
        float age = 0, xs, ys;
        if (radial == 0) {
            // The heading is turned away from the given direction by 1 to 10 degrees, downwards
            // here because the direction is negative. Each speed then takes a magnitude of its
            // own, so x and y need separate draws in exactly this order.
            const double a = -30.0 - frnd(1, 10);
            xs = static_cast<float>(std::cos(a * rad) * frnd(1, 2.5));
            ys = static_cast<float>(std::sin(a * rad) * frnd(1, 2.5));
        } else {
            const double a = irnd(0, 359);
            // Only a radial burst draws a starting age, and it does so between the angle and the
            // two magnitudes. Its sparks therefore begin up to 48 ticks into their life.
            age = static_cast<float>(irnd(1, 48));
            xs = static_cast<float>(std::cos(a * rad) * frnd(2, 4));
            ys = static_cast<float>(std::sin(a * rad) * frnd(2, 4));
        }
        EXPECT_EQ(irnd(0, 1000000), next) << "the burst made exactly these draws, radial " << radial;
        EXPECT_EQ(spark->X, x);
        EXPECT_EQ(spark->Y, y);
        EXPECT_EQ(spark->MaxAge, maxAge);
        EXPECT_EQ(spark->Age, age);
        EXPECT_EQ(spark->XSpeed, xs);
        EXPECT_EQ(spark->YSpeed, ys);
        // The stored size is a third of the size that was passed in.
        EXPECT_FLOAT_EQ(spark->Size, 2.0f / 3.0f);
        EXPECT_EQ(spark->RGB[0], 125);
        EXPECT_EQ(spark->RGB[1], 250);
        // Colours are brightened by 1.25 and cut to whole numbers: 255 x 1.25 = 318.75 is stored
        // as 318. The value stays above 255 here and is limited only when it is drawn.
        EXPECT_EQ(spark->RGB[2], 318);
        EXPECT_EQ(spark->Flicker, 1);
        EXPECT_EQ(spark->Kind, 0);
        TGlow::DestroyAll();
    }
}

TEST_F(EffectsTest, SpreadTruncatesToWholePixelOffsets) {
    std::set<int> offsets;
    TGlow::MassFire(kCentreX, kCentreY, 1.5f, 2, 300, 0, 1, 1, 1, 0, 0, 0, 0, 0);
    TGlow::List.ForEach([&](const std::shared_ptr<TGlow>& s) {
        offsets.insert(static_cast<int>(s->X - kCentreX));
        offsets.insert(static_cast<int>(s->Y - kCentreY));
        // The cast to int above would hide a fractional offset, so this line checks separately
        // that the position is whole.
        EXPECT_EQ(s->X, std::round(s->X));
    });
    // With 300 sparks and two coordinates each, all three offsets turn up, so the set proves both
    // the limits and that nothing in between is left out.
    EXPECT_EQ(offsets, (std::set<int>{-1, 0, 1}));
    TGlow::DestroyAll();
    // A spread below 1 is cut to 0, so the sparks all start exactly on the given point.
    TGlow::MassFire(kCentreX, kCentreY, 0.9f, 2, 50, 0, 1, 1, 1, 0, 0, 0, 0, 0);
    TGlow::List.ForEach([](const std::shared_ptr<TGlow>& s) {
        EXPECT_EQ(s->X, kCentreX);
        EXPECT_EQ(s->Y, kCentreY);
    });
}

// A directed burst never goes exactly along the given direction: the two
// speeds draw their own magnitudes, which skews the heading, but it stays on
// the side of the direction that the 1 to 10 degrees turn it to.
TEST_F(EffectsTest, DirectedBurstNeverGoesAlongTheDirection) {
    struct Case {
        // Negative directions turn further down, zero and positive ones further up. The limits
        // leave room for the worst skew: a turn of 10 degrees with magnitudes 1 and 2.5 gives
        // atan(2.5 x tan 10) = 23.8 degrees, under 25, while a turn of 1 degree the other way
        // round still gives 0.4, above 0.
        float direction, low, high;
    } cases[] = {{0.0f, 0.0f, 25.0f}, {-0.5f, -26.0f, -0.5f}, {90.0f, 90.0f, 120.0f}};
    for (const Case& c : cases) {
        TGlow::MassFire(kCentreX, kCentreY, 0, 2, 200, c.direction, 1, 1, 1, 0, 0, 0, 0, 0);
        TGlow::List.ForEach([&](const std::shared_ptr<TGlow>& s) {
            const double speed = std::hypot(s->XSpeed, s->YSpeed);
            // Both magnitudes lie between 1 and 2.5, so the length cannot fall below 1. The upper
            // limit is looser than needed, and the small margins take up float rounding.
            EXPECT_GE(speed, 1.0 - 1e-6);
            EXPECT_LE(speed, 2.5 * std::sqrt(2.0) + 1e-6);
            const double a = std::atan2(s->YSpeed, s->XSpeed) * 180.0 / 3.14159265358979323846;
            EXPECT_GT(a, c.low) << c.direction;
            EXPECT_LT(a, c.high) << c.direction;
        });
        TGlow::DestroyAll();
    }
}

TEST_F(EffectsTest, SlowAndStillBursts) {
    // The same seed before each burst gives all three the same draws, so the sparks differ only by
    // their flags and can be compared field by field.
    plat::SeedRnd(9);
    TGlow::MassFire(kCentreX, kCentreY, 1, 2, 1, 20, 50, 60, 70, 0, 0, 0, 0, 0);
    plat::SeedRnd(9);
    TGlow::MassFire(kCentreX, kCentreY, 1, 2, 1, 20, 50, 60, 70, 0, 1, 0, 0, 0);
    plat::SeedRnd(9);
    TGlow::MassFire(kCentreX, kCentreY, 1, 2, 1, 20, 50, 60, 70, 0, 0, 1, 1, 0);
    const auto sparks = TGlow::List.Snapshot();
    ASSERT_EQ(sparks.size(), 3u);
    // A slow burst replaces the drawn life by a fixed 222 and halves both speeds. A still burst
    // keeps the drawn life and only sets the speeds to zero.
    EXPECT_EQ(sparks[1]->MaxAge, 222);
    EXPECT_EQ(sparks[1]->XSpeed, sparks[0]->XSpeed / 2);
    EXPECT_EQ(sparks[1]->YSpeed, sparks[0]->YSpeed / 2);
    EXPECT_EQ(sparks[2]->MaxAge, sparks[0]->MaxAge);
    EXPECT_GE(sparks[0]->MaxAge, 251);
    EXPECT_LE(sparks[0]->MaxAge, 280);
    EXPECT_EQ(sparks[2]->XSpeed, 0.0f);
    EXPECT_EQ(sparks[2]->YSpeed, 0.0f);
    EXPECT_EQ(sparks[2]->Kind, 1);
}

TEST_F(EffectsTest, SparkIsFullyOpaqueForItsFirstSeventyTicks) {
    const auto spark = StillSpark(280);
    for (int tick = 1; tick <= 280; ++tick) {
        TGlow::UpdateAll();
        // For this life the transparency is (280 - age) / 210. At age 70 that is exactly 1, at 71
        // it is 209 / 210, and at 280 it reaches 0 in the same tick in which the spark is removed.
        // Before age 70 it is above 1, and drawing limits it.
        if (tick <= 70)
            EXPECT_GE(spark->Transparency, 1.0f) << tick;
        else
            EXPECT_LT(spark->Transparency, 1.0f) << tick;
    }
    EXPECT_NEAR(spark->Transparency, 0.0f, 1e-6f);
    EXPECT_TRUE(TGlow::List.Empty());
}

TEST_F(EffectsTest, SparkLeavesWhenItDriftsOffTheScreen) {
    struct Case {
        float x, xSpeed;
        // The update moves the spark before it tests the position. 1284 + 1 = 1285 stays and
        // 1285.5 + 1 = 1286.5 leaves, and the left side mirrors this with -5 and -6.5, so sparks
        // get a margin of about 5 pixels beyond the edges.
        bool stays;
    } cases[] = {{1280 + 4.0f, 1.0f, true}, {1280 + 5.5f, 1.0f, false}, {-4.0f, -1.0f, true}, {-5.5f, -1.0f, false}};
    for (const Case& c : cases) {
        const auto spark = StillSpark(280);
        spark->X = c.x;
        spark->XSpeed = c.xSpeed;
        TGlow::UpdateAll();
        EXPECT_EQ(TGlow::List.Contains(spark.get()), c.stays) << c.x;
        TGlow::DestroyAll();
    }
}

// The flicker makes its draws one after the other, each only when the test
// before passed; without the flag no draw is made at all.
TEST_F(EffectsTest, FlickerDrawsOnlyWhatItTests) {
    int flickered = 0, steady = 0;
    // After the update the ages are 30, 61 and 200, and each one puts a different test to work. 30
    // may or may not pass the lower limit of 25 to 50, 61 lies inside both limits so only the
    // first draw decides, and 200 may fail the upper limit of 180 to 225.
    for (float startAge : {29.0f, 60.0f, 199.0f}) {
        for (int32_t seed = 1; seed <= 40; ++seed) {
            const auto spark = StillSpark(280, 1);
            spark->Age = startAge;
            plat::SeedRnd(seed);
            TGlow::UpdateAll();
            const int32_t next = irnd(0, 1 << 30);

            plat::SeedRnd(seed);
            const float age = startAge + 1;
            // The short circuit of && is part of the replay: when a test fails, the later draws
            // are not made, just as in the update. Storing the three draws in variables first
            // would shift the sequence.
            const bool boost = irnd(0, 30) < 15 && age > static_cast<float>(50 - irnd(0, 25)) &&
                               age < static_cast<float>(280 - irnd(55, 100));
            EXPECT_EQ(irnd(0, 1 << 30), next) << seed;
            const float base = (280 - age) / 210.0f;
            // A spark that passes all three tests gets five times its normal transparency for this
            // tick.
            EXPECT_FLOAT_EQ(spark->Transparency, boost ? base * 5 : base) << seed;
            (boost ? flickered : steady) += 1;
            TGlow::DestroyAll();
        }
    }
    // Guards against seeds that reach only one outcome, which would leave the other one unchecked.
    EXPECT_GT(flickered, 0);
    EXPECT_GT(steady, 0);

    // Without the flag, the first number after the update must be the first number of the seeded
    // sequence.
    StillSpark(280, 0);
    plat::SeedRnd(5);
    TGlow::UpdateAll();
    const int32_t next = irnd(0, 1 << 30);
    plat::SeedRnd(5);
    EXPECT_EQ(irnd(0, 1 << 30), next);
}

TEST_F(EffectsTest, JitterWaitsForAWholeTickAndDragSlows) {
    Delta = 0.5;
    const auto spark = StillSpark(280, 0, 1);
    // Two half ticks add up to one whole tick. In the first the spark moves 2 x 0.5 = 1 pixel and
    // then loses 0.009 x 0.5 of its speed; in the second the ticker reaches 1, the jitter is added
    // and the ticker goes back to 0.
    spark->XSpeed = 2.0f;
    TGlow::UpdateAll();
    EXPECT_FLOAT_EQ(spark->X, kCentreX + 1.0f);  // half a tick: no jitter yet
    EXPECT_FLOAT_EQ(spark->Ticker, 0.5f);
    EXPECT_FLOAT_EQ(spark->XSpeed, 2.0f * (1 - 0.009f * 0.5f));
    plat::SeedRnd(3);
    // Worked out before the second update, because that update moves by the current speed first
    // and slows it afterwards.
    const float x = spark->X + spark->XSpeed * 0.5f;
    TGlow::UpdateAll();
    plat::SeedRnd(3);
    // The horizontal jitter is the first draw of the update, so one draw from the same seed is
    // enough to repeat it.
    const double jitter = frnd(-2.6, 2.6);
    EXPECT_NEAR(spark->X, x + jitter, 1e-4);
    EXPECT_EQ(spark->Ticker, 0.0f);
}

TEST_F(EffectsTest, SparksDrawAtTheirScaleInTheBlendInForce) {
    plat::SetBlend(plat::BLEND_LIGHT);
    const auto plain = StillSpark(280, 0);
    const auto flicker = StillSpark(280, 1);
    // The second plain spark comes after the flickering one to show that the scale is chosen for
    // each spark and does not carry over.
    const auto plain2 = StillSpark(280, 0);
    plain->Transparency = 1.3f;
    plain->RGB[0] = 318;
    plain->RGB[2] = -20;
    flicker->Transparency = 0.25f;
    plain2->Transparency = 0.5f;
    TGlow::DrawAll();
    const auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_FLOAT_EQ(draws[0].scaleX, 0.6f);
    EXPECT_FLOAT_EQ(draws[1].scaleX, 0.7f);
    EXPECT_FLOAT_EQ(draws[2].scaleY, 0.6f);
    // Values out of range are limited when drawn: transparency 1.3 becomes alpha 1, red 318
    // becomes 255 and blue -20 becomes 0.
    EXPECT_EQ(draws[0].alpha, 1.0f);
    EXPECT_EQ(draws[0].r, 255);
    EXPECT_EQ(draws[0].b, 0);
    EXPECT_FLOAT_EQ(draws[1].alpha, 0.25f);
    for (const DrawRecord& d : draws) EXPECT_EQ(d.blend, plat::BLEND_LIGHT);
    float sx, sy;
    plat::GetScale(sx, sy);
    // The scale is left at 0.7 although the last spark was drawn at 0.6, while alpha and colour go
    // back to 1 and white. The blend is not touched, so the caller chooses it.
    EXPECT_FLOAT_EQ(sx, 0.7f);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_LIGHT);
    ExpectColor(255, 255, 255);
}

// Brightened colours are clamped before the colour mode converts them, so a
// spark past white is drawn exactly as white in every mode.
TEST_F(EffectsTest, ColoursPastTheRangeAreClampedBeforeTheColourMode) {
    for (uint8_t mode : {0, 1, 2}) {
        ColorMode = mode;
        const auto spark = StillSpark(280, 1);
        spark->RGB[0] = 318;
        spark->RGB[1] = 300;
        spark->RGB[2] = -40;
        const auto blob = std::make_shared<TThrust>();
        blob->X = kCentreX;
        blob->Y = kCentreY;
        blob->Size = 1;
        blob->Transparency = 1;
        blob->RGB[0] = 290.5f;
        blob->RGB[1] = 290.5f;
        blob->RGB[2] = -3.5f;
        TThrust::List.Add(blob);
        plat::ClearDrawRecords();
        TGlow::DrawAll();
        TThrust::DrawAll();
        // The expected colour comes from SetGameColor with the limited values, so the test needs
        // no knowledge of how a mode converts colours. It runs after the draws because it changes
        // the current colour.
        SetGameColor(255, 255, 0);
        int r, g, b;
        plat::GetColor(r, g, b);
        const auto draws = ImageDraws();
        ASSERT_EQ(draws.size(), 2u);
        for (const DrawRecord& d : draws) {
            EXPECT_EQ(d.r, r) << int(mode);
            EXPECT_EQ(d.g, g) << int(mode);
            EXPECT_EQ(d.b, b) << int(mode);
        }
        DestroyEveryEffect();
    }
}

// --- shot ghosts ------------------------------------------------------------------------

TEST_F(EffectsTest, ShotGhostFollowsTheOptionAndTheGlowSetting) {
    struct Case {
        int32_t motionBlur, backbuffer;
        bool made;
        float transparency;
    } cases[] = {{0, 1, false, 0}, {1, 1, true, 0.55f}, {2, -1, true, 0.55f}, {1, 0, true, 0.8f}};
    for (const Case& c : cases) {
        MotionBlur = c.motionBlur;
        BackbufferEnable = c.backbuffer;
        TShotGhost::Fire(12.5f, 30.25f, 135.0f, 1);
        ASSERT_EQ(TShotGhost::List.Count(), c.made ? 1u : 0u) << c.motionBlur;
        if (c.made) {
            const auto ghost = TShotGhost::List.First();
            EXPECT_EQ(ghost->X, 12.5f);
            EXPECT_EQ(ghost->Y, 30.25f);
            EXPECT_EQ(ghost->Direction, 135.0f);
            EXPECT_EQ(ghost->Size, 1.0f);
            EXPECT_EQ(ghost->IsSuper, 1);
            EXPECT_EQ(ghost->Transparency, c.transparency);
        }
        TShotGhost::DestroyAll();
    }
}

TEST_F(EffectsTest, ShotGhostLeavesTheScreenAtOnce) {
    // Unlike the sparks, a ghost has no margin: half a pixel outside is enough to remove it in the
    // first update.
    TShotGhost::Fire(-0.5f, kCentreY, 0, 0);
    TShotGhost::Fire(0.5f, kCentreY, 0, 0);
    TShotGhost::UpdateAll();
    ASSERT_EQ(TShotGhost::List.Count(), 1u);
    EXPECT_EQ(TShotGhost::List.First()->X, 0.5f);
}

TEST_F(EffectsTest, ShotGhostsAddOnAtTripleSizeAndRestoreAlphaBlending) {
    // An unusual blend mode makes both outcomes visible: with an empty list it must survive, and
    // after real draws it must have become alpha blending, not the mode that was set before.
    plat::SetBlend(plat::BLEND_SHADE);
    TShotGhost::DrawAll();
    EXPECT_TRUE(plat::DrawRecords().empty());
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_SHADE);  // an empty list changes nothing

    TShotGhost::Fire(100, 100, 45, 1);
    TShotGhost::Fire(200, 100, -30, 0);
    TShotGhost::DrawAll();
    const auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    // A ghost with IsSuper set is drawn in red, the other one in green.
    EXPECT_EQ(draws[0].r, 255);
    EXPECT_EQ(draws[0].g, 0);
    EXPECT_EQ(draws[0].b, 0);
    EXPECT_EQ(draws[1].g, 255);
    EXPECT_FLOAT_EQ(draws[0].rotation, 45.0f);
    EXPECT_FLOAT_EQ(draws[1].rotation, -30.0f);
    for (const DrawRecord& d : draws) {
        EXPECT_EQ(d.blend, plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(d.scaleX, 3.0f);
        EXPECT_FLOAT_EQ(d.alpha, 0.55f);
    }
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

// --- after-images ------------------------------------------------------------------------

TEST_F(EffectsTest, AfterImagesFollowTheTargetRateUnlessForced) {
    struct Case {
        uint8_t force;
        float target, eased;
        int32_t motionBlur;
        bool made;
    } cases[] = {
        {0, 30, 200, 1, true},   // slow motion has just been asked for
        {0, 30, 30, 2, true},    //
        {0, 30, 30, 0, false},   // the option is off
        {0, 200, 30, 1, false},  // easing back to full speed
        {0, 31, 31, 1, false},   //
        {1, 200, 200, 0, true},  // forced: always
    };
    for (const Case& c : cases) {
        TargetLogicRate = c.target;
        LogicRate = c.eased;
        MotionBlur = c.motionBlur;
        TMotionBlur::Spawn(10.5f, 20.5f, 33.0f, 3.5f, sprite, c.force, 2);
        ASSERT_EQ(TMotionBlur::List.Count(), c.made ? 1u : 0u)
            << int(c.force) << " " << c.target << " " << c.motionBlur;
        if (c.made) {
            const auto blur = TMotionBlur::List.First();
            EXPECT_EQ(blur->X, 10.5f);
            EXPECT_EQ(blur->Y, 20.5f);
            EXPECT_EQ(blur->Direction, 33.0f);
            EXPECT_EQ(blur->Scale, 3.5f);
            EXPECT_EQ(blur->Image, sprite);
            EXPECT_EQ(blur->AnimFrame, 2);
            EXPECT_EQ(blur->Transparency, 1.0f);
        }
        TMotionBlur::DestroyAll();
    }
}

TEST_F(EffectsTest, AfterImagesAddOnInWhiteAndRestoreAlphaBlending) {
    plat::SetBlend(plat::BLEND_SHADE);
    TMotionBlur::DrawAll();
    EXPECT_TRUE(plat::DrawRecords().empty());
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_SHADE);

    // A colour other than white is set first, so the white found in the records must come from
    // DrawAll itself.
    SetGameColor(10, 20, 30);
    TMotionBlur::Spawn(100, 100, 90, 4, sprite, 1, 2);
    TMotionBlur::Spawn(-3000, 100, 10, 3.5f, sprite, 1, 1);  // no screen test
    TMotionBlur::List.Last()->Transparency = 0.4f;
    TMotionBlur::DrawAll();
    const auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].frame, 2);
    EXPECT_FLOAT_EQ(draws[0].rotation, 90.0f);
    EXPECT_FLOAT_EQ(draws[0].scaleX, 4.0f);
    EXPECT_FLOAT_EQ(draws[1].scaleY, 3.5f);
    EXPECT_FLOAT_EQ(draws[1].alpha, 0.4f);
    EXPECT_EQ(draws[1].frame, 1);
    for (const DrawRecord& d : draws) {
        EXPECT_EQ(d.blend, plat::BLEND_LIGHT);
        EXPECT_EQ(d.image, sprite.get());
        // No channel can exceed 255, so the sum reaches 765 only when all three are full.
        EXPECT_EQ(d.r + d.g + d.b, 3 * 255);
    }
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
}

// --- spawn marks ------------------------------------------------------------------------

TEST_F(EffectsTest, SpawnMarkFireStoresItsArguments) {
    TSpawnEffect::Fire(321, 123, 1.2f, 10, 300, -5);
    const auto mark = TSpawnEffect::List.First();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->X, 321.0f);
    EXPECT_EQ(mark->Y, 123.0f);
    EXPECT_EQ(mark->Transparency, 0.5f);
    EXPECT_EQ(mark->ScaleX, 1.2f);
    EXPECT_EQ(mark->ScaleY, 1.2f);
    // Colours are stored as they were passed in, even out of range.
    EXPECT_EQ(mark->RGB[1], 300);
    EXPECT_EQ(mark->XSpeed, 0.0f);
    EXPECT_EQ(mark->Direction, 0.0f);
}

// A large mark turns fully transparent before its width is used up; until it
// is removed it is still drawn, at alpha 0.
TEST_F(EffectsTest, LargeSpawnMarkIsDrawnTransparentUntilItsWidthIsGone) {
    TSpawnEffect::Fire(640, 384, 1.7f, 0, 255, 0);
    // This reference keeps the mark readable after the list lets go of it.
    const auto mark = TSpawnEffect::List.First();
    int tick = 0;
    int transparentDraws = 0;
    while (!TSpawnEffect::List.Empty() && tick < 1000) {
        ++tick;
        TSpawnEffect::UpdateAll();
        plat::ClearDrawRecords();
        TSpawnEffect::DrawAll();
        const auto draws = ImageDraws();
        // The transparency starts at 0.5 and is used up by tick 101, while the width of 1.7 lasts
        // until the mark is removed in tick 108. That leaves ticks 101 to 107, seven draws at
        // alpha 0.
        if (tick >= 101 && !TSpawnEffect::List.Empty()) {
            EXPECT_LE(mark->Transparency, 0.0f) << tick;
            ASSERT_EQ(draws.size(), 1u) << tick;
            EXPECT_EQ(draws[0].alpha, 0.0f);
            ++transparentDraws;
        }
    }
    EXPECT_EQ(tick, 108);
    EXPECT_EQ(transparentDraws, 7);
}

TEST_F(EffectsTest, SpawnMarksDrawStretchedInTheBlendInForce) {
    TSpawnEffect::DrawAll();  // an empty list still ends in white
    ExpectColor(255, 255, 255);
    // A leftover rotation must not reach the mark, which is drawn at rotation 0. Changing ScaleY
    // alone shows that the two axes are scaled separately.
    plat::SetRotation(77.0f);
    TSpawnEffect::Fire(100, 200, 0.8f, 10, 20, 30);
    TSpawnEffect::List.First()->ScaleY = 0.5f;
    TSpawnEffect::DrawAll();
    const auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rotation, 0.0f);
    EXPECT_FLOAT_EQ(draws[0].scaleX, 0.8f);
    EXPECT_FLOAT_EQ(draws[0].scaleY, 0.5f);
    EXPECT_FLOAT_EQ(draws[0].alpha, 0.5f);
    EXPECT_EQ(draws[0].r, 10);
    EXPECT_EQ(draws[0].blend, plat::BLEND_ALPHA);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    ExpectColor(255, 255, 255);
}

// --- exhaust blobs ------------------------------------------------------------------------

TEST_F(EffectsTest, ExhaustBlobStartsBrighterAndCoolsBelowBlack) {
    TThrust::Fire(640, 384, 1.25f, 250, 100, 10, 0);
    const auto blob = TThrust::List.First();
    ASSERT_TRUE(blob);
    // Fire doubles the size and raises each colour by a tenth: 1.25 becomes 2.5 and 250 becomes
    // 275, which is stored above the range and drawn as 255.
    EXPECT_EQ(blob->Size, 2.5f);
    EXPECT_EQ(blob->Transparency, 0.8f);
    EXPECT_FLOAT_EQ(blob->RGB[0], 275.0f);
    EXPECT_FLOAT_EQ(blob->RGB[1], 110.0f);
    EXPECT_FLOAT_EQ(blob->RGB[2], 11.0f);

    plat::SetRotation(40.0f);
    TThrust::DrawAll();
    auto draws = ImageDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].r, 255);
    EXPECT_EQ(draws[0].g, 110);
    EXPECT_EQ(draws[0].b, 11);
    EXPECT_EQ(draws[0].blend, plat::BLEND_LIGHT);
    EXPECT_EQ(draws[0].rotation, 0.0f);
    EXPECT_FLOAT_EQ(draws[0].scaleX, 2.5f);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);
    ExpectColor(255, 255, 255);

    for (int tick = 0; tick < 20; ++tick) TThrust::UpdateAll();
    // Over 20 ticks blue loses 22, which is 1.1 per tick, and size loses 0.1. Blue falls from 11
    // to -11 and is allowed to stay negative in the blob; only the draw raises it to 0.
    EXPECT_NEAR(blob->RGB[2], 11.0f - 22.0f, 1e-3f);
    EXPECT_NEAR(blob->Size, 2.5f - 0.1f, 1e-5f);
    plat::ClearDrawRecords();
    TThrust::DrawAll();
    draws = ImageDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].b, 0);
    EXPECT_EQ(draws[0].g, static_cast<int>(blob->RGB[1]));
    // Green loses 1.3 per tick, 26 in total. The tolerance of 1 covers the cut to a whole number
    // and the float error collected over the updates.
    EXPECT_NEAR(draws[0].g, 110 - 26, 1);
}

TEST_F(EffectsTest, ExhaustBlobEndsOffTheScreen) {
    TThrust::Fire(0, 384, 1.0f, 1, 1, 1, 0);  // on the edge: not on the screen
    TThrust::Fire(1, 384, 1.0f, 1, 1, 1, 1);
    TThrust::UpdateAll();
    ASSERT_EQ(TThrust::List.Count(), 1u);
    EXPECT_EQ(TThrust::List.First()->X, 1.0f);
    // The last argument of Fire was 1, so this blob started at 0.35. The subtraction is done in
    // double and then narrowed, as an exact comparison needs the same rounding as the update.
    EXPECT_EQ(TThrust::List.First()->Transparency, static_cast<float>(0.35f - 0.0045));
}

// --- clearing ------------------------------------------------------------------------

TEST_F(EffectsTest, DestroyAllEmptiesEveryList) {
    TGlow::MassFire(kCentreX, kCentreY, 1, 2, 30, 0, 1, 1, 1, 1, 0, 0, 0, 1);
    TShotGhost::Fire(kCentreX, kCentreY, 0, 0);
    TMotionBlur::Spawn(kCentreX, kCentreY, 0, 1, sprite, 1, 0);
    TSpawnEffect::Fire(1, 1, 1, 1, 1, 1);
    TThrust::Fire(1, 1, 1, 1, 1, 1, 0);
    std::weak_ptr<TMotionBlur> blur = TMotionBlur::List.First();
    DestroyEveryEffect();
    EXPECT_TRUE(TGlow::List.Empty());
    EXPECT_TRUE(TShotGhost::List.Empty());
    EXPECT_TRUE(TMotionBlur::List.Empty());
    EXPECT_TRUE(TSpawnEffect::List.Empty());
    EXPECT_TRUE(TThrust::List.Empty());
    EXPECT_TRUE(blur.expired());
    EXPECT_EQ(sprite.use_count(), 5);  // the test and the four type images: no after-image holds it
}

// --- images ------------------------------------------------------------------------

class EffectImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
        savedBase = plat::BaseFolder();
        plat::SetBaseFolder(dir.Path());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        // Turns a fatal error into an exception, so that a test can catch the message and go on
        // running.
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
        // Init keeps an image that is already there, so the images must be empty for a test to see
        // a real load.
        TGlow::Image.reset();
        TSpawnEffect::Image.reset();
        TThrust::Image.reset();
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        plat::SetBaseFolder(savedBase);
        TGlow::Image.reset();
        TSpawnEffect::Image.reset();
        TThrust::Image.reset();
        plat::ShutdownGraphics();
    }
    void WriteArchive(const testsupport::ArchiveEntries& entries) {
        // A failed assertion here ends only this helper and not the calling test, which goes on
        // with the failure recorded.
        ASSERT_FALSE(testsupport::WriteGameArchive(dir.File("data.big"), entries).empty());
    }
    static std::vector<uint8_t> Png(int w, int h) { return plat::EncodePng(plat::Pixmap(w, h, 0xFF808080u), 1); }
    // The frames of an image that were prepared since the last clear.
    static int Prepared(const plat::ImagePtr& image) {
        // Matches by image pointer, so preparations of other images do not count. The images in
        // these tests have a single frame, which is why the expected number is 1.
        int n = 0;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == DrawRecord::Prepare && r.image == image.get()) ++n;
        return n;
    }
    static std::string FatalMessage(const std::function<void()>& f) {
        try {
            f();
        } catch (const FatalStop& stop) {
            return stop.what();
        }
        return "";
    }

    testsupport::TempDir dir;
    std::string savedBase;
};

TEST_F(EffectImagesTest, SparkAndMarkImagesLoadOnceFromTheArchive) {
    WriteArchive({{"graphics/glow.png", Png(16, 16)}, {"graphics/spawn.png", Png(64, 30)}});
    TGlow::Init();
    TSpawnEffect::Init();
    ASSERT_TRUE(TGlow::Image);
    ASSERT_TRUE(TSpawnEffect::Image);
    EXPECT_EQ(TGlow::Image->flags, plat::IMG_MASKED);
    EXPECT_EQ(TSpawnEffect::Image->flags, plat::kDefaultImageFlags);
    // The handle is set to the middle of the image: 16 / 2 = 8 for the spark, 64 / 2 = 32 and 30 /
    // 2 = 15 for the mark.
    EXPECT_EQ(TGlow::Image->handleX, 8.0f);
    EXPECT_EQ(TSpawnEffect::Image->handleX, 32.0f);
    EXPECT_EQ(TSpawnEffect::Image->handleY, 15.0f);
    EXPECT_EQ(Prepared(TGlow::Image), 1);
    EXPECT_EQ(Prepared(TSpawnEffect::Image), 1);

    // Loaded once: a later Init keeps the image even without the archive.
    const plat::ImagePtr glow = TGlow::Image, mark = TSpawnEffect::Image;
    // This folder has no archive, so a second attempt to load would end in the fatal error handler
    // and throw.
    plat::SetBaseFolder(dir.Path() + "/nowhere");
    TGlow::Init();
    TSpawnEffect::Init();
    EXPECT_EQ(TGlow::Image, glow);
    EXPECT_EQ(TSpawnEffect::Image, mark);

    // ReCache uploads every frame again after the context was replaced.
    plat::ReuploadAllImages();
    // Cleared after the reupload, so that only what ReCache itself prepares is counted.
    plat::ClearDrawRecords();
    TGlow::ReCache();
    TSpawnEffect::ReCache();
    EXPECT_EQ(Prepared(glow), 1);
    EXPECT_EQ(Prepared(mark), 1);
}

TEST_F(EffectImagesTest, MissingImageStopsTheProgram) {
    // The archive exists and can be read but lacks both images, so it is the missing entry that is
    // tested and not a missing archive.
    WriteArchive({{"graphics/other.png", Png(4, 4)}});
    EXPECT_EQ(FatalMessage([] { TGlow::Init(); }), ImageFailedMessage(DataPath("graphics/glow.png")));
    // The message repeats the path as Init asks for it, here with a capital G. The test above
    // loads the same image from an entry written in lower case, so the lookup must not depend on
    // case.
    EXPECT_EQ(FatalMessage([] { TSpawnEffect::Init(); }), ImageFailedMessage(DataPath("Graphics/spawn.png")));
}

TEST_F(EffectImagesTest, ExhaustBlobIsASoftCentredPuff) {
    TThrust::Init();
    const plat::ImagePtr blob = TThrust::Image;
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->width, 9);
    EXPECT_EQ(blob->height, 9);
    EXPECT_EQ(blob->flags, plat::kDefaultImageFlags);
    // The width of 9 is halved as a whole number, which gives 4 and not 4.5.
    EXPECT_EQ(blob->handleX, 4.0f);
    EXPECT_EQ(blob->handleY, 4.0f);
    EXPECT_EQ(Prepared(blob), 1);
    const plat::Pixmap& p = *blob->frames[0];
    EXPECT_EQ(p.ReadPixel(5, 5), 0xF5F5F5F5u);  // the saturated core
    EXPECT_EQ(p.ReadPixel(0, 0), 0u);           // clean edges
    EXPECT_EQ(p.ReadPixel(8, 0), 0u);
    // This pixel lies above the solid core, whose alpha is 0xF5 = 245. A value strictly between 0
    // and 245 therefore has to come from the blur.
    const int a = plat::PixelA(p.ReadPixel(5, 2));
    EXPECT_GT(a, 0);  // the blur spreads beyond the square
    EXPECT_LT(a, 245);
    TThrust::Init();
    EXPECT_EQ(TThrust::Image, blob);  // built once
}

TEST_F(EffectImagesTest, RealArchiveHasBothImages) {
    const std::string archive = ZARNOK_DATA_BIG;
    // The real archive is a product of the build, so its absence skips the test instead of failing
    // it.
    if (!plat::FileExists(archive)) GTEST_SKIP() << "data.big has not been built yet";
    // The loader looks for data.big inside the base folder, so the file name is cut off the path.
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    TGlow::Init();
    TSpawnEffect::Init();
    ASSERT_TRUE(TGlow::Image);
    ASSERT_TRUE(TSpawnEffect::Image);
    // Whole-number division as in the loader, so an odd width or height rounds down. The sizes of
    // the real images are not fixed here, only that they are centred.
    EXPECT_EQ(TGlow::Image->handleX, static_cast<float>(TGlow::Image->width / 2));
    EXPECT_EQ(TSpawnEffect::Image->handleY, static_cast<float>(TSpawnEffect::Image->height / 2));
}

}  // namespace
