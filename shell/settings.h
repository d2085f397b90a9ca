// Settings: one module variable per settings.ini key, with the start values
// that hold when the key is absent, and the reader and writer of the file.
#pragma once

#include <cstdint>
#include <string>

// Display.
extern int32_t FullScreen;
extern int32_t BitsPerPixel;
extern int32_t RefreshRate;
extern int32_t VSync;           // 0 or -1 (wait for the vertical retrace)
extern int32_t GraphicsDriver;  // 2 the GL path, 1 the portable 2D path
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t ForceRes;        // 1: skip the desktop clamp and the mode check
extern int32_t PureBlacks;
extern int32_t BackbufferEnable;  // 1 on, 0 off, -1 not available with the driver
extern int32_t BackbufferRes;

// Effects.
extern float ParticleDensity;
extern int32_t MotionBlur;  // 0 to 2
extern float MotionBlurFactor;
extern int32_t ScreenShakeOn;
extern int32_t BackgroundType;
extern int32_t BackgroundRandom;    // 1: the backdrop style follows the core seed
extern int32_t BackgroundSeedType;  // the backdrop style the core seed gives
extern int32_t CursorType;

// Sound.
extern float MusicGain;
extern int32_t MusicVolume;
extern float SoundGain;
extern int32_t SoundVolume;
extern int32_t AudioMode;  // 1 stereo, 0 mono (no panning, no distance fall-off)

// Controls (the bindings themselves are in shell/bindings.h).
extern int32_t InputMethod;  // 0 keyboard, 1 mouse, 2 mouse relative, 3 joypad, 4 dual analog
extern int32_t Autofire;
extern int32_t JoyDeadzoneAdjust;  // 0 to 10
extern int32_t MouseSensivity;     // 1 to 20

// Player.
extern std::string RandomSeed;
extern std::string PlayerName;
extern std::string UniqueId;

// Secrets and the score service. Read from settings.ini when present, never
// written back.
extern std::string DataPassword;     // the password of data.big
extern std::string HiscoreKey;       // empty: the built-in hiscores.dat key
extern std::string ScoreServiceKey;  // empty: the built-in score-service key
extern std::string ScoreServerHost;
extern int32_t ScoreServerPort;

// Where settings.ini is read and written: the folder the game writes its
// files to (the program's folder when writable, else the user's data folder).
std::string SettingsFilePath();
// Reads settings.ini (a default copy comes from data.big when it is
// missing) and takes the active bindings.
void LoadSettings();
// Writes the settings back into settings.ini at program end, keeping every
// line it does not own. A failing step ends the program through FatalError.
void SaveSettings();
// Puts every settings variable and the binding table back to its start value
// (the values before settings.ini is read).
void ResetSettings();

// The game's text-to-integer reading of a settings value: leading blanks
// skipped, an optional sign, digits up to the first other character; an
// empty text reads 0. Values beyond the 32-bit range saturate.
int32_t SettingsTextToInt(const std::string& text);
