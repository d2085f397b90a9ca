// Invaders, spinners and rocks of both sizes on a real X display: their
// generated bodies and glows reach the screen on the plain and the glow
// path, where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/asteroid.h"
#include "world/director.h"
#include "world/effects/background.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_renderer.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/spinner.h"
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

TEST(EnemiesGL, InvadersSpinnersAndRocksShowOnBothPaths) {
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
    Player->Alive = 0;  // not drawn in the middle of the enemies

    plat::SeedRnd(77);
    TInvader::Generate(8);
    TSpinner::Generate(8);
    TAsteroid::Generate(8);
    const int xs[] = {200, 400, 600, 800};
    for (int i = 0; i < 4; ++i) {
        auto inv = std::make_shared<TInvader>();
        inv->X = static_cast<float>(xs[i]);
        inv->Y = 250.0f;
        inv->SpriteNumber = i + 1;
        TInvader::List.Add(inv);
        auto sp = std::make_shared<TSpinner>();
        sp->X = static_cast<float>(xs[i]);
        sp->Y = 520.0f;
        sp->SpriteNumber = i + 5;
        TSpinner::List.Add(sp);
        // Two large rocks on the left, two small ones on the right.
        auto rock = std::make_shared<TAsteroid>();
        rock->X = static_cast<float>(xs[i]);
        rock->Y = 660.0f;
        rock->SpriteNumber = i + 1;
        rock->Kind = i < 2 ? TAsteroid::LARGE : TAsteroid::SMALL;
        TAsteroid::List.Add(rock);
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
        if (const char* out = std::getenv("ZARNOK_ENEMY_SHOT")) plat::SavePng(*frame, out + std::to_string(glow) + ".png");
        for (int x : xs) {
            EXPECT_GT(LitAround(*frame, x, 250, 14), 60) << "invader at " << x;
            EXPECT_GT(LitAround(*frame, x, 520, 14), 60) << "spinner at " << x;
            EXPECT_GT(LitAround(*frame, x, 660, 10), 40) << "rock at " << x;
        }
        // Each size with its own sprite: the small rocks light less.
        EXPECT_GT(std::min(LitAround(*frame, 200, 660, 30), LitAround(*frame, 400, 660, 30)),
                  std::max(LitAround(*frame, 600, 660, 30), LitAround(*frame, 800, 660, 30)));
        EXPECT_EQ(LitAround(*frame, 100, 400, 20), 0) << "nothing between them";
    }
    ClearGameObjects(0);
    BackbufferImage.reset();
    Player.reset();
    plat::SetBaseFolder(saved);
    plat::ShutdownGraphics();
}

}  // namespace
