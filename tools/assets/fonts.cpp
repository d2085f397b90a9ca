// The three bitmap fonts of the game: a page image of white glyphs on a
// transparent ground (the game tints them with its drawing colour) and the
// text glyph table that TBitmapFont reads.
//   visitor  - our own crisp pixel face for menus, texts and popups
//   fruittwo - a big bold antialiased face for titles
//   score    - a monospaced bold face for the score display
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/core/png.h"
#include "tools/assets/assets.h"

namespace assets {
namespace {

// Both font makers emit one glyph per code in this range, blanks included: 126 - 32 + 1 = 95
// glyphs, so glyph i has code 32 + i.
constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
// The file name is appended directly, so the trailing slash must stay.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// One glyph ready for the page: coverage of the white face and of the dark
// outline (0-255, same size; the outline may be empty) plus its metrics.
struct Glyph {
    int code = 0;
    int width = 0;
    int height = 0;
    // Row-major, width * height bytes with no row padding; empty when the glyph has no ink, in
    // which case width and height are 0 too.
    std::vector<uint8_t> face;
    // Either empty or exactly as large as face, because DrawPage reads both layers with one index.
    std::vector<uint8_t> outline;
    // Can be negative: AddOutline moves the glyph one pixel left and up to make room for the rim.
    int xOffset = 0;
    // Counted downwards from the top of the text line, which is row 0 of a pixel cell or the cap
    // top of a rendered face.
    int yOffset = 0;
    // Pen movement to the next character, independent of width; a blank glyph has nothing but
    // this.
    int xAdvance = 0;
    int x = 0;  // top-left corner on the page, set by the packer
    int y = 0;
};

// One font on its way to output. A maker fills everything except the page positions, PackPage then
// sets x and y in each glyph, and only after that may the page and table be written.
struct Font {
    std::string name;      // archive base name, e.g. "visitor"
    std::string faceName;  // for the info line
    int size = 0;
    bool smooth = false;
    // Goes into the info line and also decides the colour hidden in the page's transparent pixels.
    int outlinePx = 0;
    int lineHeight = 0;
    // Distance in pixels from the top of the line down to the baseline.
    int base = 0;
    std::vector<Glyph> glyphs;  // codes 32-126 in order
};

// ---------------------------------------------------------------------------
// The pixel face: 5 x 8 cells, rows 0-6 from cap top to baseline, row 7 the
// descender; drawn at twice the size so the capitals are 14 px high.

constexpr int kPixelScale = 2;
constexpr int kPixelRows = 8;
// Gives the blank an advance of 3 * 2 = 6 px, since it has no inked columns to measure.
constexpr int kPixelSpaceAdvance = 3;  // in cells

// Each row string must hold at least five characters, because PixelToGlyph reads columns 0 to 4
// without checking the length. A '#' is ink and any other character is empty.
struct PixelGlyph {
    char code;
    const char* rows[kPixelRows];
};

// clang-format off
const PixelGlyph kPixelGlyphs[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#..", "....."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#.", "....."}},
    {'$', {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#..", "....."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##", "....."}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#", "....."}},
    {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#.", "....."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#...", "....."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".....", "..#..", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#..", "....."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", ".....", "....."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", "....."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####", "....."}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###.", "....."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#.", "....."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###.", "....."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###.", "....."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#...", "....."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###.", "....."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##..", "....."}},
    {':', {".....", ".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
    {';', {".....", ".....", "..#..", ".....", ".....", "..#..", "..#..", ".#..."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#.", "....."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", ".....", "....."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#...", "....."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#..", "....."}},
    {'@', {".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".####", "....."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####.", "....."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###.", "....."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###..", "....."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####", "....."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#....", "....."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####", "....."}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", "....."}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##..", "....."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", "....."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####", "....."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#", "....."}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "....."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#....", "....."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#", "....."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", "....."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####.", "....."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "....."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#..", "....."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#.", "....."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#", "....."}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "....."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####", "....."}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###.", "....."}},
    {'\\', {".....", "#....", ".#...", "..#..", "...#.", "....#", ".....", "....."}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###.", "....."}},
    {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'`', {".#...", "..#..", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", "....."}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####.", "....."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###.", "....."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", "....."}},
    {'f', {"..##.", ".#...", "###..", ".#...", ".#...", ".#...", ".#...", "....."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "....."}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###.", "....."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "....."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###.", "....."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", "....."}},
    {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", "....."}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", "....."}},
    {'p', {".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#....", "....."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", "....."}},
    {'t', {".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##.", "....."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", "....."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#.", "....."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."}},
    {'y', {".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", "....."}},
    {'{', {"...##", "..#..", "..#..", ".#...", "..#..", "..#..", "...##", "....."}},
    {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'}', {"##...", "..#..", "..#..", "...#.", "..#..", "..#..", "##...", "....."}},
    {'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", ".....", "....."}},
};
// clang-format on

// Turns one cell drawing into a glyph: cropped to its inked columns (digits
// keep the full cell so numbers do not jitter) and rows, scaled up.
Glyph PixelToGlyph(const PixelGlyph& pg) {
    Glyph g;
    g.code = static_cast<unsigned char>(pg.code);
    // The box starts inside out, so the first inked cell sets all four edges, and right is still
    // -1 at the end if there was no ink.
    int left = 5, right = -1, top = kPixelRows, bottom = -1;
    for (int r = 0; r < kPixelRows; ++r)
        for (int c = 0; c < 5; ++c)
            if (pg.rows[r][c] == '#') {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
    // Width and height stay 0, which makes the packer skip the glyph and DrawPage draw nothing;
    // without this return the size below would come from the inside-out box.
    if (right < 0) {  // the blank
        g.xAdvance = kPixelSpaceAdvance * kPixelScale;
        return g;
    }
    // Cropped to its ink, '1' would be 3 columns wide and advance 8 px, while '0' advances 12 px.
    // With the full cell every digit advances (5 + 1) * 2 = 12 px. Only the columns are widened;
    // rows are still cropped.
    if (pg.code >= '0' && pg.code <= '9') {
        left = 0;
        right = 4;
    }
    // Both edges are inclusive, hence the + 1. For '!' only column 2 and rows 0 to 6 have ink,
    // which gives a glyph 2 px wide and 14 px high with an advance of 4 px.
    const int cols = right - left + 1;
    g.width = cols * kPixelScale;
    g.height = (bottom - top + 1) * kPixelScale;
    g.face.assign(static_cast<size_t>(g.width) * g.height, 0);
    // Integer division maps each 2 x 2 block of pixels back to one cell, so edges stay hard and
    // coverage is only 0 or 255.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (pg.rows[top + y / kPixelScale][left + x / kPixelScale] == '#')
                g.face[static_cast<size_t>(y) * g.width + x] = 255;
    // Puts back the empty rows cropped from the top: ',' starts at row 5, so it is drawn 10 px
    // down. Columns cropped from the left are not put back, so xOffset stays 0 and the spacing is
    // proportional.
    g.yOffset = top * kPixelScale;
    // The extra cell is the gap between letters, 2 px after scaling.
    g.xAdvance = (cols + 1) * kPixelScale;
    return g;
}

// The menu and text font, drawn from the cell table above.
bool MakePixelFont(Font& font) {
    font.name = "visitor";
    font.faceName = "Zarnok Pixel";
    font.size = kPixelRows * kPixelScale;
    font.smooth = false;
    // 8 rows of 2 px plus one spare cell row between lines: 18 px.
    font.lineHeight = kPixelRows * kPixelScale + kPixelScale;
    // Rows 0 to 6 stand on the baseline, so it lies 14 px down and the descender row falls below
    // it.
    font.base = 7 * kPixelScale;
    for (const PixelGlyph& pg : kPixelGlyphs) font.glyphs.push_back(PixelToGlyph(pg));
    // Guards edits to the cell table: a dropped or doubled entry stops the build here.
    if (font.glyphs.size() != kLastChar - kFirstChar + 1) {
        std::fprintf(stderr, "fonts: the pixel face has %zu glyphs\n", font.glyphs.size());
        return false;
    }
    // The right count can still hide a swap or a wrong code, so each position is checked too;
    // index 33, for example, must be 'A' (65).
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        if (font.glyphs[i].code != kFirstChar + static_cast<int>(i)) {
            std::fprintf(stderr, "fonts: pixel glyph %zu out of order\n", i);
            return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// Faces rendered from the DejaVu fonts with FreeType.

struct FreeTypeLib {
    // Owns both FreeType handles, so every early return in MakeRenderedFont releases them. The
    // face must go first, because FT_Done_FreeType also destroys the faces that belong to the
    // library. The null tests cover a failure before a handle was opened.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeLib() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

// Grows the face coverage by one soft pixel into a dark rim, and pads both
// layers by that pixel.
void AddOutline(Glyph& g, int strength) {
    // The 3 x 3 search below reaches exactly one pixel, so the pad must match it. A 10 x 12 glyph
    // becomes 12 x 14.
    const int pad = 1;
    const int w = g.width + 2 * pad, h = g.height + 2 * pad;
    std::vector<uint8_t> face(static_cast<size_t>(w) * h, 0), rim(face.size(), 0);
    // Reads the old, unpadded face and returns 0 outside it, so border pixels need no special
    // case. It uses g by reference, which is why g must stay unchanged until both loops are done.
    auto at = [&](int x, int y) -> int {
        return (x < 0 || y < 0 || x >= g.width || y >= g.height) ? 0 : g.face[static_cast<size_t>(y) * g.width + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = x - pad, sy = y - pad;
            face[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(at(sx, sy));
            // The rim is the strongest coverage among the pixel and its eight neighbours. Beside a
            // full pixel (255) with strength 200 it is 200; diagonally, 255 * 5 / 8 = 159 and 159
            // * 200 / 255 = 124. The centre counts as well, so the rim also lies beneath the face.
            int m = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int v = at(sx + dx, sy + dy);
                    if (dx != 0 && dy != 0) v = v * 5 / 8;  // softer corners
                    m = std::max(m, v);
                }
            rim[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(m * strength / 255);
        }
    g.width = w;
    g.height = h;
    g.face = std::move(face);
    g.outline = std::move(rim);
    // Cancels the padding, so the letter itself does not move. The advance is left alone, so the
    // rim adds no space between letters and neighbouring rims may overlap.
    g.xOffset -= pad;
    g.yOffset -= pad;
}

// Renders codes 32-126 of a DejaVu face at the given pixel size; the caps'
// top sits at yoffset 0 so that centring on the sample text works.
bool MakeRenderedFont(Font& font, const std::string& file, int pixelSize, int outlineStrength) {
    const std::string path = std::string(kFontDir) + file;
    FreeTypeLib ft;
    if (FT_Init_FreeType(&ft.lib) != 0) {
        std::fprintf(stderr, "fonts: FreeType could not start\n");
        return false;
    }
    if (FT_New_Face(ft.lib, path.c_str(), 0, &ft.face) != 0) {
        std::fprintf(stderr, "fonts: cannot open %s (install fonts-dejavu-core)\n", path.c_str());
        return false;
    }
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        std::fprintf(stderr, "fonts: %s has no size %d\n", path.c_str(), pixelSize);
        return false;
    }
    // FT_LOAD_RENDER makes each load leave a finished bitmap in the face's single glyph slot. The
    // next load overwrites it, so anything needed later must be copied out first.
    const FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
    if (FT_Load_Char(ft.face, 'H', flags) != 0) {
        std::fprintf(stderr, "fonts: %s has no 'H'\n", path.c_str());
        return false;
    }
    // The height of 'H' above the baseline is the zero line for every yOffset below, and so also
    // the baseline's distance from the top. It has to be read before the loop reuses the slot.
    const int capTop = ft.face->glyph->bitmap_top;
    font.size = pixelSize;
    font.smooth = true;
    font.outlinePx = outlineStrength > 0 ? 1 : 0;
    font.base = capTop;
    // FreeType gives sizes in 1/64 pixel; adding 63 before the shift rounds up, so 4192 (65.5 px)
    // becomes 66.
    font.lineHeight = static_cast<int>((ft.face->size->metrics.height + 63) >> 6);
    for (int code = kFirstChar; code <= kLastChar; ++code) {
        // The index test is needed because a missing character maps to glyph 0, which FreeType
        // would load without an error and draw as a placeholder.
        if (FT_Get_Char_Index(ft.face, static_cast<FT_ULong>(code)) == 0 ||
            FT_Load_Char(ft.face, static_cast<FT_ULong>(code), flags) != 0) {
            std::fprintf(stderr, "fonts: %s lacks character %d\n", path.c_str(), code);
            return false;
        }
        const FT_GlyphSlot slot = ft.face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width > 0 && bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
            std::fprintf(stderr, "fonts: %s gave no grey bitmap for %d\n", path.c_str(), code);
            return false;
        }
        Glyph g;
        g.code = code;
        // Adding half a pixel (32/64) rounds to the nearest whole one: 1500 (23.4 px) gives 23 and
        // 1504 (23.5 px) gives 24.
        g.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The space has no bitmap; it keeps size 0 and gets no rim, but is still added to the list
        // with its advance.
        if (bm.width > 0 && bm.rows > 0) {
            g.width = static_cast<int>(bm.width);
            g.height = static_cast<int>(bm.rows);
            g.face.resize(static_cast<size_t>(g.width) * g.height);
            // Pitch is the byte distance between rows and may exceed the width, so the rows are
            // copied one by one into the tightly packed face.
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    g.face[static_cast<size_t>(y) * g.width + x] = bm.buffer[y * bm.pitch + x];
            g.xOffset = slot->bitmap_left;
            // Turns FreeType's upward distance from the baseline into a downward one from the cap
            // top. With capTop 41, a glyph whose top is at 30 gets 11; one that rises above 'H'
            // gets a negative value.
            g.yOffset = capTop - slot->bitmap_top;
            if (outlineStrength > 0) AddOutline(g, outlineStrength);
        }
        font.glyphs.push_back(std::move(g));
    }
    return true;
}

// ---------------------------------------------------------------------------
// Page layout and output.

// Shelf-packs the glyphs (tallest first) into a page of the given width;
// returns the height used.
int ShelfPack(std::vector<Glyph>& glyphs, int pageWidth, int gap) {
    // Sorts indices rather than the glyphs themselves, so the list stays in code order for the
    // table. The stable sort keeps equal heights in code order, which makes the layout repeatable.
    std::vector<size_t> order(glyphs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return glyphs[a].height > glyphs[b].height; });
    // Starting at gap leaves an empty border along the left and top edges.
    int x = gap, y = gap, shelf = 0;
    for (size_t i : order) {
        Glyph& g = glyphs[i];
        if (g.width == 0 || g.height == 0) {
            g.x = 0;
            g.y = 0;
            continue;
        }
        // The right-hand gap has to fit as well. On a 64 px page with gap 2, a 30 px glyph at x =
        // 2 moves x to 34; a second one would need 34 + 30 + 2 = 66, so it opens a new shelf.
        if (x + g.width + gap > pageWidth) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        // Too wide even for an empty shelf. The huge height exceeds PackPage's limit, so that page
        // width is rejected; the positions are then only partly set.
        if (g.width + 2 * gap > pageWidth) return 1 << 30;
        g.x = x;
        g.y = y;
        x += g.width + gap;
        // Because the tallest glyphs come first, the first glyph on a shelf fixes its height.
        shelf = std::max(shelf, g.height);
    }
    return y + shelf + gap;
}

// Returns v itself if it is already a power of two: 64 stays 64, 100 becomes 128. Values of 1 or
// less give 1.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Picks the smallest power-of-two page (squarer, then wider, on a tie) that
// holds every glyph.
bool PackPage(Font& font, int& pageW, int& pageH) {
    // The info line in WriteTable states this spacing as a literal 2,2, so the two must be changed
    // together.
    const int gap = 2;
    int bestW = 0, bestH = 0;
    for (int w = 64; w <= 2048; w <<= 1) {
        const int used = ShelfPack(font.glyphs, w, gap);
        if (used > 2048) continue;
        const int h = NextPowerOfTwo(used);
        // With equal areas, 512 x 512 beats 256 x 1024 because it is squarer; 256 x 512 and 512 x
        // 256 are equally skewed, so the wider one wins. bestW of 0 means no page has fitted yet.
        const long area = static_cast<long>(w) * h, bestArea = static_cast<long>(bestW) * bestH;
        const int skew = std::abs(w - h), bestSkew = std::abs(bestW - bestH);
        if (bestW == 0 || area < bestArea || (area == bestArea && (skew < bestSkew || (skew == bestSkew && w > bestW)))) {
            bestW = w;
            bestH = h;
        }
    }
    if (bestW == 0) {
        std::fprintf(stderr, "fonts: %s does not fit a 2048 page\n", font.name.c_str());
        return false;
    }
    // Each trial overwrote the glyph positions and the last one was for width 2048, so the winning
    // layout has to be computed again.
    ShelfPack(font.glyphs, bestW, gap);
    pageW = bestW;
    pageH = bestH;
    return true;
}

// The page image: white face over the dark rim, unpremultiplied.
plat::Pixmap DrawPage(const Font& font, int pageW, int pageH) {
    // Both values are fully transparent, but their hidden colour matches the glyph edge, black for
    // a rim and white without one, so that filtered sampling does not mix in a wrong tint.
    const uint32_t clear = font.outlinePx > 0 ? 0x00000000u : 0x00FFFFFFu;
    plat::Pixmap page(pageW, pageH, clear);
    for (const Glyph& g : font.glyphs)
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const size_t i = static_cast<size_t>(y) * g.width + x;
                const int f = g.face[i];
                const int o = g.outline.empty() ? 0 : g.outline[i];
                // The rim shows only where the face leaves room. For f = 128 and o = 200, a = 128
                // + 200 * 127 / 255 = 227, and the grey is the face's share of that, (128 * 255 +
                // 113) / 227 = 144. Full face gives opaque white, rim alone gives black.
                const int a = f + o * (255 - f) / 255;
                // Keeps the clear colour in empty pixels and protects the division below from
                // zero.
                if (a == 0) continue;
                const int c = (f * 255 + a / 2) / a;
                page.WritePixel(g.x + x, g.y + y, plat::PackARGB(a, c, c, c));
            }
    return page;
}

// Values the game reads through fixed-width slices must fit them.
bool FitsFields(const Glyph& g) {
    // Three characters including the minus sign, hence -99 at the low end but 999 at the high end.
    auto fits3 = [](int v) { return v >= -99 && v <= 999; };
    return g.x >= 0 && g.x <= 9999 && g.y >= 0 && g.y <= 9999 && fits3(g.width) && fits3(g.height) &&
           fits3(g.xOffset) && fits3(g.yOffset) && fits3(g.xAdvance) && g.code > 0 && g.code <= 99999;
}

// The glyph table in the layout of the common bitmap-font generator, with
// the size factor line first.
std::string WriteTable(const Font& font, int pageW, int pageH) {
    std::string out;
    // snprintf cuts off whatever does not fit, newline included, so a very long face name would
    // damage the info line.
    char line[256];
    out += "scaleF=1.00\n";
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=%d italic=0 charset=\"\" unicode=0 stretchH=100 smooth=%d aa=1 "
                  "padding=0,0,0,0 spacing=2,2 outline=%d\n",
                  font.faceName.c_str(), font.size, font.smooth ? 1 : 0, font.smooth ? 1 : 0, font.outlinePx);
    out += line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  font.lineHeight, font.base, pageW, pageH);
    out += line;
    out += "page id=0 file=\"" + font.name + ".png\"\n";
    std::snprintf(line, sizeof line, "chars count=%zu\n", font.glyphs.size());
    out += line;
    // The left-aligned, padded numbers keep each field in the same column on every line. Changing
    // a width, a label or the double space before chnl shifts all that follows and breaks readers
    // that slice by position.
    for (const Glyph& g : font.glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%-4d x=%-5d y=%-5d width=%-4d height=%-4d xoffset=%-4d yoffset=%-4d "
                      "xadvance=%-4d page=0  chnl=15\n",
                      g.code, g.x, g.y, g.width, g.height, g.xOffset, g.yOffset, g.xAdvance);
        out += line;
    }
    out += "kernings count=0\n";
    return out;
}

// Lays out one font and appends its page and table to the list.
bool EmitFont(Font& font, AssetList& out) {
    int pageW = 0, pageH = 0;
    // Packing comes first because the field check, the drawing and the table all use the positions
    // and page size it sets.
    if (!PackPage(font, pageW, pageH)) return false;
    for (const Glyph& g : font.glyphs)
        if (!FitsFields(g)) {
            std::fprintf(stderr, "fonts: glyph %d of %s overflows the table fields\n", g.code, font.name.c_str());
            return false;
        }
    std::vector<uint8_t> png = plat::EncodePng(DrawPage(font, pageW, pageH), 9);
    if (png.empty()) {
        std::fprintf(stderr, "fonts: the page of %s did not encode\n", font.name.c_str());
        return false;
    }
    const std::string table = WriteTable(font, pageW, pageH);
    // Added only after every step has succeeded, so the list never receives a page without its
    // table. The name here must match the page line written by WriteTable.
    out.push_back({"fonts/" + font.name + ".png", std::move(png)});
    out.push_back({"fonts/" + font.name + ".fnt", std::vector<uint8_t>(table.begin(), table.end())});
    return true;
}

}  // namespace

// Builds the three fonts in turn and returns six files, a page and a table for each, or an empty
// list if anything failed.
AssetList BuildFonts() {
    AssetList out;
    Font visitor, title, score;
    title.name = "fruittwo";
    title.faceName = "DejaVu Sans Condensed Bold";
    score.name = "score";
    score.faceName = "DejaVu Sans Mono Bold";
    // The && chain stops at the first failure, and each font is made before it is emitted. The
    // numbers are the pixel size and the rim strength, where 200 of 255 leaves the rim slightly
    // see-through.
    const bool ok = MakePixelFont(visitor) && EmitFont(visitor, out) &&
                    MakeRenderedFont(title, "DejaVuSansCondensed-Bold.ttf", 56, 200) && EmitFont(title, out) &&
                    MakeRenderedFont(score, "DejaVuSansMono-Bold.ttf", 38, 200) && EmitFont(score, out);
    // Fonts finished before the failure are dropped too, so a caller can take an empty list as the
    // sign of failure.
    if (!ok) {
        std::fprintf(stderr, "fonts: build failed, no fonts written\n");
        return {};
    }
    return out;
}

}  // namespace assets
