#include "shell/fade.h"

std::shared_ptr<TFade> LogoFade, PresentsFade, TitleFade, SpareFade;

std::shared_ptr<TFade> TFade::CreateColorFade(int red, int green, int blue) {
    auto fade = std::make_shared<TFade>();
    fade->Red = red;
    fade->Green = green;
    fade->Blue = blue;
    return fade;
}
