// One world tick of the sparks after a bomb over a full arena: the bomb's
// own burst and every enemy on the arena bursting in its wave, at the
// normal and the densest particle setting. Reported per tick and as a share
// of the 5 ms a tick may take at 200 ticks per second.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "world/effects/particles.h"

namespace {

constexpr double kTickBudgetSeconds = 0.005;
constexpr float kArenaWidth = 1280.0f;
constexpr float kArenaHeight = 768.0f;
constexpr int kEnemyColumns = 12;
constexpr int kEnemyRows = 8;

// The sparks of a bomb going off over an arena full of enemies.
void SprayBombOverFullArena() {
    ParticleManager::Create(kArenaWidth / 2, kArenaHeight / 2, 75, 200, 200, 200, 0, 3.0f);
    for (int row = 0; row < kEnemyRows; ++row) {
        for (int column = 0; column < kEnemyColumns; ++column) {
            const float x = (column + 0.5f) * kArenaWidth / kEnemyColumns;
            const float y = (row + 0.5f) * kArenaHeight / kEnemyRows;
            const int32_t r = irnd(60, 255), g = irnd(60, 255), b = irnd(60, 255);
            ParticleManager::Create(x, y, 20, r, g, b, static_cast<float>(irnd(-180, 180)), 1.2f);
            if ((row + column) % 3 == 0) ParticleManager::Create(x, y, 30, r, g, b, 0, 1.3f);
        }
    }
}

// Each iteration sprays a fresh bomb (untimed) and runs the whole life of
// its sparks tick by tick; only the ticks are timed.
void BM_ParticleTickAfterBomb(benchmark::State& state) {
    ParticleDensity = static_cast<float>(state.range(0)) / 100.0f;
    Delta = 1.0;
    plat::SeedRnd(2024);
    double tickSeconds = 0;
    int64_t ticks = 0;
    int64_t sparkTicks = 0;
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ParticleManager::List.Clear();
        SprayBombOverFullArena();
        peak = ParticleManager::List.Count();
        state.ResumeTiming();
        while (!ParticleManager::List.Empty()) {
            sparkTicks += static_cast<int64_t>(ParticleManager::List.Count());
            const auto start = std::chrono::steady_clock::now();
            ParticleManager::UpdateAll();
            tickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++ticks;
        }
    }
    const double perTick = ticks > 0 ? tickSeconds / static_cast<double>(ticks) : 0.0;
    state.counters["sparks_at_burst"] = static_cast<double>(peak);
    state.counters["mean_sparks"] = ticks > 0 ? static_cast<double>(sparkTicks) / ticks : 0.0;
    state.counters["us_per_tick"] = perTick * 1e6;
    state.counters["budget_ratio"] = perTick / kTickBudgetSeconds;
    ParticleManager::List.Clear();
}

// The busiest tick alone: right after the burst, every spark still alive.
void BM_ParticleFirstTickAfterBomb(benchmark::State& state) {
    ParticleDensity = static_cast<float>(state.range(0)) / 100.0f;
    Delta = 1.0;
    plat::SeedRnd(2024);
    double tickSeconds = 0;
    int64_t ticks = 0;
    size_t sparks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ParticleManager::List.Clear();
        SprayBombOverFullArena();
        sparks = ParticleManager::List.Count();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ParticleManager::UpdateAll();
        tickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++ticks;
    }
    const double perTick = ticks > 0 ? tickSeconds / static_cast<double>(ticks) : 0.0;
    state.counters["sparks"] = static_cast<double>(sparks);
    state.counters["us_per_tick"] = perTick * 1e6;
    state.counters["budget_ratio"] = perTick / kTickBudgetSeconds;
    ParticleManager::List.Clear();
}

}  // namespace

BENCHMARK(BM_ParticleTickAfterBomb)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleFirstTickAfterBomb)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
