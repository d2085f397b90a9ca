// Mine layers, mines and a laser fence on a real X display: the layers'
// bodies, the mines and the fence's line between two of them reach the
// screen on the plain path (the fence drawn as a raw line batch) and on the
// glow path, where they are and nowhere else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/effects/background.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_renderer.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

int LitAround(const plat::Pixmap& frame, int cx, int cy, int half) {
    int lit = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const uint32_t p = frame.ReadPixel(x, y);
            if (plat::PixelR(p) + plat::PixelG(p) + plat::PixelB(p) > 60) ++lit;
        }
    return lit;
}

TEST(MinesGL, LayersMinesAndAFenceShowOnBothPaths) {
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
    Player->Alive = 0;  // not drawn in the middle of them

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
        if (const char* out = std::getenv("ZARNOK_MINES_SHOT")) plat::SavePng(*frame, out + std::to_string(glow) + ".png");
        EXPECT_GT(LitAround(*frame, 300, 200, 16), 80) << "plain layer";
        EXPECT_GT(LitAround(*frame, 700, 200, 16), 80) << "advanced layer";
        for (int x : {200, 450, 600}) EXPECT_GT(LitAround(*frame, x, 560, 8), 30) << "mine at " << x;
        // The fence between the laser mines, along its whole length.
        for (int x : {490, 525, 560}) EXPECT_GT(LitAround(*frame, x, 560, 2), 3) << "fence at " << x;
        // None between the plain mine and the first laser mine, nor elsewhere.
        EXPECT_EQ(LitAround(*frame, 325, 560, 3), 0) << "no fence to the plain mine";
        EXPECT_EQ(LitAround(*frame, 500, 400, 20), 0) << "nothing between them";
    }
    ClearGameObjects(0);
    BackbufferImage.reset();
    Player.reset();
    plat::SetBaseFolder(saved);
    plat::ShutdownGraphics();
}

}  // namespace
