/*
 * Builds a font in code from the lines of a glyph table and a page image, so that tests need no
 * font file.
 */
#include "tests/support/glyph_font.h"

#include <string>
#include <vector>

#include "platform/graphics.h"

namespace testsupport {

std::shared_ptr<TBitmapFont> SquareGlyphFont() {
    auto font = std::make_shared<TBitmapFont>();
    std::vector<std::string> table = {"common lineHeight=4 base=4 scaleW=64 scaleH=64 pages=1"};
    // All codes share the square at 0, 0, so the glyphs cannot be told apart by their source.
    for (int code = 32; code < 127; ++code)
        table.push_back("char id=" + std::to_string(code) + " x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5");
    font->ReadTable(table, 0);
    font->Image = plat::CreateImage(64, 64, 1, plat::IMG_MASKED);
    return font;
}

}  // namespace testsupport
