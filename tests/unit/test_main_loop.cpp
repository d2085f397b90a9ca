// The main loop's tick scheduling and state timers, on the headless backend.
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "shell/settings.h"

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
        ASSERT_TRUE(plat::OpenGraphics(1024, 768, false));
        plat::SetClockSource([this] { return now; });
        logic = TFixedRateLogic();
        logic.Create();
        logic.CalcMS();
        logic.Init();
        FixedRateLogic = &logic;
        GameState = STATE_PLAYING;
        TickCount = 0;
        QuitRequested = 0;
        GetReadyStartTime = 0;
        LogicRate = TargetLogicRate = 200.0f;
    }
    void TearDown() override {
        plat::SetClockSource(nullptr);
        FixedRateLogic = nullptr;
    }
    // Puts the ring in charge with the given past frame times.
    void UseRing(std::initializer_list<int> ms) {
        logic.First = 0;
        logic.HistorySize = 0;
        for (int v : ms) logic.History[logic.HistorySize++] = v;
        logic.HistoryCounter = 0;
    }

    int32_t now = 1000000;
    TFixedRateLogic logic;
};

TEST_F(MainLoopTest, SixtyFramesASecondRunThreeWholeTicksAndAFraction) {
    UseRing({17, 17, 16});
    now += 17;  // replaces the first 17: the mean stays 50 / 3 ms
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_NEAR(logic.NumTicks, 10.0 / 3.0, 1e-9);
    EXPECT_EQ(TickCount, 4);  // three whole ticks and the remainder tick
    EXPECT_NEAR(Delta, 1.0 / 3.0, 1e-6);
}

TEST_F(MainLoopTest, WholeTicksOnlyWhenThereIsNoRemainder) {
    now += 10;  // a raw pass: exactly 2 ticks
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(TickCount, 2);
    EXPECT_DOUBLE_EQ(Delta, 1.0);
}

TEST_F(MainLoopTest, PausedGameRunsNoTicks) {
    GameState = STATE_PAUSED;
    logic.SetFPS(0);
    logic.CalcMS();
    for (int i = 0; i < 5; ++i) {
        now += 16;
        ASSERT_TRUE(RunMainLoopPass());
    }
    EXPECT_EQ(TickCount, 0);
}

TEST_F(MainLoopTest, CloseRequestEndsTheLoop) {
    plat::PostAppEvent(plat::AppEvent::Terminate);
    now += 5;
    EXPECT_FALSE(RunMainLoopPass());
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(MainLoopTest, GetReadyLastsMoreThanOneSecondOfDrawnFrames) {
    GameState = STATE_GET_READY;
    now += 5;
    ASSERT_TRUE(RunMainLoopPass());
    const int32_t started = GetReadyStartTime;
    EXPECT_EQ(started, now);
    EXPECT_FLOAT_EQ(RunStartTime, static_cast<float>(started));  // a death now has a sane run time
    now = started + 1000;
    logic.Init();
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(GameState, STATE_GET_READY);  // exactly 1000 ms is not enough
    now = started + 1001;
    logic.Init();
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(GameState, STATE_PLAYING);
    EXPECT_EQ(GetReadyStartTime, 0);
    EXPECT_FLOAT_EQ(RunStartTime, static_cast<float>(started + 1001));
}

TEST_F(MainLoopTest, PassSleepFollowsDisplayAndSync) {
    struct Case {
        int fullScreen, vsync, ms;
    };
    const Case cases[] = {{1, 0, 1}, {1, -1, 1}, {0, -1, 1}, {0, 0, 2}};
    for (const Case& c : cases) {
        FullScreen = c.fullScreen;
        VSync = c.vsync;
        EXPECT_EQ(PassSleepMs(), c.ms) << c.fullScreen << " " << c.vsync;
    }
    FullScreen = 0;
    VSync = -1;
}

}  // namespace
