#include "frontend/intro.h"

plat::ImagePtr ImgCursor, ImgPresentStatic, ImgGameLogo, ImgGameBuzz, ImgFrenzyBar, ImgFrenzyMeter;

void RunIntro() {}

void UpdateTitle() {}

void DrawTitle() {}

void StartLogoFade() {}

void TreeLogo::Init() {}

void TreeLogo::Render(int flag) {}
