// The default settings.ini that ships inside data.big; the game copies it
// out on the first run, when the player's own file is missing.
#include <string>

#include "tools/assets/assets.h"

namespace assets {
namespace {

// Loading applies the keys in file order: WIDESCREEN has to come before the
// screen size, and the screen size before BACKBUFFER_RES.
constexpr const char* kDefaultSettings = R"ini([Settings]
; Zarnok settings. The game writes its current values back here when it ends;
; comment lines like this one are kept, comments after a value are not.

; Display. Left empty, WIDESCREEN and the screen size follow the desktop.
FULL_SCREEN=0
WIDESCREEN=
SCREEN_WIDTH=
SCREEN_HEIGHT=
FORCE_RES=0
BITS_PER_PIXEL=32
REFRESHRATE=60
V_SYNC=1
GRAPHICS_DRIVER=OPENGL
PURE_BLACKS=0
BACKBUFFER_ENABLE=1
BACKBUFFER_RES=512

; Effects. PARTICLE_DENSITY in percent (10-400); BACKGROUND_TYPE 16 follows the seed.
PARTICLE_DENSITY=100
MOTION_BLUR=1
SCREEN_SHAKE=1
BACKGROUND_TYPE=1
CURSOR_TYPE=1

; Sound. Volumes 0-100; AUDIO_MODE is STEREO or MONO.
MUSIC_VOLUME=45
SOUND_VOLUME=85
AUDIO_MODE=STEREO

; Controls. INPUT_METHOD: 0 keyboard, 1 mouse, 2 mouse relative, 3 joypad, 4 dual-analog joypad.
INPUT_METHOD=1
AUTOFIRE=0
MOUSE_SENSIVITY=10
JOY_DEADZONE_ADJUST=1

; Player. An empty seed asks for one on the next start.
RANDOM_SEED=
PLAYER_NAME=
UNIQUE_ID=

; Bindings: 0 none, 1-3 mouse buttons left/right/middle, 4-199 keys by virtual-key code,
; 200-209 joystick axis minus, 260-269 joystick axis plus, 220-254 joystick buttons.
; The aim keys are read only by the dual-analog joypad.
KB_MOVE_UP=87
KB_MOVE_DOWN=83
KB_MOVE_LEFT=65
KB_MOVE_RIGHT=68
KB_SHOOT_CANNON=163
KB_SHOOT_BOMB=165
KB_AIM_UP=0
KB_AIM_DOWN=0
KB_AIM_LEFT=0
KB_AIM_RIGHT=0
M_MOVE_UP=87
M_MOVE_DOWN=83
M_MOVE_LEFT=65
M_MOVE_RIGHT=68
M_SHOOT_CANNON=1
M_SHOOT_BOMB=2
M_AIM_UP=0
M_AIM_DOWN=0
M_AIM_LEFT=0
M_AIM_RIGHT=0
JOY_MOVE_UP=201
JOY_MOVE_DOWN=261
JOY_MOVE_LEFT=200
JOY_MOVE_RIGHT=260
JOY_SHOOT_CANNON=220
JOY_SHOOT_BOMB=221
JOY_AIM_UP=0
JOY_AIM_DOWN=0
JOY_AIM_LEFT=0
JOY_AIM_RIGHT=0
DUO_MOVE_UP=201
DUO_MOVE_DOWN=261
DUO_MOVE_LEFT=200
DUO_MOVE_RIGHT=260
DUO_SHOOT_CANNON=225
DUO_SHOOT_BOMB=224
DUO_AIM_UP=202
DUO_AIM_DOWN=262
DUO_AIM_LEFT=203
DUO_AIM_RIGHT=263
)ini";

// The text with every line ending in CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

AssetList BuildSettings() {
    const std::string text = WithCrLf(kDefaultSettings);
    return {{"settings.ini", std::vector<uint8_t>(text.begin(), text.end())}};
}

}  // namespace assets
