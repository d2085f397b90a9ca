// The intro's logo sequence and the logo tree.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The intro's step: 1 at program start, 5 once the intro is over.
extern int32_t IntroStep;
// Clock time of the label logo's sizzle (0 = none) and of the last crackle
// of the presents line.
extern float LogoSoundTime;
extern int32_t PresentsFlickerTime;

extern plat::ImagePtr ImgPresentStatic;

// Runs the intro for one drawn frame (state -1); any key or mouse button
// cuts it short.
void RunIntro();
// Starts the intro's first fade at the end of start-up.
void StartLogoFade();
// True while the intro's presents line is still fading: the music keeps
// quiet until it is gone.
bool IntroHoldsMusic();

#include "frontend/tree_logo.h"
