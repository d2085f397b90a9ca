// A font for reading back what a screen wrote: every printable character has
// a glyph of its own on the page, so the draw records of a frame tell which
// texts were drawn, where, and in which alpha and colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/bitmap_font.h"

namespace testsupport {

struct DrawnText {
    std::string text;
    float x = 0, y = 0;  // the first glyph's pen position
    float alpha = 1;
    int r = 255, g = 255, b = 255;
};

// A font of 8 x 8 glyphs that advance 9 px, one for every code 32 to 126.
std::shared_ptr<TBitmapFont> MakeReadingFont();
// The texts drawn with `font` among the draw records since they were last
// cleared, in drawing order: a text ends where the next glyph does not follow
// on the same line in the same alpha and colour.
std::vector<DrawnText> ReadTexts(const TBitmapFont& font);
// The first text that reads `text`, or null.
const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& text);

}  // namespace testsupport
