// The virtual screen on the headless backend: where virtual-screen points
// land on the display in the plain and letterbox modes, the borders, and
// the translation of origin, viewport and mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/virtual_screen.h"
#include "tests/support/headless_screen.h"

namespace {

// Drives the virtual-screen functions on a 1920x1080 headless display and compares the result with
// positions worked out by hand. A test sets a mode, then reads back the platform's virtual
// resolution, the offset globals, a recorded draw call or a pixel of the back buffer. The mode and
// offsets are shared global state, so the fixture runs the module's init before and after each
// test, and a test must set its mode before it probes.
struct Point {
    float x, y;
};

class VirtualScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion here ends SetUp and keeps the test body from running, though TearDown
        // still runs.
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1920, 1080));
        InitVirtualScreenModule();
        // A clear colour that is not black lets a cleared pixel be told from the 0 that Pixel
        // returns when the grab fails.
        plat::SetClsColor(5, 5, 5);
    }
    void TearDown() override {
        InitVirtualScreenModule();
        plat::ShutdownGraphics();
    }

    // Where a point drawn at virtual-screen (x, y) lands, in display pixels.
    static Point Lands(float x, float y) {
        // Old records must go first, since the helper expects the plot to be the one recorded
        // call.
        plat::ClearDrawRecords();
        plat::Plot(x, y);
        const auto& calls = plat::gfx::RecordedDrawCalls();
        EXPECT_EQ(calls.size(), 1u);
        // The size check above does not stop the helper, so an empty list must return before
        // back() is called on it. No probe expects a negative position, so the caller's
        // comparisons fail too.
        if (calls.empty()) return {-1, -1};
        const plat::gfx::Vertex& v = calls.back().vertices.at(0);
        // Recorded vertices are in virtual-resolution units with the origin already added. In the
        // 1024x768 letterbox, x = 0 is recorded as 170.667, and 170.667 * 1920 / 1365.333 gives
        // pixel 240.
        return {v.x * plat::GraphicsWidth() / plat::VirtualResolutionWidth(),
                v.y * plat::GraphicsHeight() / plat::VirtualResolutionHeight()};
    }

    static uint32_t Pixel(int x, int y) {
        // Each call grabs the buffer anew, so it sees whatever was drawn or cleared since the last
        // one.
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        return grab ? grab->ReadPixel(x, y) : 0u;
    }
};

TEST_F(VirtualScreenTest, PointsLandWhereTheModeSays) {
    struct Probe {
        float vx, vy;  // virtual-screen point
        float px, py;  // display pixel
    };
    struct Case {
        const char* what;
        float width, height;
        int32_t flags;
        // Expected virtual resolution and offsets, both in virtual units rather than display
        // pixels.
        float resW, resH, offX, offY;
        Probe probes[3];
    };
    // The whole-number scale is the largest that fits both axes: 640x360 fits three times and
    // fills the display, while 800x600 would fit 1.8 times and so stays at 1, leaving (1920 - 800)
    // / 2 = 560 and (1080 - 600) / 2 = 240.
    const Case cases[] = {
        // Plain: each axis stretched on its own (x by 1.5, y by 1.40625).
        {"plain 1280x768", 1280, 768, VSCREEN_PLAIN, 1280, 768, 0, 0,
         {{640, 384, 960, 540}, {0, 0, 0, 0}, {1280, 768, 1920, 1080}}},
        // Letterbox: one scale of 1.40625, the spare width split in two.
        {"letterbox 1024x768", 1024, 768, 2, 1365.333f, 768, 170.667f, 0,
         {{0, 0, 240, 0}, {512, 384, 960, 540}, {1024, 768, 1680, 1080}}},
        // Whole-number scale: 1, offsets on whole pixels.
        {"integer 1024x768", 1024, 768, VSCREEN_INTEGER, 1920, 1080, 448, 156,
         {{0, 0, 448, 156}, {512, 384, 960, 540}, {1024, 768, 1472, 924}}},
        {"integer 640x360", 640, 360, VSCREEN_INTEGER | VSCREEN_BORDERED, 640, 360, 0, 0,
         {{0, 0, 0, 0}, {320, 180, 960, 540}, {640, 360, 1920, 1080}}},
        {"integer 800x600", 800, 600, VSCREEN_INTEGER, 1920, 1080, 560, 240,
         {{0, 0, 560, 240}, {400, 300, 960, 540}, {800, 600, 1360, 840}}},
    };
    for (const Case& c : cases) {
        SetVirtualScreen(c.width, c.height, c.flags);
        EXPECT_NEAR(plat::VirtualResolutionWidth(), c.resW, 1e-2) << c.what;
        EXPECT_NEAR(plat::VirtualResolutionHeight(), c.resH, 1e-2) << c.what;
        EXPECT_NEAR(VirtualOffsetX, c.offX, 1e-2) << c.what;
        EXPECT_NEAR(VirtualOffsetY, c.offY, 1e-2) << c.what;
        // The reported size stays the requested one, even where the virtual resolution is larger
        // to make room for the borders.
        EXPECT_FLOAT_EQ(VirtualScreenWidth(), c.width) << c.what;
        EXPECT_FLOAT_EQ(VirtualScreenHeight(), c.height) << c.what;
        for (const Probe& p : c.probes) {
            const Point at = Lands(p.vx, p.vy);
            EXPECT_NEAR(at.x, p.px, 0.05) << c.what << " x of " << p.vx;
            EXPECT_NEAR(at.y, p.py, 0.05) << c.what << " y of " << p.vy;
        }
    }
}

TEST_F(VirtualScreenTest, FlagsOfOneKeepTheMode) {
    SetVirtualScreen(1024, 768, VSCREEN_INTEGER);
    // The size still changes although the mode is kept: at scale 1 the new offset is (1920 - 1280)
    // / 2 = 320.
    SetVirtualScreen(1280, 768, 1);
    EXPECT_EQ(VirtualScreenFlags, VSCREEN_INTEGER);
    EXPECT_FLOAT_EQ(VirtualOffsetX, 320.0f);
    SetVirtualScreenFlags(1);
    EXPECT_EQ(VirtualScreenFlags, VSCREEN_INTEGER);
    // Changing only the flags recomputes the layout from the size set last, so the offset drops to
    // 0 and the resolution becomes 1280 wide.
    SetVirtualScreenFlags(VSCREEN_PLAIN);
    EXPECT_EQ(VirtualScreenFlags, VSCREEN_PLAIN);
    EXPECT_FLOAT_EQ(VirtualOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(plat::VirtualResolutionWidth(), 1280.0f);
}

TEST_F(VirtualScreenTest, BorderedLetterboxClearsBordersAndScreenApart) {
    SetVirtualScreenBorderColor(200, 10, 10);
    SetVirtualScreen(1024, 768, VSCREEN_BORDERED | VSCREEN_INTEGER);
    // Setting the mode clears the whole display once in the border colour.
    const uint32_t border = plat::PackARGB(255, 200, 10, 10);
    const uint32_t inside = plat::PackARGB(255, 5, 5, 5);
    EXPECT_EQ(Pixel(960, 540), border);

    ClearVirtualScreen();
    struct Case {
        int x, y;
        uint32_t colour;
    };
    // Pairs of neighbouring pixels pin each edge: the screen covers x from 448 to 1471 (448 + 1024
    // - 1) and y from 156 to 923 (156 + 768 - 1).
    const Case cases[] = {{447, 500, border},  {448, 500, inside},  {1471, 500, inside}, {1472, 500, border},
                          {960, 155, border},  {960, 156, inside},  {960, 923, inside},  {960, 924, border},
                          {0, 0, border},      {1919, 1079, border}, {960, 540, inside}};
    for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;

    // The clear colour is left as it was; drawing is clipped to the virtual screen.
    int r, g, b;
    plat::GetClsColor(r, g, b);
    EXPECT_EQ(r, 5);
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vx, 448);
    EXPECT_EQ(vy, 156);
    EXPECT_EQ(vw, 1024);
    EXPECT_EQ(vh, 768);
}

TEST_F(VirtualScreenTest, BorderedLetterboxWithoutWholeNumbers) {
    SetVirtualScreenBorderColor(0, 0, 200);
    SetVirtualScreen(1024, 768, VSCREEN_BORDERED | 2);
    ClearVirtualScreen();
    const uint32_t border = plat::PackARGB(255, 0, 0, 200);
    const uint32_t inside = plat::PackARGB(255, 5, 5, 5);
    // The screen starts at 170.67 virtual pixels, 240 display pixels; the
    // viewport's left edge is truncated to 170 (239 display pixels).
    EXPECT_EQ(Pixel(200, 540), border);
    // The samples keep a few pixels away from the side edges at 240 and 1680, where rounding
    // decides the colour. The height fills the display, so the top and bottom rows belong to the
    // screen.
    EXPECT_EQ(Pixel(245, 540), inside);
    EXPECT_EQ(Pixel(1675, 540), inside);
    EXPECT_EQ(Pixel(1700, 540), border);
    EXPECT_EQ(Pixel(960, 0), inside);
    EXPECT_EQ(Pixel(960, 1079), inside);
}

TEST_F(VirtualScreenTest, UnborderedModesClearEverything) {
    for (int32_t flags : {VSCREEN_PLAIN, VSCREEN_INTEGER}) {
        // The border colour differs from the clear colour, so a border painted by mistake would
        // show in the corners.
        SetVirtualScreenBorderColor(200, 0, 0);
        SetVirtualScreen(1024, 768, flags);
        ClearVirtualScreen();
        EXPECT_EQ(Pixel(0, 0), plat::PackARGB(255, 5, 5, 5)) << flags;
        EXPECT_EQ(Pixel(1919, 1079), plat::PackARGB(255, 5, 5, 5)) << flags;
    }
}

TEST_F(VirtualScreenTest, OriginViewportAndMouseAreRelativeToTheVirtualScreen) {
    SetVirtualScreen(1024, 768, VSCREEN_INTEGER);  // offsets 448, 156

    SetVirtualScreenOrigin(10, 20);
    float ox, oy;
    plat::GetOrigin(ox, oy);
    EXPECT_FLOAT_EQ(ox, 458.0f);
    EXPECT_FLOAT_EQ(oy, 176.0f);
    // Reading back subtracts the offsets again, so the caller gets the values it passed in.
    GetVirtualScreenOrigin(ox, oy);
    EXPECT_FLOAT_EQ(ox, 10.0f);
    EXPECT_FLOAT_EQ(oy, 20.0f);
    const Point at = Lands(0, 0);
    EXPECT_NEAR(at.x, 458.0f, 1e-3);
    // The origin is put back to zero so that the viewport and mouse checks start from the plain
    // offsets.
    SetVirtualScreenOrigin(0, 0);

    struct Case {
        int32_t x, y, w, h;
        int32_t px, py, pw, ph;  // the platform's viewport
    };
    // Clipping keeps the part inside the screen: from x = -50 with width 200, 150 columns remain,
    // starting at 0, which is 448 on the platform. A rectangle wholly outside keeps its position
    // and gets width 0, not a negative one.
    const Case cases[] = {
        {100, 50, 200, 100, 548, 206, 200, 100},  // inside
        {-50, -40, 200, 100, 448, 156, 150, 60},  // clipped at the top-left
        {900, 700, 200, 100, 1348, 856, 124, 68}, // clipped at the bottom-right
        {2000, 0, 10, 10, 2448, 156, 0, 10},      // outside: nothing left
    };
    for (const Case& c : cases) {
        SetVirtualScreenViewport(c.x, c.y, c.w, c.h);
        int px, py, pw, ph;
        plat::GetViewport(px, py, pw, ph);
        EXPECT_EQ(px, c.px) << c.x;
        EXPECT_EQ(py, c.py) << c.x;
        EXPECT_EQ(pw, c.pw) << c.x;
        EXPECT_EQ(ph, c.ph) << c.x;
        int32_t vx, vy, vw, vh;
        GetVirtualScreenViewport(vx, vy, vw, vh);
        // The getter reports the clipped rectangle, not the requested one: after asking for x =
        // -50 it returns 0.
        EXPECT_EQ(vx, c.px - 448) << c.x;
        EXPECT_EQ(vy, c.py - 156) << c.x;
        EXPECT_EQ(vw, c.pw) << c.x;
    }

    MoveVirtualScreenMouse(512, 384);
    EXPECT_EQ(plat::MouseWindowX(), 960);
    EXPECT_EQ(plat::MouseWindowY(), 540);
    // At scale 1 window pixels and virtual units have the same size, so only the offsets are
    // subtracted.
    plat::InjectMouseMove(448 + 100, 156 + 30);
    EXPECT_FLOAT_EQ(VirtualScreenMouseX(), 100.0f);
    EXPECT_FLOAT_EQ(VirtualScreenMouseY(), 30.0f);

    // Plain mode on the same display: the mouse is scaled, not offset.
    SetVirtualScreen(1280, 768, VSCREEN_PLAIN);
    MoveVirtualScreenMouse(640, 384);
    EXPECT_EQ(plat::MouseWindowX(), 960);
    EXPECT_EQ(plat::MouseWindowY(), 540);
    // The far corner checks the division on both axes: 1920 / 1.5 = 1280 and 1080 / 1.40625 = 768.
    plat::InjectMouseMove(1920, 1080);
    EXPECT_FLOAT_EQ(VirtualScreenMouseX(), 1280.0f);
    EXPECT_FLOAT_EQ(VirtualScreenMouseY(), 768.0f);
}

}  // namespace
