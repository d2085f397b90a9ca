// Colour fades and cross-fades for the intro and the screens.
#pragma once

#include <memory>

class TFade {
public:
    int Red = 0, Green = 0, Blue = 0;
    static std::shared_ptr<TFade> CreateColorFade(int red, int green, int blue);
};

extern std::shared_ptr<TFade> LogoFade, PresentsFade, TitleFade, SpareFade;
