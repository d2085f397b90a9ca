// The main loop's tick scheduling and state timers, on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/display.h"
#include "shell/fade.h"
#include "shell/fixed_rate.h"
#include "frontend/intro.h"
#include "app/main_loop.h"
#include "shell/loop_report.h"
#include "shell/settings.h"
#include "tests/support/test_paths.h"
#include "tests/support/headless_screen.h"

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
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
        LogoFade.reset();
        IntroStep = 1;
        SetLoopStepObserver(nullptr);
        plat::SetClockSource(nullptr);
        FixedRateLogic = nullptr;
        ResetSettings();
    }
    // Follows the steps of the ticks and the frame; `onStep` may act on them.
    void Follow(std::function<void(const std::string&)> onStep = nullptr) {
        steps.clear();
        SetLoopStepObserver([this, onStep](const std::string& step) {
            steps.push_back(step);
            if (onStep) onStep(step);
        });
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
    std::vector<std::string> steps;
};

using Steps = std::vector<std::string>;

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

// What each state draws per frame, and the cursor: drawn last in every
// state but the intro with mouse control, and also hidden during get-ready
// and play with every other input method.
TEST_F(MainLoopTest, DrawDispatchAndCursorByStateAndInputMethod) {
    struct Case {
        int32_t state;
        Steps draws;
    };
    const Steps endScreens = {"DrawWorld", "DrawOverlay", "UpdateMusic", "UpdateGameOver"};
    const Case cases[] = {
        {STATE_INTRO, {"DrawOverlay", "RunIntro"}},
        {STATE_MENU, {"UpdateMusic", "DrawWorld", "DrawOverlay", "DrawTitle"}},
        {STATE_GET_READY, {"GetReadyTimer", "DrawWorld", "DrawHud", "DrawOverlay"}},
        {STATE_PLAYING, {"DrawWorld", "DrawHud", "UpdateMusic"}},
        {STATE_PAUSED, {"DrawWorld", "DrawHud", "DrawOverlay", "UpdateMusic"}},
        {STATE_GAME_OVER, endScreens},
        {STATE_SCORES, endScreens},
        {STATE_SUMMARY, endScreens},
        {STATE_HELP, {"DrawWorld", "DrawOverlay", "DrawHelpPages", "UpdateMusic"}},
    };
    for (int32_t method = 0; method <= 4; ++method) {
        const bool mouse = method == 1 || method == 2;
        for (const Case& c : cases) {
            InputMethod = method;
            GameState = c.state;
            GetReadyStartTime = 0;
            // The intro stays on its first step: the logo's fade is running.
            IntroStep = 1;
            LogoFade = TFade::CreateColorFade(10, 10, 10);
            LogoFade->Start();
            Follow();
            DrawState();
            Steps expected = c.draws;
            const bool inPlay = c.state == STATE_PLAYING || c.state == STATE_GET_READY;
            if (c.state != STATE_INTRO && (mouse || !inPlay)) expected.push_back("DrawCursor");
            EXPECT_EQ(steps, expected) << "state " << c.state << ", input method " << method;
        }
    }
}

// A state changed inside the first tick of a pass is the state of the next
// tick of the same pass and of the frame it draws.
TEST_F(MainLoopTest, StateChangeInTheFirstTickTakesEffectOnTheSecond) {
    int worlds = 0;
    Follow([&](const std::string& step) {
        if (step == "UpdateWorld" && ++worlds == 1) GameState = STATE_MENU;
    });
    now += 10;  // two whole ticks
    ASSERT_TRUE(RunMainLoopPass());
    const Steps expected = {
        "UpdateGameSpeed", "HandleHotkeys", "UpdateDirector", "UpdateWorld",                  // playing
        "UpdateTitle",     "UpdateGameSpeed", "HandleHotkeys", "UpdateDirector", "UpdateWorld",  // the menu
        "UpdateMusic",     "DrawWorld",       "DrawOverlay",   "DrawTitle",      "DrawCursor",
    };
    EXPECT_EQ(steps, expected);
}

// F8 is read only in passes that draw: a hit during a skipped draw waits
// for the next pass that draws, and then gives one screenshot.
TEST_F(MainLoopTest, ScreenshotKeyIsKeptThroughASkippedDraw) {
    testsupport::TempDir dir;
    const std::string saved = plat::BaseFolder();
    plat::SetBaseFolder(dir.Path());
    ScreenshotNumber = 0;
    constexpr int kF8 = 119;
    plat::InjectKey(kF8, true);
    plat::InjectKey(kF8, false);

    Follow([](const std::string& step) {
        if (step == "UpdateWorld") SkipDraw = 1;  // as after frames pumped by the score server
    });
    now += 10;
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "DrawWorld"), 0);
    EXPECT_TRUE(plat::ListFolder(dir.Path()).empty());

    Follow();
    for (int pass = 0; pass < 2; ++pass) {
        now += 10;
        ASSERT_TRUE(RunMainLoopPass());
    }
    EXPECT_EQ(plat::ListFolder(dir.Path()), std::vector<std::string>{"pestilence_screenshot_00001.png"});
    plat::SetBaseFolder(saved);
}

// A close request while the score server works ends the program from the
// waiting frame, at once and with the settings written back.
//
// The ending runs in a child process. Earlier tests of this binary leave
// worker threads running, which a plain fork would copy as locks held by no
// one (and exit would wait on them for ever), so the child is a fresh run of
// this binary for this test alone; the folder it saves into is handed to it
// by name.
TEST_F(MainLoopTest, QuitDuringAWaitingFrameEndsTheProgramWithTheSettingsSaved) {
    constexpr const char* kFolderVariable = "ZARNOK_TEST_WAITING_FRAME_FOLDER";
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<testsupport::TempDir> dir;
    std::string folder;
    if (const char* handed = std::getenv(kFolderVariable)) {
        folder = handed;  // the child
    } else {
        dir.emplace();
        folder = dir->Path();
        std::ofstream(dir->File("settings.ini"), std::ios::binary) << "[Settings]\r\nCURSOR_TYPE=2\r\n";
        setenv(kFolderVariable, folder.c_str(), 1);
    }
    const std::string saved = plat::BaseFolder();
    plat::SetBaseFolder(folder);
    GameState = STATE_SCORES;
    EXPECT_EXIT(
        {
            CursorType = 9;
            plat::PostAppEvent(plat::AppEvent::Terminate);
            now += 10;
            RunWaitingFrame();
            std::exit(3);  // still running: the quit was not taken
        },
        ::testing::ExitedWithCode(0), "");
    unsetenv(kFolderVariable);
    GTEST_FLAG_SET(death_test_style, savedStyle);
    std::ifstream in(folder + "/settings.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Settings]\r\nCURSOR_TYPE=9\r\n");
    plat::SetBaseFolder(saved);
}

}  // namespace
