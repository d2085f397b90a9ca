// The glow back-buffer on a real X display: a frame rendered into a
// 256 x 256 target and stretched over the screen, on both paths, and the
// target surviving display re-opens without piling up framebuffers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics.h"
#include "shell/display.h"
#include "shell/render.h"
#include "tests/support/test_paths.h"

namespace {

using plat::PackARGB;

struct Path {
    int32_t useGL;
    const char* name;
};
const Path kPaths[] = {{1, "render target"}, {0, "back buffer copy"}};

class RenderGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!testsupport::HaveDisplay()) return;
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        ready_ = plat::InitGraphics(plat::Backend::GL) && plat::OpenGraphics(640, 480, false);
    }
    static void TearDownTestSuite() {
        BackbufferImage.reset();
        if (ready_) {
            tRender::Init();
            plat::ShutdownGraphics();
        }
        ready_ = false;
    }

    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)";
        ASSERT_TRUE(ready_) << "the GL backend did not start on DISPLAY=" << std::getenv("DISPLAY");
        savedUseGL_ = UseGL;
        Open(640, 480);
    }
    void TearDown() override { UseGL = savedUseGL_; }

    // The display at that size showing the game's 1280 x 768 virtual screen.
    static void Open(int w, int h) {
        ASSERT_TRUE(plat::OpenGraphics(w, h, false));
        plat::SetVirtualResolution(1280, 768);
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
        plat::SetHandle(0, 0);
        plat::SetAlpha(1);
        plat::SetColor(255, 255, 255);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
    }

    static plat::ImagePtr StartPath(const Path& path) {
        UseGL = path.useGL;
        tRender::Init();
        return tRender::Create(256, 256, 2);
    }

    // The glow pass: red left half with a yellow picture in its lower-left
    // quarter, green top-right, blue bottom-right, and a white band along
    // the bottom 64 rows of the virtual screen.
    static void DrawScene(const plat::ImagePtr& yellow) {
        plat::SetTransform(0, 1, 1);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetColor(255, 0, 0);
        plat::DrawRect(0, 0, 640, 768);
        plat::SetColor(0, 255, 0);
        plat::DrawRect(640, 0, 640, 384);
        plat::SetColor(0, 0, 255);
        plat::DrawRect(640, 384, 640, 384);
        plat::SetColor(255, 255, 255);
        plat::DrawImageRect(*yellow, 0, 384, 320, 320);
        plat::DrawRect(0, 704, 1280, 64);
    }

    // One frame of the glow path, the texture stretched over the whole screen.
    static void RenderFrame(const plat::ImagePtr& target, const plat::ImagePtr& yellow) {
        plat::Cls();
        tRender::TextureRender_Begin(target, true);
        DrawScene(yellow);
        tRender::TextureRender_End();
        tRender::BackBufferRender_Begin();
        tRender::Cls(0xFF000000u);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetColor(255, 255, 255);
        plat::SetTransform(0, 1, 1);
        plat::SetImageHandle(*target, 0, 0);
        plat::DrawImageRect(*target, 0, 0, 1280, 768);
        tRender::BackBufferRender_End();
    }

    static plat::ImagePtr YellowPicture() {
        plat::ImagePtr image = plat::LoadImage(plat::CreatePixmap(4, 4, PackARGB(255, 255, 255, 0)), plat::IMG_MASKED);
        plat::SetImageHandle(*image, 0, 0);
        return image;
    }

    // The colour at a virtual-screen point of a fresh grab.
    static void ExpectAt(float vx, float vy, int r, int g, int b, const char* what) {
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        ASSERT_TRUE(grab);
        const int x = static_cast<int>(vx * grab->width / 1280), y = static_cast<int>(vy * grab->height / 768);
        const uint32_t p = grab->ReadPixel(x, y);
        EXPECT_NEAR(plat::PixelR(p), r, 3) << what << " at " << x << ", " << y;
        EXPECT_NEAR(plat::PixelG(p), g, 3) << what << " at " << x << ", " << y;
        EXPECT_NEAR(plat::PixelB(p), b, 3) << what << " at " << x << ", " << y;
    }

    static void ExpectScene(const char* path) {
        SCOPED_TRACE(path);
        ExpectAt(320, 150, 255, 0, 0, "red, top left");
        ExpectAt(960, 150, 0, 255, 0, "green, top right");
        ExpectAt(960, 560, 0, 0, 255, "blue, bottom right");
        ExpectAt(160, 540, 255, 255, 0, "yellow picture");
        ExpectAt(480, 540, 255, 0, 0, "red beside the picture");
    }

    static bool ready_;
    int32_t savedUseGL_ = 1;
};

bool RenderGL::ready_ = false;

TEST_F(RenderGL, FrameRenderedIntoTheTargetShowsStretchedAndUpright) {
    plat::ImagePtr yellow = YellowPicture();
    for (const Path& path : kPaths) {
        plat::ImagePtr target = StartPath(path);
        ASSERT_TRUE(target);
        EXPECT_EQ(plat::RenderTargetCount(), path.useGL ? 1 : 0) << path.name;
        RenderFrame(target, yellow);
        ExpectScene(path.name);
        ExpectAt(640, 750, 255, 255, 255, "white band at the bottom");
        EXPECT_FALSE(plat::RenderingToImage());
    }
}

// The render target does not see the back buffer: what the screen showed
// before the pass stays out of the texture, and the screen keeps it. Its
// alpha stays opaque under blended draws, as a back buffer's would, so the
// additive composite adds exactly what was drawn.
TEST_F(RenderGL, RenderTargetIsSeparateFromTheScreen) {
    plat::ImagePtr target = StartPath(kPaths[0]);
    ASSERT_TRUE(plat::RenderTargetsAvailable());
    plat::SetClsColor(0, 0, 80);
    plat::Cls();
    tRender::TextureRender_Begin(target, true);
    tRender::Cls(0xFF000000u);
    plat::SetTransform(0, 1, 1);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(0.5f);
    plat::SetColor(0, 255, 0);
    plat::DrawRect(0, 0, 1280, 768);
    tRender::TextureRender_End();
    ExpectAt(640, 384, 0, 0, 80, "the screen as it was");
    tRender::BackBufferRender_Begin();
    tRender::Cls(0xFF000000u);
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetAlpha(1);
    plat::SetColor(255, 255, 255);
    plat::SetImageHandle(*target, 0, 0);
    plat::DrawImageRect(*target, 0, 0, 1280, 768);
    ExpectAt(640, 384, 0, 128, 0, "half green, added at full strength");
}

// The shell re-opens the display and runs Init and Create again after every
// mode change: each time the frame still renders, and one framebuffer is
// all there is. A display shorter than the target still gets its bottom.
TEST_F(RenderGL, DisplayReopenKeepsWorkingWithoutLeaks) {
    plat::ImagePtr yellow = YellowPicture();
    const int sizes[][2] = {{800, 600}, {320, 200}, {1024, 768}, {640, 480}, {400, 300}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
            Open(s[0], s[1]);
            BackbufferImage = StartPath(kPaths[0]);
            ASSERT_TRUE(BackbufferImage);
            EXPECT_EQ(plat::RenderTargetCount(), 1);
            RenderFrame(BackbufferImage, yellow);
            ExpectScene("render target");
            ExpectAt(640, 750, 255, 255, 255, "white band at the bottom");
        }
    }
    BackbufferImage.reset();
    tRender::Init();
    EXPECT_EQ(plat::RenderTargetCount(), 0);
}

}  // namespace
