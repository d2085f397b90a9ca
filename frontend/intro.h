// The intro's logo sequence, the title screen and the logo tree.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The intro's step: 1 at program start, 5 once the intro is over.
extern int32_t IntroStep;
// Clock time of the label logo's sizzle (0 = none) and of the last crackle
// of the presents line.
extern float LogoSoundTime;
extern int32_t PresentsFlickerTime;

// The torn title logo: the even entries 0, 2, ... 54 are the sideways
// offsets of the 28 two-pixel strips; re-rolled at most every 75 ms.
constexpr int kLogoGlitchEntries = 55;
extern float LogoGlitchOffsets[kLogoGlitchEntries];
extern int32_t LogoGlitchTime;

extern plat::ImagePtr ImgPresentStatic, ImgGameLogo, ImgGameBuzz;

// Runs the intro for one drawn frame (state -1); any key or mouse button
// cuts it short.
void RunIntro();
// The title screen's tick and frame (state 4).
void UpdateTitle();
void DrawTitle();
// Starts the intro's first fade at the end of start-up.
void StartLogoFade();
// True while the intro's presents line is still fading: the music keeps
// quiet until it is gone.
bool IntroHoldsMusic();
// Re-rolls the strip offsets of the torn logo (three times in four).
void RandomizeLogoGlitch();
// The game logo at (x, y) with its torn strips over it.
void DrawLogoGlitch(float x, float y);

#include "frontend/tree_logo.h"
