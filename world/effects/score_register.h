// Score texts: the points, bonuses and announcements that float up from
// where they were earned and fade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TScoreRegister : public TListed<TScoreRegister> {
public:
    int32_t MaxAge = 0;  // ticks
    float Age = 0.0f;
    float Size = 0.0f;   // text scale
    float Transparency = 0.0f;
    std::string Text;
    int32_t R = 255, G = 255, B = 255;
    float Wobble = 0.0f;  // wave of the glyphs, easing off to none

    // Nothing to load: the texts use the popup font.
    static void Init();
    // A text at (x, y). An empty text shows the bare value; otherwise the
    // style decides the wording, size, colour and life: 1 a kill award,
    // 2 an announcement, 3 a power-up, 4 a named bonus.
    static void Fire(int32_t x, int32_t y, int32_t value, const std::string& text, int32_t style);

    static void DrawAll();
    // Only the orange frenzy awards glow.
    static void DrawAllGlow();

    int Update() override;
    void Draw();
};
