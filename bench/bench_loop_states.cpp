// The main loop as a player meets it, in one process on the X display: the
// whole start-up on the built data.big, then the real passes of the loop
// (ticks, drawing, the flip and the loop's sleeps) for a few seconds in each
// state: the title with its menu, a run from its get-ready countdown, the
// pause, and game over. Each state prints the frames drawn per second, the
// display's refresh rate beside it, and the processor time of the whole
// process (every thread: the rasteriser's too) in percent of one core.
// Where vertical sync has no effect (Xvfb, many software or virtual
// displays) no state should draw more frames than the display shows.
// Reported, never asserted. Needs an X display; without one it says it
// skipped.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

constexpr double kSecondsPerState = 3.0;

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Runs passes of the main loop for the given time; prints what they drew.
void Measure(const char* state) {
    using Clock = std::chrono::steady_clock;
    // One pass to settle the state's first frame before counting.
    RunMainLoopPass();
    const auto start = Clock::now();
    const double cpu0 = CpuSeconds();
    int frames = 0;
    double seconds = 0;
    while (seconds < kSecondsPerState) {
        SkipDraw = 0;
        if (!RunMainLoopPass()) break;
        if (SkipDraw != 1) ++frames;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double cpu = CpuSeconds() - cpu0;
    const int hz = plat::DisplayRefreshRate();
    std::printf("  %-10s %6.1f frames/s (display %s Hz)  cpu %5.0f %% of a core\n", state, frames / seconds,
                hz > 0 ? std::to_string(hz).c_str() : "? (taken as 60)", 100.0 * cpu / seconds);
    std::fflush(stdout);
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

    GameState = STATE_MENU;
    Measure("title");

    ScoreScreen = 0;
    ClearGameObjects(0);
    ResetGame(1);
    GameState = STATE_GET_READY;
    if (Player) Player->Alive = 1;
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

    plat::CloseGraphics();
    plat::ShutdownGraphics();
    RemoveGameFolder(folder);
    std::fflush(stdout);
    std::_Exit(0);
}
