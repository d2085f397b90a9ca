// Images drawn only over their visible part: the explosion cells of
// data.big drawn trimmed give the picture of the whole quads (to
// within one step of a channel, where the rasteriser interpolates texture
// coordinates from other corners) while covering fewer pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/png.h"
#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kW = 640, kH = 384;

class TrimGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!testsupport::HaveDisplay()) return;
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        ready_ = plat::InitGraphics(plat::Backend::GL) && plat::OpenGraphics(kW, kH, false);
        plat::SetArchivePassword(ZARNOK_DATA_BIG, secrets::BuiltInArchivePassword());
    }
    static void TearDownTestSuite() {
        if (ready_) plat::ShutdownGraphics();
        ready_ = false;
    }
    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)";
        ASSERT_TRUE(ready_) << "the GL backend did not start";
        plat::SetVirtualResolution(kW, kH);
    }

    static plat::PixmapPtr Asset(const std::string& entry) {
        auto bytes = plat::ReadAll(std::string("zip::") + ZARNOK_DATA_BIG + "//" + entry);
        return bytes ? plat::DecodePng(*bytes) : nullptr;
    }

    // A busy field of the image's frames, rotated and stretched as sparks
    // and explosions are, in the given blend mode; the grab and the fill.
    static plat::PixmapPtr DrawField(plat::Image& image, int blend, double& fill, uint32_t seed) {
        auto next = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
        };
        plat::SetClsColor(20, 10, 30);
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetTransform(0, 1, 1);
        plat::Cls();
        plat::gfx::Backend* backend = plat::gfx::Active();
        const double before = backend->FillPixels();
        plat::SetBlend(blend);
        for (int i = 0; i < 600; ++i) {
            plat::SetColor(next(256), next(256), next(256));
            plat::SetAlpha(0.2f + next(80) / 100.0f);
            const float stretch = i % 3 == 0 ? 0.3f + next(400) / 10.0f : 0.5f + next(200) / 100.0f;
            plat::SetTransform(static_cast<float>(next(3600)) / 10.0f, stretch, 0.6f + next(150) / 100.0f);
            plat::DrawImage(image, next(kW * 10) / 10.0f, next(kH * 10) / 10.0f, next(image.FrameCount()));
        }
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetTransform(0, 1, 1);
        plat::SetAlpha(1);
        plat::SetColor(255, 255, 255);
        fill = backend->FillPixels() - before;
        return plat::GrabBackBuffer();
    }

    static bool ready_;
};

bool TrimGL::ready_ = false;

TEST_F(TrimGL, TrimmedImagesDrawTheSamePictureWithLessFill) {
    // The glow sheets of the explosions are filtered cuts of these sheets.
    struct Case {
        const char* entry;
        int cellW, cellH, cells;
        int flags;
        int blend;
        double fillBelow;  // trimmed fill at most this share of the whole quads'
    };
    const Case cases[] = {
        {"graphics/exp_c.png", 71, 100, 16, plat::IMG_FILTERED, plat::BLEND_LIGHT, 0.9},
        {"graphics/expb_c.png", 104, 104, 25, plat::IMG_FILTERED, plat::BLEND_LIGHT, 0.9},
        {"graphics/exp_g.png", 71, 100, 16, plat::IMG_FILTERED, plat::BLEND_LIGHT, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        plat::PixmapPtr sheet = Asset(c.entry);
        ASSERT_TRUE(sheet);
        plat::ImagePtr whole = plat::LoadAnimImage(sheet, c.cellW, c.cellH, 0, c.cells, c.flags);
        plat::ImagePtr trimmed = plat::LoadAnimImage(sheet, c.cellW, c.cellH, 0, c.cells, c.flags);
        ASSERT_TRUE(whole && trimmed);
        plat::TrimImageToContent(*trimmed);
        double wholeFill = 0, trimmedFill = 0;
        plat::PixmapPtr a = DrawField(*whole, c.blend, wholeFill, 77);
        plat::PixmapPtr b = DrawField(*trimmed, c.blend, trimmedFill, 77);
        plat::Flip(0);
        ASSERT_TRUE(a && b);
        int differing = 0, largest = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < a->pixels.size(); ++i) {
            if (a->pixels[i] == b->pixels[i]) continue;
            if (differing++ == 0) {
                firstX = static_cast<int>(i % a->width);
                firstY = static_cast<int>(i / a->width);
            }
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((a->pixels[i] >> shift) & 255) -
                                                     static_cast<int>((b->pixels[i] >> shift) & 255)));
        }
        EXPECT_LE(largest, 1) << differing << " pixels differ, first at " << firstX << "," << firstY;
        EXPECT_LE(differing, static_cast<int>(a->pixels.size() / 100)) << "first at " << firstX << "," << firstY;
        // The field is busy enough to show a fault.
        std::vector<uint32_t> colours(a->pixels);
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 2000);
        EXPECT_LT(trimmedFill, wholeFill * c.fillBelow) << trimmedFill << " against " << wholeFill;
    }
}

}  // namespace
