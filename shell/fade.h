// Colour fades over the whole virtual screen (the intro's logo, "presents"
// and title steps) and the dimming under menus and overlays.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics.h"

// A millisecond timer that runs out a given time after it was made.
struct Fade_Timer {
    int32_t Start = 0;    // clock time of creation
    int32_t TimeOut = 0;  // creation + the interval

    static Fade_Timer Create(int32_t ms);
    // 1 once the time-out lies strictly in the past.
    int32_t TestEnd() const;
};

class TFade {
public:
    enum : int32_t { kFadeIn = 1, kFadeOut = 2 };

    int32_t Px = 0, Py = 0;  // top-left corner of the cover
    int32_t Tx = 0, Ty = 0;  // its size: the virtual screen, refreshed at every redraw
    uint8_t Red = 0, Green = 0, Blue = 0;
    plat::ImagePtr ImageScr, ImageDes;  // unused by colour fades
    int32_t FadeType = kFadeIn;
    int32_t FadeStart = 0;  // 1 while the fade runs
    float AlphaValue = 1.0f;
    int32_t AlphaRate = 15;  // ms between steps
    Fade_Timer AlphaTimer;

    // A stopped fade-in of the colour, fully opaque.
    static std::shared_ptr<TFade> CreateColorFade(int32_t red, int32_t green, int32_t blue);
    void Start();
    // Turns the fade around: the cover comes back from its current opacity.
    void ConvertToFadeOut();
    // 1 while the fade is still running.
    int32_t Test() const;
    // Once per drawn frame: at most one step of the fade, then the cover.
    void Redraw();
};

extern std::shared_ptr<TFade> LogoFade, PresentsFade, TitleFade, SpareFade;

// Darkens everything drawn so far by black at the given opacity.
void DimScreen(float alpha);
