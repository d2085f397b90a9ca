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
//   style: the calm scene once per backdrop style 1 to 15 (through the style
//          table), the ship circling the middle so the backdrops that follow
//          it react; each style's p95 pass, its fill against the 16.7 ms, and
//          what its tick costs; the most expensive style is named.
// The world is set up as a first run finds it, the warm-up included. Each
// prints p50, p95 and the worst pass (against the p95, and which pass it
// was), the first pass (where a first use of a drawing state shows), and
// the fill drawn per frame (the pixels the draw calls covered), with the
// machine: rasteriser threads and window size. Needs an X display; without one it reports that it skipped.
#include <benchmark/benchmark.h>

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
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/director.h"
#include "world/effects/backdrop_style.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/explosion.h"
#include "world/effects/game_of_life.h"
#include "world/effects/grid_hit.h"
#include "world/effects/squared.h"
#include "world/effects/star_field.h"
#include "world/effects/up_rising.h"
#include "world/effects/water.h"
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
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr double kFrameBudgetMs = 16.7;
constexpr double kTicksPerFrame = 200.0 / 60.0;
constexpr int kSceneFrames = 180;  // 3 s at 60 Hz
constexpr int kEnemies = 42;


// The world opened as a first run finds it: frames shown before (the
// loading screen), then the warm-up of the world pass that the run begins with.
const std::string& World() {
    static const std::string error = [] {
        std::string e = OpenWorld(kWidth, kHeight, 512, 1);
        if (!e.empty()) return e;
        plat::Cls();
        plat::Flip(0);
        const auto start = std::chrono::steady_clock::now();
        WarmUpWorldPass();
        std::printf("the first run's warm-up of the world pass: %.1f ms\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
    DrawWorld();
    plat::Flip(0);
    PassFigures f{0.0, Fill() - fillBefore};
    if (timed) f.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return f;
}

std::vector<std::string> g_summary;
int g_worstBombFrame = -1;

void Report(benchmark::State& state, const char* scene, const std::vector<double>& ms,
            const std::vector<double>& fill) {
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
    char line[320];
    std::snprintf(line, sizeof line,
                  "%-6s p50 %6.2f ms  p95 %6.2f ms  worst %6.2f ms (%.2f x p95, %.2f x 16.7 ms, pass %zu)  "
                  "first pass %6.2f ms  fill %5.2f Mpx/frame, most %5.2f",
                  scene, p50, p95, worst, p95 > 0 ? worst / p95 : 0.0, worst / kFrameBudgetMs, ms.empty() ? 0 : at,
                  ms.empty() ? 0.0 : ms[0], fillMean / 1e6, fillMax / 1e6);
    g_summary.push_back(line);
}

// The whole bomb scene, frame by frame; each benchmark iteration plays it once.
void BM_SceneBomb(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    std::vector<double> ms, fill;
    std::vector<double> fillPerFrame(kSceneFrames, 0.0);
    for (auto _ : state) {
        ResetArena();
        BombScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            const PassFigures p = Pass(scene, carry);
            ms.push_back(p.ms);
            fill.push_back(p.fill);
            fillPerFrame[static_cast<size_t>(f)] = p.fill;
        }
    }
    // The heaviest frame by its fill: the same frame on every machine, where
    // the slowest one moves with the noise of a shared machine.
    g_worstBombFrame = static_cast<int>(std::max_element(fillPerFrame.begin(), fillPerFrame.end()) -
                                        fillPerFrame.begin());
    state.counters["worst_frame_no"] = g_worstBombFrame;
    Report(state, "bomb", ms, fill);
}
BENCHMARK(BM_SceneBomb)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneCalm(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    std::vector<double> ms, fill;
    for (auto _ : state) {
        ResetArena();
        CalmScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            const PassFigures p = Pass(scene, carry);
            ms.push_back(p.ms);
            fill.push_back(p.fill);
        }
    }
    Report(state, "calm", ms, fill);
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
    std::vector<double> ms, fill;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double before = Fill();
        DrawWorld();
        plat::Flip(0);
        fill.push_back(Fill() - before);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["frame_no"] = frame;
    state.counters["particles"] = static_cast<double>(ParticleManager::List.Count());
    Report(state, "worst", ms, fill);
}
BENCHMARK(BM_SceneWorstFrame)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every backdrop built as start-up and a new run leave it: the lattices for
// the screen, the star field, the colours, the water and the life grid.
void BuildBackdrops() {
    static bool built = false;
    if (built) return;
    built = true;
    plat::SeedRnd(20261216);
    TPlayerShip::Color = {150, 200, 255};
    TBackground::Generate(VirtualWidth, VirtualHeight);
    TBackground::Init();
    TBackground::Reset();
    TSquared::Generate(VirtualWidth, VirtualHeight);
    TGridHit::Generate(VirtualWidth, VirtualHeight);
    TGridHit::Reset();
    TStarField::Init(256);
    TBoxedIn::Init();
    TGridHit::Init();
    TUpRising::Init();
    if (!GameOfLife) GameOfLife = std::make_shared<TGameOfLife>();
    if (!Water) Water = std::make_shared<TWater>();
    GameOfLife->Init();
    Water->Init();
}

// The calm arena with the ship circling the middle, 200 px out, once every 4 s.
struct CirclingScene {
    double angle = 0;
    void Tick() {
        const double step = 2 * 3.14159265358979 / 800.0;
        angle += step;
        const float x = static_cast<float>(kWidth / 2 + 200 * std::cos(angle));
        const float y = static_cast<float>(kHeight / 2 + 200 * std::sin(angle));
        if (Player) {
            Player->XSpeed = x - Player->X;
            Player->YSpeed = y - Player->Y;
            Player->X = x;
            Player->Y = y;
        }
        TThrust::Fire(static_cast<int32_t>(x), static_cast<int32_t>(y) + 14, 1.0f, 255, 160, 60, 0);
    }
};

struct StyleFigures {
    int32_t style;
    double p95, fill, tickUs;
};
std::vector<StyleFigures> g_styles;

void BM_SceneCalmByStyle(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    BuildBackdrops();
    const auto style = static_cast<int32_t>(state.range(0));
    const int32_t savedType = BackgroundType;
    std::vector<double> ms, fill;
    double tickMs = 0;
    long ticks = 0;
    for (auto _ : state) {
        ResetArena();
        BackgroundType = style;
        if (const auto warmUp = BackdropOf(style).warmUp) warmUp();
        CirclingScene scene;
        double carry = 0;
        for (int f = 0; f < kSceneFrames; ++f) {
            const auto start = std::chrono::steady_clock::now();
            carry += kTicksPerFrame;
            while (carry >= 1.0) {
                scene.Tick();
                const auto tickStart = std::chrono::steady_clock::now();
                UpdateWorld();
                tickMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tickStart).count();
                ++ticks;
                carry -= 1.0;
            }
            const double fillBefore = Fill();
            DrawWorld();
            plat::Flip(0);
            fill.push_back(Fill() - fillBefore);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    BackgroundType = savedType;
    const double p95 = Percentile(ms, 0.95);
    double fillSum = 0;
    for (double f : fill) fillSum += f;
    const double fillMean = fill.empty() ? 0 : fillSum / static_cast<double>(fill.size());
    const double tickUs = ticks > 0 ? tickMs * 1000.0 / static_cast<double>(ticks) : 0.0;
    state.counters["p95_ms"] = p95;
    state.counters["p95_of_16.7ms"] = p95 / kFrameBudgetMs;
    state.counters["fill_Mpx"] = fillMean / 1e6;
    state.counters["tick_us"] = tickUs;
    g_styles.push_back({style, p95, fillMean, tickUs});
}
BENCHMARK(BM_SceneCalmByStyle)->DenseRange(1, kBackdropStyleCount)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One line per backdrop style, and the most expensive of them by its p95 pass.
void ReportStyles() {
    if (g_styles.empty()) return;
    const StyleFigures* most = &g_styles.front();
    for (const StyleFigures& s : g_styles) {
        std::printf("style %2d  p95 %6.2f ms (%.2f x 16.7 ms)  fill %5.2f Mpx/frame  tick %7.1f us\n", s.style,
                    s.p95, s.p95 / kFrameBudgetMs, s.fill / 1e6, s.tickUs);
        if (s.p95 > most->p95) most = &s;
    }
    std::printf("most expensive style: %d (p95 %.2f ms, tick %.1f us)\n", most->style, most->p95, most->tickUs);
}

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!RunDisplayBenchmarks("bench_world_scenes", argc, argv, status)) return status;
    std::printf("%s, window %dx%d, glow texture %d, batching %s\n", MachineLine().c_str(), kWidth, kHeight,
                BackbufferRes, plat::gfx::DrawBatching() ? "on" : "off");
    for (const std::string& line : g_summary) std::printf("%s\n", line.c_str());
    ReportStyles();
    plat::ShutdownGraphics();
    return 0;
}
