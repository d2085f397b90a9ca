// The world draw pass on a real X display: what the plain and the glow path
// leave in the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "shell/game_state.h"
#include "shell/loop_report.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/particles.h"
#include "shell/render.h"
#include "world/effects/screen_shake.h"
#include "world/effects/world_pass.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 768;

int Brightness(uint32_t pixel) { return plat::PixelR(pixel) + plat::PixelG(pixel) + plat::PixelB(pixel); }

// Brightness summed over a square around (cx, cy), and the number of its
// pixels brighter than a dim threshold.
struct Area {
    long long sum = 0;
    int lit = 0;
};
Area Measure(const plat::Pixmap& frame, int cx, int cy, int half) {
    Area a;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const int v = Brightness(frame.ReadPixel(x, y));
            a.sum += v;
            if (v > 45) ++a.lit;
        }
    return a;
}

class WorldPassGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!testsupport::HaveDisplay()) return;
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        if (!plat::FileExists(ZARNOK_DATA_BIG)) return;
        ready_ = plat::InitGraphics(plat::Backend::GL) && plat::OpenGraphics(kWidth, kHeight, false);
        if (!ready_) return;
        plat::SetVirtualResolution(kWidth, kHeight);
        savedBase_ = testsupport::UseBuiltDataBig();
        VirtualWidth = ArenaWidth = kWidth;
        VirtualHeight = ArenaHeight = kHeight;
        UseGL = 1;
        BackbufferRes = 256;
        tRender::Init();
        BackbufferImage = tRender::Create(BackbufferRes, BackbufferRes, 2);
        tRender::Cls(0xFF000000u);
        ParticleManager::Init();
        TFlash::Init();
    }
    static void TearDownTestSuite() {
        if (!ready_) return;
        ParticleManager::List.Clear();
        TFlash::DestroyAll();
        BackbufferImage.reset();
        plat::SetBaseFolder(savedBase_);
        plat::ShutdownGraphics();
        ready_ = false;
    }

    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)";
        if (!plat::FileExists(ZARNOK_DATA_BIG)) GTEST_SKIP() << "data.big has not been built yet";
        ASSERT_TRUE(ready_) << "the GL backend did not start on DISPLAY=" << std::getenv("DISPLAY");
        GameState = 1;
        BackgroundType = 0;
        ColorMode = 0;
        LogicRate = 200.0f;
        TargetLogicRate = 200.0f;
        SlowMotionGlow = 0.0f;
        FrenzyUntil = 0;
        ClearColor = 0xFF050505u;
        ScreenShake::ShakeStrength = 0.0f;
        Player = std::make_shared<TPlayerShip>();
        ParticleManager::List.Clear();
        TFlash::DestroyAll();
    }
    void TearDown() override {
        ParticleManager::List.Clear();
        TFlash::DestroyAll();
        Player.reset();
        BackbufferEnable = 1;
        SlowMotionGlow = 0.0f;
    }

    // One world frame drawn over a frame cleared to black and painted (red, 0,
    // 0) as other drawing might have left it; the back buffer.
    static plat::PixmapPtr Frame(int backbufferEnable, int red = 0) {
        BackbufferEnable = backbufferEnable;
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1);
        plat::SetColor(255, 255, 255);
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
        if (red > 0) {
            plat::SetColor(red, 0, 0);
            plat::DrawRect(0, 0, kWidth, kHeight);
            plat::SetColor(255, 255, 255);
        }
        DrawWorld();
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        EXPECT_TRUE(grab);
        if (grab) {
            EXPECT_EQ(grab->width, kWidth);
            EXPECT_EQ(grab->height, kHeight);
        }
        return grab;
    }

    static bool ready_;
    static std::string savedBase_;
};

bool WorldPassGL::ready_ = false;
std::string WorldPassGL::savedBase_;

TEST_F(WorldPassGL, GlowPathClearsTheScreenWhileThePlainPathDrawsOverIt) {
    plat::PixmapPtr glow = Frame(1, 255);
    ASSERT_TRUE(glow);
    for (const auto& corner : {std::pair{2, 2}, std::pair{kWidth - 3, kHeight - 3}}) {
        const uint32_t p = glow->ReadPixel(corner.first, corner.second);
        EXPECT_NEAR(plat::PixelR(p), 5, 1);
        EXPECT_NEAR(plat::PixelG(p), 5, 1);
        EXPECT_NEAR(plat::PixelB(p), 5, 1);
    }
    plat::PixmapPtr plain = Frame(0, 255);
    ASSERT_TRUE(plain);
    const uint32_t p = plain->ReadPixel(2, 2);
    EXPECT_EQ(plat::PixelR(p), 255);
    EXPECT_EQ(plat::PixelG(p), 0);
}

// The pause draws its world in its first frame only: the frames after show
// that picture again, pixel for pixel, whatever the arena holds by then (no
// tick runs in the pause), and a new pause draws the world afresh.
TEST_F(WorldPassGL, ThePauseShowsTheWorldItsFirstFrameDrew) {
    std::vector<std::string> steps;
    SetLoopStepObserver([&steps](const std::string& step) { steps.push_back(step); });
    auto has = [&steps](const char* step) { return std::find(steps.begin(), steps.end(), step) != steps.end(); };
    auto frame = [&steps](int32_t state) {
        GameState = state;
        steps.clear();
        // What the window held before: the frame must cover all of it.
        plat::SetClsColor(200, 0, 0);
        plat::Cls();
        DrawState();
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        plat::Flip(0);
        return grab;
    };
    TFlash::Fire(640, 384, 1.5f, 200, 255, 255, 255, false, true);
    frame(STATE_PLAYING);
    plat::PixmapPtr first = frame(STATE_PAUSED);
    EXPECT_TRUE(has("DrawWorld"));
    TFlash::Fire(200, 200, 1.5f, 200, 255, 255, 255, false, true);
    plat::PixmapPtr later = frame(STATE_PAUSED);
    EXPECT_FALSE(has("DrawWorld"));
    EXPECT_TRUE(has("DrawHud"));
    EXPECT_TRUE(has("DrawOverlay"));
    ASSERT_TRUE(first && later);
    ASSERT_EQ(first->pixels.size(), later->pixels.size());
    int differing = 0;
    for (size_t i = 0; i < first->pixels.size(); ++i) differing += first->pixels[i] != later->pixels[i];
    EXPECT_EQ(differing, 0);

    frame(STATE_PLAYING);
    plat::PixmapPtr again = frame(STATE_PAUSED);
    EXPECT_TRUE(has("DrawWorld"));
    ASSERT_TRUE(again);
    const Area before = Measure(*first, 200, 200, 12), now = Measure(*again, 200, 200, 12);
    EXPECT_GT(now.sum, before.sum + before.sum / 5) << "a new pause draws the world as it is now";
    SetLoopStepObserver(nullptr);
    GameState = 1;
}

// In the main loop, a pause frame that would show what the window shows
// already draws nothing and is left there unflipped; once the window may
// have lost its picture (opened again, uncovered) the next frame draws it.
// Other programs' windows on the display may uncover this one at any pass:
// a pass that saw such a loss must draw, and every other one after the
// first few must not.
TEST_F(WorldPassGL, AnUnchangedPauseFrameIsLeftOnTheWindowTillTheWindowLosesIt) {
    TFixedRateLogic logic;
    logic.Create();
    logic.CalcMS();
    logic.Init();
    FixedRateLogic = &logic;
    plat::gfx::Backend* backend = plat::gfx::Active();
    ASSERT_TRUE(backend);
    // Runs passes till `quiet` of them after the first `drawing` have seen no
    // loss; each pass is "drew" or "left", a loss marked with a '!'.
    auto passes = [backend](int drawing, int quiet) {
        std::vector<std::string> got, want;
        for (int i = 0, calm = 0; calm < quiet && i < 200; ++i) {
            const long long submitted = backend->Submissions();
            const unsigned losses = plat::WindowLosses();
            EXPECT_TRUE(RunMainLoopPass());
            const bool lost = plat::WindowLosses() != losses;
            const std::string mark = lost ? "!" : "";
            got.push_back((backend->Submissions() > submitted ? "drew" : "left") + mark);
            want.push_back((i < drawing || lost ? "drew" : "left") + mark);
            if (i >= drawing && !lost) ++calm;
        }
        EXPECT_EQ(got, want);
        return got;
    };
    auto quietPasses = [](const std::vector<std::string>& got) {
        return std::count(got.begin(), got.end(), std::string("left"));
    };
    GameState = STATE_PLAYING;
    ASSERT_TRUE(RunMainLoopPass());
    GameState = STATE_PAUSED;
    // The world and the layer over it, the layer again and kept, then left.
    EXPECT_EQ(quietPasses(passes(2, 3)), 3);

    ASSERT_TRUE(plat::OpenGraphics(kWidth, kHeight, false));
    plat::SetVirtualResolution(kWidth, kHeight);
    EXPECT_EQ(quietPasses(passes(1, 2)), 2) << "the window was opened again";

    GameState = 1;
    RunMainLoopPass();
    FixedRateLogic = nullptr;
}

TEST_F(WorldPassGL, FlashReachesTheScreenThroughTheGlowTexture) {
    // On the glow path a flash is drawn only into the texture; the frame is
    // lit where it is, dark far from it, and the composition alpha
    // 0.55 + SlowMotionGlow makes it brighter in slow motion.
    TFlash::Fire(640, 384, 1.5f, 200, 255, 255, 255, false, true);
    plat::PixmapPtr glow = Frame(1);
    ASSERT_TRUE(glow);
    const Area centre = Measure(*glow, 640, 384, 12);
    EXPECT_GT(centre.lit, 400) << "the flash should light the middle of the frame";
    EXPECT_LT(Brightness(glow->ReadPixel(40, 40)), 30);

    SlowMotionGlow = 0.45f;
    plat::PixmapPtr brighter = Frame(1);
    ASSERT_TRUE(brighter);
    EXPECT_GT(Measure(*brighter, 640, 384, 12).sum, centre.sum + centre.sum / 10);

    // The plain path shows the flash as well, and slow-motion glow does not
    // change it there.
    SlowMotionGlow = 0.0f;
    plat::PixmapPtr plain = Frame(0);
    SlowMotionGlow = 0.45f;
    plat::PixmapPtr plainSlow = Frame(0);
    ASSERT_TRUE(plain && plainSlow);
    const Area plainCentre = Measure(*plain, 640, 384, 12);
    EXPECT_GT(plainCentre.lit, 400);
    EXPECT_EQ(Measure(*plainSlow, 640, 384, 12).sum, plainCentre.sum);
}

TEST_F(WorldPassGL, SparksGainTheirGlowOnTheGlowPath) {
    // Sparks are drawn sharp on both paths; the glow path adds their soft
    // low-resolution copy on top, so it brightens and never darkens.
    ClearColor = 0xFF000000u;
    for (int i = 0; i < 6; ++i) ParticleManager::Create(400.0f + 100.0f * i, 384.0f, 30, 255, 190, 60, 0.0f, 1.0f);
    plat::PixmapPtr plain = Frame(0);
    plat::PixmapPtr glow = Frame(1);
    ASSERT_TRUE(plain && glow);
    const Area p = Measure(*plain, 650, 384, 90);
    const Area g = Measure(*glow, 650, 384, 90);
    EXPECT_GT(p.lit, 1000) << "the sparks should show on the plain path";
    EXPECT_GT(g.sum, p.sum + p.sum / 10);
    int brighter = 0, darker = 0;
    for (int y = 384 - 90; y <= 384 + 90; ++y)
        for (int x = 650 - 90; x <= 650 + 90; ++x) {
            const int d = Brightness(glow->ReadPixel(x, y)) - Brightness(plain->ReadPixel(x, y));
            if (d > 10) ++brighter;
            if (d < -6) ++darker;
        }
    EXPECT_GT(brighter, p.lit / 3);
    EXPECT_EQ(darker, 0);
}

}  // namespace
