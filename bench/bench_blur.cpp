// GaussianBlur over the glow work of start-up: every generator's sprite
// glows at their sizes and counts, the star-field pair, and the three
// explosion sheets. A seed change re-runs the sprite part.
//
// Budget: 300 ms for the whole start-up set. The "of_budget" counter is the
// measured time per set divided by that budget (below 1 is within it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/core/pixmap.h"
#include "world/effects/blur.h"

namespace {

constexpr double kStartupBudgetMs = 300.0;

struct Job {
    int width, height, count;
    int radius, top, bottom, blowOut;
};

// The generators in start-up order: sprite size, variants, blur parameters.
const Job kSpriteJobs[] = {
    {9, 9, 150, 2, 220, 35, 255},   // invaders
    {9, 9, 150, 2, 220, 35, 245},   // spinners
    {9, 9, 130, 2, 220, 35, 255},   // snake bodies and heads, 65 each
    {10, 11, 55, 2, 220, 35, 255},  // chasers
    {13, 14, 30, 3, 225, 5, 245},   // mine layers
    {9, 9, 30, 2, 220, 35, 245},    // mines
    {12, 12, 45, 2, 220, 35, 245},  // large asteroids
    {9, 9, 45, 2, 220, 35, 245},    // small asteroids
    {13, 9, 40, 2, 220, 35, 255},   // boids
    {13, 14, 1, 2, 225, 5, 245},    // the ship (standard design)
    {12, 13, 55, 2, 220, 35, 255},  // thieves
    {7, 11, 1, 3, 225, 5, 225},     // the shot
    {11, 11, 1, 1, 220, 35, 245},   // star field, first blur ...
    {11, 11, 1, 2, 220, 35, 245},   // ... and the second one
    {8, 8, 35, 3, 220, 35, 245},    // pestilence cells
    {22, 22, 23, 2, 160, 5, 200},   // pestilence nodes
    {9, 9, 55, 2, 250, 35, 250},    // pestilent invaders
    {10, 11, 55, 2, 220, 35, 255},  // data probes
    {9, 9, 1, 2, 220, 35, 245},     // the exhaust blob
};

// Whole explosion sheets (4 and 5 cells per row), blurred once at start-up.
const Job kSheetJobs[] = {
    {284, 400, 1, 4, 240, 38, 255},  // colour explosion, 16 cells of 71 x 100
    {284, 400, 1, 3, 240, 38, 255},  // grey explosion
    {520, 520, 1, 3, 240, 38, 255},  // big explosion, 25 cells of 104 x 104
};

uint32_t NextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// A sprite-like fill: transparent, with opaque coloured cells inside a
// 2-pixel border (sheets get soft random colour everywhere).
plat::Pixmap MakeSource(const Job& job, uint32_t& state, bool sheet) {
    plat::Pixmap pm(job.width, job.height, 0);
    for (int y = 0; y < job.height; ++y)
        for (int x = 0; x < job.width; ++x) {
            const uint32_t r = NextRandom(state);
            const bool inside = x >= 2 && y >= 2 && x < job.width - 2 && y < job.height - 2;
            if (sheet) pm.WritePixel(x, y, r);
            else if (inside && r % 3 != 0) pm.WritePixel(x, y, plat::PackARGB(255, r >> 8, r >> 16, r >> 24));
        }
    return pm;
}

struct Work {
    const Job* job;
    plat::Pixmap source;
    plat::PixmapPtr pixmap;
};

std::vector<Work> BuildWorkload(bool withSheets) {
    std::vector<Work> work;
    uint32_t state = 0x2545F491u;
    auto add = [&](const Job& job, bool sheet) {
        for (int i = 0; i < job.count; ++i) {
            plat::Pixmap source = MakeSource(job, state, sheet);
            work.push_back({&job, source, plat::CreatePixmap(job.width, job.height)});
        }
    };
    for (const Job& job : kSpriteJobs) add(job, false);
    if (withSheets)
        for (const Job& job : kSheetJobs) add(job, true);
    return work;
}

void RunSet(benchmark::State& state, bool withSheets) {
    std::vector<Work> work = BuildWorkload(withSheets);
    double totalMs = 0;
    int64_t sets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (Work& w : work) w.pixmap->pixels = w.source.pixels;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (Work& w : work) {
            const Job& j = *w.job;
            benchmark::DoNotOptimize(GaussianBlur(w.pixmap, j.radius, j.top, j.bottom, j.blowOut));
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++sets;
    }
    const double msPerSet = sets ? totalMs / static_cast<double>(sets) : 0;
    state.counters["blurs"] = static_cast<double>(work.size());
    state.counters["ms_per_set"] = msPerSet;
    state.counters["of_budget"] = msPerSet / kStartupBudgetMs;
}

// Everything start-up blurs.
void BM_StartupGlowSet(benchmark::State& state) { RunSet(state, true); }
BENCHMARK(BM_StartupGlowSet)->Unit(benchmark::kMillisecond);

// What every seed change blurs again: the generated sprites.
void BM_SeedChangeSpriteSet(benchmark::State& state) { RunSet(state, false); }
BENCHMARK(BM_SeedChangeSpriteSet)->Unit(benchmark::kMillisecond);

// One 9 x 9 sprite at radius 2, the commonest case.
void BM_SingleSprite(benchmark::State& state) {
    uint32_t seed = 7u;
    const Job job{9, 9, 1, 2, 220, 35, 255};
    const plat::Pixmap source = MakeSource(job, seed, false);
    plat::PixmapPtr pm = plat::CreatePixmap(9, 9);
    for (auto _ : state) {
        pm->pixels = source.pixels;
        benchmark::DoNotOptimize(GaussianBlur(pm, 2, 220, 35, 255));
    }
}
BENCHMARK(BM_SingleSprite);

}  // namespace
