// Settings: one module variable per settings.ini key, with the start values
// that hold when the key is absent.
#pragma once

#include <cstdint>
#include <string>

extern int32_t FullScreen;
extern int32_t BitsPerPixel;
extern int32_t RefreshRate;
extern int32_t VSync;           // 0 or -1 (wait for the vertical retrace)
extern int32_t GraphicsDriver;  // 2 the GL path, 1 the portable 2D path
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t InputMethod;
extern float MusicGain;
extern int32_t MusicVolume;
extern float SoundGain;
extern int32_t SoundVolume;
extern int32_t BackbufferEnable;
extern int32_t BackbufferRes;
extern int32_t BackgroundType;
extern int32_t BackgroundRandom;
extern int32_t BackgroundSeedType;  // the backdrop style the core seed gives
extern int32_t CursorType;
extern std::string RandomSeed;
extern std::string PlayerName;
extern std::string UniqueId;

// Reads settings.ini from the program's folder (a default copy comes from
// data.big when it is missing).
void LoadSettings();
// Writes the settings back at program end.
void SaveSettings();
