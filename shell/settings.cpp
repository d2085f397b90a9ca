#include "shell/settings.h"

int32_t FullScreen = 0;
int32_t BitsPerPixel = 32;
int32_t RefreshRate = 60;
int32_t VSync = -1;
int32_t GraphicsDriver = 2;
int32_t ScreenWidth = 1024;
int32_t ScreenHeight = 768;
int32_t InputMethod = 1;
float MusicGain = 0.45f;
int32_t MusicVolume = 45;
float SoundGain = 0.85f;
int32_t SoundVolume = 85;
int32_t BackbufferEnable = 1;
int32_t BackbufferRes = 256;
int32_t BackgroundType = 1;
int32_t BackgroundRandom = 0;
int32_t BackgroundSeedType = 1;
int32_t CursorType = 1;
std::string RandomSeed;
std::string PlayerName;
std::string UniqueId;

void LoadSettings() {}

void SaveSettings() {}
