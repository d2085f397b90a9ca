// Score texts: the points, bonuses and announcements that float up from
// where they were earned and fade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

// How a score text with words reads, looks and lasts. A text without words
// shows the bare value whatever its style; a style not listed here shows
// nothing.
enum class ScoreTextStyle : int32_t {
    None = 0,
    KillAward = 1,     // the text, the value and "!"; orange in a frenzy
    Announcement = 2,  // the text alone, large and orange, a little higher
    PowerUp = 3,       // the text alone, red
    NamedBonus = 4,    // the text, " - ", the value and "!", gold
};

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
    // style decides the wording, size, colour and life. A kill award fired
    // in a frenzy shows in orange, and glows.
    static void Fire(int32_t x, int32_t y, int32_t value, const std::string& text, ScoreTextStyle style,
                     bool inFrenzy = false);

    static void DrawAll();
    // Only the orange frenzy awards glow.
    static void DrawAllGlow();

    int Update() override;
    void Draw();
};
