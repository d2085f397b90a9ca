// A frame of 10,000 small additive sprites of one texture on the GL backend,
// draws sent one by one (batching off) against gathered into runs (on); and
// the upload of a set of sprite-sized images again, as a new seed or a new
// context makes it, in milliseconds per megabyte of pixels.
// Needs an X display (Xvfb with Mesa will do); without one it reports that
// it skipped and exits cleanly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "bench/world_bench.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr int kSprites = 10000;


// The window and an 8 x 8 spark; the error text on failure.
std::string OpenWindow(plat::ImagePtr& spark) {
    setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
    if (!plat::InitGraphics(plat::Backend::GL) || !plat::OpenGraphics(kWidth, kHeight, false))
        return "the GL backend did not start";
    plat::SetVirtualResolution(kWidth, kHeight);
    plat::PixmapPtr pm = plat::CreatePixmap(8, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int edge = std::min(std::min(x, 7 - x), std::min(y, 7 - y));
            pm->WritePixel(x, y, plat::PackARGB(64 + edge * 60, 255, 200, 120));
        }
    spark = plat::LoadImage(pm, plat::IMG_FILTERED);
    if (!spark) return "the sprite could not be made";
    plat::PrepareImageFrame(*spark);
    return "";
}

// The window and the spark, opened once for every benchmark here; null (the
// benchmark then skips with the reason) when they could not be made.
plat::Image* WindowAndSpark(benchmark::State& state) {
    static plat::ImagePtr spark;
    static const std::string error = OpenWindow(spark);
    if (error.empty()) return spark.get();
    state.SkipWithError(error.c_str());
    return nullptr;
}

// Where the sprites go, with their fading alpha: the same every frame.
struct Sprite {
    float x, y, alpha;
};

std::vector<Sprite> Sprites() {
    std::vector<Sprite> out;
    out.reserve(kSprites);
    uint32_t seed = 12345u;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < kSprites; ++i)
        out.push_back({static_cast<float>(next(kWidth)), static_cast<float>(next(kHeight)), next(100) / 100.0f});
    return out;
}

// Argument 0: batching off; 1: on.
void BM_AdditiveSprites(benchmark::State& state) {
    plat::Image* spark = WindowAndSpark(state);
    if (!spark) return;
    static const std::vector<Sprite> sprites = Sprites();
    plat::gfx::SetDrawBatching(state.range(0) == 1);
    auto frame = [spark] {
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetColor(255, 255, 255);
        for (const Sprite& s : sprites) {
            plat::SetAlpha(s.alpha);
            plat::DrawImage(*spark, s.x, s.y);
        }
        plat::Flip(0);
    };
    frame();
    double totalMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frame_ms"] = state.iterations() > 0 ? totalMs / static_cast<double>(state.iterations()) : 0.0;
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_AdditiveSprites)->ArgName("batching")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 256 images of 128 x 128 (16 MB): each marked stale and uploaded again.
void BM_UploadAgain(benchmark::State& state) {
    if (!WindowAndSpark(state)) return;
    constexpr int kImages = 256, kSide = 128;
    static std::vector<plat::ImagePtr> images;
    if (images.empty()) {
        uint32_t seed = 99u;
        for (int i = 0; i < kImages; ++i) {
            plat::PixmapPtr pm = plat::CreatePixmap(kSide, kSide, 0);
            for (uint32_t& p : pm->pixels) p = (seed = seed * 1664525u + 1013904223u);
            images.push_back(plat::LoadImage(pm, plat::IMG_FILTERED));
            plat::PrepareImageFrame(*images.back());
        }
    }
    const double megabytes = kImages * kSide * kSide * 4.0 / (1024.0 * 1024.0);
    double totalMs = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const plat::ImagePtr& image : images) {
            plat::UnlockImage(*image);
            plat::PrepareImageFrame(*image);
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_MB"] = state.iterations() > 0 ? totalMs / state.iterations() / megabytes : 0.0;
    state.counters["MB"] = megabytes;
}
BENCHMARK(BM_UploadAgain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!RunDisplayBenchmarks("bench_gl_draws", argc, argv, status)) return status;
    plat::ShutdownGraphics();
    return 0;
}
