// The GL backend on a real X display: what reaches the back buffer.
#include <gtest/gtest.h>

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/gfx_backend.h"
#include "platform/gl_preload.h"
#include "platform/graphics.h"
#include "tests/support/test_paths.h"

namespace {

using plat::PackARGB;

// Draws small scenes through the plat calls onto a real window and judges them by the pixels that
// GrabBackBuffer reads back. One window is opened for the whole suite and shared, so a test
// inherits what the one before it left; SetUp puts the size and the common drawing state back
// before a test body runs. The simple tests compare chosen pixels with colours worked out by hand,
// while the larger ones draw one scene by two paths and compare the two grabs. The tests at the
// end turn to messages, window events, SIGINT, the pointer and the loaded GL driver.
class GLGraphics : public ::testing::Test {
protected:
    // Runs once, before the first test. Without a display it leaves ready_ false and opens
    // nothing; SetUp asks the same question first, so the tests are then skipped and not failed.
    static void SetUpTestSuite() {
        if (!testsupport::HaveDisplay()) return;
        setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
        // The pointer is hidden before the window opens, as start-up does.
        ready_ = plat::InitGraphics(plat::Backend::GL);
        if (ready_) plat::HideMouse();
        // The window is tried only when InitGraphics succeeded, and ready_ ends up true only when
        // both did, which is what TearDownTestSuite relies on before shutting down.
        ready_ = ready_ && plat::OpenGraphics(320, 240, false);
    }
    static void TearDownTestSuite() {
        if (ready_) plat::ShutdownGraphics();
        ready_ = false;
    }

    // Runs before each test. GTEST_SKIP and a failed ASSERT here both keep the test body from
    // running, so the bodies can take an open window for granted.
    void SetUp() override {
        if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display (DISPLAY unset)";
        ASSERT_TRUE(ready_) << "the GL backend did not start on DISPLAY=" << std::getenv("DISPLAY");
        // Some tests finish with another window size, such as 480x360 or 330x250. Reopening only
        // on a mismatch keeps the one window through the other tests.
        if (plat::GraphicsWidth() != 320 || plat::GraphicsHeight() != 240 || !plat::GraphicsOpen()) {
            ASSERT_TRUE(plat::OpenGraphics(320, 240, false));
        }
        // With 320x240 virtual units on a 320x240 window one unit is one pixel, so the coordinates
        // in the tests can be read as window pixels.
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
        // Each call reads the back buffer afresh, so a test that checks several pixels of one
        // picture takes a single grab itself. A null grab is recorded as a failure and gives 0, so
        // the caller carries on without a crash.
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        EXPECT_TRUE(grab);
        return grab ? grab->ReadPixel(x, y) : 0u;
    }

    // Compares red, green and blue separately and ignores alpha. The tolerance of 2 leaves room
    // for the rounding of products such as 200 * 128 / 255 = 100.4.
    static void ExpectNear(uint32_t got, int r, int g, int b, int tolerance = 2) {
        EXPECT_NEAR(plat::PixelR(got), r, tolerance);
        EXPECT_NEAR(plat::PixelG(got), g, tolerance);
        EXPECT_NEAR(plat::PixelB(got), b, tolerance);
    }

    // Shared by the suite's static set-up and tear-down and by SetUp, hence static: gtest builds a
    // new fixture object for each test.
    static bool ready_;
};

bool GLGraphics::ready_ = false;

const uint32_t kWhite = PackARGB(255, 255, 255, 255);
const uint32_t kBlack = PackARGB(255, 0, 0, 0);

// GL counts rows from the bottom while a grab counts them from the top. The plain red clear cannot
// show a flipped grab, so the second half adds a strip at one edge.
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

    // Height 10 covers rows 0 to 9. In an upside-down grab the white strip would lie at rows 230
    // to 239, and the checks at rows 0 and 239 would both fail.
    plat::DrawRect(0, 0, 320, 10);
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(5, 0), kWhite);
    EXPECT_EQ(grab->ReadPixel(5, 9), kWhite);
    EXPECT_EQ(grab->ReadPixel(5, 10), PackARGB(255, 255, 0, 0));
    EXPECT_EQ(grab->ReadPixel(5, 239), PackARGB(255, 255, 0, 0));
}

// 160x120 virtual units on 320x240 pixels make a factor of 2: the rectangle starts at 10 * 2 = 20
// and ends before (10 + 20) * 2 = 60. The four black samples lie one pixel outside each side, so
// an error of one pixel in place or size shows.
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
    // The rectangle spans the whole virtual width, but the viewport ends at 80 * 2 = 160 pixels.
    // Pixel 159 is the last one drawn, and 160 keeps the black that SetUp cleared to.
    plat::DrawRect(0, 0, 160, 120);
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(159, 100), kWhite);
    EXPECT_EQ(grab->ReadPixel(160, 100), kBlack);
}

TEST_F(GLGraphics, RotationTurnsClockwiseAndOriginMoves) {
    // With y pointing down, a clockwise quarter turn takes an offset (x, y) to (-y, x). The 40x4
    // bar therefore covers x 96 to 99 and y 100 to 139, which holds (98, 130); turned the other
    // way it would point up. (120, 101) is lit only if the bar was not turned.
    plat::SetRotation(90);
    plat::DrawRect(100, 100, 40, 4);  // turns to point down from (100, 100)
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(98, 130), kWhite);
    EXPECT_EQ(grab->ReadPixel(120, 101), kBlack);

    plat::SetRotation(0);
    plat::Cls();
    // The origin is added to the coordinates, so the square at (0, 0) covers x 50 to 59 and y 20
    // to 29, and the place it would have had without the origin stays black.
    plat::SetOrigin(50, 20);
    plat::DrawRect(0, 0, 10, 10);
    grab = plat::GrabBackBuffer();
    EXPECT_EQ(grab->ReadPixel(55, 25), kWhite);
    EXPECT_EQ(grab->ReadPixel(5, 5), kBlack);
}

// Light adds the source times alpha: 100 + 100 * 0.5 = 150, stopping at 255. Alpha mixes by
// weight, so red 200 over 0 at 0.5 gives 100 while blue 200 under 0 also falls to 100. Shade
// multiplies: 200 * 128 / 255 is about 100. Mask tests alpha and then writes the colour unmixed,
// so 0.6 gives 255 and not 153.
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
    // The table drives one loop, and each case clears to its own background first, so no result
    // builds on the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::SetClsColor(c.clsR, c.clsG, c.clsB);
        plat::Cls();
        plat::SetBlend(c.mode);
        plat::SetColor(c.r, c.g, c.b);
        plat::SetAlpha(c.alpha);
        plat::DrawRect(0, 0, 320, 240);
        // The rectangle fills the window, so a pixel at the centre stands for the whole and keeps
        // clear of edge effects.
        ExpectNear(Pixel(160, 120), c.wantR, c.wantG, c.wantB);
    }
}

TEST_F(GLGraphics, NearestAndFilteredSampling) {
    // Set before the images are loaded, so that they are drawn from their top-left corner: the
    // crisp one covers x 0 to 63 and the edge between its two texels falls at x = 32.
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
    // The centre of pixel 31 lies at 31.5 / 32 = 0.984 texels, which is 0.484 past the centre of
    // the black texel. Linear filtering gives about 48% white, near 124; nearest sampling would
    // give 0 or 255, outside both bounds.
    int mid = plat::PixelR(grab->ReadPixel(31, 116));
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 200);
    // Pixel 2 lies at 2.5 / 32 = 0.08 texels, before the first texel's centre. Clamping gives pure
    // black there; a repeating texture would mix in about 42% of the white texel from the far
    // side.
    EXPECT_EQ(grab->ReadPixel(2, 116), kBlack);  // clamped to the edge, no wrap
    EXPECT_EQ(grab->ReadPixel(61, 116), kWhite);
}

// At a quarter of its size the 64x64 image covers 16x16 pixels, so four texels fall on one pixel
// in each direction and sampling goes to a smaller mipmap level. The image is of one colour, so
// averaging leaves it unchanged and the result can be compared exactly.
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
    // Fetches the texture name before any draw. GL keeps name 0 for its default texture, so a name
    // other than 0 shows that one was made.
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
    // The 8x8 image is centred on its handle and covers x 396 to 403, so (400, 300) is inside it
    // and (410, 300) shows the clear colour. Both, like the corner (479, 359), lie outside the old
    // 320x240 area.
    plat::DrawImage(*image, 400, 300);
    plat::PixmapPtr grab = plat::GrabBackBuffer();
    ASSERT_TRUE(grab);
    EXPECT_EQ(grab->width, 480);
    EXPECT_EQ(grab->height, 360);
    EXPECT_EQ(grab->ReadPixel(400, 300), PackARGB(255, 0, 255, 0));
    EXPECT_EQ(grab->ReadPixel(410, 300), PackARGB(255, 0, 0, 80));
    EXPECT_EQ(grab->ReadPixel(479, 359), PackARGB(255, 0, 0, 80));
    // An unchanged name means that the same texture lived on; a fresh upload under a new name
    // could also have given the right pixels.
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
    // A refused mode has to come back as false and leave the backend fit to open the real desktop
    // mode on the next line.
    EXPECT_FALSE(plat::OpenGraphics(w - 7, h - 5, true));  // no such display mode
    ASSERT_TRUE(plat::OpenGraphics(w, h, true));
    EXPECT_EQ(plat::GraphicsWidth(), w);
    plat::SetVirtualResolution(static_cast<float>(w), static_cast<float>(h));
    plat::SetClsColor(0, 90, 0);
    plat::Cls();
    // The bottom-right pixel is the one missed first if the viewport still had the size of the
    // small window.
    EXPECT_EQ(Pixel(w - 1, h - 1), PackARGB(255, 0, 90, 0));
    ASSERT_TRUE(plat::OpenGraphics(320, 240, false));
    plat::SetVirtualResolution(320, 240);
    // The clear colour is not set again here, so the last check also shows that it outlives the
    // change back to a window.
    plat::Cls();
    EXPECT_EQ(Pixel(319, 239), PackARGB(255, 0, 90, 0));
}

// Line thickness is judged beside the line: at width 1 the pixel two rows below it stays black,
// while at width 5 the line covers y 148 to 152 and the same distance is lit.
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
    // The image is black so that a texture left bound would show: red vertices multiplied by black
    // texels would come out black instead of red.
    plat::ImagePtr dark = plat::LoadImage(plat::CreatePixmap(4, 4, kBlack));
    plat::DrawImage(*dark, 0, 0);
    // Raw batches follow the origin too: the quad covers x 200 to 239, so (220, 20) lies inside
    // and (190, 20) outside.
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

// The window pixels of a grab brighter than half red, as a box (left, top,
// right, bottom; all -1 when none).
std::array<int, 4> LitBox(const plat::PixmapPtr& grab) {
    // Scans the whole grab and widens the box as it goes. Right and bottom are the last lit pixels
    // and not one past them, so a 12 pixel wide block gives right = left + 11. A null grab gives
    // the same box as a black one.
    std::array<int, 4> box = {-1, -1, -1, -1};
    if (!grab) return box;
    for (int y = 0; y < grab->height; ++y)
        for (int x = 0; x < grab->width; ++x) {
            if (plat::PixelR(grab->ReadPixel(x, y)) < 128) continue;
            // The first lit pixel replaces the -1 values, since std::min against -1 would keep
            // left and top at -1 for good.
            if (box[0] < 0) box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        }
    return box;
}

// The screen shake moves the drawing origin; the backdrops' quads, the scan
// lines and the particle streaks go out as raw batches. Each batch must
// land where an image (or a line) drawn at the same origin lands, on the
// screen and inside a render target alike.
TEST_F(GLGraphics, RawBatchesFollowTheOriginLikeImages) {
    plat::SetAutoMidHandle(false);
    plat::ImagePtr block = plat::LoadImage(plat::CreatePixmap(12, 8, kWhite), plat::IMG_MASKED);
    plat::ImagePtr target = plat::CreateImage(128, 96, 1, plat::IMG_MASKED);
    // The target part runs only when targets exist and this image could be made one. Without them
    // the loop covers just the screen, and the check at the end fails the test so that the gap is
    // noticed.
    const bool targets = plat::RenderTargetsAvailable() && plat::MakeRenderTarget(*target);

    enum Shape { kImage, kQuadBatch, kLine, kLineBatch };
    // The shapes come in pairs that cover the same pixels: the 12x8 image at (40, 30) matches the
    // quad with corners (40, 30) and (52, 38), and both lines run from (40, 60) to (80, 60).
    auto draw = [&](Shape shape) {
        switch (shape) {
            case kImage: plat::DrawImage(*block, 40, 30); break;
            case kLine: plat::DrawLine(40, 60, 80, 60); break;
            case kQuadBatch:
            case kLineBatch:
                plat::BeginBatch(shape == kQuadBatch ? plat::BatchKind::Quads : plat::BatchKind::Lines);
                if (shape == kQuadBatch) {
                    plat::BatchVertex(40, 30, 255, 255, 255, 1);
                    plat::BatchVertex(52, 30, 255, 255, 255, 1);
                    plat::BatchVertex(52, 38, 255, 255, 255, 1);
                    plat::BatchVertex(40, 38, 255, 255, 255, 1);
                } else {
                    plat::BatchVertex(40, 60, 255, 255, 255, 1);
                    plat::BatchVertex(80, 60, 255, 255, 255, 1);
                }
                plat::EndBatch();
                break;
        }
    };
    // The shape drawn under the origin, straight onto the screen or into the
    // target (1:1 texels) and the target then shown at the window's corner.
    auto litBy = [&](Shape shape, float ox, float oy, bool intoTarget) {
        // The window is cleared to black first even when the shape goes into the target, so that
        // nothing from an earlier shape counts as lit.
        plat::SetOrigin(0, 0);
        plat::Cls();
        if (intoTarget) {
            EXPECT_TRUE(plat::BeginRenderToImage(*target));
            // Matches the target's 128x96 size, so that one unit is one texel and positions can be
            // compared with those on the screen without scaling.
            plat::SetVirtualResolution(128, 96);
            plat::Cls();
        }
        plat::SetOrigin(ox, oy);
        draw(shape);
        // The origin goes back to zero before the target is shown. Otherwise it would shift the
        // picture a second time and double the offset being measured.
        plat::SetOrigin(0, 0);
        if (intoTarget) {
            plat::EndRenderToImage();
            plat::SetVirtualResolution(320, 240);
            plat::DrawImage(*target, 0, 0);
        }
        return LitBox(plat::GrabBackBuffer());
    };

    struct Shake {
        float x, y;
    };
    // Offsets of both signs in x and y, unequal within a pair, so that swapped axes or a sign
    // reversed in one direction give a different box.
    const Shake shakes[] = {{0, 0}, {6, -4}, {-9, 5}, {3, 11}};
    for (bool intoTarget : {false, true}) {
        if (intoTarget && !targets) continue;
        for (const Shake& s : shakes) {
            SCOPED_TRACE(testing::Message() << (intoTarget ? "render target" : "screen") << ", origin " << s.x << ","
                                            << s.y);
            const std::array<int, 4> image = litBy(kImage, s.x, s.y, intoTarget);
            // The image is held to worked-out numbers first, and the batch then to the image. For
            // (-9, 5) the box is left 31, top 35, right 42, bottom 42.
            const int left = 40 + static_cast<int>(s.x), top = 30 + static_cast<int>(s.y);
            EXPECT_EQ(image, (std::array<int, 4>{left, top, left + 11, top + 7}));
            EXPECT_EQ(litBy(kQuadBatch, s.x, s.y, intoTarget), image);
            const std::array<int, 4> line = litBy(kLine, s.x, s.y, intoTarget);
            // Only the row is fixed in absolute terms. Where the line's ends fall is left to
            // rasterisation, but DrawLine and the line batch have to agree on the whole box.
            EXPECT_EQ(line[1], 60 + static_cast<int>(s.y));
            EXPECT_EQ(litBy(kLineBatch, s.x, s.y, intoTarget), line);
        }
    }
    EXPECT_TRUE(targets) << "no render targets here: only the screen was checked";
    plat::SetAutoMidHandle(true);
}

// Batching switched on or off for one test, back as it was afterwards.
class BatchingSwitch {
public:
    // The old setting is read in the initialiser list, before the body changes it. The destructor
    // restores it on the way out, also when a failed ASSERT returns from the test early.
    explicit BatchingSwitch(bool on) : before_(plat::gfx::DrawBatching()) { plat::gfx::SetDrawBatching(on); }
    ~BatchingSwitch() { plat::gfx::SetDrawBatching(before_); }
    void Set(bool on) { plat::gfx::SetDrawBatching(on); }

private:
    bool before_;
};

// A sprite whose alpha falls off from the centre, tinted by (r, g, b).
plat::PixmapPtr SoftSprite(int size, int r, int g, int b) {
    // Alpha runs from 255 at the centre to 0 at distance c, which for size 16 is 7.5. Size must be
    // above 1, because c is the divisor.
    plat::PixmapPtr pm = plat::CreatePixmap(size, size, 0);
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / c;
            // Corner pixels lie further out than c: at (0, 0) d is about 1.41 and the formula
            // gives about -105, which the clamp turns into fully transparent.
            const int a = std::clamp(static_cast<int>(255 * (1.0f - d)), 0, 255);
            // Green falls by up to 59 from column to column, so a shifted or mirrored sprite
            // changes the picture. The callers pass g of 160 or more, which keeps the result from
            // going negative.
            pm->WritePixel(x, y, PackARGB(a, r, g - (x * 7) % 60, b));
        }
    return pm;
}

// The images of the mixed frame: two sprite textures drawn interleaved, one
// that is rewritten between its draws, and a render target.
struct MixedScene {
    plat::ImagePtr spark, ring, changing, target;
};

// The two sprites differ in size and in filtering, so a draw that used the wrong texture or
// sampling state would change pixels. The other two images start without content and are filled by
// DrawMixedFrame.
MixedScene MakeMixedScene() {
    MixedScene s;
    s.spark = plat::LoadImage(SoftSprite(16, 255, 200, 80), plat::IMG_FILTERED);
    s.ring = plat::LoadImage(SoftSprite(24, 90, 160, 255), plat::IMG_MASKED);
    s.changing = plat::CreateImage(8, 8, 1, plat::IMG_MASKED);
    s.target = plat::CreateImage(64, 64, 1, plat::IMG_FILTERED);
    return s;
}

// A busy frame that touches every way a run of draws can end: texture and
// blend changes, rects, lines of two widths, points, an oval, raw batches,
// an image rewritten and another dropped between draws, a render target,
// a viewport change and a Cls inside it. The same every time it is drawn.
void DrawMixedFrame(const MixedScene& s, uint32_t seed) {
    // The seed is a by-value parameter that the lambda advances in place, so equal seeds give
    // equal frames. Unsigned arithmetic wraps by definition, and the shift drops the low bits,
    // which repeat quickly in a generator of this kind.
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    plat::SetViewport(0, 0, 320, 240);
    plat::SetClsColor(10, 20, 30);
    plat::Cls();
    // The frame rewrites this image half way through, so it is set back to the first colour here.
    // Without that a second frame would start with the colour the first one ended on, and the two
    // would differ.
    plat::LockImage(*s.changing)->Clear(PackARGB(255, 200, 40, 40));
    plat::UnlockImage(*s.changing);
    for (int i = 0; i < 400; ++i) {
        // The blend holds for nine draws at a time: 0 to 17 are added, 18 to 26 alpha blended,
        // then it repeats. This does not line up with the colour changes every eight draws, so
        // runs end for different reasons.
        plat::SetBlend((i / 9) % 3 == 2 ? plat::BLEND_ALPHA : plat::BLEND_LIGHT);
        if (i % 8 == 0) {
            plat::SetColor(next(256), next(256), next(256));
            plat::SetAlpha(next(101) / 100.0f);
        }
        plat::SetTransform(static_cast<float>(next(360)), 0.5f + next(100) / 50.0f, 0.5f + next(100) / 50.0f);
        // Eight sparks are followed by four rings, except that multiples of 11 are sparks too: of
        // draws 8 to 11 the last is a spark. Runs of one texture thus have uneven lengths.
        const bool spark = i % 12 < 8 || i % 11 == 0;
        const float x = static_cast<float>(next(320)) + next(100) / 100.0f;
        const float y = static_cast<float>(next(240)) + next(100) / 100.0f;
        plat::DrawImage(spark ? *s.spark : *s.ring, x, y);
        if (i % 17 == 0) plat::DrawSubImageRect(*s.ring, x, y, 30, 12, 4, 4, 12, 8, 6, 4);
        // Puts rotation and scale back so that the rectangles, lines and points below are placed
        // by x and y alone.
        plat::SetTransform(0, 1, 1);
        if (i % 37 == 0) plat::DrawRect(x, y, 20.5f, 9.25f);
        if (i % 23 == 0) {
            plat::SetLineWidth(1.0f + i % 3);
            plat::DrawLine(x, y, x + 40, y + next(30));
            plat::DrawLine(x, y + 3, x - 30, y + 9);
            plat::SetLineWidth(1);
        }
        if (i % 61 == 0) {
            plat::Plot(x, y);
            plat::Plot(x + 2, y);
            plat::DrawOval(x, y, 18, 11);
        }
        if (i % 50 == 25) {
            // Quads come at i = 25, 125, 225 and 325, lines at 75, 175, 275 and 375. Eight
            // vertices make either two quads or four lines, so no primitive is left incomplete.
            plat::BeginBatch(i % 100 == 25 ? plat::BatchKind::Quads : plat::BatchKind::Lines);
            for (int k = 0; k < 8; ++k)
                plat::BatchVertex(x + next(40), y + next(40), next(256), next(256), next(256), next(101) / 100.0f);
            plat::EndBatch();
        }
        if (i % 29 == 0) plat::DrawImage(*s.changing, x, y);
        // The image was last drawn at i = 174 and is drawn next at i = 203. Draws still waiting
        // when the pixels change have to show the old red, and later ones the new green.
        if (i == 200) {
            // The rewritten pixels only reach draws after the change.
            plat::LockImage(*s.changing)->Clear(PackARGB(255, 40, 220, 90));
            plat::UnlockImage(*s.changing);
        }
        if (i == 300) {
            // Drawn and dropped before anything else reaches the driver.
            plat::ImagePtr brief = plat::LoadImage(plat::CreatePixmap(6, 6, PackARGB(255, 250, 250, 0)));
            // The only reference to the image ends with this block, so a draw that is still
            // waiting must not depend on the caller keeping it alive.
            plat::DrawImage(*brief, x, y);
        }
    }
    // Changing the destination in mid-frame has to send waiting window draws to the window first,
    // and the target's own draws to the target before it is shown below.
    if (plat::RenderTargetsAvailable() && plat::BeginRenderToImage(*s.target)) {
        plat::SetClsColor(0, 0, 60);
        plat::Cls();
        plat::SetBlend(plat::BLEND_LIGHT);
        for (int i = 0; i < 40; ++i) {
            if (i % 10 == 0) plat::SetColor(next(256), 128, next(256));
            plat::DrawImage(*s.spark, static_cast<float>(next(64)), static_cast<float>(next(64)));
        }
        plat::EndRenderToImage();
    }
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetColor(255, 255, 255);
    plat::SetAlpha(0.8f);
    plat::DrawImage(*s.target, 260, 190);
    // This clear reaches only the 120x80 area at (40, 40), so the part of the frame outside it
    // stays for the comparison. The draws after it start inside the area and may cross its edge,
    // where they are clipped.
    plat::SetViewport(40, 40, 120, 80);
    plat::SetClsColor(60, 0, 0);
    plat::Cls();
    for (int mode : {plat::BLEND_SHADE, plat::BLEND_MASK, plat::BLEND_SOLID, plat::BLEND_LIGHT}) {
        plat::SetBlend(mode);
        for (int i = 0; i < 6; ++i) {
            plat::SetColor(next(256), next(256), next(256));
            plat::SetAlpha(next(101) / 100.0f);
            plat::DrawImage(i % 2 ? *s.spark : *s.ring, 40.0f + next(120), 40.0f + next(80));
            plat::DrawRect(40.0f + next(120), 40.0f + next(80), 7, 5);
        }
    }
    // Opens the viewport to the whole window again, so that the next frame and the tests that
    // follow do not draw through the small one.
    plat::SetViewport(0, 0, 320, 240);
}

// The batched path (on by default) draws the same frame as the one-by-one
// path. Textured runs carry their colour as the current colour, as single
// draws do, so a filtered texel rounds alike; now and then a pixel still
// differs by one step on Mesa's software rasteriser. Any fault in flushing
// or ordering changes far more than that.
TEST_F(GLGraphics, BatchedDrawsMatchUnbatched) {
    MixedScene scene = MakeMixedScene();
    ASSERT_TRUE(scene.spark && scene.ring && scene.changing && scene.target);
    plat::gfx::Backend* backend = plat::gfx::Active();
    ASSERT_TRUE(backend);

    for (uint32_t seed : {20240611u, 7u, 99991u}) {
        SCOPED_TRACE(seed);
        BatchingSwitch batching(false);
        // The counter keeps running, so both passes are measured as differences from this start,
        // and the second also takes off the runs of the first.
        const long long start = backend->Submissions();
        DrawMixedFrame(scene, seed);
        // The unbatched frame is the reference. It is grabbed before the second pass draws over
        // it, and before the count is read, so that waiting draws are part of both.
        plat::PixmapPtr one_by_one = plat::GrabBackBuffer();
        const long long unbatchedRuns = backend->Submissions() - start;

        batching.Set(true);
        DrawMixedFrame(scene, seed);
        plat::PixmapPtr batched = plat::GrabBackBuffer();
        const long long batchedRuns = backend->Submissions() - start - unbatchedRuns;
        plat::Flip(0);

        ASSERT_TRUE(one_by_one && batched);
        ASSERT_EQ(batched->pixels.size(), one_by_one->pixels.size());
        int differing = 0, firstX = -1, firstY = -1, largest = 0;
        for (size_t i = 0; i < batched->pixels.size(); ++i) {
            const uint32_t a = batched->pixels[i], b = one_by_one->pixels[i];
            if (a == b) continue;
            if (differing++ == 0) {
                // The index counts along the rows, so the remainder by the width is x and the
                // quotient y: index 645 in a 320 wide grab is (5, 2).
                firstX = static_cast<int>(i % batched->width);
                firstY = static_cast<int>(i / batched->width);
            }
            // Takes the four bytes of the pixels apart and keeps the largest difference in a
            // single channel, since subtracting whole pixel values would say nothing about the
            // size of a step.
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
        }
        EXPECT_LE(differing, 8) << "first at " << firstX << "," << firstY;
        EXPECT_LE(largest, 1) << "first at " << firstX << "," << firstY;
        // The frame is busy enough to show a fault, and batching did merge draws.
        std::vector<uint32_t> colours(batched->pixels);
        std::sort(colours.begin(), colours.end());
        // std::unique drops only neighbouring duplicates, hence the sort before it. More than 1000
        // colours rule out two grabs that agree because both are nearly blank.
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 1000);
        // Batching must at least halve the number of runs, or the test could pass with both passes
        // taking the one-by-one path.
        EXPECT_LT(batchedRuns * 2, unbatchedRuns) << batchedRuns << " runs against " << unbatchedRuns;
    }
}

TEST_F(GLGraphics, DrawsOfOneStateGoOutAsOneRun) {
    plat::ImagePtr a = plat::LoadImage(SoftSprite(8, 255, 255, 255));
    plat::ImagePtr b = plat::LoadImage(SoftSprite(8, 255, 255, 255));
    ASSERT_TRUE(a && b);
    // Makes both textures before counting starts, so that the numbers below are about draws and
    // not about first use.
    plat::PrepareImageFrame(*a);
    plat::PrepareImageFrame(*b);
    struct Case {
        const char* what;
        bool batching;
        // Runs follow from 200 draws. Switching every 50 gives the order a, b, a, b and so four
        // runs; a new colour every 50 gives shades 0 to 3, again four; colourEvery 200 keeps shade
        // at 0 throughout.
        int switchEvery;  // draws of a before changing to b and back; 0: never
        bool changeBlend;
        int colourEvery;  // draws between colour and alpha changes
        long long runs;
    } cases[] = {
        {"one texture, blend and colour", true, 0, false, 200, 1},
        {"texture changes three times", true, 50, false, 200, 4},
        {"colour and alpha change three times: a textured run per colour", true, 0, false, 50, 4},
        {"blend changes every draw", true, 0, true, 200, 200},
        {"batching off", false, 0, false, 200, 200},
    };
    plat::gfx::Backend* backend = plat::gfx::Active();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchingSwitch batching(c.batching);
        plat::Cls();
        const long long start = backend->Submissions();
        for (int i = 0; i < 200; ++i) {
            // Odd draws use alpha blending when changeBlend is set, so neighbours differ each time
            // and none of the 200 can be joined.
            plat::SetBlend(c.changeBlend && i % 2 ? plat::BLEND_ALPHA : plat::BLEND_LIGHT);
            const int shade = i / c.colourEvery;
            plat::SetColor(60 + shade, 255 - shade, 100);
            plat::SetAlpha(0.3f + shade / 10.0f);
            const bool useB = c.switchEvery > 0 && (i / c.switchEvery) % 2 == 1;
            plat::DrawImage(useB ? *b : *a, static_cast<float>(i), 100);
        }
        // A run is counted once it is sent. The grab forces out the last one, which would
        // otherwise still be waiting when the counter is read.
        plat::GrabBackBuffer();
        EXPECT_EQ(backend->Submissions() - start, c.runs);
    }
}

// Quads drawn together give the picture of the same quads drawn one by one:
// overlapping, at alphas of their own, blended and added, tinted, turned and
// scaled, with sources clamped at the frame's edge, over a floor, on the
// window and inside a render target, batching on and off. Alpha blending
// does not commute, so a quad drawn out of its order shows.
TEST_F(GLGraphics, QuadsDrawnTogetherMatchEachDrawnAlone) {
    plat::ImagePtr soft = plat::LoadImage(SoftSprite(16, 255, 200, 80), plat::IMG_FILTERED);
    plat::ImagePtr crisp = plat::LoadImage(SoftSprite(12, 90, 160, 255), plat::IMG_MASKED);
    plat::ImagePtr target = plat::CreateImage(128, 128, 1, plat::IMG_FILTERED);
    ASSERT_TRUE(soft && crisp && target);
    const bool targets = plat::RenderTargetsAvailable() && plat::MakeRenderTarget(*target);
    std::vector<plat::SubImageQuad> quads;
    uint32_t seed = 77;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 300; ++i) {
        // Positions lie on quarter pixels, so edges often fall between pixel centres, where a
        // small difference between the two paths would change which pixels are covered.
        const float x = next(300) + next(4) / 4.0f, y = next(220) + next(4) / 4.0f;
        // Whole frames, parts, rows of one pixel, and sources off the edge.
        const float sx = static_cast<float>(next(20) - 4), sy = static_cast<float>(next(20) - 4);
        // Source corners run from -4 to 15 and sizes up to 16, on sprites of 16 and 12 texels, so
        // sources reach past all four edges. One quad in three is a single texel row high.
        const float sw = static_cast<float>(1 + next(16)), sh = i % 3 == 0 ? 1.0f : static_cast<float>(1 + next(16));
        quads.push_back({x, y, sw * (1 + next(3)), sh * (1 + next(3)), sx, sy, sw, sh, static_cast<float>(next(8)),
                         static_cast<float>(next(8)), next(101) / 100.0f});
    }
    // The same geometry with one alpha throughout. The turned cases use this list, the unturned
    // ones the list with mixed alphas.
    std::vector<plat::SubImageQuad> oneAlpha = quads;
    for (plat::SubImageQuad& q : oneAlpha) q.alpha = 0.6f;
    struct Case {
        const char* what;
        // The images and lists are borrowed through plain pointers; the owners are the locals
        // above, which outlive the table.
        plat::Image* image;
        int blend;
        int r, g, b;
        float rotation, scale;
        bool intoTarget, batching;
        const std::vector<plat::SubImageQuad>* quads;
    };
    const Case cases[] = {
        {"filtered, blended", soft.get(), plat::BLEND_ALPHA, 255, 255, 255, 0, 1, false, false, &quads},
        {"filtered, added, tinted", soft.get(), plat::BLEND_LIGHT, 200, 120, 255, 0, 1, false, false, &quads},
        {"masked, blended, scaled", crisp.get(), plat::BLEND_ALPHA, 255, 255, 255, 0, 1.5f, false, false, &quads},
        {"filtered, scaled by four, batching on", soft.get(), plat::BLEND_ALPHA, 180, 180, 180, 0, 4, false, true,
         &quads},
        {"into a render target", soft.get(), plat::BLEND_ALPHA, 255, 255, 255, 0, 2, true, false, &quads},
        // Of one alpha, as a text's glyphs or a picture's rows: turned too.
        {"one alpha, masked, turned and scaled", crisp.get(), plat::BLEND_ALPHA, 255, 255, 255, 30, 1.5f, false,
         false, &oneAlpha},
        {"one alpha, filtered, added, tinted, turned", soft.get(), plat::BLEND_LIGHT, 200, 120, 255, 200, 1, false,
         true, &oneAlpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.intoTarget && !targets) continue;
        BatchingSwitch batching(c.batching);
        // Draws the whole scene by one of the two paths and returns what was drawn. Everything
        // apart from the branch on together is the same, so a difference between the grabs comes
        // from the drawing calls.
        auto picture = [&](bool together) {
            if (c.intoTarget) {
                EXPECT_TRUE(plat::BeginRenderToImage(*target));
            }
            plat::SetBlend(plat::BLEND_ALPHA);
            plat::SetClsColor(40, 70, 100);
            plat::Cls();
            plat::SetBlend(c.blend);
            plat::SetColor(c.r, c.g, c.b);
            plat::SetTransform(c.rotation, c.scale, c.scale);
            if (together) {
                plat::DrawSubImageRects(*c.image, *c.quads);
            } else {
                for (const plat::SubImageQuad& q : *c.quads) {
                    // Drawn alone, a quad's alpha has to be set as drawing state before the call;
                    // drawn together, it travels inside the quad.
                    plat::SetAlpha(q.alpha);
                    plat::DrawSubImageRect(*c.image, q.x, q.y, q.w, q.h, q.sx, q.sy, q.sw, q.sh, q.hx, q.hy);
                }
            }
            // Turns, tint and alpha are taken off before the target is shown, because they would
            // otherwise act on the finished picture as well.
            plat::SetTransform(0, 1, 1);
            plat::SetColor(255, 255, 255);
            plat::SetAlpha(1);
            if (!c.intoTarget) return plat::GrabBackBuffer();
            plat::EndRenderToImage();
            // Solid replaces what is below, so the target's colours arrive without being weighted
            // by the alpha stored beside them.
            plat::SetBlend(plat::BLEND_SOLID);
            plat::Cls();
            plat::SetAutoMidHandle(false);
            plat::SetImageHandle(*target, 0, 0);
            plat::DrawImage(*target, 0, 0);
            return plat::GrabBackBuffer(0, 0, 128, 128);
        };
        plat::PixmapPtr alone = picture(false);
        plat::PixmapPtr together = picture(true);
        plat::Flip(0);
        ASSERT_TRUE(alone && together);
        ASSERT_EQ(alone->pixels.size(), together->pixels.size());
        int differing = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < alone->pixels.size(); ++i) {
            if (alone->pixels[i] == together->pixels[i]) continue;
            if (differing++ == 0) {
                firstX = static_cast<int>(i % alone->width);
                firstY = static_cast<int>(i / alone->width);
            }
        }
        // No tolerance here, unlike the batched frame: both paths must give identical pixels, and
        // a single different one fails the case.
        EXPECT_EQ(differing, 0) << "the first at " << firstX << "," << firstY;
        std::vector<uint32_t> colours(alone->pixels);
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 300);
    }
    plat::SetBlend(plat::BLEND_SOLID);
    plat::SetAutoMidHandle(true);
    plat::ReleaseRenderTargets();
}

// A kept frame comes back pixel for pixel over whatever was drawn since,
// at the window's own resolution and at a virtual one scaled to it, and the
// drawing state it was shown under stays as it was.
TEST_F(GLGraphics, AKeptFrameComesBackPixelForPixel) {
    plat::ImagePtr soft = plat::LoadImage(SoftSprite(16, 255, 200, 80), plat::IMG_FILTERED);
    plat::ImagePtr crisp = plat::LoadImage(SoftSprite(12, 90, 160, 255), plat::IMG_MASKED);
    ASSERT_TRUE(soft && crisp);
    // Both passes use 300 virtual rows on 240 pixels, so y is scaled by 0.8. Across, a width of
    // 320 is drawn one to one and 400 is scaled by 0.8 as well.
    for (const float virtualW : {320.0f, 400.0f}) {
        SCOPED_TRACE(virtualW);
        plat::SetVirtualResolution(virtualW, 300);
        plat::SetClsColor(40, 70, 100);
        plat::Cls();
        plat::SetBlend(plat::BLEND_ALPHA);
        for (int i = 0; i < 40; ++i) {
            // Alpha climbs from 0.3 to about 0.96 and the sprites turn nine degrees a step, which
            // gives many soft, overlapping edges where a frame resampled on its way back would
            // differ.
            plat::SetAlpha(0.3f + 0.017f * static_cast<float>(i));
            plat::SetTransform(9.0f * static_cast<float>(i), 1.5f, 1.5f);
            plat::DrawImage(i % 2 ? *soft : *crisp, static_cast<float>(17 * i % 380), static_cast<float>(29 * i % 290));
        }
        plat::SetTransform(0, 1, 1);
        plat::SetAlpha(1);
        // The reference grab and the kept copy are both taken before Flip, since the content of a
        // back buffer after a swap cannot be relied on.
        plat::PixmapPtr drawn = plat::GrabBackBuffer();
        plat::ImagePtr kept = plat::KeepFrame();
        ASSERT_TRUE(drawn && kept);
        plat::Flip(0);
        // The frame is shown under a state that would spoil it: added onto red, tinted, half
        // transparent, turned, doubled in size and shifted. A match shows that none of this
        // reached the pixels.
        plat::SetClsColor(200, 0, 0);
        plat::Cls();
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetColor(10, 200, 30);
        plat::SetAlpha(0.5f);
        plat::SetTransform(30, 2, 2);
        plat::SetOrigin(5, 7);
        plat::ShowKeptFrame(*kept);
        // The getters are read straight after the call to show that the caller's state was put
        // back. Green and the x origin stand in for the whole colour and origin.
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_LIGHT);
        EXPECT_EQ(plat::GetAlpha(), 0.5f);
        EXPECT_EQ(plat::GetRotation(), 30.0f);
        int r, g, b;
        plat::GetColor(r, g, b);
        EXPECT_EQ(g, 200);
        float ox, oy;
        plat::GetOrigin(ox, oy);
        EXPECT_EQ(ox, 5.0f);
        plat::PixmapPtr shown = plat::GrabBackBuffer();
        plat::Flip(0);
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->pixels.size(), drawn->pixels.size());
        int differing = 0;
        // The comparison counts as 0 or 1, so the sum is the number of pixels that differ.
        for (size_t i = 0; i < drawn->pixels.size(); ++i) differing += shown->pixels[i] != drawn->pixels[i];
        EXPECT_EQ(differing, 0);
        // The next pass sets no colour or origin of its own before drawing its sprites, so both
        // are put back here.
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1);
    }
}

// With the one-pixel clip on, draws and clears reach only the viewport's
// first pixel, on the window and in a render target; off again, all of it.
TEST_F(GLGraphics, TheOnePixelClipLetsDrawsReachOnePixel) {
    // Counts pixels with red above 100. Red and white both count as lit and black does not, so
    // clears and rectangles are caught by one test.
    auto litPixels = [](const plat::Pixmap& p) {
        int lit = 0;
        for (uint32_t v : p.pixels) lit += plat::PixelR(v) > 100;
        return lit;
    };
    plat::SetClsColor(0, 0, 0);
    // The whole window is made black before the clip goes on, so that whatever is lit afterwards
    // came through the clip.
    plat::Cls();
    plat::SetOnePixelClip(true);
    EXPECT_TRUE(plat::OnePixelClip());
    plat::SetClsColor(255, 0, 0);
    plat::Cls();
    plat::SetColor(255, 255, 255);
    plat::DrawRect(10, 10, 200, 100);
    plat::PixmapPtr clipped = plat::GrabBackBuffer();
    ASSERT_TRUE(clipped);
    // The red clear lights the viewport's first pixel. The rectangle starts at (10, 10) and does
    // not touch that pixel, so if it left a mark the count would rise above one.
    EXPECT_EQ(litPixels(*clipped), 1);
    EXPECT_GT(plat::PixelR(clipped->ReadPixel(0, 0)), 100);
    plat::ImagePtr target = plat::CreateImage(64, 64, 1, plat::IMG_FILTERED);
    if (plat::RenderTargetsAvailable() && target && plat::MakeRenderTarget(*target)) {
        ASSERT_TRUE(plat::BeginRenderToImage(*target));
        plat::Cls();
        plat::DrawRect(0, 0, 64, 64);
        plat::EndRenderToImage();
        // The clip comes off before the target is shown, or the window would show one pixel
        // however much had been drawn into the target.
        plat::SetOnePixelClip(false);
        plat::SetClsColor(0, 0, 0);
        plat::Cls();
        plat::SetBlend(plat::BLEND_SOLID);
        plat::SetAutoMidHandle(false);
        plat::SetImageHandle(*target, 0, 0);
        plat::DrawImage(*target, 0, 0);
        plat::PixmapPtr shown = plat::GrabBackBuffer(0, 0, 64, 64);
        ASSERT_TRUE(shown);
        EXPECT_LE(litPixels(*shown), 1);
        plat::SetAutoMidHandle(true);
    }
    // Repeated because the block above, which also turns the clip off, is passed over when render
    // targets are not available.
    plat::SetOnePixelClip(false);
    EXPECT_FALSE(plat::OnePixelClip());
    plat::SetClsColor(255, 0, 0);
    plat::Cls();
    plat::PixmapPtr whole = plat::GrabBackBuffer();
    ASSERT_TRUE(whole);
    // The red clear must now light the full count of pixels, which shows that no part of the clip
    // stays behind.
    EXPECT_EQ(litPixels(*whole), static_cast<int>(whole->pixels.size()));
    plat::SetClsColor(0, 0, 0);
    plat::Cls();
    plat::Flip(0);
    plat::ReleaseRenderTargets();
}

TEST_F(GLGraphics, NotifyWritesToStderrWithoutABox) {
    // Capturing has to start before the two calls. GetCapturedStderr ends it and returns the text,
    // so both messages are checked at once, with their order and line ends.
    testing::internal::CaptureStderr();
    plat::Notify("Could not open the sound device.", true);
    bool answer = plat::Confirm("Keep this mode?");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zarnok: Could not open the sound device.\nZarnok: Keep this mode?\n");
    // With no box there is nobody to answer, and the question counts as declined.
    EXPECT_FALSE(answer);
}

// The sink is handed only a pointer to the event, so the count lives outside it. The test sets it
// to zero before installing the sink.
int g_rawEvents = 0;
void CountRawEvent(const void*) { ++g_rawEvents; }

TEST_F(GLGraphics, WindowEventsReachTheRawSinkAndSigintTerminates) {
    g_rawEvents = 0;
    plat::SetRawEventSink(CountRawEvent);
    // A size unlike the suite's 320x240 makes the window system send new events. The next SetUp
    // sees the difference and goes back.
    ASSERT_TRUE(plat::OpenGraphics(330, 250, false));
    // Looked for up to 10 s: a busy X server is slow to send the first ones.
    for (int i = 0; i < 1000 && g_rawEvents == 0; ++i) {
        // Events reach the sink only while they are pumped. 1000 rounds of 10000 microseconds make
        // the 10 seconds, and the loop ends with the first event.
        plat::PumpEvents();
        usleep(10000);
    }
    plat::SetRawEventSink(nullptr);
    EXPECT_GT(g_rawEvents, 0);

    // A terminal's Ctrl+C is a close request, not a kill.
    struct sigaction current {};
    // With a null new action sigaction changes nothing and only reports the present handler.
    sigaction(SIGINT, nullptr, &current);
    // An ignored signal can be inherited from the process that started this one. The raise below
    // would then have no effect and the wait would run out.
    if (current.sa_handler == SIG_IGN) GTEST_SKIP() << "SIGINT is ignored in this process";
    // Has to stand before the raise: under the default action SIGINT would end the whole test
    // process, and the ASSERT leaves the test instead.
    ASSERT_NE(current.sa_handler, SIG_DFL) << "SDL did not take over SIGINT";
    raise(SIGINT);
    bool terminated = false;
    for (int i = 0; i < 1000 && !terminated; ++i) {
        // Empties the queue in each round and drops other events, because the window's own may
        // come before the termination request.
        for (plat::AppEvent e = plat::PollAppEvent(); e != plat::AppEvent::None; e = plat::PollAppEvent())
            terminated |= e == plat::AppEvent::Terminate;
        if (!terminated) usleep(10000);
    }
    EXPECT_TRUE(terminated);
}

// The real paths of the loaded objects named swrast_dri.so.
std::vector<std::string> LoadedSoftwareDrivers() {
    std::vector<std::string> found;
    // The lambda captures nothing, so that it can serve as a C callback; the vector travels
    // through the void pointer that is passed last.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            const size_t slash = name.rfind('/');
            // Compares the whole part after the last slash, so a longer name that merely ends in
            // the same letters is left out, as is a name without a directory.
            if (slash != std::string::npos && name.compare(slash + 1, std::string::npos, "swrast_dri.so") == 0) {
                char real[PATH_MAX];
                // Resolves links, so that the path can be compared with the resolved guess. If
                // realpath fails the name is kept as it was loaded, and the object still counts.
                static_cast<std::vector<std::string>*>(out)->push_back(realpath(name.c_str(), real) ? real : name);
            }
            // Zero tells dl_iterate_phdr to go on; another value would stop at this object and
            // could hide a second copy.
            return 0;
        },
        &found);
    return found;
}

// A pointer hidden before the window opened stays hidden over it; shown and
// hidden again once it is open.
TEST_F(GLGraphics, PointerHiddenBeforeTheWindowStaysHidden) {
    // Nothing in this test hides the pointer before this line: it was hidden in SetUpTestSuite
    // ahead of the first window. The test ends with it hidden again, as it began.
    EXPECT_FALSE(plat::MouseShown());
    plat::ShowMouse();
    EXPECT_TRUE(plat::MouseShown());
    plat::HideMouse();
    EXPECT_FALSE(plat::MouseShown());
}

// The software driver loaded ahead of the window is the one GL then uses:
// it is in the process once, from the file the guess named.
TEST_F(GLGraphics, TheDriverLoadedAheadIsTheOneGLUses) {
    // An empty guess means that there is no file to load ahead, which is a reason to skip and not
    // to fail.
    const std::string guess = plat::DriverFileToPreload(plat::SystemDriverPreloadProbe());
    if (guess.empty()) GTEST_SKIP() << "this machine renders without Mesa's software driver";
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(guess.c_str(), real)) << guess;
    // Compares with a list of exactly one path, so a driver that is absent, loaded from another
    // file or loaded twice from different files fails alike.
    EXPECT_EQ(LoadedSoftwareDrivers(), std::vector<std::string>{real});
}

}  // namespace
