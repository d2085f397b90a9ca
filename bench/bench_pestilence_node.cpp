// Pestilence nodes on the headless backend:
//   bank:   the 23 node variants start-up and every seed change generate
//           (three mazes each, one of them 26 x 26 with its speckled frame,
//           the stamp and the glow blur), in ms per bank;
//   frame:  the type's plain and glow drawing of three live nodes and one
//           fading grid (21 slices a body), in us per frame; it grows with
//           the nodes, at most three live, and not with anything else.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "world/pestilence_node.h"

namespace {

void OpenHeadless() {
    static const bool open = [] {
        plat::InitGraphics(plat::Backend::Headless);
        plat::OpenGraphics(1280, 768, false);
        return true;
    }();
    (void)open;
}

void BM_NodeBankGeneration(benchmark::State& state) {
    OpenHeadless();
    uint32_t seed = 1;
    for (auto _ : state) {
        plat::SeedRnd(seed++);
        TPestilenceNode::Generate(23);
    }
    TPestilenceNode::List.Clear();
}
BENCHMARK(BM_NodeBankGeneration)->Unit(benchmark::kMillisecond);

void BM_NodeFrame(benchmark::State& state) {
    OpenHeadless();
    plat::SeedRnd(7);
    TPestilenceNode::Generate(23);
    for (int i = 0; i < 4; ++i) {
        auto n = std::make_shared<TPestilenceNode>();
        n->X = 200.0f + 280.0f * i;
        n->Y = 380.0f;
        n->SpriteNumber = i + 1;
        n->NodeType = static_cast<uint8_t>(i % 2);
        n->Transparency = 1.0f;
        n->GridTransparency = TPestilenceNode::kGridAlpha;
        n->Shaker = 4.0f;
        n->IsDead = i == 3 ? 1 : 0;
        TPestilenceNode::List.Add(n);
    }
    for (auto _ : state) {
        plat::ClearDrawRecords();
        TPestilenceNode::DrawAll();
        TPestilenceNode::DrawAllGlow();
    }
    TPestilenceNode::List.Clear();
}
BENCHMARK(BM_NodeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
