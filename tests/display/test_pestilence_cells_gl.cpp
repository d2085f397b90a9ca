// The lit Pestilence cells on a real X display: drawn from their sheet they
// give, pixel for pixel, the picture of each cell's own body image and then
// its glow image, on the window, on a window showing a larger virtual
// screen, and inside a small render target as the glow texture is drawn;
// also when the frame is handed to the driver in parts of a quad or two
// (ZARNOK_GL_FRAME_PART, as Mesa's software rasteriser has it in larger
// parts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "world/pestilence.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 384;

// The vertices of a frame part: "" for the driver's own choice.
class PestilenceCellsGL : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string unavailable = testsupport::DisplayTestUnavailable();
        if (!unavailable.empty()) GTEST_SKIP() << unavailable;
        if (*GetParam()) setenv("ZARNOK_GL_FRAME_PART", GetParam(), 1);
        const bool opened = testsupport::OpenGLTestWindow(kWidth, kHeight);
        unsetenv("ZARNOK_GL_FRAME_PART");
        ASSERT_TRUE(opened);
        opened_ = true;
        Delta = 1.0;
        ColorMode = 0;
        plat::SeedRnd(4242);
        TPestilence::Generate(kWidth, kHeight, 35);
        TPestilence::Reset();
        // A dense stain lit a few squares a tick, so that neighbours differ
        // in alpha and in sprite, and every glow falls over its neighbours.
        for (int t = 0; t < 60; ++t) {
            for (int i = 0; i < 12; ++i) {
                const int n = t * 12 + i;
                TPestilence::Spawn(16 + (n * 37) % (kWidth - 32), 16 + (n * 23) % (kHeight - 32));
            }
            TPestilence::UpdateAll();
        }
    }
    void TearDown() override {
        if (!opened_) return;
        TPestilence::ReGenerate(0, -1);
        plat::ShutdownGraphics();
    }

    // Each lit cell as it was always drawn (the sheet set aside): its
    // alpha, its body image, then its glow image.
    static void DrawEachImage() {
        plat::ImagePtr sheet = std::move(TPestilence::Sheet);
        TPestilence::DrawAll();
        TPestilence::Sheet = std::move(sheet);
    }

    // The cells over a coloured floor, on the window or through a 256 x 256
    // target shown on it; what the window then holds.
    static plat::PixmapPtr Picture(void (*draw)(), float virtualW, float virtualH, plat::Image* target) {
        plat::SetVirtualResolution(virtualW, virtualH);
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetColor(255, 255, 255);
        plat::SetClsColor(40, 70, 100);
        if (target) {
            EXPECT_TRUE(plat::BeginRenderToImage(*target));
        }
        plat::Cls();
        draw();
        if (!target) return plat::GrabBackBuffer();
        plat::EndRenderToImage();
        plat::SetVirtualResolution(kWidth, kHeight);
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetTransform(0, 1, 1);
        plat::DrawImageRect(*target, 128, 128, 256, 256);
        plat::SetBlend(plat::BLEND_ALPHA);
        return plat::GrabBackBuffer(0, 0, 256, 256);
    }

private:
    bool opened_ = false;
};

TEST_P(PestilenceCellsGL, TheSheetDrawsThePictureOfEachCellsOwnImages) {
    ASSERT_TRUE(TPestilence::Sheet) << "the sheet was not made";
    size_t lit = 0;
    TPestilence::List.ForEachObject([&lit](TPestilence& c) { lit += c.SpriteNumber != 0; });
    ASSERT_GT(lit, 400u);
    plat::ImagePtr target = plat::CreateImage(256, 256, 1, plat::IMG_FILTERED);
    ASSERT_TRUE(target && plat::MakeRenderTarget(*target));
    struct Case {
        const char* what;
        float virtualW, virtualH;
        plat::Image* target;
    };
    const Case cases[] = {
        {"the window", kWidth, kHeight, nullptr},
        {"a larger virtual screen", kWidth * 1.25f, kHeight * 1.25f, nullptr},
        {"a small render target", kWidth, kHeight, target.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::PixmapPtr before = Picture(&DrawEachImage, c.virtualW, c.virtualH, c.target);
        plat::PixmapPtr now = Picture(&TPestilence::DrawAll, c.virtualW, c.virtualH, c.target);
        plat::Flip(0);
        ASSERT_TRUE(before && now);
        ASSERT_EQ(before->pixels.size(), now->pixels.size());
        int differing = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < before->pixels.size(); ++i) {
            if (before->pixels[i] == now->pixels[i]) continue;
            if (differing++ == 0) {
                firstX = static_cast<int>(i % before->width);
                firstY = static_cast<int>(i / before->width);
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
        // The stain is busy enough to show a fault: many shades of its greys
        // and glows over the floor.
        std::vector<uint32_t> colours(before->pixels);
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 500);
    }
    plat::ReleaseRenderTargets();
}

INSTANTIATE_TEST_SUITE_P(FrameParts, PestilenceCellsGL, ::testing::Values("", "4", "6"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return *info.param ? std::string("PartsOf") + info.param + "Vertices"
                                                : std::string("DriversOwnParts");
                         });

}  // namespace
