// The main loop as a player meets it, in one process on the X display: the
// whole start-up on the built data.big, then the real passes of the loop
// (ticks, drawing, the flip and the loop's sleeps) for a few seconds in each
// state: the title with its menu, a run from its get-ready countdown, the
// pause, and game over. Each state prints the frames drawn per second, the
// display's refresh rate beside it, and the processor time of the whole
// process (every thread: the rasteriser's too) in percent of one core and
// per frame. Before the title's figures it prints the title's first frames,
// which warm the world pass up a step each: the very first on its own, then
// the rest against the title's p95 frame after; and the click on a run to
// its first get-ready frame, the first of the process against a later one.
// Where vertical sync has no effect (Xvfb, many software or virtual
// displays) no state should draw more frames than the display shows.
// Reported, never asserted. Needs an X display; without one it says it
// skipped.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/hotkeys.h"
#include "app/main_loop.h"
#include "app/new_run.h"
#include "app/startup.h"
#include "bench/world_bench.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "world/effects/warm_up.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

constexpr double kSecondsPerState = 3.0;

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs passes of the main loop for the given time; prints what they drew.
// The wall time of each pass that drew.
std::vector<double> Measure(const char* state) {
    // One pass to settle the state's first frame before counting.
    RunMainLoopPass();
    const auto start = Clock::now();
    const double cpu0 = CpuSeconds();
    int frames = 0;
    double seconds = 0;
    std::vector<double> passMs;
    while (seconds < kSecondsPerState) {
        SkipDraw = 0;
        const auto passStart = Clock::now();
        if (!RunMainLoopPass()) break;
        if (SkipDraw != 1) {
            ++frames;
            passMs.push_back(MsSince(passStart));
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpu = CpuSeconds() - cpu0;
    const int hz = plat::DisplayRefreshRate();
    std::printf("  %-10s %6.1f frames/s (display %s Hz)  cpu %5.0f %% of a core, %5.1f ms a frame\n", state,
                frames / seconds, hz > 0 ? std::to_string(hz).c_str() : "? (taken as 60)", 100.0 * cpu / seconds,
                frames > 0 ? 1000.0 * cpu / frames : 0.0);
    std::fflush(stdout);
    return passMs;
}

// A click on the menu's first item, as the menu's click handler does it,
// and the passes up to the first frame of the get-ready countdown shown:
// the time from the click to that frame.
double ClickToGetReady() {
    const auto start = Clock::now();
    ScoreScreen = 0;
    ClearGameObjects(0);
    ResetGame(1);
    GameState = STATE_GET_READY;
    if (Player) Player->Alive = 1;
    SkipDraw = 1;
    while (SkipDraw == 1 && GameState == STATE_GET_READY) {
        SkipDraw = 0;
        if (!RunMainLoopPass()) break;
    }
    return MsSince(start);
}

}  // namespace

int main() {
    if (!HaveDisplay()) {
        std::printf("bench_loop_states: skipped, needs an X display (DISPLAY unset)\n");
        return 0;
    }
    // A returning player's settings (a stored seed: no seed screen).
    std::string error;
    const std::string folder =
        MakeGameFolder("RANDOM_SEED=PACED LOOP\r\nSFX_VOLUME=0\r\nMUSIC_VOLUME=0\r\n", error);
    if (folder.empty()) {
        std::printf("bench_loop_states: %s\n", error.c_str());
        return 1;
    }

    Startup(plat::Backend::GL);
    std::printf("%s, window %dx%d, vertical sync setting %d\n", MachineLine().c_str(), plat::GraphicsWidth(),
                plat::GraphicsHeight(), VSync);

    // The title's first frames warm the world pass up, a step each.
    GameState = STATE_MENU;
    std::vector<double> warming;
    while (!WorldPassWarm() && warming.size() < 1000) {
        const auto passStart = Clock::now();
        SkipDraw = 0;
        if (!RunMainLoopPass()) break;
        if (SkipDraw != 1) warming.push_back(MsSince(passStart));
    }
    const std::vector<double> title = Measure("title");
    const double titleP95 = Percentile(title, 0.95);
    // The title's first frame draws its own states for the first time, as
    // slow without the warm-up as with it; the others show what the steps add.
    const double firstFrame = warming.empty() ? 0.0 : warming.front();
    const std::vector<double> later(warming.begin() + (warming.empty() ? 0 : 1), warming.end());
    const long over = std::count_if(later.begin(), later.end(), [titleP95](double ms) { return ms > titleP95; });
    std::printf("  the title's first %zu frames warmed the world pass up: the first %.1f ms; after it p50 %.1f ms, "
                "the slowest %.1f ms, %ld over the title's p95 of %.1f ms after\n",
                warming.size(), firstFrame, Percentile(later, 0.5), Percentile(later, 1.0), over, titleP95);

    const double firstClick = ClickToGetReady();
    Measure("run");

    if (GameState == STATE_PLAYING) PauseGame();
    Measure("pause");

    GameState = STATE_GAME_OVER;
    LogicRate = TargetLogicRate = 200.0f;
    FixedRateLogic->ResetFPS();
    FixedRateLogic->CalcMS();
    FixedRateLogic->Init();
    if (Player) Player->Alive = 0;
    Measure("game over");

    // Back to the menu, and a run started again from it.
    ClearGameObjects(0);
    GameState = STATE_MENU;
    for (int i = 0; i < 30; ++i) RunMainLoopPass();
    const double laterClick = ClickToGetReady();
    std::printf("  the click on a run to its get-ready frame: the first %.1f ms, a later one %.1f ms (%.2f x)\n",
                firstClick, laterClick, laterClick > 0 ? firstClick / laterClick : 0.0);

    plat::CloseGraphics();
    plat::ShutdownGraphics();
    RemoveGameFolder(folder);
    std::fflush(stdout);
    std::_Exit(0);
}
