// Enemies on a real X display: their generated bodies and glows reach the
// screen on the plain and the glow path, where they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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
#include "world/director.h"
#include "world/effects/background.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_renderer.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/snake.h"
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

// A window with the world's drawing set up on a black arena, the ship out of
// the picture; each test fills the lists and looks at both paths.
class EnemiesGL : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string unavailable = testsupport::DisplayTestUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        ASSERT_TRUE(testsupport::OpenGLTestWindow(kWidth, kHeight));
        opened = true;
        saved = testsupport::UseBuiltDataBig();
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
    }
    void TearDown() override {
        if (!opened) return;
        ClearGameObjects(0);
        BackbufferImage.reset();
        Player.reset();
        plat::SetBaseFolder(saved);
        plat::ShutdownGraphics();
    }

    // The world drawn on the plain path and then the glow path; `look` sees
    // each frame. ZARNOK_ENEMY_SHOT=<prefix> saves them as <prefix><name><path>.png.
    static void OnBothPaths(const std::string& name, const std::function<void(const plat::Pixmap&)>& look) {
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
            if (const char* out = std::getenv("ZARNOK_ENEMY_SHOT"))
                plat::SavePng(*frame, out + name + std::to_string(glow) + ".png");
            look(*frame);
        }
    }

    bool opened = false;
    std::string saved;
};

TEST_F(EnemiesGL, InvadersAndSpinnersShowOnBothPaths) {
    TInvader::Generate(8);
    TSpinner::Generate(8);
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
    }
    OnBothPaths("invaders", [&](const plat::Pixmap& frame) {
        for (int x : xs) {
            EXPECT_GT(LitAround(frame, x, 250, 14), 60) << "invader at " << x;
            EXPECT_GT(LitAround(frame, x, 520, 14), 60) << "spinner at " << x;
        }
        EXPECT_EQ(LitAround(frame, 100, 400, 20), 0) << "nothing between them";
    });
}

// Two chains laid out along rows, 40 px apart, heads on the right.
TEST_F(EnemiesGL, SnakeHeadsAndSegmentsShowOnBothPaths) {
    TSnake::Generate(4);
    const float rows[] = {250.0f, 520.0f};
    for (int s = 0; s < 2; ++s) TSnake::Spawn(100.0f, rows[s], TSnake::Segments, 0, 0.0f, 0.0f, s + 1, 0);
    const std::vector<std::shared_ptr<TSnake>> chain = TSnake::List.Snapshot();
    ASSERT_EQ(chain.size(), 42u);
    for (size_t i = 0; i < chain.size(); ++i) {
        chain[i]->X = 100.0f + 40.0f * static_cast<float>(i % 21);
        chain[i]->XSpeed = 1.0f;
    }
    OnBothPaths("snakes", [&](const plat::Pixmap& frame) {
        for (float y : rows)
            for (int i = 0; i < 21; ++i) {
                const int x = 100 + 40 * i;
                EXPECT_GT(LitAround(frame, x, static_cast<int>(y), 12), 30)
                    << (i == 20 ? "head" : "segment " + std::to_string(i)) << " at " << x << "," << y;
            }
        EXPECT_EQ(LitAround(frame, 500, 385, 20), 0) << "nothing between the chains";
    });
}

}  // namespace
