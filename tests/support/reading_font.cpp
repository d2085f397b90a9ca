/*
 * Makes a font whose glyphs each have their own place on the page, and turns draw records back
 * into texts by reading that place. The cell size and advance are shared by both halves, so
 * changing them keeps the writing and the reading in step. Reading works only with the font object
 * that drew the text, as records are matched by its page image.
 */
#include "tests/support/reading_font.h"

#include <cmath>

#include "platform/graphics.h"

namespace testsupport {

namespace {

constexpr int kFirst = 32, kLast = 126;
constexpr int kCell = 10;   // glyphs sit 10 px apart on the page
constexpr int kGlyph = 8;   // and are 8 x 8
constexpr int kAdvance = 9;

}  // namespace

std::shared_ptr<TBitmapFont> MakeReadingFont() {
    auto font = std::make_shared<TBitmapFont>();
    std::vector<std::string> table = {"scaleF=1.00", "common lineHeight=8 base=8 scaleW=1024 scaleH=16 pages=1",
                                      "page id=0 file=\"reading.png\"", "chars count=95"};
    // Code 65 starts at x = 330, and the last code, 126, at 940, which still fits the page width
    // of 1024.
    for (int code = kFirst; code <= kLast; ++code)
        table.push_back("char id=" + std::to_string(code) + " x=" + std::to_string((code - kFirst) * kCell) +
                        " y=0 width=" + std::to_string(kGlyph) + " height=" + std::to_string(kGlyph) +
                        " xoffset=0 yoffset=0 xadvance=" + std::to_string(kAdvance));
    table.push_back("kernings count=0");
    font->ReadTable(table, 0);
    font->Image = plat::CreateImage(1024, 16, 1, plat::IMG_MASKED);
    return font;
}

std::vector<DrawnText> ReadTexts(const TBitmapFont& font) {
    std::vector<DrawnText> texts;
    float nextX = 0;
    for (const plat::DrawRecord& r : plat::DrawRecords()) {
        // Records of other images are passed over without ending the text in progress.
        if (r.op != plat::DrawRecord::SubImageRect || r.image != font.Image.get()) continue;
        // A source x of 330 gives 33 + 32 = 65, the letter A; rounding absorbs small float errors.
        const char c = static_cast<char>(kFirst + static_cast<int>(std::lround(r.srcX / kCell)));
        const bool follows = !texts.empty() && std::fabs(r.x - nextX) < 0.05f && texts.back().y == r.y &&
                             texts.back().alpha == r.alpha && texts.back().r == r.r && texts.back().g == r.g &&
                             texts.back().b == r.b;
        if (!follows) texts.push_back({"", r.x, r.y, r.alpha, r.r, r.g, r.b});
        texts.back().text += c;
        // The advance grows with the drawing scale: a glyph at x = 100 with scale 2 expects the
        // next one at 118.
        nextX = r.x + kAdvance * r.scaleX;
    }
    return texts;
}

// The match is exact, and the pointer leads into `texts`, so it holds only while that vector lives
// unchanged.
const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& text) {
    for (const DrawnText& t : texts)
        if (t.text == text) return &t;
    return nullptr;
}

}  // namespace testsupport
