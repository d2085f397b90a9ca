// What the lit Pestilence cells alone cost to draw on the GL backend at
// 1280x768: the full lattice of 3969 cells with 300, 1000 or all of them lit
// (lit over 40 ticks, so their alphas differ as in a real stain), drawn onto
// the window and shown, frame after frame. Each frame draws the cells twice,
// interleaved: once the one-by-one way (each lit cell's body image, then its
// glow image, as plain image draws) and once through TPestilence::DrawAll,
// so the two figures share the machine's load. For each it prints p50 and
// p95 of the frame, the main thread's processor time issuing it, the
// primitive runs handed to the driver and the fill per frame.
// Needs an X display (Xvfb with Mesa will do); without one it reports that
// it skipped and exits cleanly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/world_bench.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "world/pestilence.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr int kFrames = 60;

std::vector<std::string> g_summary;

const std::string& World() {
    static const std::string error = [] {
        std::string e = OpenWorld(kWidth, kHeight, 512, 1);
        if (e.empty()) TPestilence::Generate(kWidth, kHeight, 35);
        return e;
    }();
    return error;
}

// Every cell dark, then `lit` of them spread over the lattice marked a few
// each tick for 40 ticks and ticked on until the last is full.
void LightCells(size_t lit) {
    TPestilence::Reset();
    const size_t total = TPestilence::List.Count();
    std::vector<TPestilence*> cells;
    TPestilence::List.ForEachObject([&cells](TPestilence& c) { cells.push_back(&c); });
    std::vector<TPestilence*> chosen;
    for (size_t i = 0; i < lit && i < total; ++i) chosen.push_back(cells[i * total / lit]);
    for (int t = 0; t < 81; ++t) {
        if (t < 40)
            for (size_t i = t; i < chosen.size(); i += 40)
                TPestilence::Spawn(static_cast<int32_t>(chosen[i]->X), static_cast<int32_t>(chosen[i]->Y));
        TPestilence::UpdateAll();
    }
}

// The cells the one-by-one way: with the sheet set aside, each lit cell
// draws its own body and glow images.
void DrawOneByOne() {
    plat::ImagePtr sheet = std::move(TPestilence::Sheet);
    TPestilence::DrawAll();
    TPestilence::Sheet = std::move(sheet);
}

struct Figures {
    std::vector<double> ms, cpu, runs, fill;
};

void DrawFrame(void (*draw)(), Figures& f) {
    plat::gfx::Backend* b = plat::gfx::Active();
    const long long runsBefore = b->Submissions();
    const double fillBefore = b->FillPixels();
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ThreadCpuMs();
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::Cls();
    draw();
    plat::Flip(0);
    f.cpu.push_back(ThreadCpuMs() - cpuBefore);
    f.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    f.runs.push_back(static_cast<double>(b->Submissions() - runsBefore));
    f.fill.push_back(b->FillPixels() - fillBefore);
}

std::string Line(const char* way, size_t lit, const Figures& f) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "%4zu lit, %-12s frame p50 %7.2f ms p95 %7.2f ms, main thread p50 %7.2f ms, %6.0f runs, "
                  "fill %5.2f Mpx",
                  lit, way, Percentile(f.ms, 0.5), Percentile(f.ms, 0.95), Percentile(f.cpu, 0.5),
                  Percentile(f.runs, 0.5), Percentile(f.fill, 0.5) / 1e6);
    return line;
}

void BM_LitCells(benchmark::State& state) {
    if (!World().empty()) {
        state.SkipWithError(World().c_str());
        return;
    }
    const size_t lit = static_cast<size_t>(state.range(0));
    LightCells(lit);
    Figures one, all;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            DrawFrame(&DrawOneByOne, one);
            DrawFrame(&TPestilence::DrawAll, all);
        }
    }
    state.counters["one_by_one_p95_ms"] = Percentile(one.ms, 0.95);
    state.counters["draw_all_p95_ms"] = Percentile(all.ms, 0.95);
    state.counters["draw_all_runs"] = Percentile(all.runs, 0.5);
    g_summary.push_back(Line("one by one,", lit, one));
    g_summary.push_back(Line("DrawAll,", lit, all));
}
BENCHMARK(BM_LitCells)->ArgName("lit")->Arg(300)->Arg(1000)->Arg(3969)->Iterations(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (!RunDisplayBenchmarks("bench_pestilence_cells", argc, argv, status)) return status;
    std::printf("%s\n", MachineLine().c_str());
    for (const std::string& line : g_summary) std::printf("%s\n", line.c_str());
    TPestilence::ReGenerate(0, -1);
    plat::ShutdownGraphics();
    return 0;
}
