// Fixed-rate logic: frame times to logic ticks, and the game-speed easing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/clock.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"

namespace {

// Runs a TFixedRateLogic on a clock moved by hand. At the starting rate of 200 a tick lasts 1000 /
// 200 = 5 ms, so a 10 ms pass counts as 2 ticks.
class FixedRateTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClockSource([this] { return now; });
        logic = TFixedRateLogic();
        logic.Create();
        logic.CalcMS();
        logic.Init();
        // UpdateGameSpeed reaches the logic through this global; TearDown clears it because the
        // logic dies with the fixture.
        FixedRateLogic = &logic;
        GameState = STATE_PLAYING;
        LogicRate = 200.0f;
        TargetLogicRate = 200.0f;
        SlowMotionGlow = 0.0f;
        Delta = 1.0;
    }
    void TearDown() override {
        plat::SetClockSource(nullptr);
        FixedRateLogic = nullptr;
    }
    // One pass that took `ms` milliseconds.
    double Pass(int ms) {
        now += ms;
        logic.Calc();
        return logic.NumTicks;
    }

    int32_t now = 1000000;
    TFixedRateLogic logic;
};

TEST_F(FixedRateTest, RawTimesForFifteenPassesThenTheRingMean) {
    for (int i = 0; i < 15; ++i) EXPECT_DOUBLE_EQ(Pass(10), 2.0) << "pass " << i;
    // The 16th pass is the first to be averaged. With the earlier 10 ms times in the ring the mean
    // would be below 20 ms.
    EXPECT_DOUBLE_EQ(Pass(20), 4.0);   // the ring holds only this pass
    EXPECT_DOUBLE_EQ(Pass(10), 3.0);   // mean of 20 and 10
    EXPECT_DOUBLE_EQ(Pass(30), 4.0);   // mean of 20, 10, 30
    // HistorySize starts at 1, so it reads one more than the three passes stored.
    EXPECT_EQ(logic.HistorySize, 4);
}

TEST_F(FixedRateTest, FrameTimeIsCappedAtSixtyMilliseconds) {
    // 500 ms is cut to 60, and 60 / 5 gives 12 ticks instead of a burst of 100.
    EXPECT_DOUBLE_EQ(Pass(500), 12.0);
    EXPECT_DOUBLE_EQ(logic.TmpMS, 60.0);
    EXPECT_EQ(logic.Current, 12);
}

TEST_F(FixedRateTest, BackwardClockRepeatsTheLastCount) {
    Pass(15);  // 3 ticks
    now -= 40;
    EXPECT_DOUBLE_EQ(Pass(0), 3.0);
    // The pass that saw the clock go back took the earlier time as its new base, so 10 ms later
    // gives 10 / 5 = 2.
    EXPECT_DOUBLE_EQ(Pass(10), 2.0);  // counting resumes from the earlier time
}

TEST_F(FixedRateTest, RateZeroRunsNoTicksAndKeepsDelta) {
    logic.SetDelta(0.25f);
    logic.SetFPS(0);
    logic.CalcMS();
    // 1000 / 0 is infinity in floating point, and 16 ms divided by that is 0 ticks.
    EXPECT_TRUE(std::isinf(logic.MS));
    EXPECT_DOUBLE_EQ(Pass(16), 0.0);
    EXPECT_DOUBLE_EQ(Delta, 0.25);
}

TEST_F(FixedRateTest, TickLengthTruncatesTheRate) {
    struct Case {
        float rate;
        float ms;
    };
    // The fraction is dropped before dividing: 199.5 counts as 199, about 5.025 ms a tick.
    const std::vector<Case> cases = {{200.0f, 5.0f}, {199.5f, 1000.0f / 199.0f}, {30.0f, 1000.0f / 30.0f}};
    for (const Case& c : cases) {
        logic.SetFPS(c.rate);
        logic.CalcMS();
        EXPECT_FLOAT_EQ(logic.MS, c.ms) << c.rate;
    }
}

TEST_F(FixedRateTest, HistoryClearRestartsTheRing) {
    for (int i = 0; i < 20; ++i) Pass(10);
    logic.HistoryClear();
    EXPECT_EQ(logic.HistorySize, 1);
    EXPECT_EQ(logic.HistoryCounter, 0);
    EXPECT_DOUBLE_EQ(Pass(25), 5.0);
}

TEST_F(FixedRateTest, SpeedEasesTowardTargetWithoutOvershoot) {
    TargetLogicRate = 30.0f;
    float previous = LogicRate;
    int ticks = 0;
    for (; ticks < 5000; ++ticks) {
        UpdateGameSpeed();
        ASSERT_GE(LogicRate, 30.0f);
        ASSERT_LE(LogicRate, previous);
        // Settled means that a call no longer changes the float, which can happen slightly above
        // 30.
        if (LogicRate == previous && ticks > 0) break;
        previous = LogicRate;
    }
    EXPECT_LT(LogicRate - 30.0f, 0.01f);
    EXPECT_LT(ticks, 5000) << "the rate never settled";
    EXPECT_FLOAT_EQ(logic.Framerate, LogicRate);
}

TEST_F(FixedRateTest, EasingRunsInGameTime) {
    TargetLogicRate = 30.0f;
    for (int i = 0; i < 150; ++i) UpdateGameSpeed();
    // This is the share of the 170 gap already closed. Each call closes 1/150 of what is left, so
    // 150 calls bring the rate to about 92.
    const double moved = (200.0 - LogicRate) / 170.0;
    EXPECT_NEAR(moved, 1.0 - std::pow(1.0 - 1.0 / 150.0, 150), 0.01);  // about 63 percent
}

TEST_F(FixedRateTest, SlowMotionGlowFollowsTheTarget) {
    TargetLogicRate = 30.0f;  // the current rate is still 200
    for (int i = 0; i < 1000; ++i) UpdateGameSpeed();
    // The glow ends slightly past its limit, so the bounds allow a small excess here and below
    // zero later.
    EXPECT_GT(SlowMotionGlow, 0.25f);
    EXPECT_LE(SlowMotionGlow, 0.25f + 0.001f);
    TargetLogicRate = 200.0f;
    for (int i = 0; i < 1000; ++i) UpdateGameSpeed();
    EXPECT_LT(SlowMotionGlow, 0.0f);
    EXPECT_GE(SlowMotionGlow, -0.0006f);
}

TEST_F(FixedRateTest, NothingChangesWhilePaused) {
    GameState = STATE_PAUSED;
    TargetLogicRate = 30.0f;
    // While playing, this one call would lower the rate by 170 / 150, about 1.1.
    UpdateGameSpeed();
    EXPECT_FLOAT_EQ(LogicRate, 200.0f);
    EXPECT_FLOAT_EQ(SlowMotionGlow, 0.0f);
}

}  // namespace
