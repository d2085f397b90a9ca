/*
 * Sets the global drawing state of a run around a test window, draws the world into it and hands
 * the frame back as a pixmap. The constructor stops early when the display is unavailable or the
 * window fails to open, and open_ then tells the destructor that there is nothing to undo. The
 * fixture turns these two outcomes into a skip and a failure, so test bodies run only on an open
 * arena.
 */
#include "tests/support/gl_arena.h"

#include <cstdlib>
#include <memory>

#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "tests/support/test_paths.h"
#include "world/effects/background.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_pass.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace testsupport {

GLArena::GLArena(int width, int height) {
    unavailable_ = DisplayTestUnavailable();
    if (!unavailable_.empty()) return;
    if (!OpenGLTestWindow(width, height)) return;
    open_ = true;
    savedBase_ = UseBuiltDataBig();
    VirtualWidth = ArenaWidth = width;
    VirtualHeight = ArenaHeight = height;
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
}

GLArena::~GLArena() {
    if (!open_) return;
    // The world's objects, the glow texture and the ship are released while the graphics are still
    // open.
    ClearGameObjects(0);
    BackbufferImage.reset();
    Player.reset();
    plat::SetBaseFolder(savedBase_);
    plat::ShutdownGraphics();
}

plat::PixmapPtr GLArena::DrawFrame(int glow, const char* shot, const std::string& name) {
    BackbufferEnable = glow;
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1);
    plat::SetColor(255, 255, 255);
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    DrawWorld();
    plat::PixmapPtr frame = plat::GrabBackBuffer();
    // With shot "BOSS", name "idle" and glow 1, ZARNOK_BOSS_SHOT=/tmp/a_ saves /tmp/a_idle1.png.
    const std::string variable = std::string("ZARNOK_") + shot + "_SHOT";
    if (const char* out = std::getenv(variable.c_str()); frame && out)
        plat::SavePng(*frame, out + name + std::to_string(glow) + ".png");
    return frame;
}

void GLArena::OnBothPaths(const char* shot, const std::string& name,
                          const std::function<void(const plat::Pixmap&)>& look) {
    for (int glow : {0, 1}) {
        SCOPED_TRACE(glow ? "glow path" : "plain path");
        plat::PixmapPtr frame = DrawFrame(glow, shot, name);
        // A missing frame leaves only this function: the other path is not drawn, but the calling
        // test goes on.
        ASSERT_TRUE(frame);
        look(*frame);
    }
}

int LitAround(const plat::Pixmap& frame, int cx, int cy, int half, int above) {
    int lit = 0;
    // Both ends are included, so half 10 covers 21 x 21 pixels.
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const uint32_t p = frame.ReadPixel(x, y);
            // The sum runs from 0 to 765. With the default limit of 60, a grey of 20, 20, 20 is
            // not lit and one of 21, 21, 21 is.
            if (plat::PixelR(p) + plat::PixelG(p) + plat::PixelB(p) > above) ++lit;
        }
    return lit;
}

void GLArenaTest::SetUp() {
    arena_ = std::make_unique<GLArena>(width_, height_);
    if (!arena_->Unavailable().empty()) GTEST_SKIP() << arena_->Unavailable();
    ASSERT_TRUE(arena_->Opened());
}

}  // namespace testsupport
