// The graphics layer on the headless backend: drawing state, geometry,
// images and the recorded draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "tests/support/test_paths.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;

// Gives each test its own graphics start and shutdown, with a 640 x 480 screen and an empty record
// list. The checks read two views of a draw: the DrawRecord, which holds the state and drawing
// point, and the DrawCall, which holds the computed vertices.
class HeadlessGraphics : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test runs without a screen. The
    // records are cleared last, because tests that count records must not see what opening the
    // screen left behind.
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(640, 480));
        plat::ClearDrawRecords();
    }
    void TearDown() override { plat::ShutdownGraphics(); }

    // The reference points into the list of records, so it holds only until the next draw or
    // clear. A test that reads many fields of one record copies it first.
    static const DrawRecord& Last() {
        const auto& records = plat::DrawRecords();
        EXPECT_FALSE(records.empty());
        return records.back();
    }
    // As with Last(), the reference ends with the next draw. Anything needed from an earlier call,
    // such as its vertex count, has to be copied out before drawing again.
    static const plat::gfx::DrawCall& LastCall() {
        const auto& calls = plat::gfx::RecordedDrawCalls();
        EXPECT_FALSE(calls.empty());
        return calls.back();
    }
    // The tolerance absorbs float rounding from rotation and scaling, where a corner meant to be
    // at 105 may come out a hair off.
    static void ExpectVertex(const plat::gfx::Vertex& v, float x, float y) {
        EXPECT_NEAR(v.x, x, 1e-3f);
        EXPECT_NEAR(v.y, y, 1e-3f);
    }
};

TEST_F(HeadlessGraphics, DesktopSizeIsSettable) {
    EXPECT_EQ(plat::DesktopWidth(), 1366);
    EXPECT_EQ(plat::DesktopHeight(), 768);
    plat::SetHeadlessDesktopSize(1024, 600);
    EXPECT_EQ(plat::DesktopWidth(), 1024);
    EXPECT_EQ(plat::DesktopHeight(), 600);
    // The size is set for the whole process, so the one checked at the top is put back for
    // whatever runs next, this test repeated included.
    plat::SetHeadlessDesktopSize(1366, 768);
}

TEST_F(HeadlessGraphics, WindowAndVirtualScreen) {
    EXPECT_TRUE(plat::GraphicsOpen());
    EXPECT_EQ(plat::GraphicsWidth(), 640);
    EXPECT_EQ(plat::GraphicsHeight(), 480);
    // Until set, the virtual screen is the window and the viewport all of it.
    EXPECT_EQ(plat::VirtualResolutionWidth(), 640.0f);
    int x, y, w, h;
    plat::GetViewport(x, y, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // This odd viewport is set so that the next call has something to discard: a new virtual
    // resolution resets the viewport to the whole virtual screen, here from 10, 20, 30, 40 to 0,
    // 0, 1280, 768.
    plat::SetViewport(10, 20, 30, 40);
    plat::SetVirtualResolution(1280, 768);
    plat::GetViewport(x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 768);
    EXPECT_FALSE(plat::OpenGraphics(0, 480, false));

    // Closing takes down the window but not the graphics layer, so another window of a different
    // size opens without a new InitGraphics.
    plat::CloseGraphics();
    EXPECT_FALSE(plat::GraphicsOpen());
    EXPECT_TRUE(plat::OpenGraphics(800, 600, true));
    EXPECT_EQ(plat::GraphicsWidth(), 800);
}

TEST_F(HeadlessGraphics, DrawStateIsRecordedWithEachDraw) {
    plat::SetColor(10, 20, 30);
    plat::SetAlpha(0.5f);
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetTransform(30, 2, 3);
    plat::DrawRect(5, 6, 7, 8);
    // A copy, since the draws further down add to the list that Last() points into.
    DrawRecord rec = Last();
    EXPECT_EQ(rec.op, DrawRecord::Rect);
    EXPECT_EQ(rec.r, 10);
    EXPECT_EQ(rec.g, 20);
    EXPECT_EQ(rec.b, 30);
    EXPECT_FLOAT_EQ(rec.alpha, 0.5f);
    EXPECT_EQ(rec.blend, plat::BLEND_LIGHT);
    EXPECT_FLOAT_EQ(rec.rotation, 30);
    EXPECT_FLOAT_EQ(rec.scaleX, 2);
    EXPECT_FLOAT_EQ(rec.scaleY, 3);
    EXPECT_FLOAT_EQ(rec.x, 5);
    EXPECT_FLOAT_EQ(rec.w, 7);

    // State stays until changed; an unknown blend mode is refused.
    plat::SetBlend(99);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_LIGHT);
    plat::SetBlend(plat::BLEND_SHADE);
    plat::DrawOval(0, 0, 4, 4);
    EXPECT_EQ(Last().blend, plat::BLEND_SHADE);
    // Changing the blend leaves the rest of the state alone: the red of 10 and the rotation of 30
    // set at the top still reach the oval.
    EXPECT_EQ(Last().r, 10);
    EXPECT_FLOAT_EQ(Last().rotation, 30);
}

TEST_F(HeadlessGraphics, ColourAndAlphaAreClampedWhenDrawnOnly) {
    struct Case {
        int r, g, b;
        float alpha;
        int wantR, wantG, wantB;
        float wantAlpha;
    } cases[] = {
        {300, -5, 128, 1.7f, 255, 0, 128, 1.0f},
        {0, 255, 256, -0.2f, 0, 255, 255, 0.0f},
        {-1000, 1000, 7, 0.25f, 0, 255, 7, 0.25f},
    };
    for (const Case& c : cases) {
        plat::SetColor(c.r, c.g, c.b);
        plat::SetAlpha(c.alpha);
        plat::DrawRect(0, 0, 1, 1);
        DrawRecord rec = Last();
        EXPECT_EQ(rec.r, c.wantR);
        EXPECT_EQ(rec.g, c.wantG);
        EXPECT_EQ(rec.b, c.wantB);
        EXPECT_FLOAT_EQ(rec.alpha, c.wantAlpha);
        // The draw call carries colours as fractions of 255, taken after clamping: 128 becomes
        // about 0.502, and 300 becomes 1.0 rather than 1.18.
        const auto& call = LastCall();
        EXPECT_FLOAT_EQ(call.r, c.wantR / 255.0f);
        EXPECT_FLOAT_EQ(call.a, c.wantAlpha);
        // The stored state keeps what was set (fades count past 1).
        int r, g, b;
        plat::GetColor(r, g, b);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(b, c.b);
        EXPECT_FLOAT_EQ(plat::GetAlpha(), c.alpha);
    }
    // The clear colour is state of its own, apart from the drawing colour, but it is clamped in
    // the same way when Cls records it: 400, -3, 9 becomes 255, 0, 9.
    plat::SetClsColor(400, -3, 9);
    plat::Cls();
    EXPECT_EQ(Last().op, DrawRecord::Cls);
    EXPECT_EQ(Last().r, 255);
    EXPECT_EQ(Last().g, 0);
    EXPECT_EQ(Last().b, 9);
}

TEST_F(HeadlessGraphics, LineWidthZeroOrLessKeepsTheWidth) {
    EXPECT_FLOAT_EQ(plat::GetLineWidth(), 1);
    plat::SetLineWidth(3);
    plat::SetLineWidth(0);
    EXPECT_FLOAT_EQ(plat::GetLineWidth(), 3);
    plat::SetLineWidth(-2);
    EXPECT_FLOAT_EQ(plat::GetLineWidth(), 3);
    plat::DrawLine(0, 0, 10, 0);
    EXPECT_FLOAT_EQ(LastCall().lineWidth, 3);
    // A fraction below 1 is a valid width; the refusal starts at zero.
    plat::SetLineWidth(0.5f);
    EXPECT_FLOAT_EQ(plat::GetLineWidth(), 0.5f);
}

// The origin moves the drawing point and the handle is then taken off. The 8 x 8 image has its
// handle at 4, 4, so a draw at 10, 20 puts its first corner at 10 + 100 - 4 = 106 and 20 + 50 - 4
// = 66. Stretched to 16 x 16 the handle doubles to 8, giving 102 and 62. A sub-image ignores the
// image's handle and starts at 110, 70.
TEST_F(HeadlessGraphics, OriginIsAddedToEveryDrawPosition) {
    plat::ImagePtr image = plat::CreateImage(8, 8);
    ASSERT_TRUE(image);
    plat::SetOrigin(100, 50);
    struct Case {
        const char* what;
        std::function<void()> draw;
        DrawRecord::Op op;
        float firstX, firstY;  // first vertex
    } cases[] = {
        {"image", [&] { plat::DrawImage(*image, 10, 20); }, DrawRecord::Image, 106, 66},
        {"image rect", [&] { plat::DrawImageRect(*image, 10, 20, 16, 16); }, DrawRecord::ImageRect, 102, 62},
        {"sub image", [&] { plat::DrawSubImageRect(*image, 10, 20, 8, 8, 0, 0, 8, 8); },
         DrawRecord::SubImageRect, 110, 70},
        {"rect", [] { plat::DrawRect(10, 20, 5, 5); }, DrawRecord::Rect, 110, 70},
        {"line", [] { plat::DrawLine(10, 20, 30, 40); }, DrawRecord::Line, 110, 70},
        {"plot", [] { plat::Plot(10, 20); }, DrawRecord::Plot, 110, 70},
        {"poly", [] { plat::DrawPoly({10, 20, 30, 20, 20, 40}); }, DrawRecord::Poly, 110, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.draw();
        EXPECT_EQ(Last().op, c.op);
        // The record keeps the drawing point with the origin added but before any handle, so it is
        // 110, 70 in each case even where the first vertex differs.
        EXPECT_FLOAT_EQ(Last().x, 110);
        EXPECT_FLOAT_EQ(Last().y, 70);
        ExpectVertex(LastCall().vertices.at(0), c.firstX, c.firstY);
    }
    // The oval's box starts at 10, 20 and is 8 x 4, so its centre is 14, 22, and the origin moves
    // that to 114, 72.
    plat::DrawOval(10, 20, 8, 4);  // centre vertex first
    ExpectVertex(LastCall().vertices.at(0), 114, 72);

    // Batch vertices take the origin too, one by one, although they are given as bare points and
    // not as a shape with a position.
    plat::BeginBatch(plat::BatchKind::Lines);
    plat::BatchVertex(1, 2, 255, 255, 255, 1);
    plat::BatchVertex(3, 4, 255, 255, 255, 1);
    plat::EndBatch();
    ExpectVertex(LastCall().vertices.at(0), 101, 52);
    ExpectVertex(LastCall().vertices.at(1), 103, 54);
}

TEST_F(HeadlessGraphics, ImagesAreScaledAndRotatedClockwiseAboutTheirPosition) {
    plat::ImagePtr image = plat::CreateImage(20, 10);  // handle (10, 5)
    plat::SetTransform(90, 2, 1);
    plat::DrawImage(*image, 100, 100);
    // The corners run top left, top right, bottom right, bottom left, as seen before rotation.
    // Vertices 0 and 2 are therefore opposite corners and enough to pin down an unrotated quad,
    // which the later checks rely on.
    const auto& v = LastCall().vertices;
    ASSERT_EQ(v.size(), 4u);
    // Local (-20, -5) after scale: with y down, +x turns into +y.
    ExpectVertex(v[0], 105, 80);
    // The local top right corner 20, -5 turns into 5, 20, because a clockwise quarter turn with y
    // down maps x, y to -y, x. Added to 100, 100 that is 105, 120.
    ExpectVertex(v[1], 105, 120);
    ExpectVertex(v[2], 95, 120);
    ExpectVertex(v[3], 95, 80);
    EXPECT_FLOAT_EQ(v[2].u, 1);
    EXPECT_FLOAT_EQ(v[2].v, 1);

    // The handle of primitives works like an image handle.
    plat::SetTransform(0, 1, 1);
    plat::SetHandle(2, 3);
    plat::DrawRect(10, 10, 4, 6);
    ExpectVertex(LastCall().vertices[0], 8, 7);
    ExpectVertex(LastCall().vertices[2], 12, 13);

    // DrawImageRect scales the handle with the stretch.
    plat::DrawImageRect(*image, 0, 0, 40, 40);
    // The 20 x 10 image is stretched by 2 across and 4 down, so its handle of 10, 5 becomes 20,
    // 20. The primitive handle of 2, 3 set above is still in force but does not move images.
    ExpectVertex(LastCall().vertices[0], -20, -20);
    ExpectVertex(LastCall().vertices[2], 20, 20);
}

TEST_F(HeadlessGraphics, SubImageRectClampsTheSourceAndShrinksTheQuadInStep) {
    plat::SetAutoMidHandle(false);
    plat::ImagePtr image = plat::CreateImage(16, 16);
    // The target is 64 x 32 at 50, 60 and the image is 16 x 16. In "left cut" the source runs from
    // -8 to 24 and is clamped to 0 to 16. One source pixel covers 64 / 32 = 2 target pixels, so
    // the 8 lost on the left move the quad's edge in by 16, and the 16 that remain cover 32. What
    // is left is drawn in place and not stretched over the full target.
    struct Case {
        const char* what;
        float sx, sy, sw, sh, hx, hy;
        bool drawn;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // corners relative to (50, 60)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float recW = 0, recH = 0;
    } cases[] = {
        {"inside", 4, 4, 8, 8, 0, 0, true, 0, 0, 64, 32, 0.25f, 0.25f, 0.75f, 0.75f, 64, 32},
        {"left cut", -8, 0, 32, 16, 0, 0, true, 16, 0, 48, 32, 0, 0, 1, 1, 32, 32},
        {"right and bottom cut", 8, 12, 16, 8, 0, 0, true, 0, 0, 32, 16, 0.5f, 0.75f, 1, 1, 32, 16},
        {"with handle", 0, 0, 16, 16, 32, 16, true, -32, -16, 32, 16, 0, 0, 1, 1, 64, 32},
        {"outside", 20, 0, 8, 8, 0, 0, false},
        {"empty", 0, 0, 0, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing in each round makes the count below belong to this case alone. The count goes
        // by op because the first draw of the image also records its upload.
        plat::ClearDrawRecords();
        plat::DrawSubImageRect(*image, 50, 60, 64, 32, c.sx, c.sy, c.sw, c.sh, c.hx, c.hy);
        const auto& records = plat::DrawRecords();
        size_t draws = 0;
        for (const auto& r : records) draws += r.op == DrawRecord::SubImageRect;
        if (!c.drawn) {
            // A source wholly outside the image or without width leaves no draw at all, not even
            // one of zero size.
            EXPECT_EQ(draws, 0u);
            continue;
        }
        ASSERT_EQ(draws, 1u);
        EXPECT_FLOAT_EQ(Last().w, c.recW);
        EXPECT_FLOAT_EQ(Last().h, c.recH);
        const auto& v = LastCall().vertices;
        ExpectVertex(v[0], 50 + c.x0, 60 + c.y0);
        ExpectVertex(v[2], 50 + c.x1, 60 + c.y1);
        EXPECT_FLOAT_EQ(v[0].u, c.u0);
        EXPECT_FLOAT_EQ(v[0].v, c.v0);
        EXPECT_FLOAT_EQ(v[2].u, c.u1);
        EXPECT_FLOAT_EQ(v[2].v, c.v1);
    }
}

// A 3 x 2 sheet of 4 x 4 cells (plus a ragged edge); cell i is filled with blue = i.
plat::PixmapPtr Sheet() {
    // The sheet is one pixel wider and taller than its cells need, and its ground is red with no
    // blue, so a frame cut from the wrong place shows up in the blue value.
    auto sheet = plat::CreatePixmap(13, 9, plat::PackARGB(255, 255, 0, 0));
    // The cell number gives column and row by remainder and quotient: cell 4 is column 1, row 1,
    // and fills x 4 to 7 and y 4 to 7.
    for (int cell = 0; cell < 6; ++cell)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                sheet->WritePixel((cell % 3) * 4 + x, (cell / 3) * 4 + y, plat::PackARGB(255, 0, 0, cell));
    return sheet;
}

TEST_F(HeadlessGraphics, AnimStripCellsGoLeftToRightThenDown) {
    // Starting at cell 2 with three frames takes cells 2, 3 and 4, which crosses from the end of
    // the first row into the second. Frame f must then have a blue of 2 + f.
    plat::ImagePtr anim = plat::LoadAnimImage(Sheet(), 4, 4, 2, 3, plat::IMG_MASKED);
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->FrameCount(), 3);
    EXPECT_EQ(anim->width, 4);
    EXPECT_EQ(anim->height, 4);
    EXPECT_EQ(anim->flags, plat::IMG_MASKED);
    for (int f = 0; f < 3; ++f) {
        const plat::Pixmap& frame = *anim->frames[f];
        EXPECT_EQ(frame.width, 4);
        EXPECT_EQ(plat::PixelB(frame.ReadPixel(0, 0)), 2 + f) << "frame " << f;
        EXPECT_EQ(plat::PixelB(frame.ReadPixel(3, 3)), 2 + f) << "frame " << f;
    }
    EXPECT_EQ(anim->textures.size(), 3u);
    EXPECT_EQ(anim->uploaded.size(), 3u);

    // Only whole cells count: 3 x 2 of them.
    EXPECT_TRUE(plat::LoadAnimImage(Sheet(), 4, 4, 0, 6));
    // The cells are numbered 0 to 5, so three frames from cell 4 would need a cell 6. A range that
    // does not fit gives no image rather than a shorter one; so do a negative start, a zero size
    // or count, an empty pixmap and a cell wider than the sheet.
    EXPECT_FALSE(plat::LoadAnimImage(Sheet(), 4, 4, 4, 3));
    EXPECT_FALSE(plat::LoadAnimImage(Sheet(), 4, 4, -1, 2));
    EXPECT_FALSE(plat::LoadAnimImage(Sheet(), 0, 4, 0, 1));
    EXPECT_FALSE(plat::LoadAnimImage(Sheet(), 4, 4, 0, 0));
    EXPECT_FALSE(plat::LoadAnimImage(plat::PixmapPtr(), 4, 4, 0, 1));
    EXPECT_FALSE(plat::LoadAnimImage(Sheet(), 14, 4, 0, 1));
}

// A window of a pixmap is its rectangle pixel for pixel, with whatever lies
// outside the pixmap transparent black: inside, across every edge, wholly
// outside, larger on all sides, and empty.
TEST(PixmapWindow, CopiesTheRectangleAndReadsZeroOutside) {
    plat::Pixmap source(7, 5);
    // The blue values run from 1 to 35 without repeating and alpha is full, so neither a shifted
    // copy nor a blank pixel can pass for the right one.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) source.WritePixel(x, y, plat::PackARGB(255, x, y, 7 * y + x + 1));
    struct Rect {
        int x, y, w, h;
    };
    const Rect rects[] = {{0, 0, 7, 5}, {2, 1, 3, 2}, {-2, 1, 4, 3}, {5, -1, 4, 3}, {1, 3, 3, 4},
                          {-3, -2, 13, 9}, {8, 0, 2, 2}, {0, 6, 3, 1}, {-5, 0, 3, 3}, {2, 2, 0, 3}, {2, 2, -1, 2}};
    for (const Rect& r : rects) {
        SCOPED_TRACE(::testing::Message() << "window " << r.x << ", " << r.y << ", " << r.w << " x " << r.h);
        const plat::PixmapPtr window = source.Window(r.x, r.y, r.w, r.h);
        // A negative size counts as zero: the window of -1 x 2 comes back with width 0, height 2
        // and no pixels, and not as a null pointer.
        ASSERT_EQ(window->width, std::max(r.w, 0));
        ASSERT_EQ(window->height, std::max(r.h, 0));
        ASSERT_EQ(window->pixels.size(), static_cast<size_t>(window->width) * window->height);
        // The expected value comes from ReadPixel on the source, even at places outside it such as
        // -2, 1, so a window must agree with what ReadPixel answers there.
        for (int y = 0; y < window->height; ++y)
            for (int x = 0; x < window->width; ++x)
                ASSERT_EQ(window->ReadPixel(x, y), source.ReadPixel(r.x + x, r.y + y)) << "at " << x << ", " << y;
    }
}

TEST_F(HeadlessGraphics, UploadIsDeferredAndRecordedOncePerUpload) {
    plat::ImagePtr image = plat::LoadImage(plat::CreatePixmap(4, 4, 0xFFFFFFFFu));
    ASSERT_TRUE(image);
    EXPECT_TRUE(plat::DrawRecords().empty());  // nothing uploaded at load

    // Counts the uploads since the last clear, so the expected numbers below add up until the
    // records are cleared again.
    auto prepares = [] {
        int n = 0;
        for (const auto& r : plat::DrawRecords()) n += r.op == DrawRecord::Prepare;
        return n;
    };
    // The first call uploads; the second call and the draw find the frame already uploaded and add
    // nothing.
    plat::PrepareImageFrame(*image);
    plat::PrepareImageFrame(*image);
    plat::DrawImage(*image, 0, 0);
    EXPECT_EQ(prepares(), 1);
    EXPECT_EQ(plat::DrawRecords().front().image, image.get());

    // Drawing first uploads before the draw.
    plat::ImagePtr other = plat::CreateImage(2, 2, 2);
    plat::ClearDrawRecords();
    plat::DrawImage(*other, 0, 0, 1);
    ASSERT_EQ(plat::DrawRecords().size(), 2u);
    EXPECT_EQ(plat::DrawRecords()[0].op, DrawRecord::Prepare);
    // Uploads go frame by frame: drawing frame 1 of the two leaves frame 0 waiting.
    EXPECT_EQ(plat::DrawRecords()[0].frame, 1);
    EXPECT_EQ(plat::DrawRecords()[1].op, DrawRecord::Image);

    // Changing the pixels or losing the context uploads again, once.
    plat::ClearDrawRecords();
    plat::PixmapPtr pixels = plat::LockImage(*image);
    // The lock hands out the image's own pixmap and not a copy, so a write to it changes what the
    // next upload sends.
    ASSERT_EQ(pixels, image->frames[0]);
    pixels->WritePixel(0, 0, 0);
    plat::UnlockImage(*image);
    plat::DrawImage(*image, 0, 0);
    plat::DrawImage(*image, 0, 0);
    EXPECT_EQ(prepares(), 1);
    plat::ReuploadAllImages();
    plat::DrawImage(*image, 0, 0);
    plat::DrawImage(*other, 0, 0, 1);
    // One upload for each of the two frames drawn since the context was lost, on top of the
    // earlier one. Frame 0 of the second image has not been drawn, so it adds none.
    EXPECT_EQ(prepares(), 3);

    EXPECT_FALSE(plat::LockImage(*image, 1));
    plat::PrepareImageFrame(*image, 5);  // no such frame: ignored
    EXPECT_EQ(prepares(), 3);
}

TEST_F(HeadlessGraphics, AutoMidHandleUsesIntegerHalves) {
    // Other tests turn this setting off, so a fresh start of the graphics has to bring it back on.
    // The halves drop the remainder: 15 gives 7, 9 gives 4 and 3 gives 1.
    EXPECT_TRUE(plat::AutoMidHandle());
    plat::ImagePtr odd = plat::CreateImage(15, 9);
    EXPECT_FLOAT_EQ(odd->handleX, 7);
    EXPECT_FLOAT_EQ(odd->handleY, 4);
    plat::ImagePtr loaded = plat::LoadImage(plat::CreatePixmap(6, 3));
    EXPECT_FLOAT_EQ(loaded->handleX, 3);
    EXPECT_FLOAT_EQ(loaded->handleY, 1);
    plat::ImagePtr anim = plat::LoadAnimImage(Sheet(), 4, 4, 0, 2);
    EXPECT_FLOAT_EQ(anim->handleX, 2);

    plat::SetAutoMidHandle(false);
    plat::ImagePtr plain = plat::CreateImage(15, 9);
    EXPECT_FLOAT_EQ(plain->handleX, 0);
    EXPECT_FLOAT_EQ(plain->handleY, 0);
    // Centring by hand works with the automatic setting off, and a handle set directly may hold
    // fractions.
    plat::MidHandleImage(*plain);
    EXPECT_FLOAT_EQ(plain->handleX, 7);
    plat::SetImageHandle(*plain, 1.5f, 2.5f);
    EXPECT_FLOAT_EQ(plain->handleY, 2.5f);

    EXPECT_FALSE(plat::CreateImage(0, 4));
    EXPECT_FALSE(plat::CreateImage(4, 4, 0));
    EXPECT_FALSE(plat::LoadImage(plat::PixmapPtr()));
    EXPECT_FALSE(plat::LoadImage(plat::CreatePixmap(0, 0)));
}

TEST_F(HeadlessGraphics, LoadImageFromAFileAndRejectsDamage) {
    testsupport::TempDir dir;
    auto pixmap = plat::CreatePixmap(5, 3, plat::PackARGB(255, 1, 2, 3));
    ASSERT_TRUE(plat::SavePng(*pixmap, dir.File("good.png")));
    plat::ImagePtr image = plat::LoadImage(dir.File("good.png"), plat::IMG_MIPMAPPED);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->frames[0]->ReadPixel(4, 2), plat::PackARGB(255, 1, 2, 3));
    EXPECT_EQ(image->flags, plat::IMG_MIPMAPPED);

    // Half a PNG still starts with a valid signature, so the loader gets past the first bytes and
    // must notice the missing rest. It then returns no image rather than a partly filled one.
    std::vector<uint8_t> bytes = plat::EncodePng(*pixmap);
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(plat::WriteFileAtomic(dir.File("cut.png"), bytes));
    EXPECT_FALSE(plat::LoadImage(dir.File("cut.png")));
    EXPECT_FALSE(plat::LoadImage(dir.File("missing.png")));
    EXPECT_FALSE(plat::LoadAnimImage(dir.File("missing.png"), 1, 1, 0, 1));
}

TEST_F(HeadlessGraphics, ClsAndFlipAreRecordedAndClsFillsTheBackBuffer) {
    plat::SetClsColor(10, 20, 30);
    plat::Cls();
    plat::Flip(1);
    ASSERT_EQ(plat::DrawRecords().size(), 2u);
    EXPECT_EQ(plat::DrawRecords()[0].op, DrawRecord::Cls);
    EXPECT_EQ(plat::DrawRecords()[1].op, DrawRecord::Flip);

    plat::PixmapPtr grab = plat::GrabBackBuffer();
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->width, 640);
    EXPECT_EQ(grab->height, 480);
    EXPECT_EQ(grab->ReadPixel(639, 479), plat::PackARGB(255, 10, 20, 30));

    // Cls clears the viewport only; virtual units are scaled to the window.
    plat::SetVirtualResolution(320, 240);
    // Virtual units are doubled here, 320 x 240 onto 640 x 480, so this viewport covers window
    // pixels 0 to 319 by 0 to 239. The two pixels read below lie just inside and just outside its
    // corner, and the outer one keeps the earlier colour.
    plat::SetViewport(0, 0, 160, 120);
    plat::SetClsColor(255, 0, 0);
    plat::Cls();
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(319, 239), plat::PackARGB(255, 255, 0, 0));
    EXPECT_EQ(grab->ReadPixel(320, 240), plat::PackARGB(255, 10, 20, 30));
}

TEST_F(HeadlessGraphics, BatchesAreOneRecordWithTheirVertexCount) {
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::BeginBatch(plat::BatchKind::Quads);
    for (int i = 0; i < 8; ++i) plat::BatchVertex(float(i), 0, 300, 0, 0, 2);
    plat::EndBatch();
    ASSERT_EQ(plat::DrawRecords().size(), 1u);
    EXPECT_EQ(Last().op, DrawRecord::Batch);
    EXPECT_EQ(Last().vertices, 8);
    EXPECT_EQ(Last().blend, plat::BLEND_LIGHT);
    EXPECT_EQ(LastCall().prim, plat::gfx::DrawCall::Quads);

    plat::BatchVertex(0, 0, 0, 0, 0, 0);  // outside a batch: ignored
    // Ending a batch that was never begun adds no record either, so a stray call does not produce
    // an empty draw.
    plat::EndBatch();
    EXPECT_EQ(plat::DrawRecords().size(), 1u);
}

TEST_F(HeadlessGraphics, PolygonsAndOvals) {
    // The points are a flat list of x and y, so eight numbers make four vertices. The recorded
    // width is the extent of the points, here 0 to 10.
    plat::DrawPoly({0, 0, 10, 0, 10, 10, 0, 10});
    EXPECT_EQ(Last().vertices, 4);
    EXPECT_FLOAT_EQ(Last().w, 10);
    EXPECT_EQ(LastCall().prim, plat::gfx::DrawCall::TriangleFan);
    size_t before = plat::DrawRecords().size();
    // Five numbers make two points and a leftover, which is not enough for a polygon, so nothing
    // is recorded.
    plat::DrawPoly({0, 0, 10, 0, 10});  // fewer than three points
    EXPECT_EQ(plat::DrawRecords().size(), before);

    // An oval is a closed fan, with more segments when larger.
    plat::DrawOval(0, 0, 10, 10);
    const auto& small = LastCall().vertices;
    // Vertex 0 is the centre, so the rim starts at 1. The fan closes only if the last vertex
    // repeats the first rim vertex.
    ExpectVertex(small[1], small.back().x, small.back().y);
    // Read before the next draw, which can move or replace the call that the reference points to.
    size_t smallCount = small.size();
    plat::DrawOval(0, 0, 400, 200);
    EXPECT_GT(LastCall().vertices.size(), smallCount);
    // The box of 400 x 200 has its centre at 200, 100 and radii of 200 and 100. Dividing by the
    // radii turns the rim into a unit circle: the point 400, 100 gives 1, 0. The loop skips the
    // centre, which would give 0.
    for (size_t i = 1; i < LastCall().vertices.size(); ++i) {
        float dx = (LastCall().vertices[i].x - 200) / 200, dy = (LastCall().vertices[i].y - 100) / 100;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-3f);
    }
}

TEST_F(HeadlessGraphics, AppEventsComeOutInOrder) {
    EXPECT_EQ(plat::PollAppEvent(), plat::AppEvent::None);
    plat::PostAppEvent(plat::AppEvent::Suspend);
    plat::PostAppEvent(plat::AppEvent::Resume);
    plat::PostAppEvent(plat::AppEvent::Terminate);
    EXPECT_EQ(plat::PollAppEvent(), plat::AppEvent::Suspend);
    EXPECT_EQ(plat::PollAppEvent(), plat::AppEvent::Resume);
    EXPECT_EQ(plat::PollAppEvent(), plat::AppEvent::Terminate);
    EXPECT_EQ(plat::PollAppEvent(), plat::AppEvent::None);
}

TEST_F(HeadlessGraphics, NoticesGoToStderrWithoutABox) {
    // Headless never opens a box, even when boxes are not turned off.
    unsetenv("ZARNOK_NO_MESSAGE_BOXES");
    testing::internal::CaptureStderr();
    plat::Notify("first line\nsecond line", true);
    bool answer = plat::Confirm("Try again?");
    std::string err = testing::internal::GetCapturedStderr();
    // The name is put before each message and not before each line, and each message ends with a
    // newline. With nobody to answer, Confirm returns false, so callers must treat false as the
    // answer of an unattended run.
    EXPECT_EQ(err, "Zarnok: first line\nsecond line\nZarnok: Try again?\n");
    EXPECT_FALSE(answer);
}

TEST_F(HeadlessGraphics, ImagesOutliveTheBackendSafely) {
    plat::ImagePtr image = plat::CreateImage(4, 4);
    plat::DrawImage(*image, 0, 0);
    plat::ShutdownGraphics();
    // Shutdown reaches images that callers still hold and clears their upload mark, so an image
    // does not go on claiming a texture of a backend that is gone.
    EXPECT_EQ(image->uploaded[0], 0);
    // Without a backend draws do nothing and nothing is recorded.
    plat::DrawImage(*image, 0, 0);
    plat::DrawRect(0, 0, 1, 1);
    plat::Cls();
    plat::Flip(0);
    // The draw made before the shutdown is gone as well, so shutting down also empties the record
    // list.
    EXPECT_TRUE(plat::DrawRecords().empty());
    EXPECT_FALSE(plat::GrabBackBuffer());
    // The last reference is dropped while no backend runs, so releasing an image must not depend
    // on one.
    image.reset();
    // Starts a backend again so that TearDown shuts one down here as it does after the other
    // tests.
    ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
}

TEST(GraphicsWithoutDisplay, GlInitFailsCleanly) {
    // The body runs in a child process, so the changed environment and whatever SDL sets up stay
    // out of the other tests. Exit code 0 means that the start was refused; a crash, even in the
    // shutdown after the failed start, would not match it.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            bool ok = plat::InitGraphics(plat::Backend::GL);
            plat::ShutdownGraphics();
            std::exit(ok ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// With no display to reach, SDL would settle for a driver that shows
// nothing; the game takes one only when SDL_VIDEODRIVER asked for it.
TEST(GraphicsWithoutDisplay, InvisibleDriversOnlyWhenAskedFor) {
    struct Case {
        const char* driver;  // SDL_VIDEODRIVER, nullptr: not set
        bool opens;
    };
    // An empty variable counts the same as none. In the last case SDL tries the listed drivers in
    // turn: x11 has no display to reach, so offscreen is taken, which is allowed because the list
    // names it.
    const Case cases[] = {
        {nullptr, false},
        {"", false},
        {"offscreen", true},
        {"dummy", true},
        {"x11,offscreen", true},
    };
    for (const Case& c : cases) {
        // Each case gets a child of its own, since the driver choice is made from the environment
        // at start. The child exits with 0 when the outcome matches the table, so a wrongly opened
        // driver and a wrongly refused one both fail.
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                if (c.driver)
                    setenv("SDL_VIDEODRIVER", c.driver, 1);
                else
                    unsetenv("SDL_VIDEODRIVER");
                const bool ok = plat::InitGraphics(plat::Backend::GL);
                plat::ShutdownGraphics();
                std::exit(ok == c.opens ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << (c.driver ? c.driver : "(not set)");
    }
}

}  // namespace
