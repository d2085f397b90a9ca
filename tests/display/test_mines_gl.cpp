// Mine layers, mines and a laser fence on a real X display: the layers'
// bodies, the mines and the fence's line between two of them (a raw line
// batch under GL) reach the screen on the plain path and on the glow path,
// where they are and nowhere else.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "tests/support/gl_arena.h"
#include "world/mine.h"
#include "world/mine_layer.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using testsupport::LitAround;

class MinesGL : public testsupport::GLArenaTest {
protected:
    MinesGL() : GLArenaTest(kWidth, kHeight) {}
};

TEST_F(MinesGL, LayersMinesAndAFenceShowOnBothPaths) {
    plat::SeedRnd(77);
    TMineLayer::Generate(4);
    TMine::Generate(4);
    // A plain layer and an advanced one in its pain flash.
    for (int i = 0; i < 2; ++i) {
        auto e = std::make_shared<TMineLayer>();
        e->X = 300.0f + 400.0f * static_cast<float>(i);
        e->Y = 200.0f;
        e->SpriteNumber = i + 1;
        e->AdvancedMineLayer = static_cast<float>(i);
        e->PainFlash = 0.5f * static_cast<float>(i);
        TMineLayer::List.Add(e);
    }
    // A plain mine, and two laser mines 150 px apart with a fence between.
    auto mine = [](float x, float y, int connected) {
        auto m = std::make_shared<TMine>();
        m->X = x;
        m->Y = y;
        m->SpriteNumber = 3;
        m->Connected = connected;
        m->Color = {180, 60, 200};
        TMine::List.Add(m);
        return m;
    };
    mine(200.0f, 560.0f, 0);
    auto first = mine(450.0f, 560.0f, 1);
    mine(600.0f, 560.0f, 1);
    first->ConnectX = 600.0f;
    first->ConnectY = 560.0f;

    Arena().OnBothPaths("MINES", "", [](const plat::Pixmap& frame) {
        EXPECT_GT(LitAround(frame, 300, 200, 16), 80) << "plain layer";
        EXPECT_GT(LitAround(frame, 700, 200, 16), 80) << "advanced layer";
        for (int x : {200, 450, 600}) EXPECT_GT(LitAround(frame, x, 560, 8), 30) << "mine at " << x;
        // The fence between the laser mines, along its whole length.
        for (int x : {490, 525, 560}) EXPECT_GT(LitAround(frame, x, 560, 2), 3) << "fence at " << x;
        // None between the plain mine and the first laser mine, nor elsewhere.
        EXPECT_EQ(LitAround(frame, 325, 560, 3), 0) << "no fence to the plain mine";
        EXPECT_EQ(LitAround(frame, 500, 400, 20), 0) << "nothing between them";
    });
}

}  // namespace
