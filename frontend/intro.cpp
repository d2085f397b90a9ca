#include "frontend/intro.h"

int32_t IntroStep = 1;

plat::ImagePtr ImgCursor, ImgPresentStatic, ImgGameLogo, ImgGameBuzz, ImgFrenzyBar, ImgFrenzyMeter;

void RunIntro() {}

void UpdateTitle() {}

void DrawTitle() {}

void StartLogoFade() {}
