// The grid backdrops on the headless backend: one life generation, one
// ripple step, and one draw of each (the cells as one quad batch), on the
// wide screen's grids. Each reports the heap allocations it made per
// iteration: a step must make none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "world/effects/game_of_life.h"
#include "world/effects/water.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// The counting operator new below takes its memory from malloc, so its
// delete frees it; GCC cannot see the pairing once the calls are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A wide headless screen with the ship moving through the arena's middle.
struct Scene {
    Scene() {
        plat::InitGraphics(plat::Backend::Headless);
        plat::OpenGraphics(1280, 768, false);
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
        Widescreen = 1;
        UseGL = 1;
        BackbufferEnable = 1;
        BackbufferRes = 256;
        Player = std::make_shared<TPlayerShip>();
        Player->X = 640.0f;
        Player->Y = 384.0f;
        Player->XSpeed = 1.0f;
        life = std::make_shared<TGameOfLife>();
        water = std::make_shared<TWater>();
        plat::SeedRnd(2026);
        life->Init();
        water->Init();
        // A third of the cells live; the water rippling everywhere.
        for (int32_t j = 0; j < life->Height; ++j)
            for (int32_t i = 0; i < life->Width; ++i) life->Set(i, j, irnd(0, 2) == 0 ? 1 : 0);
        for (float& h : water->Buffer) h = static_cast<float>(frnd(-1.0, 1.0));
        for (float& h : water->Pool) h = static_cast<float>(frnd(-1.0, 1.0));
    }
    ~Scene() {
        Player.reset();
        plat::ShutdownGraphics();
    }
    std::shared_ptr<TGameOfLife> life;
    std::shared_ptr<TWater> water;
};

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_LifeGeneration(benchmark::State& state) {
    Scene scene;
    scene.life->Update();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        scene.life->Update();
        benchmark::DoNotOptimize(scene.life->Array.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_LifeGeneration);

void BM_RippleStep(benchmark::State& state) {
    Scene scene;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        // The step runs once per drawn frame; the draw's flags let it.
        scene.water->ClearBit = 1;
        scene.water->DidUpdate = 0;
        scene.water->Update();
        benchmark::DoNotOptimize(scene.water->Pool.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RippleStep);

// The drawing of every cell of a busy grid, by style; arg is the style.
void BM_CellBackdropDraw(benchmark::State& state) {
    Scene scene;
    BackgroundType = static_cast<int32_t>(state.range(0));
    const bool life = BackgroundType <= 4;
    for (auto _ : state) {
        plat::ClearDrawRecords();
        if (life)
            scene.life->Draw();
        else
            scene.water->Draw(BackgroundType == 8 ? 1 : 0);
    }
    BackgroundType = 0;
}
BENCHMARK(BM_CellBackdropDraw)->Arg(1)->Arg(4)->Arg(7)->Arg(8);

}  // namespace
