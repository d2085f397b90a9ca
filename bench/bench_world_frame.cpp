// One world frame at 1280x768 on the glow path under a heavy effect load,
// against the 16.7 ms of a 60 Hz frame. Needs an X display (Xvfb with Mesa
// will do); without one it reports that it skipped and exits cleanly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "shell/render.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/thrust.h"
#include "world/effects/world_pass.h"
#include "bench/world_bench.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr double kFrameBudgetMs = 16.7;

double g_lastFrameMs = 0.0;
double g_lastFillMpx = 0.0;


// A busy moment of a run: about 4800 sparks, 2400 glow dots, flashes,
// explosions, rings, bolts and exhaust all over the arena.
void FireEffects() {
    for (int i = 0; i < 60; ++i) {
        const float x = 80.0f + (i % 10) * 124.0f;
        const float y = 90.0f + (i / 10) * 110.0f;
        ParticleManager::Create(x, y, 80, 255, 120 + i, 40, 0.0f, 1.0f + (i % 3) * 0.5f);
        TGlow::MassFire(x, y, 8.0f, 1.0f, 40.0f, 0.0f, 90, 170, 255, 1, 0, 0, 0, static_cast<uint8_t>(i % 2));
        const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
        if (i % 2 == 0) TFlash::Fire(ix, iy, 0.8f, 80, 255, 200, 120, i % 4 == 0, true);
        if (i % 3 == 0) TExplosion::Fire(ix, iy, 1.1f, false);
        if (i % 6 == 0) TShockWave::Fire(x, y, 12.0f, 1.5f, false, false);
        if (i % 5 == 0) TLightning::MassFire(x, y, 60, 2, i % 2 == 0);
        for (int k = 0; k < 5; ++k) TThrust::Fire(ix + 3 * k, iy + 20, 1.0f, 255, 160, 60, 0);
    }
    TExplosion::MassFire(640.0f, 384.0f, 200.0f, 1.2f, 1.0f, 30.0f);
    // Let explosions and bolts take their first frames.
    for (int t = 0; t < 12; ++t) {
        TExplosion::UpdateAll();
        TLightning::UpdateAll();
    }
}

// Argument 0: the empty arena (the fixed cost of the texture pass, the clear
// and the composition); 1: the heavy effect load.
void BM_WorldFrameGlowPath(benchmark::State& state) {
    static const std::string error = OpenWorld(kWidth, kHeight, 256, 0);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    static bool fired = false;
    if (state.range(0) == 1 && !fired) {
        FireEffects();
        fired = true;
    }

    // One warm-up frame uploads every texture.
    DrawWorld();
    plat::Flip(0);

    plat::gfx::Backend* backend = plat::gfx::Active();
    const double fillStart = backend ? backend->FillPixels() : 0.0;
    double totalMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DrawWorld();
        plat::Flip(0);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const double frameMs = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    if (state.range(0) == 1) g_lastFrameMs = frameMs;
    state.counters["frame_ms"] = frameMs;
    state.counters["of_16.7ms"] = frameMs / kFrameBudgetMs;
    state.counters["particles"] = static_cast<double>(ParticleManager::List.Count());
    const double fill = backend && state.iterations() > 0
                            ? (backend->FillPixels() - fillStart) / static_cast<double>(state.iterations())
                            : 0.0;
    state.counters["fill_Mpx"] = fill / 1e6;
    if (state.range(0) == 1) g_lastFillMpx = fill / 1e6;
}
BENCHMARK(BM_WorldFrameGlowPath)
    ->ArgName("load")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(ShortBenchRun() ? 0.01 : 2.0);

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!RunDisplayBenchmarks("bench_world_frame", argc, argv, status)) return status;
    if (g_lastFrameMs > 0.0) {
        std::printf("%s, window %dx%d, glow texture %d, batching %s\n", MachineLine().c_str(), kWidth, kHeight,
                    BackbufferRes, plat::gfx::DrawBatching() ? "on" : "off");
        std::printf("world frame on the glow path, heavy load: %.2f ms, %.2f x the %.1f ms frame budget, fill %.2f Mpx\n",
                    g_lastFrameMs, g_lastFrameMs / kFrameBudgetMs, kFrameBudgetMs, g_lastFillMpx);
    }
    plat::ShutdownGraphics();
    return 0;
}
