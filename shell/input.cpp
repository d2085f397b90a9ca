/*
 * Puts keyboard, mouse and joystick behind one range of control codes, so that a binding is a
 * single number whatever the device. Thin wrappers read the platform layer; the control queries
 * pick the device from the code's range and reduce the answer to 0 or 1. Joystick axes are
 * filtered against rest positions that have to be sampled first. The virtual cursor is built from
 * the real pointer's motion between calls, and text entry polls the same key queries.
 */
#include "shell/input.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bitmap_font.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/keys.h"

std::string InputNames[kInputNameCount];
float JoyRestPositions[kJoyRestAxes] = {};
int32_t MouseLastX = 0, MouseLastY = 0;
int32_t MouseDeltaX = 0, MouseDeltaY = 0;
int32_t CursorBlinkTime = 0;

namespace {

// The code is used directly as the index into InputNames, so it must stay below kInputNameCount.
struct NamedCode {
    const char* name;
    int code;
};

// The names that are not part of a numbered run.
constexpr NamedCode kInputNameList[] = {
    {"No Key Defined", 0},
    {"Mouse [Left]", 1},
    {"Mouse [Right]", 2},
    {"Mouse [Middle]", 3},
    {"Backspace", 8},
    {"Tab", 9},
    {"Clear", 12},
    {"Enter", 13},
    {"Shift", 16},
    {"Control", 17},
    {"Alt", 18},
    {"Pause", 19},
    {"Caps Lock", 20},
    {"Escape", 27},
    {"Space", 32},
    {"Page Up", 33},
    {"Page Down", 34},
    {"End", 35},
    {"Home", 36},
    {"Cursor Left", 37},
    {"Cursor Up", 38},
    {"Cursor Right", 39},
    {"Cursor Down", 40},
    {"Select", 41},
    {"Print", 42},
    {"Plus", 43},
    {"Screen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"Help", 47},
    {"Windows key [Left]", 91},
    {"Windows key [Right]", 92},
    {"Numpad *", 106},
    {"Numpad +", 107},
    {"Numpad /", 108},
    {"Numpad -", 109},
    {"Numpad .", 110},
    {"Numpad /", 111},
    {"Num Lock", 144},
    {"Scroll Lock", 145},
    {"Shift [Left]", 160},
    {"Shift [Right]", 161},
    {"Control [Left]", 162},
    {"Control [Right]", 163},
    {"Alt key [Left]", 164},
    {"Alt key [Right]", 165},
    {"Semi-colon", 186},
    {"Equals", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Tilde", 192},
    {"Bracket [Open]", 219},
    {"Joy Axis 1 Left", 200},
    {"Joy Axis 1 Up", 201},
    {"Joy Axis 2 Up", 202},
    {"Joy Axis 2 Left", 203},
    {"Joy Axis 3 Up", 204},
    {"Joy Axis 3 Right", 205},
    {"Joy Axis 1 Right", 260},
    {"Joy Axis 1 Down", 261},
    {"Joy Axis 2 Down", 262},
    {"Joy Axis 2 Right", 263},
    {"Joy Axis 3 Down", 264},
    {"Joy Axis 3 Left", 265},
    {"Hit Any Button", 299},
};

// The range is half-open: base itself is the first axis, and base + kControlJoyAxes is already
// outside.
bool IsAxisCode(int code, int base) { return code >= base && code < base + kControlJoyAxes; }

// Pointer position scaled from window pixels to the virtual resolution.
int ToVirtual(int windowPos, float virtualSize, int windowSize) {
    // Without a usable size the window position is passed through, which also avoids a division by
    // zero.
    if (windowSize <= 0 || virtualSize <= 0.0f) return windowPos;
    // The result is truncated: 512 in a window 1280 wide, scaled to 1024, is 409.6 and gives 409.
    return static_cast<int>(static_cast<float>(windowPos) * virtualSize / static_cast<float>(windowSize));
}

}  // namespace

void LoadInputNames() {
    // Clearing first leaves codes without a name empty, also when the names are loaded again.
    for (std::string& name : InputNames) name.clear();
    for (const NamedCode& entry : kInputNameList) InputNames[entry.code] = entry.name;
    for (int i = 0; i <= 9; ++i) {
        InputNames[48 + i] = std::to_string(i);
        InputNames[96 + i] = "Numpad " + std::to_string(i);
    }
    for (int i = 0; i < 26; ++i) InputNames[65 + i] = std::string(1, static_cast<char>('A' + i));
    // i starts at 1, so F1 lands on code 112 and F12 on 123.
    for (int i = 1; i <= 12; ++i) InputNames[111 + i] = "F" + std::to_string(i);
    for (int i = 1; i <= 32; ++i) InputNames[kControlJoyButton + i - 1] = "Joy Button " + std::to_string(i);
}

// --- devices --------------------------------------------------------------------

int KeyHit(int code) { return plat::KeyHits(code); }

// Reduces the platform's answer to exactly 0 or 1, whereas the hit queries pass its count through.
int KeyDown(int code) { return plat::KeyIsDown(code) ? 1 : 0; }

int MouseHit(int button) { return plat::MouseButtonHits(button); }

int MouseDown(int button) { return plat::MouseButtonIsDown(button) ? 1 : 0; }

// In virtual-resolution pixels and read from the real pointer; this is not the virtual cursor,
// which UpdateVirtualCursor moves.
int MouseX() { return ToVirtual(plat::MouseWindowX(), plat::VirtualResolutionWidth(), plat::GraphicsWidth()); }

int MouseY() { return ToVirtual(plat::MouseWindowY(), plat::VirtualResolutionHeight(), plat::GraphicsHeight()); }

int MouseWindowX() { return plat::MouseWindowX(); }

int MouseWindowY() { return plat::MouseWindowY(); }

void FlushKeys() { plat::FlushKeys(); }

void FlushMouse() { plat::FlushMouse(); }

void FlushJoy() { plat::FlushJoyHits(); }

// --- joysticks ------------------------------------------------------------------

int JoyCount() { return plat::JoyCount(); }

void InitJoystick(int port) {
    // There is a single table of rest positions, and it belongs to port 0.
    if (port != 0) return;
    // Whatever position the stick has at this moment becomes its rest, so it should be untouched
    // during the call.
    for (int axis = 0; axis < kJoyRestAxes; ++axis) JoyRestPositions[axis] = plat::JoyAxis(port, axis);
}

float JoyAxisValue(int port, int axis) {
    const float value = plat::JoyAxis(port, axis);
    const float rest = axis >= 0 && axis < kJoyRestAxes ? JoyRestPositions[axis] : 0.0f;
    const float adjust = static_cast<float>(JoyDeadzoneAdjust) / 100.0f;
    // JoyDeadzoneAdjust is in hundredths. With a rest of 0.1 and an adjustment of 15 the dead zone
    // is 0.25: a reading of 0.2 gives 0, while 0.3 comes back as 0.3, without the rest subtracted.
    const float deadZone = rest != 0.0f ? std::fabs(rest + adjust) : std::fabs(adjust);
    return std::fabs(value) > deadZone ? value : 0.0f;
}

// Returns the button number plus one, so that button 0 held down still differs from "not pressed".
int JoyButtonDown(int button, int port) { return plat::JoyButtonIsDown(port, button) ? button + 1 : 0; }

// For an axis, hit makes no difference: the answer is 1 as long as it is pushed beyond the
// threshold. ControlPressed turns that into single presses.
int JoyControlDown(int code, int hit) {
    if (IsAxisCode(code, kControlAxisNegative))
        return JoyAxisValue(0, code - kControlAxisNegative) < -kJoyAxisThreshold ? 1 : 0;
    if (IsAxisCode(code, kControlAxisPositive))
        return JoyAxisValue(0, code - kControlAxisPositive) > kJoyAxisThreshold ? 1 : 0;
    if (code >= kControlJoyButton && code <= kControlLastJoyButton) {
        const int button = code - kControlJoyButton;
        if (hit == 0) return JoyButtonDown(button, 0) != 0 ? 1 : 0;
        return plat::JoyButtonHits(0, button) > 0 ? 1 : 0;
    }
    return 0;
}

// Both codes of an axis give the same signed value, so the caller has to look at the sign. Codes
// that are not an axis give 0.
float ControlAxisValue(int code, int flag) {
    if (IsAxisCode(code, kControlAxisNegative)) return JoyAxisValue(0, code - kControlAxisNegative);
    if (IsAxisCode(code, kControlAxisPositive)) return JoyAxisValue(0, code - kControlAxisPositive);
    return 0.0f;
}

int ControlActive(int code, int hit) {
    // The tests run upward through the code ranges: mouse buttons below kControlFirstKey, then
    // keys up to kControlAxisNegative, then the joystick. Their order decides which device is
    // asked.
    if (code < kControlFirstKey) return (hit ? MouseHit(code) : MouseDown(code)) != 0 ? 1 : 0;
    if (code < kControlAxisNegative) return (hit ? KeyHit(code) : KeyDown(code)) != 0 ? 1 : 0;
    return JoyControlDown(code, hit);
}

bool IsJoystickAxis(int code) {
    return IsAxisCode(code, kControlAxisNegative) || IsAxisCode(code, kControlAxisPositive);
}

// Gives one press per push of an axis by remembering in axisHeld whether it was held at the last
// call. Held over three calls it returns 1, 0, 0, and it can fire again only after a call that
// finds it released. The caller keeps one axisHeld per control, starting at 0; keys and buttons
// leave it untouched.
int ControlPressed(int code, uint8_t& axisHeld) {
    if (!IsJoystickAxis(code)) return ControlActive(code, 1);
    const bool held = JoyControlDown(code, 0) != 0;
    const bool pushed = held && axisHeld == 0;
    axisHeld = held ? 1 : 0;
    return pushed ? 1 : 0;
}

// --- virtual cursor and text entry ------------------------------------------

void UpdateVirtualCursor() {
    // A game paused in a window neither moves the real pointer nor the virtual cursor.
    if (GameState == STATE_PAUSED && FullScreen == 0) return;
    const int mx = plat::MouseWindowX();
    const int my = plat::MouseWindowY();
    MouseDeltaX = mx - MouseLastX;
    MouseDeltaY = my - MouseLastY;
    // Pulling the pointer back once it is far from the centre keeps it off the window's edge,
    // where it would stop reporting motion.
    const bool strayed =
        std::abs(MouseCentreX - mx) > kMouseRecentreDistance || std::abs(MouseCentreY - my) > kMouseRecentreDistance;
    if (strayed && AppSuspended == 0) {
        plat::MoveMouse(MouseCentreX, MouseCentreY);
        // The next tick's motion again includes this tick's.
        MouseLastX = MouseCentreX - MouseDeltaX;
        MouseLastY = MouseCentreY - MouseDeltaY;
    } else {
        MouseLastX = mx;
        MouseLastY = my;
    }
    // The sensitivity is in tenths: 10 is one to one, and 15 turns a motion of 8 into 12 virtual
    // pixels.
    VirtualCursorX += static_cast<float>(MouseDeltaX * MouseSensivity) / 10.0f;
    VirtualCursorY += static_cast<float>(MouseDeltaY * MouseSensivity) / 10.0f;
    if (VirtualCursorX < 0) VirtualCursorX = 0;
    // The far edge is included, so the cursor can equal VirtualWidth, one past the last pixel.
    if (VirtualCursorX > VirtualWidth) VirtualCursorX = VirtualWidth;
    if (VirtualCursorY < 0) VirtualCursorY = 0;
    if (VirtualCursorY > VirtualHeight) VirtualCursorY = VirtualHeight;
}

void TypeText(float x, float y, std::string& text, int maximum) {
    if (static_cast<int>(text.size()) <= maximum) {
        // Key codes for letters and digits equal their ASCII characters, so letters arrive in
        // upper case. Several keys hit within one call are added in code order, not in the order
        // they were typed.
        for (int code = 'A'; code <= 'Z'; ++code)
            if (KeyHit(code)) text.push_back(static_cast<char>(code));
        for (int code = '0'; code <= '9'; ++code)
            if (KeyHit(code)) text.push_back(static_cast<char>(code));
        if (KeyHit(kKeySpace)) text.push_back(' ');
    }
    // Kept outside the length test, so that a full text can still be shortened.
    if (KeyHit(kKeyBackspace) && !text.empty()) {
        FlushKeys();
        text.pop_back();
    }
    if (KeyHit(kKeyDelete)) {
        text.clear();
        FlushKeys();
    }

    const int32_t now = plat::MilliSecs();
    std::string shown = text;
    // The cursor blinks on a copy, so it never enters the text. For the first 300 ms a space
    // stands in for the underscore, which keeps a character at the end of the centred line in both
    // phases; past 600 ms the cycle starts again.
    if (now - CursorBlinkTime > 300) {
        shown += "_";
        if (now - CursorBlinkTime > 600) CursorBlinkTime = now;
    } else {
        shown += " ";
    }
    DrawTextCentered(shown, x, y);
}

int AnyKeyHit() {
    // Stops at the first hit, leaving the codes after it unasked in this call.
    for (int code = 0; code <= 255; ++code)
        if (KeyHit(code) != 0) return 1;
    return 0;
}

int AnyInputHit() {
    // A key hit returns before the mouse is asked; joystick buttons do not count here.
    if (AnyKeyHit() != 0) return 1;
    for (int button = 1; button <= 3; ++button)
        if (MouseHit(button) != 0) return 1;
    return 0;
}
