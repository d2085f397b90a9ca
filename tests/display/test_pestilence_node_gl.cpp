// Pestilence nodes on a real X display: the sliced body with its glow and
// grid reaches the screen on the plain and the glow path, for both kinds of
// slicing; a burst node leaves only its faint grid.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/director.h"
#include "world/effects/background.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_renderer.h"
#include "world/pestilence_node.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Pixels brighter than a dim grey in the square of `half` around (cx, cy).
int LitAround(const plat::Pixmap& frame, int cx, int cy, int half, int above) {
    int lit = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const uint32_t p = frame.ReadPixel(x, y);
            if (plat::PixelR(p) + plat::PixelG(p) + plat::PixelB(p) > above) ++lit;
        }
    return lit;
}

TEST(PestilenceNodeGL, NodesShowOnBothPathsAndABurstOneOnlyAsItsGrid) {
    const std::string unavailable = testsupport::DisplayTestUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    ASSERT_TRUE(testsupport::OpenGLTestWindow(kWidth, kHeight));
    const std::string saved = testsupport::UseBuiltDataBig();
    VirtualWidth = ArenaWidth = kWidth;
    VirtualHeight = ArenaHeight = kHeight;
    UseGL = 1;
    BackbufferRes = 256;
    tRender::Init();
    BackbufferImage = tRender::Create(BackbufferRes, BackbufferRes, 2);
    GameState = STATE_PLAYING;
    BackgroundType = 0;
    ColorMode = 0;
    ClearColor = 0xFF000000u;
    ScreenShake::ShakeStrength = 0.0f;
    Player = std::make_shared<TPlayerShip>();
    Player->Alive = 0;  // not drawn among the nodes

    plat::SeedRnd(77);
    TPestilenceNode::Generate(4);
    // Columns at the left, rows in the middle, a burst node at the right.
    const int xs[] = {200, 500, 800};
    for (int i = 0; i < 3; ++i) {
        auto n = std::make_shared<TPestilenceNode>();
        n->X = static_cast<float>(xs[i]);
        n->Y = 380.0f;
        n->SpriteNumber = i + 1;
        n->NodeType = i == 1 ? 1 : 0;
        n->Transparency = 1.0f;
        n->GridTransparency = TPestilenceNode::kGridAlpha;
        n->IsDead = i == 2 ? 1 : 0;
        TPestilenceNode::List.Add(n);
    }
    for (int glow : {0, 1}) {
        SCOPED_TRACE(glow ? "glow path" : "plain path");
        BackbufferEnable = glow;
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1);
        plat::SetColor(255, 255, 255);
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
        DrawWorld();
        plat::PixmapPtr frame = plat::GrabBackBuffer();
        ASSERT_TRUE(frame);
        if (const char* out = std::getenv("ZARNOK_NODE_SHOT")) plat::SavePng(*frame, out + std::to_string(glow) + ".png");
        // The bodies, 88 px across, are bright over most of their square.
        EXPECT_GT(LitAround(*frame, xs[0], 384, 30, 150), 300) << "the node drawn in columns";
        EXPECT_GT(LitAround(*frame, xs[1], 384, 30, 150), 300) << "the node drawn in rows";
        // The burst node: no bright body, but its grid is there, faintly.
        EXPECT_EQ(LitAround(*frame, xs[2], 380, 30, 150), 0) << "no body once burst";
        EXPECT_GT(LitAround(*frame, xs[2], 380, 100, 6), 200) << "the grid stays";
        EXPECT_EQ(LitAround(*frame, 350, 120, 20, 6), 0) << "nothing between them";
    }
    ClearGameObjects(0);
    BackbufferImage.reset();
    Player.reset();
    plat::SetBaseFolder(saved);
    plat::ShutdownGraphics();
}

}  // namespace
