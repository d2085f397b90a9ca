// The title screen under the main menu: the torn, jittering game logo and
// the credit line.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The torn title logo: the even entries 0, 2, ... 54 are the sideways
// offsets of the 28 two-pixel strips; re-rolled at most every 75 ms.
constexpr int kLogoGlitchEntries = 55;
extern float LogoGlitchOffsets[kLogoGlitchEntries];
extern int32_t LogoGlitchTime;

extern plat::ImagePtr ImgGameLogo, ImgGameBuzz;

// The title screen's tick and frame (state 4).
void UpdateTitle();
void DrawTitle();
// Re-rolls the strip offsets of the torn logo (three times in four).
void RandomizeLogoGlitch();
// The game logo at (x, y) with its torn strips over it.
void DrawLogoGlitch(float x, float y);
