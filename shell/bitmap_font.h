// Bitmap fonts: a page image and a glyph table from the archive.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics.h"

class TBitmapFont {
public:
    plat::ImagePtr Page;

    // Loads url + ".png" and url + ".fnt".
    static std::shared_ptr<TBitmapFont> Create(const std::string& url, int imageFlags, int yAdjust);
    // Uploads the page before the first text is drawn.
    void Precache();
    void Draw(const std::string& text, float x, float y, int centred = 0);
};

extern std::shared_ptr<TBitmapFont> MainFont, TitleFont, PopupFont, ScoreFont;
