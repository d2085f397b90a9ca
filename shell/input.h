// Control codes, their names, the input devices as the game reads them, the
// virtual cursor and the one-line text entry.
//
// A control code names one input: 0 none, 1-3 the mouse buttons (left,
// right, middle), 4-199 a key by Windows virtual-key code, 200-209 / 260-269
// the negative / positive direction of joystick axis 0-9, 220-254 joystick
// button 0-34, 299 "waiting for a key" on the controls page. Every code from
// 200 on is a joystick code of port 0, even where a key shares the number.
// The bindings themselves live in shell/bindings.h.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kControlNone = 0;
constexpr int32_t kControlFirstKey = 4;
constexpr int32_t kControlAxisNegative = 200;  // + axis, axes 0 to 9
constexpr int32_t kControlJoyButton = 220;     // + button, buttons 0 to 34
constexpr int32_t kControlLastJoyButton = 254;
constexpr int32_t kControlAxisPositive = 260;  // + axis, axes 0 to 9
constexpr int32_t kControlJoyAxes = 10;
constexpr int32_t kControlCapturing = 299;
constexpr int32_t kInputNameCount = 300;

// Axis values within this of the centre never make an axis code active.
constexpr float kJoyAxisThreshold = 0.1f;
// The pointer is warped back to the centre once it strays further than this.
constexpr int32_t kMouseRecentreDistance = 165;

// Display names of the control codes; "" where a code has none.
extern std::string InputNames[kInputNameCount];

// Rest position of axes 0-7 of the pad in port 0, taken at each new run.
constexpr int kJoyRestAxes = 8;
extern float JoyRestPositions[kJoyRestAxes];

// The mouse as read in the previous tick and this tick's motion (window
// pixels). The point the pointer is warped back to, MouseCentreX and
// MouseCentreY, belongs to the display set-up (shell/display.h).
extern int32_t MouseLastX, MouseLastY;
extern int32_t MouseDeltaX, MouseDeltaY;

// Clock time of the last restart of the text-entry cursor's blink.
extern int32_t CursorBlinkTime;

// Fills the names of the input codes shown in menus and help pages.
void LoadInputNames();

// Keyboard by virtual-key code (0-255): presses since the last read (the
// read consumes them), and whether the key is held now.
int KeyHit(int code);
int KeyDown(int code);
// Mouse button 1-3: clicks since the last read, and held now. Button 0 is
// never down.
int MouseHit(int button);
// 1 once a key (codes 0 to 255, lowest first) was hit; the hits of the codes
// tried before it are read, those after it stay pending.
int AnyKeyHit();
// 1 once a key or mouse button 1, 2 or 3 was hit (stopping at the first).
int AnyInputHit();
int MouseDown(int button);
// Pointer position in virtual-screen pixels.
int MouseX();
int MouseY();
// Pointer position in window pixels (what the re-centring works with).
int MouseWindowX();
int MouseWindowY();

// Drops pending key hits, mouse clicks, and joystick button presses.
void FlushKeys();
void FlushMouse();
void FlushJoy();

// Number of pads plugged in.
int JoyCount();
// Records the rest position of the pad's axes 0-7. Only port 0 is recorded:
// every joystick code reads port 0, and an absent pad in another port would
// otherwise overwrite its values.
void InitJoystick(int port);
// The axis value when it lies outside the dead zone around the rest
// position, else 0.
float JoyAxisValue(int port, int axis);
// button + 1 while the button is held, else 0.
int JoyButtonDown(int button, int port);
// Whether a joystick code (200 and above) is active; with hit set a button
// counts once per press, axes count while held either way.
int JoyControlDown(int code, int hit);
// The signed analog value behind an axis code; 0 for other codes.
float ControlAxisValue(int code, int flag);
// Whether a bound control is active: a mouse button, a key, or a joystick
// code. With hit set, mouse buttons, keys and joystick buttons count presses
// since the last test instead of being held.
int ControlActive(int code, int hit);
// Whether the code is a direction of a joystick axis.
bool IsJoystickAxis(int code);
// A press of a bound control, counted once: keys, mouse buttons and joystick
// buttons by their hits since the last look; an axis when it is pushed, held
// now and not at the last look, which axisHeld carries from call to call
// (start it at 1 so that an axis already held counts only once released).
int ControlPressed(int code, uint8_t& axisHeld);

// Once per logic tick: follows the mouse's motion with the virtual cursor
// and warps the pointer back to the centre before it reaches the window edge.
void UpdateVirtualCursor();

// Once per drawn frame of a text-entry screen: takes the letters, top-row
// digits and Space hit since the last call while the text is at most maximum
// long, Backspace and Delete, then draws the text centred at (x, y) with its
// blinking cursor.
void TypeText(float x, float y, std::string& text, int maximum);
