// The asset builder's bitmap fonts: each table must read correctly through
// the game's fixed-width slicing, cover the printable ASCII range, and point
// into a page image that really holds white glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/core/png.h"
#include "tools/assets/assets.h"

namespace {

constexpr const char* kTestString = "ABCXYZ 123";

struct FntGlyph {
    int id = 0;
    double x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0;
};

struct FntTable {
    double scaleFactor = 1.0;
    double textureW = 0, textureH = 0;
    std::string pageLine;
    std::vector<std::string> glyphLines;
    std::vector<FntGlyph> glyphs;
    bool sawKerning = false;
    size_t linesAfterKerning = 0;  // non-empty lines after the kerning line
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The number in the `width` characters after the first occurrence of key, as
// the game reads it: the conversion stops at the first foreign character.
double Slice(const std::string& line, const char* key, size_t width) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return 0;
    const std::string slice = line.substr(at + std::string(key).size(), width);
    return std::strtod(slice.c_str(), nullptr);
}

// Reads a table exactly as the font class does.
FntTable ParseFnt(const std::string& text) {
    FntTable t;
    const std::vector<std::string> lines = SplitLines(text);
    size_t i = 0;
    auto next = [&]() -> std::string { return i < lines.size() ? lines[i++] : std::string(); };
    std::string line = next();
    std::string head = line.substr(0, 6);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head == "SCALEF")
        t.scaleFactor = Slice(line, line.find("scaleF=") != std::string::npos ? "scaleF=" : "ScaleF=", 4);
    line = next();
    if (StartsWith(line, "info")) line = next();
    t.textureW = Slice(line, "scaleW=", 4);
    t.textureH = Slice(line, "scaleH=", 4);
    line = next();
    if (StartsWith(line, "page")) {
        t.pageLine = line;
        line = next();
    }
    if (StartsWith(line, "chars")) line = next();
    while (true) {
        if (StartsWith(line, "kerning")) {
            t.sawKerning = true;
            for (; i < lines.size(); ++i)
                if (!lines[i].empty()) ++t.linesAfterKerning;
            break;
        }
        if (!line.empty()) {
            FntGlyph g;
            g.id = static_cast<int>(Slice(line, "id=", 5));
            g.x = Slice(line, "x=", 4);
            g.y = Slice(line, "y=", 4);
            g.width = Slice(line, "width=", 3);
            g.height = Slice(line, "height=", 3);
            g.xOffset = Slice(line, "xoffset=", 3);
            g.yOffset = Slice(line, "yoffset=", 3);
            g.xAdvance = Slice(line, "xadvance=", 3);
            t.glyphLines.push_back(line);
            if (g.id > 0) t.glyphs.push_back(g);
        }
        if (i >= lines.size()) break;
        line = next();
    }
    return t;
}

// The sample line of the glyph layout reads back field by field.
TEST(FntParser, ReadsTheGeneratorLayout) {
    const FntTable t = ParseFnt(
        "info face=\"x\"\ncommon lineHeight=9 scaleW=256 scaleH=128 pages=1\npage id=0 file=\"a.png\"\n"
        "chars count=1\nchar id=65 x=10 y=20 width=8 height=9 xoffset=-1 yoffset=2 xadvance=9 page=0\n"
        "kernings count=0\n");
    EXPECT_DOUBLE_EQ(t.scaleFactor, 1.0);
    EXPECT_DOUBLE_EQ(t.textureW, 256);
    EXPECT_DOUBLE_EQ(t.textureH, 128);
    ASSERT_EQ(t.glyphs.size(), 1u);
    const FntGlyph& g = t.glyphs[0];
    EXPECT_EQ(g.id, 65);
    EXPECT_DOUBLE_EQ(g.x, 10);
    EXPECT_DOUBLE_EQ(g.y, 20);
    EXPECT_DOUBLE_EQ(g.width, 8);
    EXPECT_DOUBLE_EQ(g.height, 9);
    EXPECT_DOUBLE_EQ(g.xOffset, -1);
    EXPECT_DOUBLE_EQ(g.yOffset, 2);
    EXPECT_DOUBLE_EQ(g.xAdvance, 9);
    EXPECT_TRUE(t.sawKerning);
}

struct FontCase {
    const char* name;
    double minCap, maxCap;  // StringHeight of the sample text, in pixels
    bool crisp;             // every pixel fully on or fully off
    bool evenDigits;        // all digits advance alike
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontFiles : public ::testing::TestWithParam<FontCase> {
protected:
    static void SetUpTestSuite() { built_ = new assets::AssetList(assets::BuildFonts()); }
    static void TearDownTestSuite() {
        delete built_;
        built_ = nullptr;
    }

    const std::vector<uint8_t>* File(const std::string& name) const {
        for (const assets::AssetFile& f : *built_)
            if (f.name == name) return &f.data;
        return nullptr;
    }
    std::string Table() const {
        const std::vector<uint8_t>* data = File(std::string("fonts/") + GetParam().name + ".fnt");
        return data ? std::string(data->begin(), data->end()) : std::string();
    }
    plat::PixmapPtr Page() const {
        const std::vector<uint8_t>* data = File(std::string("fonts/") + GetParam().name + ".png");
        return data ? plat::DecodePng(*data) : nullptr;
    }

    static assets::AssetList* built_;
};

assets::AssetList* FontFiles::built_ = nullptr;

// Header lines in the order the reader consumes them, the page named after
// the font, and the kerning line closing the glyph list.
TEST_P(FontFiles, TableHasTheExpectedLayout) {
    const std::string text = Table();
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> lines = SplitLines(text);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_TRUE(StartsWith(lines[0], "scaleF=") || StartsWith(lines[0], "info"));
    const FntTable t = ParseFnt(text);
    EXPECT_GT(t.scaleFactor, 0.0);
    EXPECT_EQ(t.pageLine, std::string("page id=0 file=\"") + GetParam().name + ".png\"");
    EXPECT_TRUE(t.sawKerning);
    EXPECT_EQ(t.linesAfterKerning, 0u);
    for (const std::string& line : t.glyphLines) EXPECT_TRUE(StartsWith(line, "char ")) << line;
}

// Every key of every glyph line begins early enough and its value fits the
// slice the reader takes, so nothing is cut off.
TEST_P(FontFiles, ValuesFitTheirFields) {
    const FntTable t = ParseFnt(Table());
    const std::vector<std::pair<std::string, size_t>> fields = {
        {" id=", 5},     {" x=", 4},       {" y=", 4},       {" width=", 3},
        {" height=", 3}, {" xoffset=", 3}, {" yoffset=", 3}, {" xadvance=", 3}};
    ASSERT_FALSE(t.glyphLines.empty());
    for (const std::string& line : t.glyphLines)
        for (const auto& [key, width] : fields) {
            const size_t at = line.find(key);
            ASSERT_NE(at, std::string::npos) << key << " missing in " << line;
            EXPECT_LT(at + 1, 255u) << line;
            const size_t from = at + key.size();
            const size_t end = std::min(line.find(' ', from), line.size());
            EXPECT_GE(end - from, 1u) << key << " empty in " << line;
            EXPECT_LE(end - from, width) << key << " too wide in " << line;
        }
}

// Codes 32 to 126 are there once each, inside the page, with a positive
// advance; the blank has no height and the sample text's glyphs all do.
TEST_P(FontFiles, CoversPrintableAsciiInsideThePage) {
    const FntTable t = ParseFnt(Table());
    std::map<int, FntGlyph> byId;
    for (const FntGlyph& g : t.glyphs) EXPECT_TRUE(byId.emplace(g.id, g).second) << "duplicate id " << g.id;
    for (int code = 32; code <= 126; ++code) {
        auto it = byId.find(code);
        ASSERT_NE(it, byId.end()) << "no glyph for " << code;
        const FntGlyph& g = it->second;
        EXPECT_GT(g.xAdvance, 0) << code;
        EXPECT_GE(g.x, 0) << code;
        EXPECT_GE(g.y, 0) << code;
        EXPECT_LE(g.x + g.width, t.textureW) << code;
        EXPECT_LE(g.y + g.height, t.textureH) << code;
        if (code == ' ')
            EXPECT_EQ(g.height, 0);
        else
            EXPECT_GT(g.width * g.height, 0) << code;
    }
    EXPECT_EQ(byId.size(), 95u);

    double sum = 0;
    int counted = 0;
    for (const char* p = kTestString; *p; ++p) {
        const FntGlyph& g = byId[static_cast<unsigned char>(*p)];
        if (*p != ' ') {
            EXPECT_GT(g.height, 0) << *p;
        }
        if (g.height > 0) {
            sum += g.height;
            ++counted;
        }
    }
    ASSERT_GT(counted, 0);
    const double lineHeight = sum / counted * t.scaleFactor;
    EXPECT_GE(lineHeight, GetParam().minCap);
    EXPECT_LE(lineHeight, GetParam().maxCap);

    if (GetParam().evenDigits) {
        for (int code = '1'; code <= '9'; ++code) EXPECT_EQ(byId[code].xAdvance, byId['0'].xAdvance) << code;
    }
}

// The page decodes to the size the table states, a power of two each way;
// glyph boxes do not overlap, each holds ink whose strongest pixel is white,
// and no ink lies outside the boxes.
TEST_P(FontFiles, PageHoldsWhiteGlyphsInTheirBoxes) {
    const FntTable t = ParseFnt(Table());
    plat::PixmapPtr page = Page();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, static_cast<int>(t.textureW));
    EXPECT_EQ(page->height, static_cast<int>(t.textureH));
    for (int side : {page->width, page->height}) EXPECT_EQ(side & (side - 1), 0) << side;

    std::vector<int> owner(page->pixels.size(), 0);
    for (const FntGlyph& g : t.glyphs) {
        int strongest = 0;
        uint32_t strongestPixel = 0;
        for (int y = static_cast<int>(g.y); y < g.y + g.height; ++y)
            for (int x = static_cast<int>(g.x); x < g.x + g.width; ++x) {
                ASSERT_TRUE(page->Contains(x, y));
                int& o = owner[static_cast<size_t>(y) * page->width + x];
                EXPECT_EQ(o, 0) << "glyphs " << o << " and " << g.id << " overlap";
                o = g.id;
                const uint32_t p = page->ReadPixel(x, y);
                if (plat::PixelA(p) > strongest) {
                    strongest = plat::PixelA(p);
                    strongestPixel = p;
                }
                if (GetParam().crisp) {
                    EXPECT_TRUE(p == 0xFFFFFFFFu || plat::PixelA(p) == 0) << g.id << " at " << x << "," << y;
                }
            }
        if (g.id == ' ') continue;
        EXPECT_GE(strongest, 250) << "glyph " << g.id << " has no solid ink";
        EXPECT_GE(std::min({plat::PixelR(strongestPixel), plat::PixelG(strongestPixel), plat::PixelB(strongestPixel)}),
                  250)
            << "glyph " << g.id << " is not white";
    }
    for (size_t i = 0; i < owner.size(); ++i)
        if (owner[i] == 0) {
            ASSERT_EQ(plat::PixelA(page->pixels[i]), 0) << "stray ink at pixel " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontFiles,
                         ::testing::Values(FontCase{"visitor", 10, 14, true, true},
                                           FontCase{"fruittwo", 32, 56, false, false},
                                           FontCase{"score", 20, 36, false, true}),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

// The three fonts come out as six files with the same bytes on every build.
TEST(FontBuild, IsCompleteAndRepeatable) {
    const assets::AssetList a = assets::BuildFonts();
    const assets::AssetList b = assets::BuildFonts();
    std::vector<std::string> names;
    for (const assets::AssetFile& f : a) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fonts/fruittwo.fnt", "fonts/fruittwo.png", "fonts/score.fnt",
                                               "fonts/score.png", "fonts/visitor.fnt", "fonts/visitor.png"}));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_TRUE(a[i].data == b[i].data) << a[i].name << " differs between builds";
    }
}

}  // namespace
