// Images trimmed to their visible part: which part each frame keeps, which
// draws use it, and that the quad keeps the whole image's mapping of texture
// to screen.
#include <gtest/gtest.h>

#include <array>

#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::PackARGB;

class ImageTrim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(640, 480));
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetTransform(0, 1, 1);
        plat::ClearDrawRecords();
    }
    void TearDown() override { plat::ShutdownGraphics(); }

    // A 16 x 12 frame, clear but for a block of visible pixels.
    static plat::PixmapPtr Block(int x0, int y0, int x1, int y1) {
        plat::PixmapPtr pm = plat::CreatePixmap(16, 12, 0);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) pm->WritePixel(x, y, PackARGB(x == x0 ? 1 : 200, 255, 255, 255));
        return pm;
    }
};

TEST_F(ImageTrim, EachFrameKeepsWhatItsFilterCanReach) {
    struct Case {
        const char* what;
        int flags;
        int x0, y0, x1, y1;  // visible pixels; x1 < 0 for none
        std::array<float, 4> part;
    };
    const Case cases[] = {
        {"filtered: half a pixel beyond the visible centres", plat::IMG_FILTERED, 3, 5, 9, 8, {2.5f, 4.5f, 10.5f, 9.5f}},
        {"filtered, touching the edges: clamped", plat::IMG_FILTERED, 0, 0, 15, 11, {0, 0, 16, 12}},
        {"nothing visible", plat::IMG_FILTERED, 0, 0, -1, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ImagePtr image = plat::LoadImage(Block(c.x0, c.y0, c.x1, c.y1), c.flags);
        plat::TrimImageToContent(*image);
        ASSERT_EQ(image->content.size(), 1u);
        EXPECT_EQ(image->content[0], c.part);
    }
    // Nearest-sampled and mipmapped images are left whole.
    for (int flags : {static_cast<int>(plat::IMG_MASKED), plat::IMG_FILTERED | plat::IMG_MIPMAPPED}) {
        plat::ImagePtr image = plat::LoadImage(Block(3, 5, 9, 8), flags);
        plat::TrimImageToContent(*image);
        EXPECT_FALSE(image->trimmed) << flags;
        EXPECT_TRUE(image->content.empty()) << flags;
    }
}

TEST_F(ImageTrim, TheQuadShrinksOnTheSameMapping) {
    plat::ImagePtr image = plat::LoadImage(Block(3, 5, 9, 8), plat::IMG_FILTERED);  // handle at (8, 6)
    plat::TrimImageToContent(*image);
    plat::SetTransform(90, 2, 1);
    plat::DrawImage(*image, 100, 50);
    const auto& calls = plat::gfx::RecordedDrawCalls();
    ASSERT_FALSE(calls.empty());
    const auto& v = calls.back().vertices;
    ASSERT_EQ(v.size(), 4u);
    // Each corner lies where the whole quad puts that texture point: local
    // (u * 16 - 8) * 2 across, (v * 12 - 6) down, turned by 90 degrees.
    for (const plat::gfx::Vertex& p : v) {
        const float lx = (p.u * 16 - 8) * 2, ly = p.v * 12 - 6;
        EXPECT_NEAR(p.x, 100 - ly, 1e-3f);
        EXPECT_NEAR(p.y, 50 + lx, 1e-3f);
    }
    EXPECT_FLOAT_EQ(v[0].u, 2.5f / 16);
    EXPECT_FLOAT_EQ(v[0].v, 4.5f / 12);
    EXPECT_FLOAT_EQ(v[2].u, 10.5f / 16);
    EXPECT_FLOAT_EQ(v[2].v, 9.5f / 12);
    // The record still tells the whole image.
    EXPECT_FLOAT_EQ(plat::DrawRecords().back().w, 16);
    EXPECT_FLOAT_EQ(plat::DrawRecords().back().h, 12);
}

// Only additive draws are trimmed: there a clear sample adds nothing, and
// a rounding step stays a step.
TEST_F(ImageTrim, OnlyAdditiveDrawsAreTrimmed) {
    plat::ImagePtr image = plat::LoadImage(Block(3, 5, 9, 8), plat::IMG_FILTERED);
    plat::TrimImageToContent(*image);
    struct Case {
        int blend;
        bool trimmed;
    };
    for (const Case& c : {Case{plat::BLEND_LIGHT, true}, Case{plat::BLEND_ALPHA, false}, Case{plat::BLEND_MASK, false},
                          Case{plat::BLEND_SOLID, false}, Case{plat::BLEND_SHADE, false}}) {
        plat::ClearDrawRecords();
        plat::SetBlend(c.blend);
        plat::DrawImage(*image, 0, 0);
        const auto& v = plat::gfx::RecordedDrawCalls().back().vertices;
        EXPECT_EQ(v[0].u == 0.0f, !c.trimmed) << c.blend;
    }
}

TEST_F(ImageTrim, RewrittenFramesAreMeasuredAgain) {
    plat::ImagePtr image = plat::LoadImage(Block(3, 5, 9, 8), plat::IMG_FILTERED);
    plat::TrimImageToContent(*image);
    plat::PixmapPtr pm = plat::LockImage(*image);
    pm->WritePixel(14, 1, PackARGB(255, 1, 2, 3));
    plat::UnlockImage(*image);
    EXPECT_EQ(image->content[0], (std::array<float, 4>{2.5f, 0.5f, 15.5f, 9.5f}));
}

}  // namespace
