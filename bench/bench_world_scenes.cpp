// Real scenes of a run on the world pass: the simulation ticks at 200 Hz and
// a frame is drawn every 1/60 s on the glow path at 1280x768, each pass timed
// (its ticks, the draw and the flip) against the 16.7 ms of a 60 Hz frame.
//   bomb:  a bomb released in the middle of a full arena, over the 3 s after
//          it: its opening flash and burst, then the kill effects of each of
//          42 enemies (sparks, particles, a flash) as the wave reaches it.
//          The enemies themselves are not drawn yet.
//   calm:  the same arena without a fight: the backdrop, the ship's exhaust.
//   worst: the heaviest frame of the bomb scene (the most fill), played up
//          to again and drawn over and over (the heavy case of a real run).
// The world is set up as a first run finds it, the warm-up included. Each
// prints p50, p95 and the worst pass (against the p95, and which pass it
// was), the first pass (where a first use of a drawing state shows), and
// the fill drawn per frame (the pixels the draw calls covered), with the
// machine: rasteriser threads and window size. Beside the times it prints
// the processor time the main thread spent issuing each pass's draw: a
// software renderer builds the code for a new drawing state there, so a
// first use shows in that figure whatever the load of the machine (the
// rasterising itself runs on the renderer's own threads). Mesa keeps the
// code it built on disk between runs; scripts/bench.sh turns that off, so
// that a first use costs what it costs on a player's first start. Needs an
// X display; without one it reports that it skipped.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/prototypes.h"
#include "shell/game_state.h"
#include "platform/core/random.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/thrust.h"
#include "world/effects/warm_up.h"
#include "world/effects/world_renderer.h"
#include "bench/world_bench.h"
#include "world/world_types.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kTicksPerFrame = 200.0 / 60.0;
constexpr int kSceneFrames = 180;  // 3 s at 60 Hz
constexpr int kEnemies = 42;


// This thread's processor time so far.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The world opened as a first run finds it: frames shown before (the
// loading screen), the controls read (by the title's menu), then the warm-up
// of the world pass that the run begins with.
const std::string& World() {
    static const std::string error = [] {
        std::string e = OpenWorld(kWidth, kHeight, 512, 1);
        if (!e.empty()) return e;
        plat::Cls();
        plat::Flip(0);
        plat::InitInput();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        WarmUpWorldPass();
        std::printf("the first run's warm-up of the world pass: %.1f ms (the main thread's processor time %.1f ms)\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                    ThreadCpuMs() - cpuStart);
        return e;
    }();
    return error;
}

double Fill() {
    plat::gfx::Backend* b = plat::gfx::Active();
    return b ? b->FillPixels() : 0.0;
}

// One enemy of the full arena: where it is, its colour, whether the wave has
// reached it.
struct Enemy {
    float x, y;
    int32_t r, g, b;
    bool dead = false;
};

// The bomb's wave as it grows from the ship, and what it sets off.
class BombScene {
public:
    BombScene() {
        for (int i = 0; i < kEnemies; ++i) {
            Enemy e;
            e.x = 70.0f + static_cast<float>(i % 7) * 190.0f;
            e.y = 60.0f + static_cast<float>(i / 7) * 130.0f;
            e.r = 80 + (i * 37) % 176;
            e.g = 80 + (i * 71) % 176;
            e.b = 80 + (i * 13) % 176;
            enemies_.push_back(e);
        }
    }
    void Tick() {
        if (age_ < 175.0f) {
            radius_ += 0.05f + radius_ / 24.0f;
            age_ += 1.0f;
            if (!opened_ && radius_ > 1.0f) {
                opened_ = true;
                TFlash::Fire(static_cast<int32_t>(kShipX), static_cast<int32_t>(kShipY), 3.0f, 175, 185, 165, 165,
                             false, false);
            }
            if (!burst_ && radius_ > 32.0f) {
                burst_ = true;
                ParticleManager::Create(kShipX, kShipY, 75, 200, 200, 200, 0.0f, 3.0f);
                TGlow::MassFire(kShipX, kShipY, 2, 2, 53, 0, 240, 240, 240, 1, 0, 1, 0, 1);
            }
            for (Enemy& e : enemies_) {
                if (e.dead || std::hypot(e.x - kShipX, e.y - kShipY) >= radius_) continue;
                e.dead = true;
                const float away = AngleTo(e.x, e.y, kShipX, kShipY);
                TGlow::MassFire(e.x, e.y, 1.0f, 2.0f, 7, away, e.r, e.g, e.b, 0, 0, 0, 0, 1);
                ParticleManager::Create(e.x, e.y, 15, e.r, e.g, e.b, away, 1.2f);
                TFlash::Fire(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y), 0.3f, 25, 255, 255, 255, false,
                             false);
            }
        }
        // The ship hovers in the middle with its exhaust going.
        TThrust::Fire(static_cast<int32_t>(kShipX), static_cast<int32_t>(kShipY) + 14, 1.0f, 255, 160, 60, 0);
    }

private:
    static constexpr float kShipX = kWidth / 2.0f;
    static constexpr float kShipY = kHeight / 2.0f;
    std::vector<Enemy> enemies_;
    float radius_ = 1.0f;
    float age_ = 0.0f;
    bool opened_ = false, burst_ = false;
};

// A calm arena: only the ship's exhaust in the middle.
struct CalmScene {
    void Tick() {
        TThrust::Fire(kWidth / 2, kHeight / 2 + 14, 1.0f, 255, 160, 60, 0);
    }
};

struct PassFigures {
    double ms;
    double fill;
    double drawCpuMs;  // the main thread's processor time in DrawWorld
};



// A fresh arena with the same random sequence every time.
void ResetArena() {
    ClearGameObjects(0);
    CollectWorldGarbage();
    plat::SeedRnd(20261216);
    Delta = 1.0;
}

// One pass: the ticks that fall into 1/60 s, then the frame drawn and shown.
template <class Scene>
PassFigures Pass(Scene& scene, double& tickCarry, bool timed = true) {
    const auto start = std::chrono::steady_clock::now();
    tickCarry += kTicksPerFrame;
    while (tickCarry >= 1.0) {
        scene.Tick();
        UpdateWorld();
        tickCarry -= 1.0;
    }
    const double fillBefore = Fill();
    const double cpuBefore = ThreadCpuMs();
    DrawWorld();
    const double drawCpu = ThreadCpuMs() - cpuBefore;
    plat::Flip(0);
    PassFigures f{0.0, Fill() - fillBefore, drawCpu};
    if (timed) f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return f;
}

std::vector<std::string> g_summary;
int g_worstBombFrame = -1;

void Report(benchmark::State& state, const char* scene, const std::vector<double>& ms,
            const std::vector<double>& fill, const std::vector<double>& drawCpu) {
    const double p50 = Percentile(ms, 0.5), p95 = Percentile(ms, 0.95), worst = Percentile(ms, 1.0);
    double fillSum = 0, fillMax = 0;
    for (double f : fill) {
        fillSum += f;
        fillMax = std::max(fillMax, f);
    }
    const double fillMean = fill.empty() ? 0 : fillSum / static_cast<double>(fill.size());
    // Where the worst pass fell: a first use shows as an early frame of the
    // first play.
    const size_t at = static_cast<size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    state.counters["worst_ms"] = worst;
    state.counters["worst_of_16.7ms"] = worst / kFrameBudgetMs;
    state.counters["worst_of_p95"] = p95 > 0 ? worst / p95 : 0.0;
    state.counters["fill_Mpx"] = fillMean / 1e6;
    state.counters["fill_max_Mpx"] = fillMax / 1e6;
    const double cpuP50 = Percentile(drawCpu, 0.5), cpuMost = Percentile(drawCpu, 1.0);
    const size_t cpuAt = static_cast<size_t>(std::max_element(drawCpu.begin(), drawCpu.end()) - drawCpu.begin());
    const double cpuFirst = drawCpu.empty() ? 0.0 : drawCpu[0];
    state.counters["draw_cpu_first_ms"] = cpuFirst;
    state.counters["draw_cpu_p50_ms"] = cpuP50;
    char line[480];
    std::snprintf(line, sizeof line,
                  "%-6s p50 %6.2f ms  p95 %6.2f ms  worst %6.2f ms (%.2f x p95, %.2f x 16.7 ms, pass %zu)  "
                  "first pass %6.2f ms  fill %5.2f Mpx/frame, most %5.2f\n"
                  "       main thread in the draw: first pass %6.2f ms, p50 %5.2f ms, most %6.2f ms (pass %zu)",
                  scene, p50, p95, worst, p95 > 0 ? worst / p95 : 0.0, worst / kFrameBudgetMs, ms.empty() ? 0 : at,
                  ms.empty() ? 0.0 : ms[0], fillMean / 1e6, fillMax / 1e6, cpuFirst, cpuP50, cpuMost,
                  drawCpu.empty() ? 0 : cpuAt);
    g_summary.push_back(line);
}

// The whole bomb scene, frame by frame; each benchmark iteration plays it once.
void BM_SceneBomb(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    std::vector<double> ms, fill, cpu;
    std::vector<double> fillPerFrame(kSceneFrames, 0.0);
    for (auto _ : state) {
        ResetArena();
        BombScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            const PassFigures p = Pass(scene, carry);
            ms.push_back(p.ms);
            fill.push_back(p.fill);
            cpu.push_back(p.drawCpuMs);
            fillPerFrame[static_cast<size_t>(f)] = p.fill;
        }
    }
    // The heaviest frame by its fill: the same frame on every machine, where
    // the slowest one moves with the noise of a shared machine.
    g_worstBombFrame = static_cast<int>(std::max_element(fillPerFrame.begin(), fillPerFrame.end()) -
                                        fillPerFrame.begin());
    state.counters["worst_frame_no"] = g_worstBombFrame;
    Report(state, "bomb", ms, fill, cpu);
}
BENCHMARK(BM_SceneBomb)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneCalm(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    std::vector<double> ms, fill, cpu;
    for (auto _ : state) {
        ResetArena();
        CalmScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            const PassFigures p = Pass(scene, carry);
            ms.push_back(p.ms);
            fill.push_back(p.fill);
            cpu.push_back(p.drawCpuMs);
        }
    }
    Report(state, "calm", ms, fill, cpu);
}
BENCHMARK(BM_SceneCalm)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bomb scene's heaviest frame: played up to, then drawn again and again.
void BM_SceneWorstFrame(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    const int frame = g_worstBombFrame >= 0 ? g_worstBombFrame : 30;
    ResetArena();
    BombScene scene;
    double carry = 0;
    for (int f = 0; f < frame; ++f) Pass(scene, carry, false);
    // Its ticks once, then only its drawing.
    carry += kTicksPerFrame;
    while (carry >= 1.0) {
        scene.Tick();
        UpdateWorld();
        carry -= 1.0;
    }
    std::vector<double> ms, fill, cpu;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double before = Fill();
        const double cpuBefore = ThreadCpuMs();
        DrawWorld();
        cpu.push_back(ThreadCpuMs() - cpuBefore);
        plat::Flip(0);
        fill.push_back(Fill() - before);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["frame_no"] = frame;
    state.counters["particles"] = static_cast<double>(ParticleManager::List.Count());
    Report(state, "worst", ms, fill, cpu);
}
BENCHMARK(BM_SceneWorstFrame)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!RunDisplayBenchmarks("bench_world_scenes", argc, argv, status)) return status;
    const char* cacheOff = std::getenv("MESA_SHADER_CACHE_DISABLE");
    std::printf("%s, window %dx%d, glow texture %d, batching %s, Mesa's shader cache %s\n", MachineLine().c_str(),
                kWidth, kHeight, BackbufferRes, plat::gfx::DrawBatching() ? "on" : "off",
                cacheOff && *cacheOff ? "off" : "as the system has it");
    for (const std::string& line : g_summary) std::printf("%s\n", line.c_str());
    plat::ShutdownGraphics();
    return 0;
}
