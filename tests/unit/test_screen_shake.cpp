// Screen shake: the offsets rolled each tick, the decay of the strength at
// any tick length, the pause, and the drawing origin it sets.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "tests/support/scripted_draws.h"
#include "tests/support/headless_screen.h"
#include "world/effects/screen_shake.h"

namespace {

// Drives the shake through its static state: a test sets ShakeStrength, Update rolls ShakeX and
// ShakeY and lowers the strength, then Draw makes the offsets the drawing origin, or returns
// strength and origin to zero once the shake is spent. Strength, offsets, Delta, GameState, the
// origin and the random generator are globals shared by the whole process, so SetUp and TearDown
// put them into a known state around each test. Several tests also check how many random draws
// were used, since an extra draw would shift everything rolled later.
class ScreenShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1280, 768));
        // At a Delta of 1 one Update takes 0.019 off the strength, the step the tick counts below
        // rely on.
        Delta = 1.0;
        GameState = STATE_PLAYING;
        ScreenShake::ShakeX = ScreenShake::ShakeY = ScreenShake::ShakeStrength = 0.0f;
        plat::SetOrigin(0, 0);
        plat::SeedRnd(99);
    }
    void TearDown() override {
        ScreenShake::ShakeX = ScreenShake::ShakeY = ScreenShake::ShakeStrength = 0.0f;
        Delta = 1.0;
        GameState = STATE_INTRO;
        plat::SetOrigin(0, 0);
        plat::ShutdownGraphics();
    }

    static void ExpectOrigin(float x, float y) {
        float ox, oy;
        plat::GetOrigin(ox, oy);
        EXPECT_FLOAT_EQ(ox, x);
        EXPECT_FLOAT_EQ(oy, y);
    }
    // The first value the shared generator gives after this seed.
    static uint64_t FirstDrawOf(int seed) {
        // Reseeding discards the generator's current state, so a test must take the value it wants
        // to compare before calling this.
        plat::SeedRnd(seed);
        return plat::Rand64();
    }
};

// A start strength with the ticks it should last: strongTicks begin above 1.4, rolledTicks is the
// whole life. From 3.28 at 0.019 a tick, (3.28 - 1.4) / 0.019 = 98.9 gives 99 strong ticks, and
// 3.28 / 0.019 = 172.6 gives 173 in all.
struct DecayCase {
    float strength;
    int strongTicks;
    int rolledTicks;
};

TEST_F(ScreenShakeTest, ARaisedShakeRollsStrongThenSmallOffsetsUntilItDies) {
    const DecayCase cases[] = {{3.28f, 99, 173}, {2.17f, 41, 115}, {2.3f, 48, 122}};
    for (const DecayCase& c : cases) {
        SCOPED_TRACE(c.strength);
        ScreenShake::ShakeStrength = c.strength;
        int strong = 0, rolled = 0;
        while (ScreenShake::ShakeStrength >= 0.0f && rolled < 10000) {
            // The roll uses the strength from before the decay, so it is kept here to work out the
            // reach.
            const float s = ScreenShake::ShakeStrength;
            ScreenShake::Update();
            ++rolled;
            // Above 1.4 the offsets span twice the strength: 3.28 reaches 6.56, while 1.4 and
            // below reach just the strength itself.
            const float reach = s > 1.4f ? 2 * s : s;
            if (s > 1.4f) ++strong;
            EXPECT_LE(std::fabs(ScreenShake::ShakeX), reach);
            EXPECT_LE(std::fabs(ScreenShake::ShakeY), reach);
            EXPECT_NEAR(ScreenShake::ShakeStrength, s - 0.019f, 1e-5f);
            ScreenShake::Draw();
            if (ScreenShake::ShakeStrength > 0.0f) {
                ExpectOrigin(ScreenShake::ShakeX, ScreenShake::ShakeY);
            } else {
                EXPECT_EQ(ScreenShake::ShakeStrength, 0.0f);
                ExpectOrigin(0, 0);
                // Draw has reset the strength to exactly 0, which still meets the loop condition;
                // without the break the count would run on to 10000.
                break;
            }
        }
        EXPECT_EQ(strong, c.strongTicks);
        EXPECT_EQ(rolled, c.rolledTicks);
    }
}

TEST_F(ScreenShakeTest, AStrongRollAlwaysVisiblyLeavesTheCurrentOrigin) {
    for (float ox : {0.0f, 2.0f, -1.0f}) {
        for (int seed = 0; seed < 300; ++seed) {
            plat::SeedRnd(seed);
            plat::SetOrigin(ox, ox);
            ScreenShake::ShakeStrength = 1.41f;
            ScreenShake::Update();
            // One far axis is enough. The origin has the same value on both axes, so ox serves for
            // x and y.
            const float dx = std::fabs(ox - ScreenShake::ShakeX), dy = std::fabs(ox - ScreenShake::ShakeY);
            EXPECT_TRUE(dx > 1.25f || dy > 1.25f) << "origin " << ox << " seed " << seed;
            EXPECT_LE(std::fabs(ScreenShake::ShakeX), 2.82f);
            EXPECT_LE(std::fabs(ScreenShake::ShakeY), 2.82f);
        }
    }
}

// A strong shake rolls pairs until one visibly leaves the origin, but at
// most eight pairs: then the eighth stands, however close it lies.
TEST_F(ScreenShakeTest, AStrongShakeRollsAtMostEightPairs) {
    // Strength 1.5 rolls in [-3, 3]: r 0.5 is the origin itself, r 0.6 lies
    // 0.6 away, r 0.95 lies 2.7 away.
    struct Case {
        int closePairs;  // pairs scripted near the origin before one far away
        // Two draws per pair, up to and including the pair that is kept: 2 close pairs and the far
        // one make 6, and the cap of eight pairs makes 16.
        int drawsTaken;
        float x, y;
    };
    const Case cases[] = {
        {0, 2, 2.7f, 2.7f},
        {2, 6, 2.7f, 2.7f},
        {7, 16, 2.7f, 2.7f},
        {8, 16, 0.6f, 0.6f},  // the eighth close pair stands; the far one is never drawn
        {12, 16, 0.6f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closePairs);
        testsupport::ScriptedDraws script;
        // The eighth pair gets 0.6 instead of 0.5, landing at -3 + 0.6 * 6 = 0.6, so the result
        // shows that the eighth was kept and not one of the earlier pairs at 0.
        for (int k = 0; k < c.closePairs; ++k) script.Unit(k == 7 ? 0.6 : 0.5).Unit(k == 7 ? 0.6 : 0.5);
        script.Unit(0.95).Unit(0.95);
        script.Start();
        ScreenShake::ShakeStrength = 1.5f;
        const uint64_t before = plat::RandDrawCount();
        ScreenShake::Update();
        EXPECT_EQ(plat::RandDrawCount() - before, static_cast<uint64_t>(c.drawsTaken));
        EXPECT_NEAR(ScreenShake::ShakeX, c.x, 1e-5f);
        EXPECT_NEAR(ScreenShake::ShakeY, c.y, 1e-5f);
    }
}

// The strong range starts strictly above 1.4. The test takes two draws by hand, notes the one
// after them, then replays the seed and expects Update to use exactly those two.
TEST_F(ScreenShakeTest, StrengthOfExactly1Point4RollsOnceWithinItself) {
    plat::SeedRnd(5);
    const float x = static_cast<float>(frnd(-1.4f, 1.4f));
    const float y = static_cast<float>(frnd(-1.4f, 1.4f));
    const uint64_t next = plat::Rand64();
    plat::SeedRnd(5);
    plat::SetOrigin(x, y);  // a strong roll would have to move away from here
    ScreenShake::ShakeStrength = 1.4f;
    ScreenShake::Update();
    EXPECT_EQ(ScreenShake::ShakeX, x);
    EXPECT_EQ(ScreenShake::ShakeY, y);
    EXPECT_EQ(plat::Rand64(), next);
}

// Zero still counts as active in Update, which lowers it to -0.019; Draw then brings it back to 0,
// so every tick starts from the same state instead of drifting down.
TEST_F(ScreenShakeTest, AtRestTheOffsetsStayZeroAndTheStrengthComesBackToZero) {
    for (int tick = 0; tick < 5; ++tick) {
        ScreenShake::Update();
        EXPECT_EQ(ScreenShake::ShakeX, 0.0f);
        EXPECT_EQ(ScreenShake::ShakeY, 0.0f);
        EXPECT_NEAR(ScreenShake::ShakeStrength, -0.019f, 1e-7f);
        ScreenShake::Draw();
        EXPECT_EQ(ScreenShake::ShakeStrength, 0.0f);
        ExpectOrigin(0, 0);
    }
}

// Without a Draw to reset it, a negative strength makes Update leave everything alone: the old
// offsets are kept, not cleared.
TEST_F(ScreenShakeTest, BelowZeroNothingIsRolledOrLowered) {
    ScreenShake::ShakeStrength = -0.01f;
    ScreenShake::ShakeX = 0.5f;
    ScreenShake::ShakeY = -0.5f;
    plat::SeedRnd(8);
    ScreenShake::Update();
    EXPECT_EQ(ScreenShake::ShakeStrength, -0.01f);
    EXPECT_EQ(ScreenShake::ShakeX, 0.5f);
    EXPECT_EQ(ScreenShake::ShakeY, -0.5f);
    // Taken before FirstDrawOf, which reseeds the same generator.
    const uint64_t next = plat::Rand64();
    EXPECT_EQ(next, FirstDrawOf(8)) << "no draw taken";
}

TEST_F(ScreenShakeTest, ThePauseFreezesTheShakeAndLeavesTheOrigin) {
    ScreenShake::ShakeStrength = 2.0f;
    ScreenShake::ShakeX = 1.0f;
    ScreenShake::ShakeY = 2.0f;
    GameState = STATE_PAUSED;
    // An origin unlike both zero and the offsets, so that either kind of write by Draw would show.
    plat::SetOrigin(7, 8);
    plat::SeedRnd(3);
    ScreenShake::Update();
    ScreenShake::Draw();
    EXPECT_EQ(ScreenShake::ShakeStrength, 2.0f);
    EXPECT_EQ(ScreenShake::ShakeX, 1.0f);
    EXPECT_EQ(ScreenShake::ShakeY, 2.0f);
    ExpectOrigin(7, 8);
    const uint64_t next = plat::Rand64();
    EXPECT_EQ(next, FirstDrawOf(3)) << "no draw taken";
    // A spent shake is not reset while paused either.
    ScreenShake::ShakeStrength = -0.5f;
    ScreenShake::Draw();
    EXPECT_EQ(ScreenShake::ShakeStrength, -0.5f);
    ExpectOrigin(7, 8);
}

TEST_F(ScreenShakeTest, TheShakeDiesAtAnyTickLength) {
    for (double delta : {1.0, 0.25, 0.03, 2.2}) {
        SCOPED_TRACE(delta);
        Delta = delta;
        ScreenShake::ShakeStrength = 3.28f;
        // The decay scales with Delta: about 173 ticks at 1.0, 691 at 0.25, 5755 at 0.03 and 79 at
        // 2.2. The checks below allow a tick or so either way, as rounding adds up over many
        // single-precision subtractions.
        const double expected = 3.28 / (0.019 * delta);
        int ticks = 0;
        // The tick limit ends the loop should a small step ever fail to lower the strength.
        while (ScreenShake::ShakeStrength > 0.0f && ticks < 1000000) {
            ScreenShake::Update();
            ScreenShake::Draw();
            ++ticks;
        }
        ExpectOrigin(0, 0);
        EXPECT_EQ(ScreenShake::ShakeStrength, 0.0f);
        EXPECT_GE(ticks, std::floor(expected) - 1);
        EXPECT_LE(ticks, std::ceil(expected) + 1);
    }
}

}  // namespace
