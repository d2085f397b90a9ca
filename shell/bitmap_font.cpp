/*
 * Builds fonts from a page image and a text table, then measures and draws strings with them.
 * Create loads both and hands the lines to ReadTable, which fills parallel arrays through
 * StoreGlyph. Measuring and drawing decode a text into character codes, map each code to a slot
 * and read that slot in the arrays, so both see the same metrics. Slots below 256 equal their
 * character code; higher codes fill the slots from 256 on in table order and are searched.
 */
#include "shell/bitmap_font.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "platform/core/read_ahead.h"
#include "platform/core/stream.h"
#include "shell/loaders.h"

std::shared_ptr<TBitmapFont> MainFont, TitleFont, PopupFont, ScoreFont;

namespace {

// 406 slots at start leave room for 150 glyphs from here on.
constexpr int kFirstExtraSlot = 256;
constexpr int kArrayGrowth = 100;
// Keys are looked for only where the table layout allows them to start.
constexpr size_t kKeyReach = 255;
constexpr double kPi = 3.14159265358979323846;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The number at the start of a slice: blanks, a sign, digits and a decimal
// part; it stops at the first character that does not belong to it, and a
// slice without digits reads 0.
double LeadingNumber(const std::string& slice) {
    // A slice may run into the next field: "12 y" reads 12, since the blank after the digits ends
    // the number.
    size_t i = 0;
    while (i < slice.size() && (slice[i] == ' ' || slice[i] == '\t')) ++i;
    bool negative = false;
    if (i < slice.size() && (slice[i] == '-' || slice[i] == '+')) negative = slice[i++] == '-';
    auto digit = [&](size_t at) { return at < slice.size() && std::isdigit(static_cast<unsigned char>(slice[at])); };
    // Whole digits, then the decimals divided off once, so 1.23 reads exactly as 1.23.
    double digits = 0, scale = 1;
    while (digit(i)) digits = digits * 10 + (slice[i++] - '0');
    if (i < slice.size() && slice[i] == '.')
        for (++i; digit(i); ++i, scale *= 10) digits = digits * 10 + (slice[i] - '0');
    const double value = digits / scale;
    return negative ? -value : value;
}

// The value in the `width` characters after the first occurrence of key;
// 0 when the key is missing.
double Field(const std::string& line, const std::string& key, size_t width) {
    const size_t at = line.find(key);
    // A key starting at position 255 or later counts as missing. The slice after a key is cut at
    // its width, so with width 3 a value of "1234" reads 123.
    if (at == std::string::npos || at >= kKeyReach) return 0;
    return LeadingNumber(line.substr(at + key.size(), width));
}

// The next character code of a text: a valid UTF-8 sequence, else one byte.
uint32_t NextCode(const std::string& text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length, and the mask below keeps its payload. For the
    // bytes C3 A9 the length is 2, the payload 3, and the code 3 * 64 + 0x29 = 233.
    const size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (length > 1 && i + length <= text.size()) {
        uint32_t code = lead & (0x7Fu >> length);
        bool valid = true;
        for (size_t k = 1; k < length && valid; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Smallest code that needs each length. A longer spelling of a smaller code is refused: C0
        // 80 would decode to 0, below 0x80, so C0 is taken as its own code instead.
        static const uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && code >= kShortest[length] && code <= 0x10FFFF) {
            i += length;
            return code;
        }
    }
    // Only the lead byte is consumed, so the bytes after it are read afresh. The step also keeps
    // the loop in Codes moving on damaged text.
    ++i;
    return lead;
}

// Every character code of a text, in order.
std::vector<uint32_t> Codes(const std::string& text) {
    std::vector<uint32_t> codes;
    codes.reserve(text.size());
    for (size_t i = 0; i < text.size();) codes.push_back(NextCode(text, i));
    return codes;
}

// Half up to a whole pixel.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

}  // namespace

// The arrays take their length from ArraySize, which must stay declared before them in the class:
// members are initialised in declaration order.
TBitmapFont::TBitmapFont()
    : ID(ArraySize, 0), width(ArraySize, 0), height(ArraySize, 0), xAdvance(ArraySize, 0), xOffset(ArraySize, 0),
      yOffset(ArraySize, 0), xPos(ArraySize, 0), yPos(ArraySize, 0) {}

namespace {

std::string PageOf(const std::string& url) { return url + ".png"; }
std::string TableOf(const std::string& url) { return "littleendian::" + url + ".fnt"; }

}  // namespace

std::shared_ptr<TBitmapFont> TBitmapFont::Create(const std::string& url, int imageFlags, int yAdjust) {
    auto font = std::make_shared<TBitmapFont>();
    // Glyphs are placed by their top-left corner; the switch stays off.
    plat::SetAutoMidHandle(false);
    font->Image = LoadImageOrDie(PageOf(url), imageFlags == -1 ? plat::kDefaultImageFlags : imageFlags);
    const std::string table = TableOf(url);
    std::optional<std::vector<std::string>> lines = plat::ReadLines(table);
    // The lines are dereferenced right after this, so FatalError must not return.
    if (!lines) FatalError(DataFailedMessage(table));
    font->ReadTable(*lines, yAdjust);
    return font;
}

void TBitmapFont::ReadAhead(const std::string& url) {
    plat::ReadAheadPixmap(PageOf(url));
    plat::ReadAheadFile(TableOf(url));
}

void TBitmapFont::ReadTable(const std::vector<std::string>& lines, int yAdjust) {
    size_t next = 0;
    // Past the end this gives empty lines, in which every field reads 0, so a short table needs no
    // checks of its own.
    auto take = [&]() -> std::string { return next < lines.size() ? lines[next++] : std::string(); };

    std::string line = take();
    std::string head = line.substr(0, 6);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first line is used up whether or not it states a scale; without one the factor keeps its
    // value. "scaleF=0.5" gives 0.5.
    if (head == "SCALEF")
        ScaleFactor = Field(line, line.find("scaleF=") != std::string::npos ? "scaleF=" : "ScaleF=", 4);

    line = take();
    // The "info" line is optional, and the sizes are taken from the line after it.
    if (StartsWith(line, "info")) line = take();
    TextureW = Field(line, "scaleW=", 4);
    TextureH = Field(line, "scaleH=", 4);

    line = take();
    if (StartsWith(line, "page")) line = take();
    if (StartsWith(line, "chars")) line = take();

    while (!StartsWith(line, "kerning")) {
        StoreGlyph(line, yAdjust);
        // Tested after storing, so the last line still counts in a table without a "kerning" line.
        if (next >= lines.size()) break;
        line = take();
    }
}

// One glyph line into its slot; lines with an id of 0 or less are skipped.
void TBitmapFont::StoreGlyph(const std::string& line, int yAdjust) {
    const double idValue = Field(line, "id=", 5);
    // An id of 0 also means that the key was missing. Skipping it keeps slot 0 empty, which the
    // lookup relies on for characters the font lacks.
    if (!(idValue >= 1)) return;
    const int id = static_cast<int>(idValue);
    int slot = id;
    if (id >= kFirstExtraSlot) {
        // The 151st extra glyph gets slot 406, just past the initial arrays, and grows them to
        // 506. If a code of 256 or more is repeated it takes another slot, but the search finds
        // the first.
        slot = kFirstExtraSlot + NumExtraChars;
        while (slot >= ArraySize) ExpandArrays();
        ++NumExtraChars;
    }
    ID[slot] = id;
    // The short keys cannot match inside "xoffset=" or "yoffset=", where other letters stand
    // before the equals sign.
    xPos[slot] = Field(line, "x=", 4);
    yPos[slot] = Field(line, "y=", 4);
    width[slot] = Field(line, "width=", 3);
    height[slot] = Field(line, "height=", 3);
    xOffset[slot] = Field(line, "xoffset=", 3);
    yOffset[slot] = Field(line, "yoffset=", 3) + yAdjust;
    xAdvance[slot] = Field(line, "xadvance=", 3);
    ++NumChars;
}

void TBitmapFont::ExpandArrays() {
    ArraySize += kArrayGrowth;
    const size_t size = static_cast<size_t>(ArraySize);
    ID.resize(size, 0);
    // One slot number indexes all the columns, so they must grow together with ID.
    for (std::vector<double>* column : {&width, &height, &xAdvance, &xOffset, &yOffset, &xPos, &yPos})
        column->resize(size, 0);
}

int TBitmapFont::ExtraSlotOf(uint32_t code) const {
    for (int slot = kFirstExtraSlot; slot < kFirstExtraSlot + NumExtraChars; ++slot)
        if (static_cast<uint32_t>(ID[slot]) == code) return slot;
    // Slot 0 has no size and no advance, so an unknown character draws nothing and moves the pen
    // by CharGap alone.
    return 0;
}

int TBitmapFont::FindChar(const std::string& ch) const {
    if (ch.empty()) return 0;
    size_t i = 0;
    return ExtraSlotOf(NextCode(ch, i));
}

// Codes up to 255 live in their own slot; higher ones are searched.
int TBitmapFont::SlotOf(uint32_t code) const {
    return code < kFirstExtraSlot ? static_cast<int>(code) : ExtraSlotOf(code);
}

void TBitmapFont::Precache() {
    if (Image) PrecacheImageFrames(*Image);
}

double TBitmapFont::StringWidth(const std::string& text) const {
    double sum = 0;
    for (uint32_t code : Codes(text)) sum += xAdvance[SlotOf(code)] + CharGap;
    // The gap after the last glyph does not count: advances 10 and 12 with a gap of 2 add up to
    // 26, less 2 is 24. An empty text stays at 0.
    if (sum > 0) sum -= CharGap;
    return sum * ScaleFactor;
}

double TBitmapFont::StringHeight(const std::string& text) const {
    double total = 0;
    int count = 0;
    for (uint32_t code : Codes(text)) {
        const double h = height[SlotOf(code)];
        // Glyphs without a height, such as a blank stored with height 0, stay out of the mean: 10,
        // 0 and 14 give 12.
        if (h > 0) {
            total += h;
            ++count;
        }
    }
    return count > 0 ? total / count * ScaleFactor : 0;
}

void TBitmapFont::Draw(const std::string& text, float x, float y, uint8_t centre, uint8_t right, int roundX,
                       int roundY, int centreY, int wave) {
    if (text.empty()) return;
    float sx = 1, sy = 1;
    plat::GetScale(sx, sy);
    // StringWidth already includes ScaleFactor, so the shifts use the platform's scale alone;
    // multiplying ScaleFactor into sx and sy before them would apply it twice. With both centre
    // and right set, the shifts add up.
    if (centre) x = static_cast<float>(x - StringWidth(text) / 2 * sx);
    if (right) x = static_cast<float>(x - StringWidth(text) * sx);
    // The height of TestString is used instead of the text's own, so strings with tall or low
    // glyphs line up at the same y.
    if (centreY) y = static_cast<float>(y - StringHeight(TestString) / 2 * sy);
    sx = static_cast<float>(sx * ScaleFactor);
    sy = static_cast<float>(sy * ScaleFactor);

    // The glyphs go to the driver together.
    static std::vector<plat::SubImageQuad> glyphs;
    // The list is static and keeps its storage between calls, so it must be emptied first, and two
    // threads must not draw text at once.
    glyphs.clear();
    const float alpha = plat::GetAlpha();
    int index = 0;
    for (uint32_t code : Codes(text)) {
        const int s = SlotOf(code);
        double dx = x + xOffset[s] * sx;
        double dy = y + yOffset[s] * sy;
        // Sizes carry the font's factor only, while offsets and advances also carry the platform's
        // scale.
        double w = width[s] * ScaleFactor;
        double h = height[s] * ScaleFactor;
        // Here sx is the product of both scales, so a font with a factor of 0.5 is snapped only
        // under a platform scale of 2.
        if (roundX && sx == 1.0f) {
            dx = RoundHalfUp(dx);
            w = RoundHalfUp(w);
        }
        if (roundY && sy == 1.0f) {
            dy = RoundHalfUp(dy);
            h = RoundHalfUp(h);
        }
        // With a wave of 30 the first glyph moves by sin 30 * 4.5 = 2.25 and the third by the full
        // 4.5. Added after the rounding, so bobbing glyphs can leave whole pixels.
        if (wave != 0) dy += std::sin(static_cast<double>(wave) * (index + 1) * kPi / 180.0) * 4.5;
        // An empty glyph adds no quad, but the pen below still advances past it.
        if (Image && width[s] > 0 && height[s] > 0)
            glyphs.push_back({static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(w),
                              static_cast<float>(h), static_cast<float>(xPos[s]), static_cast<float>(yPos[s]),
                              static_cast<float>(width[s]), static_cast<float>(height[s]), 0.0f, 0.0f, alpha});
        x = static_cast<float>(x + (xAdvance[s] + CharGap) * sx);
        ++index;
    }
    if (Image) plat::DrawSubImageRects(*Image, glyphs);
}

void TBitmapFont::DrawStringArray(std::vector<std::string>& lines, float x, float y, uint8_t centre, uint8_t right,
                                  int roundX, int roundY, int lineHeight, int centreBlock) {
    // A mean height of 17 gives 21.25, cut to 21.
    if (lineHeight == 0) lineHeight = static_cast<int>(std::trunc(StringHeight(TestString) * 1.25));
    if (centreBlock)
        y = static_cast<float>(y - RoundHalfUp(static_cast<double>(lineHeight) * lines.size() / 2));
    for (std::string& line : lines) {
        float alpha = 0.55f;
        // The prefix is erased from the caller's array, so drawing the same array again shows that
        // line at 0.55 unless the prefix is put back.
        if (StartsWith(line, ";;")) {
            alpha = 0.4f;
            line.erase(0, 2);
        } else if (StartsWith(line, "::")) {
            alpha = 0.8f;
            line.erase(0, 2);
        }
        // Must come before Draw, which reads the alpha once and puts it into every glyph.
        plat::SetAlpha(alpha);
        Draw(line, x, y, centre, right, roundX, roundY, 0, 0);
        y = static_cast<float>(y + lineHeight);
    }
}

void DrawTextCentered(const std::string& text, float x, float y) {
    if (MainFont) MainFont->Draw(text, x, y, 1, 0, 0, 0, 0, 0);
}
