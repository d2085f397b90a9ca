// The GL backend on a real X display: what reaches the back buffer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/event_pump.h"
#include "platform/graphics.h"

namespace {

using plat::PackARGB;

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

class GLGraphics : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!HaveDisplay()) return;
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        ready_ = plat::InitGraphics(plat::Backend::GL) && plat::OpenGraphics(320, 240, false);
    }
    static void TearDownTestSuite() {
        if (ready_) plat::ShutdownGraphics();
        ready_ = false;
    }

    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)";
        ASSERT_TRUE(ready_) << "the GL backend did not start on DISPLAY=" << std::getenv("DISPLAY");
        if (plat::GraphicsWidth() != 320 || plat::GraphicsHeight() != 240 || !plat::GraphicsOpen()) {
            ASSERT_TRUE(plat::OpenGraphics(320, 240, false));
        }
        plat::SetVirtualResolution(320, 240);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1);
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
        plat::SetHandle(0, 0);
        plat::SetLineWidth(1);
        plat::SetAutoMidHandle(true);
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
    }

    // The pixel at window (x, y) of a fresh grab.
    static uint32_t Pixel(int x, int y) {
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        EXPECT_TRUE(grab);
        return grab ? grab->ReadPixel(x, y) : 0u;
    }

    static void ExpectNear(uint32_t got, int r, int g, int b, int tolerance = 2) {
        EXPECT_NEAR(plat::PixelR(got), r, tolerance);
        EXPECT_NEAR(plat::PixelG(got), g, tolerance);
        EXPECT_NEAR(plat::PixelB(got), b, tolerance);
    }

    static bool ready_;
};

bool GLGraphics::ready_ = false;

const uint32_t kWhite = PackARGB(255, 255, 255, 255);
const uint32_t kBlack = PackARGB(255, 0, 0, 0);

TEST_F(GLGraphics, ClsFillsTheBackBufferAndGrabIsTopDown) {
    EXPECT_GT(plat::DesktopWidth(), 0);
    EXPECT_GT(plat::DesktopHeight(), 0);
    plat::SetClsColor(255, 0, 0);
    plat::Cls();
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->width, 320);
    EXPECT_EQ(grab->height, 240);
    for (int y : {0, 120, 239})
        for (int x : {0, 160, 319}) EXPECT_EQ(grab->ReadPixel(x, y), PackARGB(255, 255, 0, 0)) << x << "," << y;

    plat::DrawRect(0, 0, 320, 10);
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(5, 0), kWhite);
    EXPECT_EQ(grab->ReadPixel(5, 9), kWhite);
    EXPECT_EQ(grab->ReadPixel(5, 10), PackARGB(255, 255, 0, 0));
    EXPECT_EQ(grab->ReadPixel(5, 239), PackARGB(255, 255, 0, 0));
}

TEST_F(GLGraphics, VirtualCoordinatesAreScaledToTheWindow) {
    plat::SetVirtualResolution(160, 120);
    plat::DrawRect(10, 10, 20, 20);  // window pixels 20 .. 59
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->ReadPixel(20, 20), kWhite);
    EXPECT_EQ(grab->ReadPixel(59, 59), kWhite);
    EXPECT_EQ(grab->ReadPixel(19, 40), kBlack);
    EXPECT_EQ(grab->ReadPixel(60, 40), kBlack);
    EXPECT_EQ(grab->ReadPixel(40, 19), kBlack);
    EXPECT_EQ(grab->ReadPixel(40, 60), kBlack);

    // The viewport, in virtual units, clips in window pixels.
    plat::SetViewport(0, 0, 80, 120);
    plat::Cls();
    plat::DrawRect(0, 0, 160, 120);
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(159, 100), kWhite);
    EXPECT_EQ(grab->ReadPixel(160, 100), kBlack);
}

TEST_F(GLGraphics, RotationTurnsClockwiseAndOriginMoves) {
    plat::SetRotation(90);
    plat::DrawRect(100, 100, 40, 4);  // turns to point down from (100, 100)
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(98, 130), kWhite);
    EXPECT_EQ(grab->ReadPixel(120, 101), kBlack);

    plat::SetRotation(0);
    plat::Cls();
    plat::SetOrigin(50, 20);
    plat::DrawRect(0, 0, 10, 10);
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(55, 25), kWhite);
    EXPECT_EQ(grab->ReadPixel(5, 5), kBlack);
}

TEST_F(GLGraphics, BlendModes) {
    struct Case {
        const char* what;
        int mode;
        int clsR, clsG, clsB;
        int r, g, b;
        float alpha;
        int wantR, wantG, wantB;
    } cases[] = {
        {"solid replaces", plat::BLEND_SOLID, 100, 100, 100, 10, 20, 30, 0.5f, 10, 20, 30},
        {"alpha mixes", plat::BLEND_ALPHA, 0, 0, 200, 200, 0, 0, 0.5f, 100, 0, 100},
        {"light adds", plat::BLEND_LIGHT, 100, 0, 0, 50, 60, 0, 1.0f, 150, 60, 0},
        {"light adds with alpha", plat::BLEND_LIGHT, 100, 100, 100, 100, 100, 100, 0.5f, 150, 150, 150},
        {"light saturates", plat::BLEND_LIGHT, 200, 0, 0, 200, 0, 0, 1.0f, 255, 0, 0},
        {"shade multiplies", plat::BLEND_SHADE, 200, 100, 50, 128, 255, 0, 1.0f, 100, 100, 0},
        {"mask drops low alpha", plat::BLEND_MASK, 0, 0, 100, 255, 0, 0, 0.4f, 0, 0, 100},
        {"mask keeps high alpha unblended", plat::BLEND_MASK, 0, 0, 100, 255, 0, 0, 0.6f, 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SetClsColor(c.clsR, c.clsG, c.clsB);
        plat::Cls();
        plat::SetBlend(c.mode);
        plat::SetColor(c.r, c.g, c.b);
        plat::SetAlpha(c.alpha);
        plat::DrawRect(0, 0, 320, 240);
        ExpectNear(Pixel(160, 120), c.wantR, c.wantG, c.wantB);
    }
}

TEST_F(GLGraphics, NearestAndFilteredSampling) {
    plat::SetAutoMidHandle(false);
    auto pixels = plat::CreatePixmap(2, 1, kBlack);
    pixels->WritePixel(1, 0, kWhite);
    plat::ImagePtr crisp = plat::LoadImage(pixels, plat::IMG_MASKED);
    plat::ImagePtr smooth = plat::LoadImage(pixels, plat::IMG_FILTERED);
    ASSERT_TRUE(crisp && smooth);

    plat::DrawImageRect(*crisp, 0, 0, 64, 32);
    plat::DrawImageRect(*smooth, 0, 100, 64, 32);
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(31, 16), kBlack);
    EXPECT_EQ(grab->ReadPixel(32, 16), kWhite);
    int mid = plat::PixelR(grab->ReadPixel(31, 116));
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 200);
    EXPECT_EQ(grab->ReadPixel(2, 116), kBlack);  // clamped to the edge, no wrap
    EXPECT_EQ(grab->ReadPixel(61, 116), kWhite);
}

TEST_F(GLGraphics, MipmappedImagesDrawSmall) {
    plat::ImagePtr image = plat::LoadImage(plat::CreatePixmap(64, 64, PackARGB(255, 0, 0, 255)),
                                           plat::IMG_FILTERED | plat::IMG_MIPMAPPED);
    ASSERT_TRUE(image);
    plat::SetScale(0.25f, 0.25f);
    plat::DrawImage(*image, 100, 100);
    // An incomplete mipmap chain would draw the untextured white instead.
    EXPECT_EQ(Pixel(100, 100), PackARGB(255, 0, 0, 255));
}

TEST_F(GLGraphics, TexturesSurviveAnotherOpenGraphics) {
    plat::ImagePtr image = plat::LoadImage(plat::CreatePixmap(8, 8, PackARGB(255, 0, 255, 0)), plat::IMG_MASKED);
    ASSERT_TRUE(image);
    plat::PrepareImageFrame(*image);
    uint32_t texture = image->textures[0];
    EXPECT_NE(texture, 0u);
    plat::DrawImage(*image, 50, 50);
    EXPECT_EQ(Pixel(50, 50), PackARGB(255, 0, 255, 0));

    // A larger window: the whole of it is drawable straight away.
    plat::CloseGraphics();
    ASSERT_TRUE(plat::OpenGraphics(480, 360, false));
    plat::SetVirtualResolution(480, 360);
    plat::SetClsColor(0, 0, 80);
    plat::Cls();
    plat::DrawImage(*image, 400, 300);
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->width, 480);
    EXPECT_EQ(grab->height, 360);
    EXPECT_EQ(grab->ReadPixel(400, 300), PackARGB(255, 0, 255, 0));
    EXPECT_EQ(grab->ReadPixel(410, 300), PackARGB(255, 0, 0, 80));
    EXPECT_EQ(grab->ReadPixel(479, 359), PackARGB(255, 0, 0, 80));
    EXPECT_EQ(image->textures[0], texture);

    // Changed pixels reach the same texture after UnlockImage.
    plat::LockImage(*image)->Clear(PackARGB(255, 255, 0, 255));
    plat::UnlockImage(*image);
    plat::DrawImage(*image, 400, 300);
    EXPECT_EQ(Pixel(400, 300), PackARGB(255, 255, 0, 255));
    plat::Flip(0);
}

TEST_F(GLGraphics, FullScreenAtTheDesktopSizeAndBack) {
    int w = plat::DesktopWidth(), h = plat::DesktopHeight();
    EXPECT_FALSE(plat::OpenGraphics(w - 7, h - 5, true));  // no such display mode
    ASSERT_TRUE(plat::OpenGraphics(w, h, true));
    EXPECT_EQ(plat::GraphicsWidth(), w);
    plat::SetVirtualResolution(static_cast<float>(w), static_cast<float>(h));
    plat::SetClsColor(0, 90, 0);
    plat::Cls();
    EXPECT_EQ(Pixel(w - 1, h - 1), PackARGB(255, 0, 90, 0));
    ASSERT_TRUE(plat::OpenGraphics(320, 240, false));
    plat::SetVirtualResolution(320, 240);
    plat::Cls();
    EXPECT_EQ(Pixel(319, 239), PackARGB(255, 0, 90, 0));
}

TEST_F(GLGraphics, LinesAndBatches) {
    plat::DrawLine(10, 100, 100, 100);
    EXPECT_EQ(Pixel(50, 100), kWhite);
    EXPECT_EQ(Pixel(50, 102), kBlack);
    plat::SetLineWidth(5);
    plat::DrawLine(10, 150, 100, 150);
    EXPECT_EQ(Pixel(50, 152), kWhite);
    plat::SetLineWidth(1);

    // Batches draw untextured even right after an image.
    plat::SetAutoMidHandle(false);
    plat::ImagePtr dark = plat::LoadImage(plat::CreatePixmap(4, 4, kBlack));
    plat::DrawImage(*dark, 0, 0);
    plat::SetOrigin(200, 0);
    plat::BeginBatch(plat::BatchKind::Quads);
    plat::BatchVertex(0, 0, 255, 0, 0, 1);
    plat::BatchVertex(40, 0, 255, 0, 0, 1);
    plat::BatchVertex(40, 40, 255, 0, 0, 1);
    plat::BatchVertex(0, 40, 255, 0, 0, 1);
    plat::EndBatch();
    plat::BeginBatch(plat::BatchKind::Lines);
    plat::BatchVertex(0, 60, 0, 400, 0, 5);  // clamped to full green
    plat::BatchVertex(40, 60, 0, 400, 0, 5);
    plat::EndBatch();
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(220, 20), PackARGB(255, 255, 0, 0));
    EXPECT_EQ(grab->ReadPixel(190, 20), kBlack);
    EXPECT_EQ(grab->ReadPixel(220, 60), PackARGB(255, 0, 255, 0));
}

TEST_F(GLGraphics, NotifyWritesToStderrWithoutABox) {
    testing::internal::CaptureStderr();
    plat::Notify("Could not open the sound device.", true);
    bool answer = plat::Confirm("Keep this mode?");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zarnok: Could not open the sound device.\nZarnok: Keep this mode?\n");
    EXPECT_FALSE(answer);
}

int g_rawEvents = 0;
void CountRawEvent(const void*) { ++g_rawEvents; }

TEST_F(GLGraphics, WindowEventsReachTheRawSinkAndSigintTerminates) {
    g_rawEvents = 0;
    plat::SetRawEventSink(CountRawEvent);
    ASSERT_TRUE(plat::OpenGraphics(330, 250, false));
    for (int i = 0; i < 50 && g_rawEvents == 0; ++i) {
        plat::PumpEvents();
        usleep(10000);
    }
    plat::SetRawEventSink(nullptr);
    EXPECT_GT(g_rawEvents, 0);

    // A terminal's Ctrl+C is a close request, not a kill.
    struct sigaction current {};
    sigaction(SIGINT, nullptr, &current);
    if (current.sa_handler == SIG_IGN) GTEST_SKIP() << "SIGINT is ignored in this process";
    ASSERT_NE(current.sa_handler, SIG_DFL) << "SDL did not take over SIGINT";
    raise(SIGINT);
    bool terminated = false;
    for (int i = 0; i < 50 && !terminated; ++i) {
        for (plat::AppEvent e = plat::PollAppEvent(); e != plat::AppEvent::None; e = plat::PollAppEvent())
            terminated |= e == plat::AppEvent::Terminate;
        if (!terminated) usleep(10000);
    }
    EXPECT_TRUE(terminated);
}

}  // namespace
