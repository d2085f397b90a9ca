#include "frontend/intro.h"

int32_t IntroStep = 1;

plat::ImagePtr ImgPresentStatic, ImgGameLogo, ImgGameBuzz;

void RunIntro() {}

void UpdateTitle() {}

void DrawTitle() {}

void StartLogoFade() {}
