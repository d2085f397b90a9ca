// The glow back-buffer on the headless backend, on both paths: the calling
// order of a frame, where Cls lands, the screen's view coming back after a
// texture pass, the render target's lifetime across mode changes, and the
// power-of-two and error-name tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/display.h"
#include "shell/render.h"

namespace {

using plat::DrawRecord;
using plat::PackARGB;

// Which path a case runs on, by the driver setting.
struct Path {
    int32_t useGL;
    const char* name;
};
const Path kPaths[] = {{1, "render target"}, {0, "back buffer copy"}};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
        savedUseGL_ = UseGL;
        Open(1024, 600);
    }
    void TearDown() override {
        BackbufferImage.reset();
        tRender::Init();
        UseGL = savedUseGL_;
        plat::ShutdownGraphics();
    }

    // A display of that size showing the 1280 x 768 virtual screen, cleared to (9, 9, 9).
    static void Open(int w, int h) {
        ASSERT_TRUE(plat::OpenGraphics(w, h, false));
        plat::SetVirtualResolution(1280, 768);
        plat::SetScale(1, 1);
        plat::SetClsColor(9, 9, 9);
        plat::Cls();
    }

    // Init and a fresh 256 x 256 target on the path.
    static plat::ImagePtr Start(const Path& path, int size = 256) {
        UseGL = path.useGL;
        tRender::Init();
        return tRender::Create(size, size, 2);
    }

    static std::vector<uint32_t> Pixels(const plat::ImagePtr& image) { return plat::LockImage(*image)->pixels; }
    static bool AllAre(const std::vector<uint32_t>& pixels, uint32_t colour) {
        for (uint32_t p : pixels)
            if (p != colour) return false;
        return true;
    }
    static plat::PixmapPtr Screen() { return plat::GrabBackBuffer(); }

    // The recorded operations without the uploads.
    static std::vector<DrawRecord> Draws() {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op != DrawRecord::Prepare) out.push_back(r);
        return out;
    }

    int32_t savedUseGL_ = 1;
};

TEST(RenderTables, NextPowSize) {
    const int cases[][2] = {{768, 1024}, {256, 256}, {0, 1},       {1, 1},        {-5, 1},
                            {2, 2},      {3, 4},     {513, 1024}, {1025, 2048}, {1 << 30, 1 << 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(tRender::NextPowSize(c[0]), c[1]) << c[0];
        EXPECT_EQ(TexturePow2Size(c[0]), c[1]) << c[0];
    }
}

TEST(RenderTables, DirectDrawErrorNames) {
    const struct {
        uint32_t code;
        const char* name;
    } cases[] = {
        {0x88760250u, "DDERR_INVALIDSURFACETYPE"}, {0x80070057u, "DDERR_INVALIDPARAMS"},
        {0x88760082u, "DDERR_INVALIDOBJECT"},      {0x887600FFu, "DDERR_NOTFOUND"},
        {0x887601C2u, "DDERR_SURFACELOST"},        {0u, ""},
        {0x88760251u, ""},                         {0xFFFFFFFFu, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DirectDrawErrorName(c.code), c.name) << std::hex << c.code;
}

TEST_F(RenderTest, InitChoosesThePathAndCreateMakesTheTarget) {
    plat::ImagePtr gl = Start(kPaths[0]);
    EXPECT_EQ(tRender::UseD3D, 0);
    ASSERT_TRUE(gl);
    EXPECT_EQ(gl->width, 256);
    EXPECT_EQ(gl->height, 256);
    EXPECT_EQ(gl->flags, plat::IMG_FILTERED);
    EXPECT_EQ(gl->FrameCount(), 1);
    EXPECT_EQ(plat::RenderTargetCount(), 1);

    plat::ImagePtr portable = Start(kPaths[1]);
    EXPECT_EQ(tRender::UseD3D, 1);
    ASSERT_TRUE(portable);
    EXPECT_EQ(portable->width, 256);
    EXPECT_EQ(plat::RenderTargetCount(), 0) << "the portable path needs no render target";

    RenderError.clear();
    EXPECT_EQ(tRender::Create(0, 256, 2), nullptr);
    EXPECT_EQ(tRender::Create(256, -1, 2), nullptr);
    EXPECT_EQ(RenderError, "DDERR_INVALIDPARAMS");
}

// What the shell does after every mode change: the old target goes before
// the new one is made, so there is never more than one.
TEST_F(RenderTest, ModeChangesReplaceTheTargetWithoutLeaks) {
    const int sizes[][3] = {{800, 600, 512}, {1280, 720, 256}, {640, 480, 256}, {1366, 768, 1024}};
    for (const auto& s : sizes) {
        std::weak_ptr<plat::Image> old = BackbufferImage;
        Open(s[0], s[1]);
        UseGL = 1;
        tRender::Init();
        EXPECT_EQ(plat::RenderTargetCount(), 0) << "Init releases the previous mode's target";
        BackbufferImage = tRender::Create(s[2], s[2], 2);
        ASSERT_TRUE(BackbufferImage);
        EXPECT_EQ(plat::RenderTargetCount(), 1);
        EXPECT_TRUE(old.expired()) << "the old render texture is dropped";
        // and it renders at the new size
        tRender::TextureRender_Begin(BackbufferImage, true);
        tRender::Cls(0xFF204060u);
        tRender::TextureRender_End();
        EXPECT_TRUE(AllAre(Pixels(BackbufferImage), 0xFF204060u)) << s[0] << "x" << s[1];
    }
    // A pass left open by a mode change is abandoned, and the screen's view restored.
    tRender::TextureRender_Begin(BackbufferImage, true);
    tRender::Init();
    EXPECT_FALSE(plat::RenderingToImage());
    EXPECT_EQ(plat::VirtualResolutionWidth(), 1280.0f);
    EXPECT_EQ(plat::RenderTargetCount(), 0);
}

TEST_F(RenderTest, FrameCallingOrder) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        plat::ImagePtr image = Start(path);
        plat::ClearDrawRecords();

        tRender::TextureRender_Begin(image, true);
        plat::DrawRect(10, 10, 100, 100);  // the glow pass
        tRender::TextureRender_End();
        tRender::BackBufferRender_Begin();
        tRender::Cls(0xFF050505u);
        plat::DrawRect(20, 20, 50, 50);  // the sharp pass
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::DrawImageRect(*image, 640, 384, 1280, 768);  // composite
        plat::SetBlend(plat::BLEND_ALPHA);
        tRender::BackBufferRender_End();

        std::vector<DrawRecord::Op> want;
        if (path.useGL) want = {DrawRecord::Target, DrawRecord::Cls, DrawRecord::Rect, DrawRecord::Target};
        else want = {DrawRecord::Rect};
        for (DrawRecord::Op op : {DrawRecord::ImageRect, DrawRecord::Cls, DrawRecord::Rect, DrawRecord::ImageRect})
            want.push_back(op);
        const std::vector<DrawRecord> draws = Draws();
        std::vector<DrawRecord::Op> got;
        for (const DrawRecord& r : draws) got.push_back(r.op);
        ASSERT_EQ(got, want);

        if (path.useGL) {
            EXPECT_EQ(draws[0].image, image.get()) << "into the image";
            EXPECT_EQ(draws[0].w, 256);
            EXPECT_EQ(draws[3].image, nullptr) << "back to the window";
        }
        // The texture is touched once off screen, 1 x 1 at (-2000, -2000).
        const DrawRecord& touch = draws[got.size() - 4];
        EXPECT_EQ(touch.image, image.get());
        EXPECT_FLOAT_EQ(touch.x, -2000);
        EXPECT_FLOAT_EQ(touch.y, -2000);
        EXPECT_FLOAT_EQ(touch.w, 1);
        EXPECT_FLOAT_EQ(touch.h, 1);
        EXPECT_EQ(touch.scaleX, 1);
        // The screen clear covers the whole display in the colour asked for.
        const DrawRecord& cls = draws[got.size() - 3];
        EXPECT_EQ(cls.r, 5);
        EXPECT_EQ(cls.w, 1280);
        EXPECT_EQ(cls.h, 768);
    }
}

TEST_F(RenderTest, ClsFillsTheCurrentTarget) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        Open(1024, 600);
        plat::ImagePtr image = Start(path);

        tRender::TextureRender_Begin(image, true);
        if (path.useGL) {
            EXPECT_TRUE(AllAre(Pixels(image), PackARGB(255, 9, 9, 9))) << "a target starts from the clear colour";
        }
        tRender::Cls(0xFF102030u);
        tRender::TextureRender_End();
        EXPECT_TRUE(AllAre(Pixels(image), 0xFF102030u));
        // The GL path leaves the screen alone; the copy path drew on it.
        EXPECT_TRUE(AllAre(Screen()->pixels, path.useGL ? PackARGB(255, 9, 9, 9) : 0xFF102030u));

        tRender::BackBufferRender_Begin();
        tRender::Cls(0xFF050505u);
        EXPECT_TRUE(AllAre(Screen()->pixels, 0xFF050505u));
        EXPECT_TRUE(AllAre(Pixels(image), 0xFF102030u));
        int r, g, b;
        plat::GetClsColor(r, g, b);
        EXPECT_EQ(r, 9) << "the game's own clear colour is kept";
        tRender::BackBufferRender_End();
    }
}

TEST_F(RenderTest, TextureRenderEndRestoresTheScreen) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        Open(1024, 600);
        plat::ImagePtr image = Start(path);
        plat::SetViewport(0, 0, 1280, 768);
        plat::SetScale(2, 3);

        tRender::TextureRender_Begin(image, true);
        EXPECT_EQ(tRender::TargetImage, image);
        EXPECT_EQ(tRender::SavedWidth, 256);
        EXPECT_EQ(tRender::SavedHeight, 256);
        float sx, sy;
        plat::GetScale(sx, sy);
        EXPECT_FLOAT_EQ(sx, 1280.0f / 256);
        EXPECT_FLOAT_EQ(sy, 768.0f / 256);
        EXPECT_EQ(plat::RenderingToImage(), path.useGL == 1);
        // The virtual screen covers the 256 x 256 pixels either way: the
        // image's own, or the window's top-left corner.
        EXPECT_FLOAT_EQ(plat::VirtualResolutionWidth(), path.useGL ? 1280.0f : 1280.0f * 1024 / 256);
        EXPECT_FLOAT_EQ(plat::VirtualResolutionHeight(), path.useGL ? 768.0f : 768.0f * 600 / 256);
        int x, y, w, h;
        plat::GetViewport(x, y, w, h);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 768);
        tRender::TextureRender_End();

        plat::GetScale(sx, sy);
        EXPECT_EQ(sx, 1.0f);
        EXPECT_EQ(sy, 1.0f);
        EXPECT_FALSE(plat::RenderingToImage());
        EXPECT_EQ(plat::VirtualResolutionWidth(), 1280.0f);
        EXPECT_EQ(plat::VirtualResolutionHeight(), 768.0f);
        plat::GetViewport(x, y, w, h);
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 768);
        // Drawing goes to the window again.
        const std::vector<uint32_t> before = Pixels(image);
        plat::SetClsColor(1, 2, 3);
        plat::Cls();
        EXPECT_TRUE(AllAre(Screen()->pixels, PackARGB(255, 1, 2, 3)));
        EXPECT_EQ(Pixels(image), before);

        // Without the image's size the pass covers the display's pixels.
        tRender::TextureRender_Begin(image, false);
        EXPECT_EQ(tRender::SavedWidth, 1024);
        EXPECT_EQ(tRender::SavedHeight, 600);
        tRender::TextureRender_End();
        EXPECT_EQ(plat::VirtualResolutionWidth(), 1280.0f);
    }
}

// A target taller than the display: the render target gets every row, the
// copy from the back buffer only the rows the display has.
TEST_F(RenderTest, TargetTallerThanTheDisplay) {
    for (const Path& path : kPaths) {
        SCOPED_TRACE(path.name);
        Open(320, 200);
        plat::ImagePtr image = Start(path);
        tRender::TextureRender_Begin(image, true);
        tRender::Cls(0xFFFF0000u);
        tRender::TextureRender_End();
        const std::vector<uint32_t> pixels = Pixels(image);
        EXPECT_EQ(pixels[199 * 256 + 100], 0xFFFF0000u);
        EXPECT_EQ(pixels[255 * 256 + 100], path.useGL ? 0xFFFF0000u : 0u);
    }
}

}  // namespace
