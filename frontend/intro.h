// The intro's logo sequence, the title screen and the logo tree.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

extern plat::ImagePtr ImgCursor, ImgPresentStatic, ImgGameLogo, ImgGameBuzz, ImgFrenzyBar, ImgFrenzyMeter;

// Runs the intro for one drawn frame (state -1).
void RunIntro();
// The title screen's tick and frame (state 4).
void UpdateTitle();
void DrawTitle();
// Starts the intro's first fade at the end of start-up.
void StartLogoFade();

class TreeLogo {
public:
    static void Init();
    // flag 0 draws the tree and grabs it; 1 makes the same draws only.
    static void Render(int flag);
};
