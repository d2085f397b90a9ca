// Control codes and input devices: the key table, hits latched between reads,
// the joystick codes with a fake pad, the virtual cursor and text entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/display.h"
#include "app/hotkeys.h"
#include "shell/input.h"
#include "app/main_loop.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "tests/support/headless_screen.h"

namespace {

// USB scancodes of the keys the cases below press.
constexpr int kScanA = 4;
constexpr int kScanW = 26;
constexpr int kScanLeftShift = 225;
constexpr int kScanRightShift = 229;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::ResetInput();
        for (float& rest : JoyRestPositions) rest = 0.0f;
        JoyDeadzoneAdjust = 0;
        MouseSensivity = 10;
        VirtualWidth = 1024;
        VirtualHeight = 768;
    }
    void TearDown() override { plat::ResetInput(); }

    static void Tap(int vk) {
        plat::InjectKey(vk, true);
        plat::InjectKey(vk, false);
    }
};

// --- names --------------------------------------------------------------------

TEST_F(InputTest, InputNamesCoverTheCodeSpace) {
    LoadInputNames();
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "No Key Defined"},     {1, "Mouse [Left]"},        {3, "Mouse [Middle]"},
        {13, "Enter"},             {44, "Screen"},             {48, "0"},
        {57, "9"},                 {65, "A"},                  {90, "Z"},
        {96, "Numpad 0"},          {105, "Numpad 9"},          {108, "Numpad /"},
        {111, "Numpad /"},         {112, "F1"},                {123, "F12"},
        {163, "Control [Right]"},  {165, "Alt key [Right]"},   {192, "Tilde"},
        {219, "Bracket [Open]"},   {200, "Joy Axis 1 Left"},   {203, "Joy Axis 2 Left"},
        {205, "Joy Axis 3 Right"}, {265, "Joy Axis 3 Left"},   {220, "Joy Button 1"},
        {221, "Joy Button 2"},     {226, "Joy Button 7"},      {251, "Joy Button 32"},
        {299, "Hit Any Button"},   {4, ""},                    {124, ""},
        {206, ""},                 {209, ""},                  {252, ""},
        {266, ""},                 {269, ""},                  {298, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(InputNames[c.code], c.name) << "code " << c.code;

    // Loading again (the seed entry does) gives the same table.
    InputNames[65] = "changed";
    LoadInputNames();
    EXPECT_EQ(InputNames[65], "A");
}

// --- keyboard -------------------------------------------------------------------

TEST_F(InputTest, ScancodesMapToVirtualKeyCodes) {
    const struct {
        int scancode, generic, sided;
    } cases[] = {
        {4, 65, 0},     // A
        {29, 90, 0},    // Z
        {30, 49, 0},    // 1
        {39, 48, 0},    // 0
        {40, 13, 0},    // Return
        {88, 13, 0},    // keypad Enter
        {41, 27, 0},    // Escape
        {42, 8, 0},     // Backspace
        {44, 32, 0},    // Space
        {76, 46, 0},    // Delete
        {58, 112, 0},   // F1
        {61, 115, 0},   // F4
        {69, 123, 0},   // F12
        {72, 19, 0},    // Pause
        {80, 37, 0},    // cursor left
        {82, 38, 0},    // cursor up
        {84, 111, 0},   // keypad /
        {89, 97, 0},    // keypad 1
        {98, 96, 0},    // keypad 0
        {47, 219, 0},   // [
        {48, 221, 0},   // ]
        {51, 186, 0},   // ;
        {53, 192, 0},   // `
        {225, 16, 160}, // left Shift
        {229, 16, 161}, // right Shift
        {224, 17, 162}, // left Ctrl
        {228, 17, 163}, // right Ctrl
        {226, 18, 164}, // left Alt
        {230, 18, 165}, // right Alt
        {257, 18, 165}, // AltGr
        {227, 91, 0},   // left Windows key
        {231, 92, 0},   // right Windows key
    };
    for (const auto& c : cases) {
        int generic = -1, sided = -1;
        EXPECT_TRUE(plat::VirtualKeysForScancode(c.scancode, generic, sided)) << "scancode " << c.scancode;
        EXPECT_EQ(generic, c.generic) << "scancode " << c.scancode;
        EXPECT_EQ(sided, c.sided) << "scancode " << c.scancode;
    }
    int generic = -1, sided = -1;
    for (int unknown : {0, -1, 102, 511, 512, 100000}) {
        EXPECT_FALSE(plat::VirtualKeysForScancode(unknown, generic, sided)) << "scancode " << unknown;
        EXPECT_EQ(generic, 0);
    }
}

TEST_F(InputTest, SidedModifiersReportBothCodes) {
    plat::InjectScancode(kScanLeftShift, true);
    EXPECT_EQ(KeyDown(16), 1);
    EXPECT_EQ(KeyDown(160), 1);
    EXPECT_EQ(KeyDown(161), 0);
    EXPECT_EQ(KeyHit(16), 1);
    EXPECT_EQ(KeyHit(160), 1);

    // Both Shifts held: releasing one keeps the generic code down.
    plat::InjectScancode(kScanRightShift, true);
    plat::InjectScancode(kScanLeftShift, false);
    EXPECT_EQ(KeyDown(16), 1);
    EXPECT_EQ(KeyDown(160), 0);
    EXPECT_EQ(KeyDown(161), 1);
    plat::InjectScancode(kScanRightShift, false);
    EXPECT_EQ(KeyDown(16), 0);
    EXPECT_EQ(KeyHit(16), 1);  // the right Shift's press

    // Injecting a sided code drives the generic one the same way.
    plat::InjectKey(165, true);
    EXPECT_EQ(KeyDown(18), 1);
    plat::InjectKey(165, false);
    EXPECT_EQ(KeyDown(18), 0);
}

TEST_F(InputTest, KeyHitsLatchBetweenReadsAndAreConsumed) {
    // A press and release between two reads still counts.
    plat::InjectScancode(kScanW, true);
    plat::InjectScancode(kScanW, false);
    EXPECT_EQ(KeyDown(87), 0);
    EXPECT_EQ(KeyHit(87), 1);
    EXPECT_EQ(KeyHit(87), 0);

    // Two presses count twice; auto-repeat while held counts nothing more.
    plat::InjectScancode(kScanA, true);
    plat::InjectScancode(kScanA, true);
    plat::InjectScancode(kScanA, false);
    plat::InjectScancode(kScanA, true);
    EXPECT_EQ(KeyHit(65), 2);
    EXPECT_EQ(KeyDown(65), 1);

    // A flush drops the pending hits but not what is held.
    Tap(27);
    plat::InjectKey(65, false);
    plat::InjectScancode(kScanA, false);
    plat::InjectScancode(kScanA, true);
    FlushKeys();
    EXPECT_EQ(KeyHit(27), 0);
    EXPECT_EQ(KeyHit(65), 0);
    EXPECT_EQ(KeyDown(65), 1);

    // Out-of-range codes read idle.
    EXPECT_EQ(KeyHit(-1), 0);
    EXPECT_EQ(KeyDown(256), 0);
}

TEST_F(InputTest, TypedTextKeepsPrintableAscii) {
    plat::InjectText("a B\t7~\x7f\xc3\xa9");
    EXPECT_EQ(plat::TakeTypedText(), "a B7~");
    EXPECT_EQ(plat::TakeTypedText(), "");
    plat::InjectText("x");
    FlushKeys();
    EXPECT_EQ(plat::TakeTypedText(), "");
}

// --- mouse ------------------------------------------------------------------------

TEST_F(InputTest, MouseButtonsLatchClicks) {
    plat::InjectMouseButton(2, true);
    plat::InjectMouseButton(2, false);
    plat::InjectMouseButton(2, true);
    EXPECT_EQ(MouseDown(2), 1);
    EXPECT_EQ(MouseDown(1), 0);
    EXPECT_EQ(MouseHit(2), 2);
    EXPECT_EQ(MouseHit(2), 0);
    plat::InjectMouseButton(3, false);
    plat::InjectMouseButton(3, true);
    FlushMouse();
    EXPECT_EQ(MouseHit(3), 0);
    EXPECT_EQ(MouseDown(3), 1);
    EXPECT_EQ(MouseDown(0), 0);
    EXPECT_EQ(MouseHit(0), 0);
}

TEST_F(InputTest, MousePositionScalesToTheVirtualScreen) {
    ASSERT_TRUE(testsupport::OpenHeadlessScreen(640, 480));
    plat::SetVirtualResolution(1280, 768);
    plat::InjectMouseMove(320, 240);
    EXPECT_EQ(MouseWindowX(), 320);
    EXPECT_EQ(MouseX(), 640);
    EXPECT_EQ(MouseY(), 384);
    plat::InjectMouseMove(639, 479);
    EXPECT_EQ(MouseX(), 1278);
    EXPECT_EQ(MouseY(), 766);

    int dx = 0, dy = 0;
    plat::TakeMouseMotion(dx, dy);
    EXPECT_EQ(dx, 639);
    EXPECT_EQ(dy, 479);
    // A warp moves the pointer without counting as motion.
    plat::MoveMouse(100, 50);
    EXPECT_EQ(MouseWindowX(), 100);
    EXPECT_EQ(MouseWindowY(), 50);
    plat::TakeMouseMotion(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    plat::ShutdownGraphics();
}

// --- joysticks ---------------------------------------------------------------------

TEST_F(InputTest, NoPadReadsIdle) {
    EXPECT_EQ(JoyCount(), 0);
    for (int code = 200; code < 300; ++code) EXPECT_EQ(JoyControlDown(code, 0), 0) << code;
    EXPECT_EQ(JoyAxisValue(0, 0), 0.0f);
    EXPECT_EQ(JoyButtonDown(0, 0), 0);
}

TEST_F(InputTest, AxisCodesNeedMoreThanATenthOfDeflection) {
    plat::InjectPad(0, true);
    const struct {
        int axis;
        float value;
        int negativeActive, positiveActive;
    } cases[] = {
        {0, -0.5f, 1, 0}, {0, 0.5f, 0, 1},   {1, -0.11f, 1, 0}, {1, -0.1f, 0, 0}, {2, 0.1f, 0, 0},
        {3, 0.11f, 0, 1}, {5, 1.0f, 0, 1},   {6, -0.9f, 1, 0},  {9, 0.9f, 0, 1},  {4, 0.0f, 0, 0},
    };
    for (const auto& c : cases) {
        plat::InjectPadAxis(0, c.axis, c.value);
        EXPECT_EQ(JoyControlDown(200 + c.axis, 0), c.negativeActive) << "axis " << c.axis << " at " << c.value;
        EXPECT_EQ(JoyControlDown(260 + c.axis, 0), c.positiveActive) << "axis " << c.axis << " at " << c.value;
        // Axes ignore the hit flag: held beyond the threshold they stay active.
        EXPECT_EQ(JoyControlDown(260 + c.axis, 1), c.positiveActive);
        EXPECT_EQ(JoyControlDown(260 + c.axis, 1), c.positiveActive);
        plat::InjectPadAxis(0, c.axis, 0.0f);
    }
    // The analog value keeps the axis's own sign whichever direction's code asks.
    plat::InjectPadAxis(0, 3, -0.5f);
    EXPECT_FLOAT_EQ(ControlAxisValue(263, 0), -0.5f);
    EXPECT_FLOAT_EQ(ControlAxisValue(203, 1), -0.5f);
    EXPECT_EQ(ControlAxisValue(223, 0), 0.0f);
    EXPECT_EQ(ControlAxisValue(87, 0), 0.0f);
}

TEST_F(InputTest, DeadZoneAroundTheRestPosition) {
    plat::InjectPad(0, true);
    const struct {
        int adjust;
        float rest, value, expected;
    } cases[] = {
        {0, 0.0f, 0.01f, 0.01f},   // no dead zone at all
        {0, 0.0f, -0.01f, -0.01f},
        {5, 0.0f, 0.05f, 0.0f},    // exactly on the edge stays inside
        {5, 0.0f, 0.06f, 0.06f},
        {5, 0.1f, 0.14f, 0.0f},    // rest + adjustment: 0.15
        {5, 0.1f, -0.16f, -0.16f},
        {5, -0.1f, 0.04f, 0.0f},   // |-0.1 + 0.05| = 0.05
        {5, -0.1f, 0.06f, 0.06f},
    };
    for (const auto& c : cases) {
        JoyDeadzoneAdjust = c.adjust;
        JoyRestPositions[1] = c.rest;
        plat::InjectPadAxis(0, 1, c.value);
        EXPECT_FLOAT_EQ(JoyAxisValue(0, 1), c.expected)
            << "adjust " << c.adjust << " rest " << c.rest << " value " << c.value;
    }
    // Passing the dead zone is not enough for a code: it still needs 0.1.
    JoyDeadzoneAdjust = 0;
    JoyRestPositions[1] = 0.0f;
    plat::InjectPadAxis(0, 1, 0.05f);
    EXPECT_FLOAT_EQ(JoyAxisValue(0, 1), 0.05f);
    EXPECT_EQ(JoyControlDown(261, 0), 0);
}

TEST_F(InputTest, ButtonCodesHeldAndHit) {
    plat::InjectPad(0, true);
    plat::InjectPadButton(0, 0, true);
    EXPECT_EQ(JoyButtonDown(0, 0), 1);  // button 0 reads as true too
    EXPECT_EQ(JoyControlDown(220, 0), 1);
    EXPECT_EQ(JoyControlDown(220, 0), 1);
    // With the hit flag: once per press.
    EXPECT_EQ(JoyControlDown(220, 1), 1);
    EXPECT_EQ(JoyControlDown(220, 1), 0);
    plat::InjectPadButton(0, 0, false);
    plat::InjectPadButton(0, 0, true);
    plat::InjectPadButton(0, 0, false);
    EXPECT_EQ(JoyControlDown(220, 0), 0);
    EXPECT_EQ(JoyControlDown(220, 1), 1);  // the press between tests was kept

    plat::InjectPadButton(0, 34, true);
    EXPECT_EQ(JoyButtonDown(34, 0), 35);
    EXPECT_EQ(JoyControlDown(254, 0), 1);
    EXPECT_EQ(JoyControlDown(255, 0), 0);
    EXPECT_EQ(JoyControlDown(199, 0), 0);

    plat::InjectPadButton(0, 3, true);
    FlushJoy();
    EXPECT_EQ(JoyControlDown(223, 1), 0);
    EXPECT_EQ(JoyControlDown(223, 0), 1);
}

TEST_F(InputTest, JoystickCodesReadPortZeroOnly) {
    plat::InjectPad(1, true);
    plat::InjectPadButton(1, 1, true);
    plat::InjectPadAxis(1, 0, 1.0f);
    EXPECT_EQ(JoyCount(), 1);
    EXPECT_EQ(JoyControlDown(221, 0), 0);
    EXPECT_EQ(JoyControlDown(260, 0), 0);
    EXPECT_EQ(JoyButtonDown(1, 1), 2);

    // Code 221 is the close-bracket key's number too, but acts as button 1.
    plat::InjectKey(221, true);
    EXPECT_EQ(ControlActive(221, 0), 0);
    plat::InjectPad(0, true);
    plat::InjectPadButton(0, 1, true);
    EXPECT_EQ(ControlActive(221, 0), 1);
}

TEST_F(InputTest, RestCalibrationKeepsPortZero) {
    plat::InjectPad(0, true);
    plat::InjectPad(1, true);
    const float port0[kJoyRestAxes] = {0.05f, -0.03f, 0.2f, 0.0f, 0.0f, 0.0f, 0.01f, -0.02f};
    for (int axis = 0; axis < kJoyRestAxes; ++axis) {
        plat::InjectPadAxis(0, axis, port0[axis]);
        plat::InjectPadAxis(1, axis, 0.5f);
    }
    // A new run records ports 0 to 3; the absent ports 2 and 3 must not wipe port 0.
    for (int port = 0; port < 4; ++port) InitJoystick(port);
    for (int axis = 0; axis < kJoyRestAxes; ++axis) EXPECT_FLOAT_EQ(JoyRestPositions[axis], port0[axis]) << axis;

    // The recorded rest widens the dead zone of that axis.
    JoyDeadzoneAdjust = 1;
    plat::InjectPadAxis(0, 2, 0.2f);
    EXPECT_EQ(JoyAxisValue(0, 2), 0.0f);
    plat::InjectPadAxis(0, 2, 0.25f);
    EXPECT_FLOAT_EQ(JoyAxisValue(0, 2), 0.25f);
}

TEST_F(InputTest, PulledPadReadsIdle) {
    plat::InjectPad(0, true);
    plat::InjectPadAxis(0, 0, -1.0f);
    plat::InjectPadButton(0, 2, true);
    plat::InjectPad(0, false);
    EXPECT_EQ(JoyCount(), 0);
    EXPECT_EQ(JoyControlDown(200, 0), 0);
    EXPECT_EQ(JoyControlDown(222, 1), 0);
}

TEST_F(InputTest, ControlActiveDispatchesByCode) {
    plat::InjectMouseButton(1, true);
    plat::InjectKey(87, true);
    plat::InjectPad(0, true);
    plat::InjectPadAxis(0, 1, -0.8f);
    EXPECT_EQ(ControlActive(0, 0), 0);
    EXPECT_EQ(ControlActive(1, 0), 1);
    EXPECT_EQ(ControlActive(2, 0), 0);
    EXPECT_EQ(ControlActive(87, 0), 1);
    EXPECT_EQ(ControlActive(83, 0), 0);
    EXPECT_EQ(ControlActive(201, 0), 1);
    EXPECT_EQ(ControlActive(261, 0), 0);
    // Hits: counted once.
    EXPECT_EQ(ControlActive(1, 1), 1);
    EXPECT_EQ(ControlActive(1, 1), 0);
    EXPECT_EQ(ControlActive(87, 1), 1);
    EXPECT_EQ(ControlActive(87, 1), 0);
}

// --- virtual cursor ---------------------------------------------------------------

class VirtualCursorTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        GameState = STATE_MENU;
        FullScreen = 0;
        AppSuspended = 0;
        MouseCentreX = 320;
        MouseCentreY = 240;
        MouseLastX = 320;
        MouseLastY = 240;
        MouseDeltaX = MouseDeltaY = 0;
        VirtualCursorX = 512;
        VirtualCursorY = 384;
        plat::InjectMouseMove(320, 240);
    }
};

TEST_F(VirtualCursorTest, FollowsMotionScaledBySensitivity) {
    const struct {
        int sensitivity, dx, dy;
        int32_t expectedX, expectedY;
    } cases[] = {
        {10, 10, 5, 522, 389},
        {20, 10, 5, 532, 394},
        {5, -10, 8, 507, 388},
        {10, 0, 0, 512, 384},
    };
    for (const auto& c : cases) {
        MouseSensivity = c.sensitivity;
        VirtualCursorX = 512;
        VirtualCursorY = 384;
        MouseLastX = 320;
        MouseLastY = 240;
        plat::InjectMouseMove(320 + c.dx, 240 + c.dy);
        UpdateVirtualCursor();
        EXPECT_EQ(MouseDeltaX, c.dx);
        EXPECT_EQ(MouseDeltaY, c.dy);
        EXPECT_EQ(VirtualCursorX, c.expectedX) << "sensitivity " << c.sensitivity;
        EXPECT_EQ(VirtualCursorY, c.expectedY) << "sensitivity " << c.sensitivity;
        // Close to the centre: no warp, the next tick measures from here.
        EXPECT_EQ(MouseLastX, 320 + c.dx);
        EXPECT_EQ(plat::MouseWindowX(), 320 + c.dx);
    }
}

TEST_F(VirtualCursorTest, RecentresAPointerThatStraysTooFar) {
    // 165 pixels away is still allowed.
    plat::InjectMouseMove(485, 240);
    UpdateVirtualCursor();
    EXPECT_EQ(plat::MouseWindowX(), 485);
    EXPECT_EQ(MouseLastX, 485);

    // 166 pixels away vertically: warped back to the centre.
    MouseLastX = 320;
    VirtualCursorX = 512;
    VirtualCursorY = 384;
    plat::InjectMouseMove(320, 406);
    UpdateVirtualCursor();
    EXPECT_EQ(plat::MouseWindowX(), 320);
    EXPECT_EQ(plat::MouseWindowY(), 240);
    EXPECT_EQ(MouseDeltaY, 166);
    EXPECT_EQ(VirtualCursorY, 384 + 166);
    EXPECT_EQ(MouseLastY, 240 - 166);

    // The warp's jump is not the player's motion, but the next tick counts
    // this tick's motion again.
    UpdateVirtualCursor();
    EXPECT_EQ(MouseDeltaY, 166);
    EXPECT_EQ(MouseLastY, 240);
    EXPECT_EQ(VirtualCursorY, 384 + 2 * 166);
}

TEST_F(VirtualCursorTest, NoWarpWhileSuspended) {
    AppSuspended = 1;
    plat::InjectMouseMove(600, 240);
    UpdateVirtualCursor();
    EXPECT_EQ(plat::MouseWindowX(), 600);
    EXPECT_EQ(MouseLastX, 600);
    EXPECT_EQ(VirtualCursorX, 512 + 280);
}

TEST_F(VirtualCursorTest, PausedInAWindowNothingMoves) {
    GameState = STATE_PAUSED;
    plat::InjectMouseMove(330, 240);
    UpdateVirtualCursor();
    EXPECT_EQ(VirtualCursorX, 512);
    EXPECT_EQ(MouseLastX, 320);
    // In full screen the cursor keeps following.
    FullScreen = 1;
    UpdateVirtualCursor();
    EXPECT_EQ(VirtualCursorX, 522);
}

TEST_F(VirtualCursorTest, ClampedToTheVirtualScreen) {
    const struct {
        int32_t width, startX, startY;
        int dx, dy;
        int32_t expectedX, expectedY;
    } cases[] = {
        {1024, 10, 10, -100, -100, 0, 0},
        {1024, 1000, 760, 100, 100, 1024, 768},
        {1280, 1200, 700, 100, 100, 1280, 768},
        {1280, 1280, 768, 0, 0, 1280, 768},
    };
    for (const auto& c : cases) {
        VirtualWidth = c.width;
        VirtualCursorX = c.startX;
        VirtualCursorY = c.startY;
        MouseLastX = 320;
        MouseLastY = 240;
        plat::InjectMouseMove(320 + c.dx, 240 + c.dy);
        UpdateVirtualCursor();
        EXPECT_EQ(VirtualCursorX, c.expectedX);
        EXPECT_EQ(VirtualCursorY, c.expectedY);
    }
}

// --- text entry ------------------------------------------------------------------

class TypeTextTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        plat::SetClockSource([this] { return now_; });
        CursorBlinkTime = now_;
    }
    void TearDown() override {
        plat::SetClockSource({});
        MainFont.reset();
        InputTest::TearDown();
    }

    std::string Type(std::string text, int maximum) {
        TypeText(512, 400, text, maximum);
        return text;
    }

    int32_t now_ = 1000000;
};

TEST_F(TypeTextTest, AppendsLettersDigitsAndSpaceInCodeOrder) {
    Tap('Z');
    Tap('5');
    Tap(' ');
    Tap('A');
    Tap('A');  // two hits of one key in a frame give one letter
    Tap(13);   // other keys are not text
    EXPECT_EQ(Type("", 20), "AZ5 ");
    EXPECT_EQ(Type("AZ5 ", 20), "AZ5 ");  // the hits were consumed
}

TEST_F(TypeTextTest, MaximumIsTestedBeforeAppending) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    Tap('U');
    Tap('V');
    EXPECT_EQ(Type(twenty, 20), twenty + "UV");  // may pass the limit within one call
    Tap('W');
    EXPECT_EQ(Type(twenty + "U", 20), twenty + "U");
    Tap('1');
    EXPECT_EQ(Type("ABC", 2), "ABC");
}

TEST_F(TypeTextTest, BackspaceAndDelete) {
    Tap(8);
    EXPECT_EQ(Type("ABC", 20), "AB");
    Tap(8);
    EXPECT_EQ(Type("", 20), "");

    // Backspace flushes the other pending hits.
    Tap(8);
    Tap(27);
    EXPECT_EQ(Type("AB", 20), "A");
    EXPECT_EQ(KeyHit(27), 0);

    // Works past the limit too; a letter typed in the same frame goes first.
    Tap(8);
    Tap('Q');
    EXPECT_EQ(Type("ABCDE", 20), "ABCDE");
    Tap(8);
    EXPECT_EQ(Type("ABCDE", 3), "ABCD");

    Tap(46);
    Tap(27);
    EXPECT_EQ(Type("SEED 42", 24), "");
    EXPECT_EQ(KeyHit(27), 0);
    Tap(46);
    EXPECT_EQ(Type("", 24), "");
}

TEST_F(TypeTextTest, CursorShowsInTheSecondHalfOfEveryBlink) {
    ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
    // A font with a glyph for the underscore only: letters draw nothing.
    MainFont = std::make_shared<TBitmapFont>();
    MainFont->Image = plat::CreateImage(16, 16);
    MainFont->width['_'] = 8;
    MainFont->height['_'] = 2;
    MainFont->xAdvance['_'] = 8;

    const struct {
        int32_t sinceBlink;
        bool underscore;
        bool restarts;
    } cases[] = {
        {0, false, false}, {300, false, false}, {301, true, false}, {600, true, false}, {601, true, true},
    };
    for (const auto& c : cases) {
        CursorBlinkTime = now_ - c.sinceBlink;
        plat::ClearDrawRecords();
        Type("AB", 20);
        int glyphs = 0;
        for (const plat::DrawRecord& record : plat::DrawRecords())
            if (record.op == plat::DrawRecord::SubImageRect) ++glyphs;
        EXPECT_EQ(glyphs, c.underscore ? 1 : 0) << c.sinceBlink << " ms";
        EXPECT_EQ(CursorBlinkTime, c.restarts ? now_ : now_ - c.sinceBlink) << c.sinceBlink << " ms";
    }
    MainFont.reset();
    plat::ShutdownGraphics();
}

}  // namespace
