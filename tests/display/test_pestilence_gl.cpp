// Pestilent invaders and the Pestilence cells on a real X display: their
// generated bodies and glows reach the screen on the plain and the glow path,
// where they are, and a dark cell shows nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/pixmap.h"
#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/effects/background.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_renderer.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Counts the pixels in a square of side 2 * half + 1 centred on (cx, cy), so a half of 14 looks at
// 29 x 29 = 841 of them. Callers keep the square inside the frame.
int LitAround(const plat::Pixmap& frame, int cx, int cy, int half) {
    int lit = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const uint32_t p = frame.ReadPixel(x, y);
            // The three channels are summed: a grey of 20 gives 60 and counts as dark, a grey of
            // 21 gives 63 and counts as lit.
            if (plat::PixelR(p) + plat::PixelG(p) + plat::PixelB(p) > 60) ++lit;
        }
    return lit;
}

TEST(PestilenceGL, PestilentInvadersAndLitCellsShowOnBothPaths) {
    const std::string unavailable = testsupport::DisplayTestUnavailable();
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    ASSERT_TRUE(testsupport::OpenGLTestWindow(kWidth, kHeight));
    // The base folder in use before, put back at the end of the test.
    const std::string saved = testsupport::UseBuiltDataBig();
    // Window, virtual screen and arena share one size, so a world position is also the pixel to
    // look at in the grabbed frame.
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
    // A shaken picture would move the bodies off the fixed places checked below.
    ScreenShake::ShakeStrength = 0.0f;
    Player = std::make_shared<TPlayerShip>();
    Player->Alive = 0;  // not drawn in the middle of them
    Delta = 1.0;

    plat::SeedRnd(77);
    TPestilentInvader::Generate(8);
    TPestilence::Generate(kWidth, kHeight, 4);
    TPestilence::Reset();
    const int xs[] = {208, 400, 608, 800};
    for (int i = 0; i < 4; ++i) {
        auto e = std::make_shared<TPestilentInvader>();
        e->X = static_cast<float>(xs[i]);
        e->Y = 250.0f;
        e->SpriteNumber = i + 1;
        TPestilentInvader::List.Add(e);
        TPestilence::Spawn(xs[i], 528);
    }
    // The marked cells flash in to full.
    for (int t = 0; t < 41; ++t) TPestilence::UpdateAll();
    // Nothing is updated between the two passes, so both paths draw the same world and must pass
    // the same checks.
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
        // The variable holds a path prefix: "shot" gives shot0.png for the plain path and
        // shot1.png for the glow path.
        if (const char* out = std::getenv("ZARNOK_PESTILENCE_SHOT"))
            plat::SavePng(*frame, out + std::to_string(glow) + ".png");
        for (int x : xs) {
            EXPECT_GT(LitAround(*frame, x, 250, 14), 40) << "Pestilent invader at " << x;
            EXPECT_GT(LitAround(*frame, x, 528, 14), 40) << "cell at " << x;
        }
        // Midway between the first two columns, 208 and 400; the square covers rows 380 to 420,
        // between the invaders at 250 and the lit cells at 528.
        EXPECT_EQ(LitAround(*frame, 304, 400, 20), 0) << "a dark cell between them";
    }
    ClearGameObjects(0);
    // Images go while the graphics are still up, before the shutdown below.
    BackbufferImage.reset();
    Player.reset();
    plat::SetBaseFolder(saved);
    plat::ShutdownGraphics();
}

}  // namespace
