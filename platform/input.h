// Input devices: keyboard, mouse and game controllers.
//
// Keys are reported by Windows virtual-key code (0-255), the numbers the
// game's control codes and settings use. Every key press counts a "hit" for
// its codes; a read of the hits returns the count and clears it, so presses
// between two reads are never lost. "Down" is the key's state now.
//
// State comes from the window system's events (the graphics layer's pump
// hands them over) or from the Inject functions below, which the headless
// backend and the tests use. Without a display everything reads as idle
// unless injected.
#pragma once

#include <string>

namespace plat {

constexpr int kVirtualKeyCount = 256;
constexpr int kMouseButtonCount = 3;  // 1 left, 2 right, 3 middle
constexpr int kJoyPorts = 4;
constexpr int kJoyAxes = 16;
constexpr int kJoyButtons = 35;

// Axis numbers of a pad: left stick, right stick (vertical first), triggers.
enum : int {
    JOY_AXIS_LEFT_X = 0,
    JOY_AXIS_LEFT_Y = 1,
    JOY_AXIS_RIGHT_Y = 2,
    JOY_AXIS_RIGHT_X = 3,
    JOY_AXIS_LEFT_TRIGGER = 4,
    JOY_AXIS_RIGHT_TRIGGER = 5,
};
// Button numbers of a pad (counted from 0; the D-pad reads as buttons).
enum : int {
    JOY_BUTTON_A = 0,
    JOY_BUTTON_B = 1,
    JOY_BUTTON_X = 2,
    JOY_BUTTON_Y = 3,
    JOY_BUTTON_LEFT_SHOULDER = 4,
    JOY_BUTTON_RIGHT_SHOULDER = 5,
    JOY_BUTTON_BACK = 6,
    JOY_BUTTON_START = 7,
    JOY_BUTTON_LEFT_STICK = 8,
    JOY_BUTTON_RIGHT_STICK = 9,
    JOY_BUTTON_DPAD_UP = 10,
    JOY_BUTTON_DPAD_DOWN = 11,
    JOY_BUTTON_DPAD_LEFT = 12,
    JOY_BUTTON_DPAD_RIGHT = 13,
    JOY_BUTTON_GUIDE = 14,
    JOY_BUTTON_MISC = 15,
    JOY_BUTTON_PADDLE_1 = 16,  // to 19
    JOY_BUTTON_TOUCHPAD = 20,
};

// Starts listening to the window system's input events; with a display also
// opens the game-controller support (pads already plugged in are reported
// as added). Every function here calls it when needed; repeat calls are free.
void InitInput();
// Closes the open pads and forgets every input state.
void ShutdownInput();
// Forgets all keys, buttons, motion, typed text and pads (tests).
void ResetInput();

// --- keyboard -------------------------------------------------------------

// Presses of the key since the last read; the read clears them.
int KeyHits(int vk);
bool KeyIsDown(int vk);
// Drops every pending key hit and typed character.
void FlushKeys();
// The virtual-key codes a key (by USB scancode) reports: generic is the
// shared code (16 for either Shift), sided the left/right code (160) or 0.
// False for keys the game has no code for.
bool VirtualKeysForScancode(int scancode, int& generic, int& sided);
// Printable ASCII typed since the last call (layout-aware characters).
std::string TakeTypedText();

// --- mouse ------------------------------------------------------------------

// Clicks of button 1-3 since the last read; the read clears them.
int MouseButtonHits(int button);
bool MouseButtonIsDown(int button);
// Drops every pending click.
void FlushMouse();
// Pointer position in window pixels.
int MouseWindowX();
int MouseWindowY();
// Pointer motion in window pixels since the last call.
void TakeMouseMotion(int& dx, int& dy);
// Moves the pointer inside the window (window pixels).
void MoveMouse(int x, int y);

// --- game controllers -----------------------------------------------------

// Number of pads plugged in.
int JoyCount();
bool JoyPresent(int port);
// Axis value -1 to 1 (triggers 0 to 1); 0 for absent pads and axes.
float JoyAxis(int port, int axis);
bool JoyButtonIsDown(int port, int button);
// Presses of the button since the last read; the read clears them.
int JoyButtonHits(int port, int button);
// Drops the pending button presses of every pad.
void FlushJoyHits();

// --- injected input (headless backend, tests) -------------------------------

// A key by virtual-key code; a sided modifier code also drives its generic one.
void InjectKey(int vk, bool down);
// A key by USB scancode, through the same table as the real keyboard.
void InjectScancode(int scancode, bool down);
void InjectText(const std::string& text);
// Moves the pointer to (x, y) window pixels, counting the motion.
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down);
// Plugs a fake pad into the port (connected) or pulls it out.
void InjectPad(int port, bool connected);
void InjectPadAxis(int port, int axis, float value);
void InjectPadButton(int port, int button, bool down);

}  // namespace plat
