// The intro's logo sequence, the title screen and the logo tree.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The intro's step: 1 at program start, 5 once the intro is over.
extern int32_t IntroStep;

extern plat::ImagePtr ImgPresentStatic, ImgGameLogo, ImgGameBuzz;

// Runs the intro for one drawn frame (state -1).
void RunIntro();
// The title screen's tick and frame (state 4).
void UpdateTitle();
void DrawTitle();
// Starts the intro's first fade at the end of start-up.
void StartLogoFade();

#include "frontend/tree_logo.h"
