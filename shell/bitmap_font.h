// Bitmap fonts: a page image holding every glyph plus a text glyph table
// (.fnt) giving each glyph's rectangle on the page, its drawing offsets and
// its advance. Every text of the game is drawn through these.
//
// Texts are byte strings; valid UTF-8 sequences are read as one character
// code each (so codes of 256 and more can be reached), any other byte is its
// own code. Drawing uses the colour, alpha and blend mode in force.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

class TBitmapFont {
public:
    double CharGap = 0;       // extra space after every glyph's advance
    double ScaleFactor = 1.0; // size factor of the whole font (the table's scaleF line)
    std::string TestString = "ABCXYZ 123";  // its mean glyph height is the line height
    int ArraySize = 406;      // length of the per-slot arrays
    std::vector<int> ID;      // character code held in each slot
    plat::ImagePtr Image;     // the page
    uint16_t NumChars = 0;       // glyph lines stored
    uint16_t NumExtraChars = 0;  // glyphs with a code of 256 or more (slots 256 on)
    double TextureH = 0, TextureW = 0;  // page size as the table states it
    std::vector<double> width, height, xAdvance, xOffset, yOffset, xPos, yPos;

    TBitmapFont();

    // Loads url + ".png" (image flags -1: the platform's default flags) and the
    // glyph table url + ".fnt". Leaves the automatic centring of image handles
    // switched off. A missing page or table ends the program.
    static std::shared_ptr<TBitmapFont> Create(const std::string& url, int imageFlags, int yAdjust);
    // Queues the page and the table that Create(url, ...) reads to be read
    // ahead on the read-ahead workers.
    static void ReadAhead(const std::string& url);

    // Reads a glyph table given as lines; yAdjust is added to every yOffset.
    // Damaged or short tables read their missing values as 0.
    void ReadTable(const std::vector<std::string>& lines, int yAdjust);

    // One line of text with its pen starting at (x, y). centre and right shift
    // it left by half / all of its width; centreY lifts it by half the line
    // height; roundX / roundY snap glyphs to whole pixels when the effective
    // scale is exactly 1; wave (degrees per character) bobs the glyphs.
    void Draw(const std::string& text, float x, float y, uint8_t centre = 0, uint8_t right = 0, int roundX = 0,
              int roundY = 0, int centreY = 0, int wave = 0);
    // Several lines, lineHeight apart (0: 1.25 times the line height), the
    // block optionally centred on y. A line starting ";;" is drawn dim (alpha
    // 0.4), "::" bright (0.8), others at 0.55; the prefix is removed from the
    // array element itself. The alpha stays set afterwards.
    void DrawStringArray(std::vector<std::string>& lines, float x, float y, uint8_t centre = 0, uint8_t right = 0,
                         int roundX = 0, int roundY = 0, int lineHeight = 0, int centreBlock = 0);
    // Makes room for 100 more glyphs of codes 256 and above.
    void ExpandArrays();
    // The slot of the text's first character among the codes of 256 and
    // more; 0 when the font has no such glyph.
    int FindChar(const std::string& ch) const;
    // Uploads the page before the first text is drawn.
    void Precache();
    // Mean height of the text's glyphs that have a height (0 when none).
    double StringHeight(const std::string& text) const;
    // Width of the text: the advances plus the gaps between glyphs.
    double StringWidth(const std::string& text) const;

private:
    int SlotOf(uint32_t code) const;
    int ExtraSlotOf(uint32_t code) const;
    void StoreGlyph(const std::string& line, int yAdjust);
};

// A line of the main font centred on x: menus, seed screen and text entry.
void DrawTextCentered(const std::string& text, float x, float y);

extern std::shared_ptr<TBitmapFont> MainFont, TitleFont, PopupFont, ScoreFont;
