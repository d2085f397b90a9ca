#include "shell/bitmap_font.h"

#include "shell/loaders.h"

std::shared_ptr<TBitmapFont> MainFont, TitleFont, PopupFont, ScoreFont;

std::shared_ptr<TBitmapFont> TBitmapFont::Create(const std::string& url, int imageFlags, int yAdjust) {
    auto font = std::make_shared<TBitmapFont>();
    const bool autoMid = plat::AutoMidHandle();
    plat::SetAutoMidHandle(false);
    font->Page = LoadImageOrDie(url + ".png", imageFlags < 0 ? plat::kDefaultImageFlags : imageFlags);
    plat::SetAutoMidHandle(autoMid);
    return font;
}

void TBitmapFont::Precache() {
    if (Page) PrecacheImageFrames(*Page);
}

void TBitmapFont::Draw(const std::string& text, float x, float y, int centred) {}
