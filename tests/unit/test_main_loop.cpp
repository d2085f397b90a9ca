// The main loop's tick scheduling and state timers, on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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
#include "frontend/main_menu.h"
#include "frontend/score_server.h"
#include "tests/support/headless_screen.h"
#include "tests/support/silent_exchange.h"
#include "tests/support/test_paths.h"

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
        if (step == "UpdateWorld") SkipDraw = 1;  // as in the pass that finishes a score exchange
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

// A close request while the score server works ends the loop in the waiting
// pass that sees it, and the end of the program cancels the exchange and
// writes the settings back.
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
            testsupport::SilentExchange exchange;
            if (!exchange.Start()) std::exit(5);  // no exchange to quit from
            plat::PostAppEvent(plat::AppEvent::Terminate);
            now += 10;
            if (RunMainLoopPass()) std::exit(3);  // still running: the quit was not taken
            EndProgram();
            std::exit(TScoreServer::WorkerRunning() ? 4 : 0);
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

// ---- the score exchange in the loop ---------------------------------------

// The menu's verdict on its own inertness while a worker runs, as start-up
// connects it.
class ExchangeLoopTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        savedBusy_ = ScoreWorkerBusyHook;
        ScoreWorkerBusyHook = &TScoreServer::WorkerRunning;
        plat::ResetInput();
    }
    void TearDown() override {
        ScoreWorkerBusyHook = savedBusy_;
        plat::ResetInput();
        MainLoopTest::TearDown();
    }
    static void HitKey(int code) {
        plat::InjectKey(code, true);
        plat::InjectKey(code, false);
    }
    bool (*savedBusy_)() = nullptr;
};

constexpr int kEsc = 27;

// During a top-list exchange the menu's update discards the key hits before
// the hotkeys see them, from the tick that starts the worker on: Esc leaves
// the exchange running. During a ranking Esc cancels it for the menu.
TEST_F(ExchangeLoopTest, EscCancelsARankingButNotATopList) {
    {
        testsupport::SilentExchange exchange(4);
        HitKey(kEsc);
        now += 10;  // the pass whose first tick starts the worker
        ASSERT_TRUE(RunMainLoopPass());
        ASSERT_TRUE(TScoreServer::WorkerRunning());
        HitKey(kEsc);
        now += 10;  // a waiting pass
        ASSERT_TRUE(RunMainLoopPass());
        EXPECT_TRUE(TScoreServer::WorkerRunning());
        EXPECT_EQ(OnlineRequestPending, 1);
        EXPECT_EQ(ServerCancel, 0);
        EXPECT_EQ(GameState, STATE_SCORES);
    }
    {
        testsupport::SilentExchange exchange(5);
        HitKey(kEsc);
        now += 10;
        ASSERT_TRUE(RunMainLoopPass());
        EXPECT_TRUE(TScoreServer::WorkerRunning()) << "it ends at its next look at the cancel";
        EXPECT_EQ(OnlineRequestPending, 0);
        EXPECT_EQ(ServerCancel, 1);
        EXPECT_EQ(GameState, STATE_MENU);
    }
}

// The passes keep drawing while the worker runs; the pass that sees it
// ended finishes the exchange with its own ticks and draws nothing, and the
// next one draws the result.
TEST_F(ExchangeLoopTest, ThePassThatFinishesAnExchangeDrawsNothing) {
    testsupport::SilentExchange exchange(4);
    ASSERT_TRUE(exchange.Start());
    Follow();
    now += 10;
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(steps, (Steps{"DrawWorld", "DrawOverlay", "UpdateMusic", "UpdateGameOver", "DrawCursor"}))
        << "a waiting pass: waiting ticks, then the frame";
    CancelScoreExchange();
    // The worker stops at its next look at the cancel; each pass meanwhile
    // has its own short sleep.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (TScoreServer::WorkerRunning() && std::chrono::steady_clock::now() < until) {
        steps.clear();
        now += 10;
        ASSERT_TRUE(RunMainLoopPass());
    }
    ASSERT_FALSE(TScoreServer::WorkerRunning());
    EXPECT_EQ(SkipDraw, 1);
    EXPECT_EQ(steps, (Steps{"TScoreServer.Update", "UpdateGameSpeed", "HandleHotkeys", "UpdateDirector",
                            "UpdateWorld", "TScoreServer.Update", "UpdateGameSpeed", "HandleHotkeys",
                            "UpdateDirector", "UpdateWorld"}));
    EXPECT_EQ(TScoreServer::Busy, 0);
    EXPECT_EQ(TScoreServer::ExchangeOk, 0);
    steps.clear();
    now += 10;
    ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "DrawWorld"), 1);
}

// A close request or Alt+F4 in a waiting pass ends the loop like anywhere
// else.
TEST_F(ExchangeLoopTest, AQuitInAWaitingPassEndsTheLoop) {
    constexpr int kLeftAlt = 164, kF4 = 115;
    for (const bool altF4 : {false, true}) {
        SCOPED_TRACE(altF4 ? "Alt+F4" : "close request");
        QuitRequested = 0;
        testsupport::SilentExchange exchange(4);
        ASSERT_TRUE(exchange.Start());
        if (altF4) {
            plat::InjectKey(kLeftAlt, true);
            plat::InjectKey(kF4, true);
        } else {
            plat::PostAppEvent(plat::AppEvent::Terminate);
        }
        now += 10;
        EXPECT_FALSE(RunMainLoopPass());
        EXPECT_EQ(QuitRequested, 1);
        EXPECT_TRUE(TScoreServer::WorkerRunning()) << "the end of the program cancels it";
        plat::ResetInput();
    }
    QuitRequested = 0;
}

}  // namespace
