// The pacing of the loops that draw frames of their own, on a fake clock
// that only the sleeps move: a static screen never runs flat out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/fixed_rate.h"
#include "shell/frame_pacing.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "app/prototypes.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "frontend/score_server.h"
#include "tests/support/headless_screen.h"
#include "tests/support/silent_exchange.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kEnter = 13;  // the Enter key's control code

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        plat::SetClockSource([this] { return now; });
        plat::SetDelaySink([this](int ms) {
            sleeps.push_back(ms);
            now += ms;
        });
        ResetSettings();
        QuitRequested = 0;
    }
    void TearDown() override {
        plat::SetDelaySink(nullptr);
        plat::SetClockSource(nullptr);
        plat::ShutdownGraphics();
        ResetSettings();
    }
    // The logic clock the loops count their ticks with, for this test.
    void UseFixedRateLogic() {
        logic.Create();
        logic.CalcMS();
        logic.Init();
        FixedRateLogic = &logic;
    }

    int32_t now = 1000000;
    std::vector<int> sleeps;
    TFixedRateLogic logic;
};

// The pacing rule itself, on a fake clock: frames of `drawMs` each, shown by
// a swap that either returns at once or waits for the display's next
// refresh (every interval, counted from 0), then the pacer's sleep.
struct FakeDisplay {
    double intervalMs;
    bool swapWaits;
    int32_t now = 1000000;
    int32_t Refresh(int64_t k) const { return static_cast<int32_t>(std::ceil(k * intervalMs)); }
    // Swaps (waiting for the refresh after `now` when the swap waits).
    void Swap() {
        if (!swapWaits) return;
        int64_t k = static_cast<int64_t>(now / intervalMs);
        while (Refresh(k) < now) ++k;
        now = Refresh(k);
    }
};

TEST(FramePacerRule, NoMoreFramesThanTheDisplayShowsAndNoSleepAfterASwapThatWaited) {
    struct Case {
        const char* what;
        double intervalMs;
        bool swapWaits;
        int drawMs, floorMs;
        int framesPerSecond;  // frames shown in one second of the clock
        int extraSleepMs;     // slept beyond the floor in that second (-1: any)
        int slowEvery = 0;    // every so many frames one takes 22 ms to draw
    };
    const Case cases[] = {
        // No vertical sync: the pacer sleeps each frame up to the interval.
        {"nothing to draw, 60 Hz", 1000.0 / 60, false, 0, 0, 60, -1},
        {"a quick frame, 60 Hz", 1000.0 / 60, false, 6, 0, 60, -1},
        {"a quick frame with a floor", 1000.0 / 60, false, 6, 2, 60, -1},
        {"a quick frame, 75 Hz", 1000.0 / 75, false, 6, 0, 75, -1},
        {"a quick frame, 144 Hz", 1000.0 / 144, false, 3, 0, 144, -1},
        // One frame late now and then: the next makes up for it.
        {"now and then a late frame", 1000.0 / 60, false, 6, 0, 60, -1, 4},
        {"now and then a late frame, with a floor", 1000.0 / 60, false, 6, 2, 60, -1, 4},
        // A frame slower than the interval: only the floor, at its own pace.
        {"a slow frame", 1000.0 / 60, false, 30, 0, 34, 0},
        {"a slow frame with a floor", 1000.0 / 60, false, 30, 2, 32, 0},
        // Vertical sync that works: the swap waited, nothing more is slept.
        {"vertical sync", 1000.0 / 60, true, 6, 0, 60, 0},
        {"vertical sync with a floor", 1000.0 / 60, true, 6, 2, 60, 0},
        {"vertical sync, 144 Hz", 1000.0 / 144, true, 3, 1, 144, 0},
    };
    for (const Case& c : cases) {
        FakeDisplay display{c.intervalMs, c.swapWaits};
        FramePacer pacer;
        // A few frames to settle, then one second counted.
        int32_t start = 0;
        int frames = 0, extra = 0;
        for (int i = 0; frames == 0 || display.now - start < 1000; ++i) {
            display.now += c.slowEvery > 0 && i % c.slowEvery == 0 ? 22 : c.drawMs;
            display.Swap();
            if (i == 10) start = display.now;
            if (i > 10) ++frames;
            const int sleep = pacer.SleepAfterFlip(display.now, c.intervalMs, c.floorMs);
            EXPECT_GE(sleep, c.floorMs) << c.what;
            if (i > 10) extra += sleep - c.floorMs;
            display.now += sleep;
        }
        EXPECT_NEAR(frames, c.framesPerSecond, 1) << c.what;
        EXPECT_LE(frames, c.framesPerSecond) << c.what;
        if (c.extraSleepMs >= 0) { EXPECT_EQ(extra, c.extraSleepMs) << c.what; }
    }
}

TEST(FramePacerRule, TheFirstFrameAndAClockThatWentBackStartTheCount) {
    FramePacer pacer;
    const double interval = 1000.0 / 60;
    EXPECT_EQ(pacer.SleepAfterFlip(5000, interval, 2), 2);   // nothing to count from
    EXPECT_EQ(pacer.SleepAfterFlip(5004, interval, 2), 13);  // due at 5016.7
    EXPECT_EQ(pacer.SleepAfterFlip(1000, interval, 2), 2);   // the clock went back
    EXPECT_EQ(pacer.SleepAfterFlip(1010, interval, 0), 7);
    pacer.Reset();
    EXPECT_EQ(pacer.SleepAfterFlip(1020, interval, 0), 0);
}

struct EndedProgram : std::runtime_error {
    EndedProgram() : std::runtime_error("ended") {}
};

// The seed screen, waiting for a seed with nothing typed: every frame takes
// at least a 60 Hz frame's time in sleeps.
TEST_F(PacingTest, TheSeedScreenSleepsEveryFrame) {
    testsupport::TempDir dir;
    ASSERT_EQ(symlink(ZARNOK_DATA_BIG, dir.File("data.big").c_str()), 0);
    plat::SetBaseFolder(dir.Path());
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    SetFatalErrorHandler([](const std::string& message) { throw std::runtime_error(message); });
    CreatePrototypes();
    VirtualWidth = 1024;
    VirtualHeight = 768;
    plat::ResetInput();
    constexpr int kFrames = 30;
    int32_t started = 0;
    SetSeedScreenTestHooks(
        [&](int32_t frame) {
            if (frame == 1) started = now;
            if (frame == kFrames + 1) {
                plat::InjectKey(kEnter, true);
                plat::InjectKey(kEnter, false);
            }
        },
        [] { throw EndedProgram(); });
    RandomSeed.clear();
    EnterSeed(1, 0);
    SetSeedScreenTestHooks(nullptr, nullptr);
    SetFatalErrorHandler(nullptr);
    ReleasePrototypes();
    EXPECT_FALSE(RandomSeed.empty());
    EXPECT_GE(now - started, static_cast<int32_t>(kFrames * RefreshIntervalMs()) - 1);
}

// The frames drawn while the score server works are paced the same way.
TEST_F(PacingTest, WaitingFramesSleepEveryFrame) {
    UseFixedRateLogic();
    testsupport::SilentExchange exchange;
    ASSERT_TRUE(exchange.Start());
    ASSERT_TRUE(RunMainLoopPass());
    const int32_t started = now;
    constexpr int kFrames = 20;
    for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(RunMainLoopPass());
    EXPECT_TRUE(TScoreServer::WorkerRunning()) << "every pass was a waiting pass";
    FixedRateLogic = nullptr;
    EXPECT_GE(now - started, static_cast<int32_t>(kFrames * RefreshIntervalMs()) - 1);
}

// The main loop on a swap that returns at once (vertical sync without
// effect): a second of the clock shows no more frames than a 60 Hz display,
// whatever the state draws.
TEST_F(PacingTest, TheMainLoopShowsNoMoreFramesThanTheDisplay) {
    UseFixedRateLogic();
    GameState = STATE_SCORES;
    for (const int vsync : {0, -1}) {
        VSync = vsync;
        GamePacer().Reset();
        ASSERT_TRUE(RunMainLoopPass());
        const int32_t started = now;
        int frames = 0;
        while (now - started < 1000 && frames <= 1000) {  // a loop that never sleeps stops too
            ASSERT_TRUE(RunMainLoopPass());
            ++frames;
        }
        EXPECT_LE(frames, 60) << "vsync " << vsync;
        EXPECT_GE(frames, 59) << "vsync " << vsync;
    }
    FixedRateLogic = nullptr;
}

}  // namespace
