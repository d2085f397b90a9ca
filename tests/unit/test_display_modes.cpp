// Display modes and the graphics set-up on the headless backend: the
// resolution lists built from a fake driver list, opening and recovering
// the display, the options menu's resolution check, re-centring the mouse,
// and numbered screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/png.h"
#include "platform/core/replace_file.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "shell/virtual_screen.h"
#include "tests/support/test_paths.h"
#include "shell/render.h"

namespace {

using Mode = plat::DisplayMode;
using Size = std::pair<int32_t, int32_t>;

struct ProgramStop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The headless display with a chosen desktop and driver mode list.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
        plat::SetBaseFolder(dir.Path());
        setenv("XDG_DATA_HOME", dir.File("user-data").c_str(), 1);
        ResetSettings();
        GameState = STATE_INTRO;
        GraphicsReinitRequested = GraphicsReinitForce = 0;
        SetFatalErrorHandler([](const std::string& message) { throw ProgramStop("fatal: " + message); });
        SetDisplayTestHandlers(
            [this](const std::string& question) {
                questions.push_back(question);
                return answer;
            },
            [] { throw ProgramStop("ended"); });
    }
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        SetDisplayTestHandlers(nullptr, nullptr);
        plat::UseDefaultHeadlessDisplayModes();
        plat::SetHeadlessDesktopSize(1366, 768);
        plat::ShutdownGraphics();
        ResetSettings();
    }

    // The desktop and the driver's modes; the lists are built from them.
    void Desktop(int32_t width, int32_t height, const std::vector<Mode>& modes) {
        plat::SetHeadlessDesktopSize(width, height);
        plat::SetHeadlessDisplayModes(modes);
        DesktopWidth = width;
        DesktopHeight = height;
        Widescreen = IsWideDesktop(width, height);
        VirtualWidth = ArenaWidth = Widescreen == 1 ? 1280 : 1024;
        VirtualHeight = ArenaHeight = 768;
        BuildDisplayModeLists();
    }

    // The filled entries of a list.
    static std::vector<Size> Filled(const ModeList& widths, const ModeList& heights) {
        std::vector<Size> sizes;
        for (int i = 0; i < kModeListSize; ++i)
            if (widths[i] != 0) sizes.push_back({widths[i], heights[i]});
        return sizes;
    }
    static std::vector<Size> Wide() { return Filled(WideModeWidths, WideModeHeights); }
    static std::vector<Size> Standard() { return Filled(StandardModeWidths, StandardModeHeights); }

    // Runs the set-up; "" when it went through, else how the program stopped.
    static std::string Open(uint8_t force, uint8_t initial) {
        try {
            SetGraphicsMode(force, initial);
        } catch (const ProgramStop& stop) {
            return stop.what();
        }
        return "";
    }

    static uint32_t Pixel(int x, int y) {
        plat::PixmapPtr grab = plat::GrabBackBuffer();
        return grab ? grab->ReadPixel(x, y) : 0u;
    }

    testsupport::TempDir dir;
    std::vector<std::string> questions;
    bool answer = false;
};

std::vector<Mode> At32(const std::vector<Size>& sizes) {
    std::vector<Mode> modes;
    for (const Size& s : sizes) modes.push_back({s.first, s.second, 32, 60});
    return modes;
}

// ---- the resolution lists ----------------------------------------------------

TEST_F(DisplayTest, WideDesktopExampleListsAndDefaults) {
    // Listed by the driver from large to small, so the lists must be sorted.
    Desktop(1920, 1080, At32({{1920, 1080}, {1600, 900}, {1366, 768}, {1280, 720}}));
    // 1366 x 768 is within 80 px of 1280 x 720 in height only, so it stays;
    // the desktop takes the first free entry of the short list.
    EXPECT_EQ(Wide(), (std::vector<Size>{{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}}));
    EXPECT_EQ(WideModeWidths[3], 1920);
    for (int i = 4; i < kModeListSize; ++i) EXPECT_EQ(WideModeWidths[i], 0) << i;
    EXPECT_TRUE(Standard().empty());
    // The 4:3 list has no default, so both defaults are entry 0 of their lists.
    EXPECT_EQ(Size(DefaultWideWidth, DefaultWideHeight), Size(1280, 720));
    EXPECT_EQ(Size(DefaultStandardWidth, DefaultStandardHeight), Size(0, 0));
}

TEST_F(DisplayTest, ModesAreFilteredByDepthFloorDesktopAndSpacing) {
    Desktop(1600, 1200,
            {
                {1024, 768, 16, 60},   // 16-bit: skipped
                {1024, 768, 32, 60},   // kept
                {1024, 768, 32, 75},   // same size at another rate
                {1060, 800, 32, 60},   // within 80 px of 1024 x 768 both ways
                {1100, 800, 32, 60},   // within 80 px: 76 and 32
                {1104, 828, 32, 60},   // exactly 80 px wider: kept
                {640, 480, 32, 60},    // 4:3 floor of a desktop up to 1680 wide: kept
                {700, 540, 32, 60},    // within 80 px of 640 x 480
                {1280, 1024, 32, 60},  // 5:4 counts as 4:3
                {1280, 800, 32, 60},   // 1.6: wide
                {800, 480, 32, 60},    // wide below 500 high
                {1920, 1080, 32, 60},  // wider than the desktop
                {1600, 1280, 32, 60},  // taller than the desktop
                {1600, 1200, 32, 60},  // the desktop itself: added once, afterwards
                {0, 0, 32, 60},        // damaged entries never count
                {1280, 0, 32, 60},
            });
    EXPECT_EQ(Standard(), (std::vector<Size>{{640, 480}, {1024, 768}, {1104, 828}, {1280, 1024}, {1600, 1200}}));
    EXPECT_EQ(Wide(), (std::vector<Size>{{1280, 800}}));
}

TEST_F(DisplayTest, LargeDesktopRaisesTheFourThreeFloor) {
    const std::vector<Mode> modes = At32({{640, 480}, {800, 600}, {1024, 768}});
    Desktop(1680, 1050, modes);
    EXPECT_EQ(Standard(), (std::vector<Size>{{640, 480}, {800, 600}, {1024, 768}}));
    Desktop(1681, 1050, modes);
    EXPECT_EQ(Standard(), (std::vector<Size>{{800, 600}, {1024, 768}}));
}

TEST_F(DisplayTest, ListTakesNineteenDriverModesAndTheDesktopTakesEntryFive) {
    // 25 wide modes, 100 px apart, listed from the largest down.
    std::vector<Size> sizes;
    for (int i = 24; i >= 0; --i) sizes.push_back({900 + 100 * i, (900 + 100 * i) * 9 / 16});
    sizes.push_back({1600, 1200});  // so that the 4:3 list has a default too
    Desktop(3840, 2160, At32(sizes));
    // The first 19 in the driver's order (the largest), sorted; entry 5 then
    // holds the desktop in place of 2000 x 1125; entry 19 stays empty.
    std::vector<Size> expected;
    for (int i = 6; i <= 24; ++i) expected.push_back({900 + 100 * i, (900 + 100 * i) * 9 / 16});
    expected[5] = {3840, 2160};
    EXPECT_EQ(Wide(), expected);
    EXPECT_EQ(WideModeWidths[19], 0);
    // Default on a 3840 desktop: the highest of entries 0-5 within 1200-1980.
    EXPECT_EQ(Size(DefaultWideWidth, DefaultWideHeight), Size(1900, 1068));
}

TEST_F(DisplayTest, DesktopSizeGoesToFirstFreeEntryOrEntryFive) {
    struct Case {
        int listed;  // 4:3 modes below the desktop
        int entry;   // where the desktop lands
        int count;   // filled entries afterwards
    };
    const Case cases[] = {{0, 0, 1}, {3, 3, 4}, {4, 4, 5}, {5, 5, 6}, {7, 5, 7}};
    for (const Case& c : cases) {
        std::vector<Size> sizes;
        for (int i = 0; i < c.listed; ++i) sizes.push_back({640 + 100 * i, 480 + 100 * i});
        Desktop(1600, 1200, At32(sizes));
        EXPECT_EQ(StandardModeWidths[c.entry], 1600) << c.listed;
        EXPECT_EQ(StandardModeHeights[c.entry], 1200) << c.listed;
        EXPECT_EQ(static_cast<int>(Standard().size()), c.count) << c.listed;
    }
}

TEST_F(DisplayTest, DefaultWindowSizesFollowTheDesktopWidth) {
    // Both lists hold the same widths; the desktop size joins one of them.
    const std::vector<Mode> modes =
        At32({{800, 600}, {1024, 768}, {1280, 960}, {1600, 1200}, {1280, 720}, {1600, 900}, {1920, 1080},
              {2400, 1350}, {960, 540}});
    struct Case {
        int32_t desktopW, desktopH;
        Size wide, standard;
    };
    const Case cases[] = {
        // 2560 and up: 1200 to 1980, searched from entry 5 down.
        {2560, 1600, {1920, 1080}, {1600, 1200}},
        // 1600 to 2559: 1024 to 1280.
        {2559, 1600, {1280, 720}, {1280, 960}},
        {1600, 1200, {1280, 720}, {1280, 960}},
        // 1200 to 1599: 800 to 1024.
        {1599, 1200, {960, 540}, {1024, 768}},
        {1200, 1000, {960, 540}, {1024, 768}},
        // 800 to 1199: entry 0 without a search.
        {1199, 1000, {960, 540}, {800, 600}},
        // Below 800 there is no rule: entry 0 of each list (the desktop is the only entry).
        {799, 600, {0, 0}, {799, 600}},
    };
    for (const Case& c : cases) {
        Desktop(c.desktopW, c.desktopH, modes);
        EXPECT_EQ(Size(DefaultWideWidth, DefaultWideHeight), c.wide) << c.desktopW;
        EXPECT_EQ(Size(DefaultStandardWidth, DefaultStandardHeight), c.standard) << c.desktopW;
    }
}

TEST_F(DisplayTest, MissingDefaultOfOneShapeMakesBothEntryZero) {
    // A 2560 desktop with no 4:3 mode in range 1200-1980: the wide default
    // found by the search is dropped for entry 0 too.
    Desktop(2560, 1440, At32({{1280, 720}, {1920, 1080}, {1024, 768}}));
    EXPECT_EQ(Size(DefaultStandardWidth, DefaultStandardHeight), Size(1024, 768));
    EXPECT_EQ(Size(DefaultWideWidth, DefaultWideHeight), Size(1280, 720));
}

// ---- opening the display -----------------------------------------------------

TEST_F(DisplayTest, WindowOpensAtTheScreenSizeWithTheVirtualScreenFillingIt) {
    Desktop(1920, 1080, At32({{1280, 720}, {1920, 1080}}));
    ScreenWidth = 1600;
    ScreenHeight = 900;
    ASSERT_EQ(Open(0, 1), "");
    EXPECT_TRUE(plat::GraphicsOpen());
    EXPECT_EQ(plat::GraphicsWidth(), 1600);
    EXPECT_EQ(plat::GraphicsHeight(), 900);
    EXPECT_EQ(GameGraphics, 1);
    EXPECT_EQ(VirtualScreenFlags, VSCREEN_PLAIN);
    EXPECT_FLOAT_EQ(plat::VirtualResolutionWidth(), 1280.0f);
    EXPECT_FLOAT_EQ(plat::VirtualResolutionHeight(), 768.0f);
    EXPECT_EQ(ForceRes, 0);  // a window skips the check without forcing later openings
    ASSERT_NE(BackbufferImage, nullptr);
    EXPECT_EQ(BackbufferImage->width, BackbufferRes);
}

TEST_F(DisplayTest, BlackLevelSetsClearAndBorderColours) {
    Desktop(1366, 768, At32({{1366, 768}}));
    for (int32_t pure : {0, 1}) {
        PureBlacks = pure;
        ASSERT_EQ(Open(0, 0), "");
        const int level = pure == 1 ? 0 : 5;
        EXPECT_EQ(ClearColor, pure == 1 ? 0xFF000000u : 0xFF050505u);
        EXPECT_EQ(BorderRed, level);
        EXPECT_EQ(BorderBlue, level);
        ClearVirtualScreen();
        EXPECT_EQ(Pixel(10, 10), plat::PackARGB(255, level, level, level)) << pure;
    }
}

TEST_F(DisplayTest, DriverWithoutModesEndsTheProgram) {
    Desktop(1366, 768, {});
    EXPECT_EQ(Open(0, 1), std::string("fatal: ") + kNoDisplayModesMessage);
    EXPECT_FALSE(plat::GraphicsOpen());
}

TEST_F(DisplayTest, DriverChoiceSetsThePath) {
    Desktop(1366, 768, At32({{1366, 768}}));
    GraphicsDriver = 1;
    BackbufferEnable = 1;
    ASSERT_EQ(Open(0, 1), "");
    EXPECT_EQ(UseGL, 0);
    EXPECT_EQ(BackbufferEnable, -1);
    // The driver is chosen by the first call only.
    GraphicsDriver = 2;
    ASSERT_EQ(Open(0, 0), "");
    EXPECT_EQ(UseGL, 0);
    ASSERT_EQ(Open(0, 1), "");
    EXPECT_EQ(UseGL, 1);
}

TEST_F(DisplayTest, FullScreenIsClampedToTheDesktopBeforeTheModeCheck) {
    struct Case {
        int32_t desktopW, desktopH, screenW, screenH;
        Size opened;
    };
    const Case cases[] = {
        {800, 600, 1024, 768, {800, 600}},    // wider than the desktop
        {1366, 768, 1024, 900, {800, 600}},   // taller than the desktop
        {1024, 768, 1024, 768, {1024, 768}},  // fits
        {720, 576, 720, 576, {640, 480}},     // a desktop below 800 x 600
    };
    for (const Case& c : cases) {
        Desktop(c.desktopW, c.desktopH, At32({{640, 480}, {800, 600}, {1024, 768}}));
        FullScreen = 1;
        ScreenWidth = c.screenW;
        ScreenHeight = c.screenH;
        ASSERT_EQ(Open(0, 0), "") << c.screenW;
        EXPECT_EQ(Size(plat::GraphicsWidth(), plat::GraphicsHeight()), c.opened) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(FullScreen, 1);
        EXPECT_TRUE(questions.empty());
    }
}

TEST_F(DisplayTest, FullScreenModeCheckUsesTheDepth) {
    Desktop(1920, 1080, {{1280, 720, 16, 60}, {1600, 900, 32, 75}, {1920, 1080, 32, 60}});
    FullScreen = 1;
    BitsPerPixel = 32;
    ScreenWidth = 1600;
    ScreenHeight = 900;
    ASSERT_EQ(Open(0, 0), "");  // any rate
    EXPECT_TRUE(questions.empty());
    ScreenWidth = 1280;
    ScreenHeight = 720;
    answer = true;
    ASSERT_EQ(Open(0, 0), "");  // offered at 16 bits only
    EXPECT_EQ(questions, (std::vector<std::string>{kModeRecoveryQuestion}));
}

TEST_F(DisplayTest, RefusedFullScreenRecoversToTheDefaultWindowOnYes) {
    Desktop(1920, 1080, At32({{1280, 720}, {1600, 900}, {1920, 1080}}));
    FullScreen = 1;
    ScreenWidth = 1700;
    ScreenHeight = 950;
    answer = true;
    ASSERT_EQ(Open(0, 1), "");
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(FullScreen, 0);
    EXPECT_EQ(Size(ScreenWidth, ScreenHeight), Size(DefaultWideWidth, DefaultWideHeight));
    EXPECT_EQ(Size(plat::GraphicsWidth(), plat::GraphicsHeight()), Size(1280, 720));
    EXPECT_EQ(ForceRes, 0);
}

TEST_F(DisplayTest, RecoveryTakesTheOtherShapeWhenThisOneHasNoDefault) {
    // Only wide modes: the 4:3 default is empty.
    Desktop(1920, 1080, At32({{1280, 720}, {1920, 1080}}));
    Widescreen = 0;
    VirtualWidth = ArenaWidth = 1024;
    FullScreen = 1;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    answer = true;
    ASSERT_EQ(Open(0, 0), "");
    EXPECT_EQ(Widescreen, 1);
    EXPECT_EQ(VirtualWidth, 1280);
    EXPECT_EQ(Size(plat::GraphicsWidth(), plat::GraphicsHeight()), Size(1280, 720));
}

TEST_F(DisplayTest, RefusedFullScreenEndsTheProgramOnNo) {
    Desktop(1920, 1080, At32({{1280, 720}, {1920, 1080}}));
    FullScreen = 1;
    ScreenWidth = 1600;
    ScreenHeight = 900;
    answer = false;
    EXPECT_EQ(Open(0, 1), "ended");
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(plat::GraphicsOpen());
}

// With no box to ask in (no display for one, or boxes turned off), a "no"
// would fail this start and every later one alike: the default window is
// taken, and stderr says so.
TEST_F(DisplayTest, RefusedFullScreenWithoutABoxTakesTheDefaultWindow) {
    Desktop(1920, 1080, At32({{1280, 720}, {1600, 900}, {1920, 1080}}));
    SetDisplayTestHandlers(nullptr, [] { throw ProgramStop("ended"); });
    FullScreen = 1;
    ScreenWidth = 1700;
    ScreenHeight = 950;
    testing::internal::CaptureStderr();
    const std::string result = Open(0, 1);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, "");
    EXPECT_EQ(FullScreen, 0);
    EXPECT_EQ(Size(plat::GraphicsWidth(), plat::GraphicsHeight()), Size(DefaultWideWidth, DefaultWideHeight));
    EXPECT_NE(said.find(std::string(kModeRecoveryQuestion) + "\n" + kNoBoxRecoveryNotice), std::string::npos) << said;
}

TEST_F(DisplayTest, ForcedSizesSkipTheCheckAndStayForced) {
    Desktop(1366, 768, At32({{1366, 768}}));
    FullScreen = 1;
    ScreenWidth = 1500;  // larger than the desktop, not a mode
    ScreenHeight = 900;
    ASSERT_EQ(Open(1, 0), "");
    EXPECT_EQ(Size(plat::GraphicsWidth(), plat::GraphicsHeight()), Size(1500, 900));
    EXPECT_EQ(ForceRes, 1);
    // Later openings skip the clamp and the check too.
    ScreenWidth = 1400;
    ASSERT_EQ(Open(0, 0), "");
    EXPECT_EQ(plat::GraphicsWidth(), 1400);
    EXPECT_TRUE(questions.empty());
}

TEST_F(DisplayTest, NoSizeFallsBackToDefaultThenToLimitedFallback) {
    struct Case {
        int32_t desktopW, desktopH, widescreen;
        std::vector<Mode> modes;
        Size opened;
    };
    const Case cases[] = {
        {1920, 1080, 1, At32({{1280, 720}, {1920, 1080}}), {1280, 720}},  // the shape's default
        {1000, 900, 1, {}, {1000, 768}},  // no wide default: 1024 x 768 within the desktop
        {0, 0, 0, {}, {1024, 768}},       // unknown desktop
    };
    for (const Case& c : cases) {
        Desktop(c.desktopW, c.desktopH, c.modes);
        Widescreen = c.widescreen;
        ScreenWidth = 0;
        ScreenHeight = -5;
        ASSERT_EQ(Open(0, 0), "") << c.desktopW;
        EXPECT_EQ(Size(plat::GraphicsWidth(), plat::GraphicsHeight()), c.opened) << c.desktopW;
    }
}

TEST_F(DisplayTest, GlowTargetShrinksOnSmallDisplays) {
    struct Case {
        int32_t res, width, height, expected;
    };
    const Case cases[] = {
        {1024, 1280, 800, 1024},  // 800 high is below 1024 but not below 768
        {1024, 1024, 600, 512},
        {768, 1024, 700, 512},
        {512, 640, 480, 256},
        {512, 800, 600, 512},
        {256, 320, 240, 256},
        {128, 640, 480, 128},
        {1024, 500, 1000, 256},   // the width test after the height test
    };
    Desktop(1920, 1080, At32({{1920, 1080}}));
    for (const Case& c : cases) {
        BackbufferRes = c.res;
        ScreenWidth = c.width;
        ScreenHeight = c.height;
        ASSERT_EQ(Open(0, 0), "");
        EXPECT_EQ(BackbufferRes, c.expected) << c.res << " on " << c.width << "x" << c.height;
        ASSERT_NE(BackbufferImage, nullptr);
        EXPECT_EQ(BackbufferImage->width, c.expected);
    }
}

TEST_F(DisplayTest, ReopeningRestoresThePlainVirtualScreen) {
    Desktop(1920, 1080, At32({{1920, 1080}}));
    ScreenWidth = 1920;
    ScreenHeight = 1080;
    ASSERT_EQ(Open(0, 0), "");
    SetVirtualScreenFlags(VSCREEN_BORDERED | VSCREEN_INTEGER);
    ASSERT_NE(VirtualOffsetX, 0.0f);
    ASSERT_EQ(Open(0, 0), "");
    EXPECT_EQ(VirtualScreenFlags, VSCREEN_PLAIN);
    EXPECT_EQ(VirtualOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(plat::VirtualResolutionWidth(), 1280.0f);
}

// ---- the options menu and the mouse -----------------------------------------

TEST_F(DisplayTest, ResolutionChoiceIsCheckedAndRequestsReopening) {
    Desktop(1920, 1080, At32({{1280, 720}, {1600, 900}, {1920, 1080}}));
    struct Case {
        const char* what;
        int32_t fullScreen, width, height;
        uint8_t force;
        int32_t result;
        bool requested;
    };
    const Case cases[] = {
        {"the size in use", 1, 1024, 768, 0, 1, false},
        {"an offered full-screen mode", 1, 1600, 900, 0, 1, true},
        {"a full-screen size not offered", 1, 1700, 900, 0, 0, false},
        {"forced with Alt", 1, 1700, 900, 1, 1, true},
        {"a window within the desktop", 0, 1700, 900, 0, 1, true},
        {"a window larger than the desktop", 0, 2000, 900, 0, 0, false},
        {"Alt does not lift the window check", 0, 1920, 1200, 1, 0, false},
    };
    for (const Case& c : cases) {
        FullScreen = c.fullScreen;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        GraphicsReinitRequested = GraphicsReinitForce = 0;
        EXPECT_EQ(ApplyResolution(c.width, c.height, c.force), c.result) << c.what;
        EXPECT_EQ(GraphicsReinitRequested == 1, c.requested) << c.what;
        if (c.requested) {
            EXPECT_EQ(Size(ScreenWidth, ScreenHeight), Size(c.width, c.height)) << c.what;
            EXPECT_EQ(GraphicsReinitForce, c.force) << c.what;
        } else {
            EXPECT_EQ(Size(ScreenWidth, ScreenHeight), Size(1024, 768)) << c.what;
        }
    }
}

TEST_F(DisplayTest, CenterMouseUsesTheDisplayAndTheVirtualScreenCentre) {
    Desktop(1920, 1080, At32({{1920, 1080}}));
    ScreenWidth = 1920;
    ScreenHeight = 1080;
    ASSERT_EQ(Open(0, 0), "");
    GameState = STATE_MENU;
    VirtualCursorX = VirtualCursorY = 3;
    plat::InjectMouseMove(5, 5);
    MouseDeltaX = MouseDeltaY = 17;
    CenterMouse();
    EXPECT_EQ(Size(MouseCentreX, MouseCentreY), Size(960, 540));
    EXPECT_EQ(Size(plat::MouseWindowX(), plat::MouseWindowY()), Size(960, 540));
    // The input side starts again from the centre, without motion.
    EXPECT_EQ(Size(MouseLastX, MouseLastY), Size(960, 540));
    EXPECT_EQ(Size(MouseDeltaX, MouseDeltaY), Size(0, 0));
    // The virtual cursor sits in the middle of the 1280 x 768 virtual screen.
    EXPECT_EQ(VirtualCursorX, 640);
    EXPECT_EQ(VirtualCursorY, 384);

    // Outside the menu the virtual cursor is left alone.
    GameState = STATE_PLAYING;
    VirtualCursorX = VirtualCursorY = 3;
    CenterMouse();
    EXPECT_EQ(VirtualCursorX, 3);
    EXPECT_EQ(VirtualCursorY, 3);
}

// ---- screenshots -------------------------------------------------------------

TEST_F(DisplayTest, ScreenshotNumberScan) {
    struct Case {
        std::vector<std::string> names;
        int32_t expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{"pestilence_screenshot_00041.png", "pestilence_screenshot_00007.png"}, 41},
        {{"PESTILENCE_SCREENSHOT_00012.PNG", "Pestilence_Screenshot_00003.Png"}, 12},
        // Longer numbers count: the one after 99999 is found again.
        {{"pestilence_screenshot_99999.png", "pestilence_screenshot_100000.png"}, 100000},
        {{"pestilence_screenshot_0000123.png", "pestilence_screenshot_00041.png"}, 123},
        // Not screenshots.
        {{"pestilence_screenshot_00500.png.tmp", "pestilence_screenshot_00600.jpg", "my_pestilence_screenshot_00700.png",
          "pestilence_screenshot_12a45.png", "pestilence_screenshot_.png", "pestilence_screenshot_-0900.png",
          "pestilence_screenshot_99999999999.png", "pestilence_screenshot_00002.png"},
         2},
    };
    for (const Case& c : cases) {
        testsupport::TempDir folder;
        for (const std::string& name : c.names) ASSERT_TRUE(plat::WriteFileAtomic(folder.File(name), {1}));
        plat::SetBaseFolder(folder.Path());
        ScreenshotNumber = 7777;
        FindLastScreenshotNumber();
        EXPECT_EQ(ScreenshotNumber, c.expected) << (c.names.empty() ? "" : c.names[0]);
    }
    plat::SetBaseFolder(dir.File("missing"));
    FindLastScreenshotNumber();
    EXPECT_EQ(ScreenshotNumber, 0);
}

// Screenshots go where the game writes its files: the user's data folder
// once the program's folder cannot be written (here: it is missing).
TEST_F(DisplayTest, ScreenshotsOfAnUnwritableInstallGoToTheUserDataFolder) {
    Desktop(1366, 768, At32({{1366, 768}}));
    ASSERT_EQ(Open(0, 0), "");
    const std::string data = dir.File("user-data");  // XDG_DATA_HOME
    plat::SetBaseFolder(dir.File("missing"));
    FindLastScreenshotNumber();
    ASSERT_EQ(ScreenshotNumber, 0);
    SaveScreenshot();
    EXPECT_TRUE(plat::FileExists(data + "/zarnok/pestilence_screenshot_00001.png"));
    ScreenshotNumber = 0;
    FindLastScreenshotNumber();  // the next start continues from there
    EXPECT_EQ(ScreenshotNumber, 1);
    plat::SetBaseFolder(dir.Path());
}

TEST_F(DisplayTest, ScreenshotFileNamesArePaddedToFiveDigits) {
    EXPECT_EQ(ScreenshotFileName(1), "pestilence_screenshot_00001.png");
    EXPECT_EQ(ScreenshotFileName(42), "pestilence_screenshot_00042.png");
    EXPECT_EQ(ScreenshotFileName(99999), "pestilence_screenshot_99999.png");
    EXPECT_EQ(ScreenshotFileName(100000), "pestilence_screenshot_100000.png");
}

TEST_F(DisplayTest, ScreenshotSavesTheFrameAndNeverOverwrites) {
    Desktop(1366, 768, At32({{1366, 768}}));
    ScreenWidth = 640;
    ScreenHeight = 400;
    ASSERT_EQ(Open(0, 0), "");
    ClearVirtualScreen();
    ASSERT_TRUE(plat::WriteFileAtomic(dir.File("pestilence_screenshot_00004.png"), {'o', 'l', 'd'}));
    ASSERT_TRUE(plat::WriteFileAtomic(dir.File("pestilence_screenshot_00005.png"), {'o', 'l', 'd'}));
    ScreenshotNumber = 3;

    GrabScreenshot();
    plat::SetClsColor(200, 0, 0);
    plat::Cls();  // drawn after the grab: not in the picture
    SaveScreenshot();

    EXPECT_EQ(ScreenshotNumber, 6);
    EXPECT_EQ(plat::FileSize(dir.File("pestilence_screenshot_00004.png")), 3);
    EXPECT_EQ(plat::FileSize(dir.File("pestilence_screenshot_00005.png")), 3);
    std::optional<std::vector<uint8_t>> bytes = plat::ReadAll(dir.File("pestilence_screenshot_00006.png"));
    ASSERT_TRUE(bytes);
    plat::PixmapPtr shot = plat::DecodePng(*bytes);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 400);
    EXPECT_EQ(shot->ReadPixel(320, 200), plat::PackARGB(255, 5, 5, 5));
    EXPECT_FALSE(plat::FileExists(dir.File("pestilence_screenshot_00006.png.tmp")));

    // Without a grab, the back buffer as it is now.
    SaveScreenshot();
    bytes = plat::ReadAll(dir.File("pestilence_screenshot_00007.png"));
    ASSERT_TRUE(bytes);
    shot = plat::DecodePng(*bytes);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->ReadPixel(0, 0), plat::PackARGB(255, 200, 0, 0));
}

// A screenshot that could not be written is reported (in a window, as the
// score file's problems are), and the game goes on.
TEST_F(DisplayTest, AScreenshotThatCannotBeWrittenSaysSo) {
    Desktop(1366, 768, At32({{1366, 768}}));
    ASSERT_EQ(Open(0, 0), "");
    const std::string notice = "Zarnok: Problem saving screenshot -- no file was written!\n";
    const struct {
        const char* what;
        int32_t fullScreen;
        bool fullDisk;  // else: no folder to write into
        const char* said;
    } cases[] = {
        {"the disk is full", 0, true, notice.c_str()},
        {"nothing to write into", 0, false, notice.c_str()},
        {"the disk is full, in full screen", 1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FullScreen = c.fullScreen;
        ScreenshotNumber = 0;
        if (c.fullDisk) {
            plat::SetReplaceStepHook([](plat::ReplaceStep step, size_t) { return step != plat::ReplaceStep::Write; });
        } else {
            // Neither the program's folder nor a user data folder can be written.
            ASSERT_TRUE(plat::WriteFileAtomic(dir.File("plain-file"), {1}));
            setenv("XDG_DATA_HOME", dir.File("plain-file/data").c_str(), 1);
            plat::SetBaseFolder(dir.File("no/such/folder"));
        }
        testing::internal::CaptureStderr();
        SaveScreenshot();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        plat::SetReplaceStepHook(nullptr);
        plat::SetBaseFolder(dir.Path());
        EXPECT_EQ(ScreenshotNumber, 1);
        EXPECT_FALSE(plat::FileExists(dir.File("pestilence_screenshot_00001.png")));
    }
    FullScreen = 0;
    // No display to grab: nothing was taken, nothing to say.
    plat::CloseGraphics();
    plat::ShutdownGraphics();
    testing::internal::CaptureStderr();
    SaveScreenshot();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ScreenshotNumber, 1);
    ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
}

}  // namespace
