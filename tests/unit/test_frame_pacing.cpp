// The pacing of the loops that draw frames of their own, on a fake clock
// that only the sleeps move: a static screen never runs flat out.
#include <gtest/gtest.h>

#include <unistd.h>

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
#include "tests/support/test_paths.h"

namespace {

constexpr int kEnter = 13;  // the Enter key's control code

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
        ASSERT_TRUE(plat::OpenGraphics(1024, 768, false));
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
    int SleptSince(size_t first) const {
        int total = 0;
        for (size_t i = first; i < sleeps.size(); ++i) total += sleeps[i];
        return total;
    }

    int32_t now = 1000000;
    std::vector<int> sleeps;
};

TEST_F(PacingTest, AFrameSleepsOutTheRestOfSixteenMilliseconds) {
    struct Case {
        const char* what;
        int drawMs;  // how long drawing the frame took
        int fullScreen, vsync;
        int sleep;
    };
    const Case cases[] = {
        {"nothing to draw", 0, 0, 0, 16},
        {"a quick frame", 10, 0, -1, 6},
        {"just under", 15, 0, 0, 2},  // never less than the main loop's frame delay
        {"a slow frame, windowed", 30, 0, 0, 2},
        {"a slow frame, full screen", 30, 1, 0, 1},
        {"a slow frame with vertical sync", 30, 0, -1, 1},
        {"the clock went back", -500, 0, 0, 2},
    };
    ShowPacedFrame();  // the first frame only starts the count
    for (const Case& c : cases) {
        FullScreen = c.fullScreen;
        VSync = c.vsync;
        ShowPacedFrame();  // the frame before, counted from its end
        now += c.drawMs;
        const size_t first = sleeps.size();
        ShowPacedFrame();
        EXPECT_EQ(SleptSince(first), c.sleep) << c.what;
    }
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
    EXPECT_GE(now - started, kFrames * kPacedFrameMs);
}

// The frames drawn while the score server works are paced the same way.
TEST_F(PacingTest, WaitingFramesSleepEveryFrame) {
    TFixedRateLogic logic;
    logic.Create();
    logic.CalcMS();
    logic.Init();
    FixedRateLogic = &logic;
    GameState = STATE_SCORES;
    RunWaitingFrame();
    const int32_t started = now;
    constexpr int kFrames = 20;
    for (int i = 0; i < kFrames; ++i) RunWaitingFrame();
    FixedRateLogic = nullptr;
    EXPECT_GE(now - started, kFrames * kPacedFrameMs);
}

}  // namespace
