// A kept layer on a real X display: a layer drawn over a kept picture whose
// frames come back from a picture while it draws the same, must show on the
// window exactly what drawing it afresh would, frame after frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/graphics.h"
#include "platform/kept_layer.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// What the layer draws: a tinted sprite, a rectangle and a raw line batch,
// as a HUD and an overlay would.
struct Look {
    int r = 255, g = 200, b = 60;
    float alpha = 0.7f;
    float x = 100, y = 80;
    int blend = plat::BLEND_ALPHA;
    int frame = 0;
    float lineY = 150;
    float lineAlpha = 0.7f;  // the raw batch's own, apart from the draws'
    bool clears = false;     // a clear of a part of the window first
    int viewW = kWidth;
    uint32_t patch = plat::PackARGB(255, 0, 255, 255);  // a pixel block of the sprite's pixels
};

class KeptLayerGL : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!testsupport::HaveDisplay()) return;
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        ready_ = plat::InitGraphics(plat::Backend::GL) && plat::OpenGraphics(kWidth, kHeight, false);
    }
    static void TearDownTestSuite() {
        sprite_.reset();
        if (ready_) plat::ShutdownGraphics();
        ready_ = false;
    }

    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)";
        ASSERT_TRUE(ready_) << "the GL backend did not start on DISPLAY=" << std::getenv("DISPLAY");
        plat::SetVirtualResolution(kWidth, kHeight);
        plat::SetViewport(0, 0, kWidth, kHeight);
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
        if (!sprite_) {
            // Two frames that differ, with a soft edge.
            plat::PixmapPtr strip = plat::CreatePixmap(32, 16, 0);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 32; ++x) {
                    const int a = (x % 16) * 16;
                    strip->WritePixel(x, y, plat::PackARGB(a, x < 16 ? 250 : 40, 120 + y * 8, x < 16 ? 30 : 220));
                }
            sprite_ = plat::LoadAnimImage(strip, 16, 16, 0, 2, plat::IMG_FILTERED);
        }
        ASSERT_TRUE(sprite_);
        base_ = DrawBase();
        ASSERT_TRUE(base_);
    }

    // The picture the layer goes over: a clear and a few blended shapes.
    static plat::ImagePtr DrawBase() {
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetClsColor(20, 40, 90);
        plat::Cls();
        plat::SetBlend(plat::BLEND_ALPHA);
        for (int i = 0; i < 12; ++i) {
            plat::SetColor(40 + 17 * i, 255 - 19 * i, 90);
            plat::SetAlpha(0.25f + 0.05f * static_cast<float>(i));
            plat::DrawRect(static_cast<float>(23 * i), static_cast<float>(17 * i), 60, 40);
        }
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1);
        plat::ImagePtr kept = plat::KeepFrame();
        plat::Flip(0);
        return kept;
    }

    static void DrawLayer(const Look& look) {
        // The same image and frame, rewritten where the look says so.
        plat::PixmapPtr pixels = plat::LockImage(*sprite_, 0);
        const bool rewrite = pixels->ReadPixel(6, 6) != look.patch;
        if (rewrite)
            for (int y = 4; y < 9; ++y)
                for (int x = 4; x < 9; ++x) pixels->WritePixel(x, y, look.patch);
        if (rewrite) plat::UnlockImage(*sprite_, 0);
        if (look.clears) {
            plat::SetViewport(40, 30, 120, 90);
            plat::SetClsColor(10, 120, 60);
            plat::Cls();
        }
        plat::SetViewport(0, 0, look.viewW, kHeight);
        plat::SetBlend(look.blend);
        plat::SetColor(look.r, look.g, look.b);
        plat::SetAlpha(look.alpha);
        plat::SetTransform(0, 3, 3);
        plat::DrawImage(*sprite_, look.x, look.y, look.frame);
        plat::SetTransform(0, 1, 1);
        plat::DrawRect(look.x + 60, look.y, 40, 30);
        plat::BeginBatch(plat::BatchKind::Lines);
        plat::BatchVertex(10, look.lineY, 255, 255, 255, look.lineAlpha);
        plat::BatchVertex(300, look.lineY, 255, 255, 255, look.lineAlpha);
        plat::EndBatch();
        plat::SetViewport(0, 0, kWidth, kHeight);
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1);
    }

    // The frame drawn the plain way: the base put back, the layer over it.
    plat::PixmapPtr Direct(const Look& look) {
        plat::ShowKeptFrame(*base_);
        DrawLayer(look);
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        plat::Flip(0);
        return grab;
    }

    // A frame through the kept layer, over a back buffer painted red as a
    // swap may leave it.
    plat::PixmapPtr Layered(plat::KeptLayer& layer, const Look& look) {
        plat::SetClsColor(200, 0, 0);
        plat::Cls();
        layer.Begin(base_);
        DrawLayer(look);
        layer.End();
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        plat::Flip(0);
        return grab;
    }

    static int Differing(const plat::PixmapPtr& a, const plat::PixmapPtr& b) {
        if (!a || !b || a->pixels.size() != b->pixels.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a->pixels.size(); ++i) n += a->pixels[i] != b->pixels[i];
        return n;
    }

    static bool ready_;
    static plat::ImagePtr sprite_;
    plat::ImagePtr base_;
};

bool KeptLayerGL::ready_ = false;
plat::ImagePtr KeptLayerGL::sprite_;

// Whatever the layer changes, the frame it changes in shows the change, and
// so do the frames after, once the new look is kept in its turn.
TEST_F(KeptLayerGL, AChangedLayerIsShownAsDrawnNotAsKept) {
    struct Change {
        const char* what;
        std::function<void(Look&)> apply;
    };
    const Change changes[] = {
        {"colour", [](Look& l) { l.g = 90; }},
        {"alpha", [](Look& l) { l.alpha = 0.4f; }},
        {"place", [](Look& l) { l.x += 1; }},
        {"blend", [](Look& l) { l.blend = plat::BLEND_LIGHT; }},
        {"image frame", [](Look& l) { l.frame = 1; }},
        {"raw batch", [](Look& l) { l.lineY = 170; }},
        {"raw batch alpha", [](Look& l) { l.lineAlpha = 0.4f; }},
        {"a clear", [](Look& l) { l.clears = true; }},
        {"viewport", [](Look& l) { l.viewW = 200; }},
        {"rewritten image", [](Look& l) { l.patch = plat::PackARGB(255, 255, 0, 40); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Look before;
        Look after = before;
        change.apply(after);
        const plat::PixmapPtr wantBefore = Direct(before), wantAfter = Direct(after);
        ASSERT_GT(Differing(wantBefore, wantAfter), 0) << "the change should show at all";

        plat::KeptLayer layer;
        // Drawn, drawn again and kept, then shown from the picture.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Differing(Layered(layer, before), wantBefore), 0) << "frame " << i;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Differing(Layered(layer, after), wantAfter), 0) << "frame " << i;
        EXPECT_EQ(Differing(Layered(layer, before), wantBefore), 0) << "and back";
    }
}

// A frame left on the window (the same as the one shown before) comes back
// on the back buffer when asked; a changed frame is never left.
TEST_F(KeptLayerGL, OnlyAnUnchangedFrameIsLeftAndItCanBePutBack) {
    Look look;
    const plat::PixmapPtr want = Direct(look);
    plat::KeptLayer layer;
    std::vector<bool> left;
    auto frame = [&](const Look& l) {
        layer.Begin(base_);
        DrawLayer(l);
        left.push_back(layer.End(true));
    };
    for (int i = 0; i < 4; ++i) {
        frame(look);
        if (!left.back()) plat::Flip(0);
    }
    EXPECT_EQ(left, (std::vector<bool>{false, false, true, true}));
    plat::SetClsColor(200, 0, 0);
    plat::Cls();
    layer.PutBack();
    EXPECT_EQ(Differing(plat::GrabBackBuffer(), want), 0);
    plat::Flip(0);

    Look moved = look;
    moved.y += 2;
    frame(moved);
    EXPECT_FALSE(left.back()) << "a frame that differs is drawn";
    EXPECT_EQ(Differing(plat::GrabBackBuffer(), Direct(moved)), 0);
}

// Something that reads the window in the middle of the layer sees the base
// and the layer so far, and the frame ends as drawn.
TEST_F(KeptLayerGL, AGrabInTheLayerSeesItDrawnSoFar) {
    Look look;
    plat::ShowKeptFrame(*base_);
    plat::SetColor(0, 255, 0);
    plat::DrawRect(5, 5, 30, 30);
    plat::SetColor(255, 255, 255);
    const plat::PixmapPtr wantSoFar = plat::GrabBackBuffer();
    DrawLayer(look);
    const plat::PixmapPtr wantEnd = plat::GrabBackBuffer();
    plat::Flip(0);

    plat::KeptLayer layer;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        plat::SetClsColor(200, 0, 0);
        plat::Cls();
        layer.Begin(base_);
        plat::SetColor(0, 255, 0);
        plat::DrawRect(5, 5, 30, 30);
        plat::SetColor(255, 255, 255);
        EXPECT_EQ(Differing(plat::GrabBackBuffer(), wantSoFar), 0);
        DrawLayer(look);
        layer.End();
        EXPECT_EQ(Differing(plat::GrabBackBuffer(), wantEnd), 0);
        plat::Flip(0);
    }
}

}  // namespace
