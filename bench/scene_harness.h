// The scene benchmark's harness: the world opened as a first run finds it,
// passes timed as the main loop makes them, each scene's report, and the
// closing lines across fresh starts. The scenes are in
// bench/bench_world_scenes.cpp.
// The world is set up as a first run finds it: every sprite bank generated
// as start-up generates them, then the title's frames, each a step of the
// world pass's warm-up and a world frame. Each scene is played once a
// start, and the benchmark then starts afresh and plays them all again, three
// starts in all (ZARNOK_SCENES_FRESH_STARTS sets how many). The closing lines
// give each played scene's passes at the least time any start took for each:
// a moment when the machine's other load slowed the processors falls on
// another pass in each start, while a first use of a drawing state or a
// heavier frame falls on the same pass in every one. Of those it prints p50,
// p95 and the worst pass against the p95, the figure a first run's stutter
// shows in; then each scene's main-thread draw (p50 and p95) against the
// 16.7 ms of a frame, and its p50 pass against its fill limit: the
// rasteriser's threads' processor time for the pass over their number, the
// least the fill could take had they run side by side. Each scene of the first start prints p50, p95 and the worst
// pass (against the p95, and which pass it was), the first pass (where a
// first use of a drawing state shows), and the fill drawn per frame (the
// pixels the draw calls covered), with the machine: rasteriser threads and
// window size. Beside the times it prints the processor time the main
// thread spent issuing each pass's draw: a
// software renderer builds the code for a new drawing state there, so a
// first use shows in that figure whatever the load of the machine (the
// rasterising itself runs on the renderer's own threads). Mesa keeps the
// code it built on disk between runs; scripts/bench.sh turns that off, so
// that a first use costs what it costs on a player's first start, and
// starts it with the heap scripts/play.sh gives the game. For the worst
// pass it prints what the pass was made of: its ticks, the main thread's
// processor time and page faults in the draw, how long the main thread and
// the rasteriser's threads stood ready to run with no processor free (the
// kernel's schedstat), the rasteriser's threads' processor time, and its
// fill against the median; and the worst of the passes in which no thread
// of the game waited a millisecond for a processor. On a shared machine a
// worst pass is most often one the machine's other load took processors
// from: the main thread's wait shows it at 2 rasteriser threads, theirs at 8 (eight of them, the main thread
// and the X server on eight processors). On a virtual machine the host's
// load may instead slow the processors themselves: the rasteriser's
// threads then take more processor time for the same fill, with no wait.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "world/effects/world_pass.h"

namespace scene_bench {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kTicksPerFrame = 200.0 / 60.0;
constexpr int kSceneFrames = 180;  // 3 s at 60 Hz

// Whether the world opened (the first call opens it as a first run finds
// it); a benchmark without it is skipped with the reason.
bool WorldOpen(benchmark::State& state);

// The pixels the draw calls have covered so far.
double Fill();

// A fresh arena with the same random sequence every time.
void ResetArena();

// A scene on its own millisecond clock, which it moves on itself.
class OwnClock {
public:
    explicit OwnClock(int32_t start) : now_(start) { plat::SetClockSource([this] { return now_; }); }
    ~OwnClock() { plat::SetClockSource(nullptr); }
    OwnClock(const OwnClock&) = delete;
    OwnClock& operator=(const OwnClock&) = delete;

protected:
    int32_t now_;
};

struct PassFigures {
    double ms = 0;
    double fill = 0;
    double drawCpuMs = 0;  // the main thread's processor time in the draw and the flip
    double tickMs = 0;     // the wall time of the pass's ticks, the scene's own steps included
    double faults = 0;     // page faults the main thread took in the draw and the flip
    double preempted = 0;  // times the main thread was taken off its processor in the pass
    double mainWaitMs = 0;    // the main thread's time ready to run with no processor free
    double rasterWaitMs = 0;  // the same for the rasteriser's threads together
    double rasterRunMs = 0;   // the rasteriser's threads' processor time together
    double fillLimitMs = 0;   // that time over their number: the least the fill could take
};

// Every pass of a scene, figure by figure.
struct Passes {
    std::vector<double> ms, fill, cpu, tickMs, faults, preempted, mainWait, rasterWait, rasterRun, fillLimit;
    void Keep(const PassFigures& p) {
        fillLimit.push_back(p.fillLimitMs);
        mainWait.push_back(p.mainWaitMs);
        rasterWait.push_back(p.rasterWaitMs);
        rasterRun.push_back(p.rasterRunMs);
        ms.push_back(p.ms);
        fill.push_back(p.fill);
        cpu.push_back(p.drawCpuMs);
        tickMs.push_back(p.tickMs);
        faults.push_back(p.faults);
        preempted.push_back(p.preempted);
    }
};

// One pass timed: `ticks` runs its world ticks, then the frame is drawn and
// shown. `ms` is the whole pass; `drawCpuMs` the main thread's processor
// time in the draw and the flip.
PassFigures TimedPass(const std::function<void()>& ticks);

struct NoTickHook {
    void operator()() const {}
};

// One pass as the main loop makes it: the ticks that fall into 1/60 s, then
// the frame. With `tickUs`, each world tick is timed on its own (the
// scene's own step not included); `afterTick` runs after each tick.
template <class Scene, class AfterTick = NoTickHook>
PassFigures Pass(Scene& scene, double& tickCarry, std::vector<double>* tickUs = nullptr, AfterTick afterTick = {}) {
    return TimedPass([&] {
        tickCarry += kTicksPerFrame;
        while (tickCarry >= 1.0) {
            scene.Tick();
            const auto t0 = std::chrono::steady_clock::now();
            UpdateWorld();
            if (tickUs)
                tickUs->push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            afterTick();
            tickCarry -= 1.0;
        }
    });
}

double Mean(const std::vector<double>& v);

// A line of the closing report, printed after the machine's line in the
// order given.
void AddSummary(const std::string& line);

// A scene's passes as counters and as its lines of the closing report.
// `played`: the scene was played through once (not one frame drawn over
// and over), and its passes join those of the fresh starts.
void ReportScene(benchmark::State& state, const char* scene, const Passes& passes, bool played);

// The main of the scene benchmark: runs the registered benchmarks, then
// prints the machine, the lines the scenes added, what `moreLines` prints,
// and every played scene across the fresh starts. A fresh start writes its
// plays for the start that ran it instead.
int RunScenes(const char* name, int argc, char** argv, void (*moreLines)());

}  // namespace scene_bench
