// Keyboard, mouse and game controllers from SDL's events, or injected.
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/event_pump.h"
#include "platform/gfx_backend.h"

namespace plat {
namespace {

// Windows virtual-key codes the table below needs by name.
enum : int {
    // Codes 16 to 18 stand for a modifier on either side, and 160 to 165 tell left from right. A
    // modifier key reports one of each, so callers can ask for either.
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_LSHIFT = 160,
    VK_RSHIFT = 161,
    VK_LCONTROL = 162,
    VK_RCONTROL = 163,
    VK_LMENU = 164,
    VK_RMENU = 165,
};

// A zero in either field means "no code". Most keys have no sided code, and PressCode drops a
// zero, so both fields can be passed on unchecked.
struct KeyCodes {
    int generic = 0;
    int sided = 0;
};

// The key table and the scancodeDown flags both have this size, so one range check on a scancode
// covers both.
constexpr int kScancodeCount = SDL_NUM_SCANCODES;

// The virtual-key codes of every key by SDL scancode (US positions).
std::array<KeyCodes, kScancodeCount> BuildKeyTable() {
    // The braces zero the whole table, so a scancode that gets no entry below reports no code and
    // VirtualKeysForScancode returns false for it.
    std::array<KeyCodes, kScancodeCount> t{};
    // Several scancodes may map to one code: Return, keypad Enter and RETURN2 all give 13. That is
    // why a code's held state is a count of keys and not a flag.
    auto set = [&t](int scancode, int generic, int sided = 0) { t[scancode] = KeyCodes{generic, sided}; };

    // SDL numbers the letter keys in a row, as ASCII does the capitals, so one offset serves both:
    // i = 2 pairs the C key with 'C', 67.
    for (int i = 0; i < 26; ++i) set(SDL_SCANCODE_A + i, 'A' + i);
    // SDL puts 0 after 9, while ASCII puts it before 1, so the loop stops at 9 and 0 gets its own
    // entry.
    for (int i = 0; i < 9; ++i) set(SDL_SCANCODE_1 + i, '1' + i);
    set(SDL_SCANCODE_0, '0');
    set(SDL_SCANCODE_RETURN, 13);
    set(SDL_SCANCODE_ESCAPE, 27);
    set(SDL_SCANCODE_BACKSPACE, 8);
    set(SDL_SCANCODE_TAB, 9);
    set(SDL_SCANCODE_SPACE, 32);
    set(SDL_SCANCODE_MINUS, 189);
    set(SDL_SCANCODE_EQUALS, 187);
    set(SDL_SCANCODE_LEFTBRACKET, 219);
    set(SDL_SCANCODE_RIGHTBRACKET, 221);
    set(SDL_SCANCODE_BACKSLASH, 220);
    set(SDL_SCANCODE_NONUSHASH, 220);
    set(SDL_SCANCODE_SEMICOLON, 186);
    set(SDL_SCANCODE_APOSTROPHE, 222);
    set(SDL_SCANCODE_GRAVE, 192);
    set(SDL_SCANCODE_COMMA, 188);
    set(SDL_SCANCODE_PERIOD, 190);
    set(SDL_SCANCODE_SLASH, 191);
    set(SDL_SCANCODE_CAPSLOCK, 20);
    // F1 to F12 become 112 to 123. F13 to F24 carry on from 124, but SDL's scancodes for them are
    // not adjacent to these, hence the second loop further down.
    for (int i = 0; i < 12; ++i) set(SDL_SCANCODE_F1 + i, 112 + i);
    set(SDL_SCANCODE_PRINTSCREEN, 44);
    set(SDL_SCANCODE_SCROLLLOCK, 145);
    set(SDL_SCANCODE_PAUSE, 19);
    set(SDL_SCANCODE_INSERT, 45);
    set(SDL_SCANCODE_HOME, 36);
    set(SDL_SCANCODE_PAGEUP, 33);
    set(SDL_SCANCODE_DELETE, 46);
    set(SDL_SCANCODE_END, 35);
    set(SDL_SCANCODE_PAGEDOWN, 34);
    set(SDL_SCANCODE_RIGHT, 39);
    set(SDL_SCANCODE_LEFT, 37);
    set(SDL_SCANCODE_DOWN, 40);
    set(SDL_SCANCODE_UP, 38);

    set(SDL_SCANCODE_NUMLOCKCLEAR, 144);
    set(SDL_SCANCODE_KP_DIVIDE, 111);
    set(SDL_SCANCODE_KP_MULTIPLY, 106);
    set(SDL_SCANCODE_KP_MINUS, 109);
    set(SDL_SCANCODE_KP_PLUS, 107);
    set(SDL_SCANCODE_KP_ENTER, 13);
    // Keypad 1 to 9 become 97 to 105. Keypad 0 is 96, below them, though its scancode comes after
    // 9, so it is set apart.
    for (int i = 0; i < 9; ++i) set(SDL_SCANCODE_KP_1 + i, 97 + i);
    set(SDL_SCANCODE_KP_0, 96);
    set(SDL_SCANCODE_KP_PERIOD, 110);
    set(SDL_SCANCODE_KP_EQUALS, 146);
    set(SDL_SCANCODE_KP_EQUALSAS400, 146);
    set(SDL_SCANCODE_KP_COMMA, 108);
    set(SDL_SCANCODE_KP_TAB, 9);
    set(SDL_SCANCODE_KP_BACKSPACE, 8);
    set(SDL_SCANCODE_KP_SPACE, 32);
    set(SDL_SCANCODE_KP_CLEAR, 12);

    set(SDL_SCANCODE_NONUSBACKSLASH, 226);
    set(SDL_SCANCODE_APPLICATION, 93);
    set(SDL_SCANCODE_MENU, 93);
    for (int i = 0; i < 12; ++i) set(SDL_SCANCODE_F13 + i, 124 + i);
    set(SDL_SCANCODE_EXECUTE, 43);
    set(SDL_SCANCODE_HELP, 47);
    set(SDL_SCANCODE_SELECT, 41);
    set(SDL_SCANCODE_STOP, 169);
    set(SDL_SCANCODE_MUTE, 173);
    set(SDL_SCANCODE_VOLUMEUP, 175);
    set(SDL_SCANCODE_VOLUMEDOWN, 174);
    set(SDL_SCANCODE_INTERNATIONAL1, 193);
    set(SDL_SCANCODE_INTERNATIONAL2, 21);
    set(SDL_SCANCODE_INTERNATIONAL3, 220);
    set(SDL_SCANCODE_INTERNATIONAL4, 28);
    set(SDL_SCANCODE_INTERNATIONAL5, 29);
    set(SDL_SCANCODE_LANG1, 21);
    set(SDL_SCANCODE_LANG2, 25);
    set(SDL_SCANCODE_SYSREQ, 44);
    set(SDL_SCANCODE_CLEAR, 12);
    set(SDL_SCANCODE_PRIOR, 33);
    set(SDL_SCANCODE_RETURN2, 13);
    set(SDL_SCANCODE_SEPARATOR, 108);
    set(SDL_SCANCODE_CLEARAGAIN, 254);
    set(SDL_SCANCODE_CRSEL, 247);
    set(SDL_SCANCODE_EXSEL, 248);

    set(SDL_SCANCODE_LCTRL, VK_CONTROL, VK_LCONTROL);
    set(SDL_SCANCODE_LSHIFT, VK_SHIFT, VK_LSHIFT);
    set(SDL_SCANCODE_LALT, VK_MENU, VK_LMENU);
    set(SDL_SCANCODE_LGUI, 91);
    set(SDL_SCANCODE_RCTRL, VK_CONTROL, VK_RCONTROL);
    set(SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_RSHIFT);
    set(SDL_SCANCODE_RALT, VK_MENU, VK_RMENU);
    set(SDL_SCANCODE_RGUI, 92);
    set(SDL_SCANCODE_MODE, VK_MENU, VK_RMENU);  // AltGr

    set(SDL_SCANCODE_AUDIONEXT, 176);
    set(SDL_SCANCODE_AUDIOPREV, 177);
    set(SDL_SCANCODE_AUDIOSTOP, 178);
    set(SDL_SCANCODE_AUDIOPLAY, 179);
    set(SDL_SCANCODE_AUDIOMUTE, 173);
    set(SDL_SCANCODE_MEDIASELECT, 181);
    set(SDL_SCANCODE_WWW, 172);
    set(SDL_SCANCODE_MAIL, 180);
    set(SDL_SCANCODE_CALCULATOR, 183);
    set(SDL_SCANCODE_COMPUTER, 182);
    set(SDL_SCANCODE_AC_SEARCH, 170);
    set(SDL_SCANCODE_AC_HOME, 172);
    set(SDL_SCANCODE_AC_BACK, 166);
    set(SDL_SCANCODE_AC_FORWARD, 167);
    set(SDL_SCANCODE_AC_STOP, 169);
    set(SDL_SCANCODE_AC_REFRESH, 168);
    set(SDL_SCANCODE_AC_BOOKMARKS, 171);
    set(SDL_SCANCODE_SLEEP, 95);
    set(SDL_SCANCODE_APP1, 182);
    set(SDL_SCANCODE_APP2, 183);
    return t;
}

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::array<KeyCodes, kScancodeCount>& KeyTable() {
    static const std::array<KeyCodes, kScancodeCount> table = BuildKeyTable();
    return table;
}

// One port's slot. Axes and buttons are indexed by the JOY_ numbers, not SDL's, and a
// default-constructed value is exactly what an empty port looks like.
struct PadState {
    bool connected = false;
    SDL_GameController* controller = nullptr;  // nullptr for injected pads
    SDL_JoystickID instance = -1;
    float axes[kJoyAxes] = {};
    bool buttons[kJoyButtons] = {};
    int hits[kJoyButtons] = {};
};

// All zeros means idle, so assigning a fresh InputState resets everything at once. The assignment
// only drops the controller pointers, so open controllers have to be closed before it.
struct InputState {
    // Keys: a code is down while any key driving it is held.
    int keyHolders[kVirtualKeyCount] = {};
    int keyHits[kVirtualKeyCount] = {};
    // The two "down" arrays remember what each source last reported, real keys by scancode and
    // injected ones by code, so that a repeated report does not count twice.
    bool scancodeDown[kScancodeCount] = {};
    bool injectedDown[kVirtualKeyCount] = {};
    std::string typed;

    // Buttons are numbered from 1, so the arrays have one extra element and slot 0 stays unused.
    bool mouseDown[kMouseButtonCount + 1] = {};
    int mouseHits[kMouseButtonCount + 1] = {};
    int mouseX = 0, mouseY = 0;
    // Sum of the pointer's moves since TakeMouseMotion last cleared it.
    int motionX = 0, motionY = 0;

    PadState pads[kJoyPorts];
};

// Events, injected input and the readers all work on this one object without a lock, so they need
// to run on the same thread.
InputState g_input;
// Stays true through ShutdownInput and ResetInput, so the sink is registered only once.
bool g_sinkInstalled = false;
bool g_controllersUp = false;

// Once this many characters are waiting, further ones are dropped until TakeTypedText or FlushKeys
// empties the buffer.
constexpr size_t kTypedTextLimit = 256;

bool ValidKey(int vk) { return vk >= 0 && vk < kVirtualKeyCount; }
bool ValidButton(int button) { return button >= 1 && button <= kMouseButtonCount; }
bool ValidPort(int port) { return port >= 0 && port < kJoyPorts; }

// Counts the keys that hold a code. With both Shift keys pressed, code 16 has two holders and two
// hits; letting one go leaves one holder, so the code still reads as down.
void PressCode(int vk, bool down) {
    if (!ValidKey(vk) || vk == 0) return;
    if (down) {
        ++g_input.keyHolders[vk];
        ++g_input.keyHits[vk];
    } else if (g_input.keyHolders[vk] > 0) {
        // The count must not go below zero, or the next press would only bring it back to zero and
        // the held key would read as up.
        --g_input.keyHolders[vk];
    }
}

// A physical key went down or up: drives its generic and sided codes.
void PressScancode(int scancode, bool down) {
    if (scancode < 0 || scancode >= kScancodeCount) return;
    if (g_input.scancodeDown[scancode] == down) return;  // auto-repeat, or a release without press
    g_input.scancodeDown[scancode] = down;
    const KeyCodes& codes = KeyTable()[scancode];
    // Left Shift, for example, drives 16 and then 160, while A drives 65 and its sided 0 is
    // ignored.
    PressCode(codes.generic, down);
    PressCode(codes.sided, down);
}

// Gives 0 for a code that is not sided, which PressCode ignores, so InjectKey can pass the result
// on as it is.
int GenericOfSided(int vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return 0;
    }
}

// Keeps printable ASCII and skips other bytes one by one. A character outside ASCII arrives as
// UTF-8 bytes above 127, so it leaves nothing behind, not even a part of itself.
void AddTypedText(const char* text) {
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c <= 126 && g_input.typed.size() < kTypedTextLimit) g_input.typed.push_back(static_cast<char>(c));
    }
}

// The difference must be added before the old position is overwritten. Going from x = 100 to 130
// and back to 120 adds 30 and then -10, a net motion of 20.
void SetMousePosition(int x, int y) {
    g_input.motionX += x - g_input.mouseX;
    g_input.motionY += y - g_input.mouseY;
    g_input.mouseX = x;
    g_input.mouseY = y;
}

// A hit is counted only on the change from up to down, so a second "down" without a release adds
// none.
void PressMouse(int button, bool down) {
    if (!ValidButton(button)) return;
    if (down && !g_input.mouseDown[button]) ++g_input.mouseHits[button];
    g_input.mouseDown[button] = down;
}

// Accepts the -1 that PadButtonNumber gives for an unmapped button and ignores it.
void SetPadButton(PadState& pad, int button, bool down) {
    if (button < 0 || button >= kJoyButtons) return;
    if (down && !pad.buttons[button]) ++pad.hits[button];
    pad.buttons[button] = down;
}

// --- game controllers through SDL's mapping ---------------------------------

int PadAxisNumber(int sdlAxis) {
    switch (sdlAxis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return JOY_AXIS_LEFT_X;
        case SDL_CONTROLLER_AXIS_LEFTY: return JOY_AXIS_LEFT_Y;
        // SDL numbers the right stick's horizontal axis before the vertical one; here it is the
        // other way round, so the axes must be mapped by name and not by number.
        case SDL_CONTROLLER_AXIS_RIGHTY: return JOY_AXIS_RIGHT_Y;
        case SDL_CONTROLLER_AXIS_RIGHTX: return JOY_AXIS_RIGHT_X;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return JOY_AXIS_LEFT_TRIGGER;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return JOY_AXIS_RIGHT_TRIGGER;
        default: return -1;
    }
}

int PadButtonNumber(int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A: return JOY_BUTTON_A;
        case SDL_CONTROLLER_BUTTON_B: return JOY_BUTTON_B;
        case SDL_CONTROLLER_BUTTON_X: return JOY_BUTTON_X;
        case SDL_CONTROLLER_BUTTON_Y: return JOY_BUTTON_Y;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return JOY_BUTTON_LEFT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return JOY_BUTTON_RIGHT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_BACK: return JOY_BUTTON_BACK;
        case SDL_CONTROLLER_BUTTON_START: return JOY_BUTTON_START;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return JOY_BUTTON_LEFT_STICK;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return JOY_BUTTON_RIGHT_STICK;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return JOY_BUTTON_DPAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return JOY_BUTTON_DPAD_DOWN;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return JOY_BUTTON_DPAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return JOY_BUTTON_DPAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_GUIDE: return JOY_BUTTON_GUIDE;
        case SDL_CONTROLLER_BUTTON_MISC1: return JOY_BUTTON_MISC;
        case SDL_CONTROLLER_BUTTON_PADDLE1: return JOY_BUTTON_PADDLE_1;
        // The header names only the first paddle; the other three take the numbers right after it,
        // 17 to 19.
        case SDL_CONTROLLER_BUTTON_PADDLE2: return JOY_BUTTON_PADDLE_1 + 1;
        case SDL_CONTROLLER_BUTTON_PADDLE3: return JOY_BUTTON_PADDLE_1 + 2;
        case SDL_CONTROLLER_BUTTON_PADDLE4: return JOY_BUTTON_PADDLE_1 + 3;
        case SDL_CONTROLLER_BUTTON_TOUCHPAD: return JOY_BUTTON_TOUCHPAD;
        default: return -1;
    }
}

// SDL's raw axis value as -1 to 1 (triggers come as 0 to 1).
float PadAxisValue(int raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

// Injected pads have no controller and never match, so real pad events cannot disturb them. The
// result points into g_input and its position there is the port number.
PadState* PadOfInstance(SDL_JoystickID instance) {
    for (PadState& pad : g_input.pads)
        if (pad.connected && pad.controller && pad.instance == instance) return &pad;
    return nullptr;
}

// Reads the whole state of an opened pad (its events report changes only).
void ReadPadState(PadState& pad) {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const int axis = PadAxisNumber(a);
        if (axis >= 0)
            pad.axes[axis] = PadAxisValue(SDL_GameControllerGetAxis(pad.controller, static_cast<SDL_GameControllerAxis>(a)));
    }
    // Buttons are written directly and not through SetPadButton, so one already held when the pad
    // is opened reads as down without counting as a press.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const int button = PadButtonNumber(b);
        if (button >= 0)
            pad.buttons[button] =
                SDL_GameControllerGetButton(pad.controller, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
}

// Takes the first free port. Pads on other ports keep their numbers, and with all ports taken the
// new pad is left unopened. Joysticks for which SDL has no controller mapping are skipped.
void OpenPad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (PadOfInstance(instance)) return;  // already open (reported again at start-up)
    for (PadState& pad : g_input.pads) {
        if (pad.connected) continue;
        // Opened before the slot is touched, so a failure leaves the port free.
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) return;
        // Injected axis or button values can sit in an unconnected slot; this clears them before
        // the pad moves in.
        pad = PadState();
        pad.connected = true;
        pad.controller = controller;
        pad.instance = instance;
        ReadPadState(pad);
        return;
    }
}

void ClosePad(SDL_JoystickID instance) {
    PadState* pad = PadOfInstance(instance);
    if (!pad) return;
    // The slot holds the only pointer to the controller, so it is closed before the slot is reset.
    SDL_GameControllerClose(pad->controller);
    *pad = PadState();
}

// The sink passes an untyped pointer, and the cast relies on it pointing to a whole SDL_Event. The
// handlers only update g_input; callers see the result at their next read.
void OnSdlEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL sends repeated key-down events while a key is held; PressScancode filters them,
            // so holding a key counts one hit.
            PressScancode(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            // Text follows the keyboard layout while key codes follow the position: on a French
            // layout the key at the US "A" position reports code 65 but types "q".
            AddTypedText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            SetMousePosition(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL numbers the middle button 2 and the right one 3, the reverse of the numbers used
            // here. Other buttons stay 0, which PressMouse rejects.
            int button = 0;
            if (e.button.button == SDL_BUTTON_LEFT) button = 1;
            else if (e.button.button == SDL_BUTTON_RIGHT) button = 2;
            else if (e.button.button == SDL_BUTTON_MIDDLE) button = 3;
            PressMouse(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an "added" event this field is a device index, but for a "removed" event it is
            // the instance id, so the two handlers take different kinds of number.
            OpenPad(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ClosePad(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (PadState* pad = PadOfInstance(e.caxis.which)) {
                const int axis = PadAxisNumber(e.caxis.axis);
                // SDL's lowest value, -32768, divided by 32767 falls just below -1, so
                // PadAxisValue limits it to -1.
                if (axis >= 0) pad->axes[axis] = PadAxisValue(e.caxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (PadState* pad = PadOfInstance(e.cbutton.which))
                SetPadButton(*pad, PadButtonNumber(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

}  // namespace

void InitInput() {
    if (!g_sinkInstalled) {
        SetRawEventSink(&OnSdlEvent);
        g_sinkInstalled = true;
    }
    // The pads start once the window is open: before it, SDL's joystick
    // start would wait for the GL driver still loading on its worker (both
    // load libraries), holding up the window.
    const gfx::Backend* backend = gfx::Active();
    // The window is tested again on each call until the controllers start. If SDL fails to start
    // them, the flag stays false and the next call tries again.
    if (!g_controllersUp && SDL_WasInit(SDL_INIT_VIDEO) != 0 && backend && backend->NativeWindow()) {
        // Pads already plugged in arrive as "added" events on the next pump.
        g_controllersUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
}

// Controllers are closed while their subsystem is still running, and only then is it stopped. The
// event sink stays installed, and a later read starts the controllers again through InitInput.
void ShutdownInput() {
    for (PadState& pad : g_input.pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    g_input = InputState();
    // SDL counts how often a subsystem was started, so it is stopped only if the start here
    // succeeded.
    if (g_controllersUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_controllersUp = false;
}

// Unlike ShutdownInput this leaves the controller subsystem running. A real pad closed here is
// opened again only by a new "added" event.
void ResetInput() {
    for (PadState& pad : g_input.pads)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    g_input = InputState();
}

// --- keyboard -------------------------------------------------------------

int KeyHits(int vk) {
    InitInput();
    if (!ValidKey(vk)) return 0;
    // Read and cleared together, so each press is handed out once: after three presses the first
    // call returns 3 and the next 0. Two callers reading the same key would split its presses
    // between them.
    const int hits = g_input.keyHits[vk];
    g_input.keyHits[vk] = 0;
    return hits;
}

bool KeyIsDown(int vk) {
    InitInput();
    return ValidKey(vk) && g_input.keyHolders[vk] > 0;
}

void FlushKeys() {
    InitInput();
    // Only the hit counts are cleared; the holders stay, so a key held during the flush still
    // reads as down.
    std::fill(std::begin(g_input.keyHits), std::end(g_input.keyHits), 0);
    g_input.typed.clear();
}

// Both outputs are written even when the result is false, and are then 0.
bool VirtualKeysForScancode(int scancode, int& generic, int& sided) {
    generic = sided = 0;
    if (scancode < 0 || scancode >= kScancodeCount) return false;
    const KeyCodes& codes = KeyTable()[scancode];
    generic = codes.generic;
    sided = codes.sided;
    return generic != 0;
}

std::string TakeTypedText() {
    InitInput();
    std::string text;
    // Swapping with an empty string hands over the text and clears the buffer in one step.
    text.swap(g_input.typed);
    return text;
}

// --- mouse ------------------------------------------------------------------

int MouseButtonHits(int button) {
    InitInput();
    if (!ValidButton(button)) return 0;
    const int hits = g_input.mouseHits[button];
    g_input.mouseHits[button] = 0;
    return hits;
}

bool MouseButtonIsDown(int button) {
    InitInput();
    return ValidButton(button) && g_input.mouseDown[button];
}

void FlushMouse() {
    InitInput();
    // Held buttons, the pointer position and the gathered motion are left as they are.
    std::fill(std::begin(g_input.mouseHits), std::end(g_input.mouseHits), 0);
}

// The last position reported, injected or set by MoveMouse; the system is not asked for a fresh
// one.
int MouseWindowX() {
    InitInput();
    return g_input.mouseX;
}

int MouseWindowY() {
    InitInput();
    return g_input.mouseY;
}

void TakeMouseMotion(int& dx, int& dy) {
    InitInput();
    dx = g_input.motionX;
    dy = g_input.motionY;
    g_input.motionX = g_input.motionY = 0;
}

void MoveMouse(int x, int y) {
    InitInput();
    // A warp is not the player's motion.
    g_input.mouseX = x;
    g_input.mouseY = y;
    gfx::Backend* backend = gfx::Active();
    // The new position is already stored, so when SDL reports the warp as a mouse motion to the
    // same point, the difference is zero. Without a window only the stored position changes.
    if (!backend || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (SDL_Window* window = static_cast<SDL_Window*>(backend->NativeWindow())) SDL_WarpMouseInWindow(window, x, y);
}

// --- game controllers -----------------------------------------------------

int JoyCount() {
    // Injected pads count too. Ports may have gaps: after the pad on port 0 is pulled out, a count
    // of 1 can mean port 1, so use JoyPresent to find it.
    InitInput();
    return static_cast<int>(std::count_if(std::begin(g_input.pads), std::end(g_input.pads),
                                          [](const PadState& pad) { return pad.connected; }));
}

bool JoyPresent(int port) {
    InitInput();
    return ValidPort(port) && g_input.pads[port].connected;
}

float JoyAxis(int port, int axis) {
    InitInput();
    // Axis numbers above 5 are accepted, but SDL events never set them; they read 0 unless
    // injected.
    if (!ValidPort(port) || axis < 0 || axis >= kJoyAxes || !g_input.pads[port].connected) return 0.0f;
    return g_input.pads[port].axes[axis];
}

bool JoyButtonIsDown(int port, int button) {
    InitInput();
    if (!ValidPort(port) || button < 0 || button >= kJoyButtons) return false;
    return g_input.pads[port].connected && g_input.pads[port].buttons[button];
}

int JoyButtonHits(int port, int button) {
    InitInput();
    if (!ValidPort(port) || button < 0 || button >= kJoyButtons) return 0;
    // Presses not yet read are lost when the pad is pulled out, because ClosePad resets the whole
    // slot.
    const int hits = g_input.pads[port].hits[button];
    g_input.pads[port].hits[button] = 0;
    return hits;
}

void FlushJoyHits() {
    InitInput();
    // Buttons held at this moment still read as down.
    for (PadState& pad : g_input.pads) std::fill(std::begin(pad.hits), std::end(pad.hits), 0);
}

// --- injected input ---------------------------------------------------------

void InjectKey(int vk, bool down) {
    // Injected keys have their own flags, so a code held by both a real key and an injected one
    // has two holders and stays down until both let go.
    if (!ValidKey(vk) || g_input.injectedDown[vk] == down) return;
    g_input.injectedDown[vk] = down;
    PressCode(vk, down);
    // Injecting 160 drives 16 as well, but injecting 16 does not drive 160 or 161.
    PressCode(GenericOfSided(vk), down);
}

// Shares the scancode's flag with the real key, so pressing one while the other is down changes
// nothing.
void InjectScancode(int scancode, bool down) { PressScancode(scancode, down); }

// Stops at the first zero character in the string, and the filter and limit for typed text apply.
void InjectText(const std::string& text) { AddTypedText(text.c_str()); }

void InjectMouseMove(int x, int y) { SetMousePosition(x, y); }

void InjectMouseButton(int button, bool down) { PressMouse(button, down); }

// Replaces whatever is on the port, closing a real pad there. Connecting a port again also clears
// its axes, buttons and hits.
void InjectPad(int port, bool connected) {
    if (!ValidPort(port)) return;
    PadState& pad = g_input.pads[port];
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    pad = PadState();
    pad.connected = connected;
}

void InjectPadAxis(int port, int axis, float value) {
    if (!ValidPort(port) || axis < 0 || axis >= kJoyAxes) return;
    // Stored even on an unconnected port, but InjectPad wipes the slot, so plug the pad in before
    // setting its axes.
    g_input.pads[port].axes[axis] = std::min(1.0f, std::max(-1.0f, value));
}

void InjectPadButton(int port, int button, bool down) {
    // Only the port is checked here; SetPadButton checks the button.
    if (!ValidPort(port)) return;
    SetPadButton(g_input.pads[port], button, down);
}

}  // namespace plat
