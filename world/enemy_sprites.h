// The helpers the enemies' seeded sprites are drawn with: the small mirrored
// cell patterns and hull grids, their colours, the stamping into pixmaps,
// the body and glow images of a variant with its flash silhouette, and the
// preview of a variant.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "world/enemy.h"
#include "world/hull_sprites.h"

// One try of cells drawn column by column: for each of the Columns columns,
// Rows draws irnd(0, 1) for its cells, set through cell(column, row),
// then its colour entry irnd(low, high). The try's draws are taken from the
// generator at once, which matters to the patterns drawn again and again
// until enough of their cells are set. Returns how many cells are set.
template <int Columns, int Rows, class Cell>
int32_t DrawColumns(int32_t low, int32_t high, int32_t (&colour)[Columns], Cell cell) {
    uint64_t outputs[Columns * (Rows + 1)];
    plat::Rand64s(outputs, Columns * (Rows + 1));
    const uint64_t* next = outputs;
    int32_t set = 0;
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < Rows; ++r) {
            const int32_t bit = CoinOf(*next++);
            cell(c, r) = bit;
            set += bit;
        }
        colour[c] = IrndOf(*next++, low, high);
    }
    return set;
}

// A 5 x 5 pattern of cells, cell[column][row], with a three-entry colour.
struct CellPattern {
    int32_t cell[5][5] = {};
    int32_t color[3] = {};
    int32_t sum = 0;  // set cells among the 15 drawn ones
};

// One attempt: for columns 0 to 2, five bits (rows 0 to 4), then the colour
// entry of that column from irnd(low, high).
void DrawPatternAttempt(CellPattern& p, int32_t low, int32_t high);
// cell(c, 4) = cell(c, 0) and cell(c, 3) = cell(c, 1) for every column.
void MirrorTopToBottom(CellPattern& p);
// cell(4, r) = cell(0, r) and cell(3, r) = cell(1, r) for every row.
void MirrorLeftToRight(CellPattern& p);
// Lifts a dark colour: at a lightness not above `below`, the lightness and
// saturation grow by the given amounts; greys in a colour mode other than 0.
void LiftColor(CellPattern& p, float below, float addLightness, float addSaturation);
// The opaque colour of the pattern's cells, and the white of a flash
// silhouette.
uint32_t PatternARGB(const CellPattern& p);
// The pattern's colour as its variant keeps it.
inline EnemyColor PatternColor(const CellPattern& p) { return {p.color[0], p.color[1], p.color[2]}; }
constexpr uint32_t kFlashWhite = 0xFFFFFFFFu;
// Paints every set cell (c, r) of a cols x rows grid at pixel (c + ox, r + oy).
template <class IsSet>
void StampCells(plat::Pixmap& pixmap, int cols, int rows, int ox, int oy, uint32_t argb, IsSet isSet) {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (isSet(c, r)) pixmap.WritePixel(c + ox, r + oy, argb);
}
// The hulls of the chasers and the data probes, a[x][y] on a 9 x 9 grid:
// the left half, columns 0 to 2 of seven rows, each column's bits followed
// by its colour entry irnd(low, high), drawn again until minSet to maxSet of
// its 21 cells are set; grey (all channels the first) in a colour mode other
// than 0.
void DrawHalfHull(int32_t (&a)[9][9], int32_t (&c)[3], int32_t low, int32_t high, int32_t minSet, int32_t maxSet);
// The right half mirrors the left: columns 5, 4 and 3 take 0, 1 and 2.
void MirrorHalfHull(int32_t (&a)[9][9]);
// A cleared w x h pixmap with the pattern's set cells stamped at every
// offset in `argb` (a 9 x 9 sprite at (2, 2) in the pattern's colour unless
// told otherwise; 13 x 9 with three offsets for the flocking kind).
plat::PixmapPtr StampPattern(const CellPattern& p, int w, int h, std::initializer_list<std::pair<int, int>> offsets,
                             uint32_t argb);
plat::PixmapPtr StampPattern(const CellPattern& p);
// The blur that makes a glow image from a copy of the body.
struct GlowBlur {
    int32_t radius = 2;
    int32_t top = 220;
    int32_t bottom = 35;
    int32_t blowOut = 255;
};
// The variant's body image (masked) and its blurred glow (filtered), made
// from the pixmap.
void MakeVariantImages(const plat::PixmapPtr& pixmap, const GlowBlur& blur, plat::ImagePtr& body, plat::ImagePtr& glow);
void MakeVariantImages(const plat::PixmapPtr& pixmap, int32_t blowOut, plat::ImagePtr& body, plat::ImagePtr& glow);
// A white silhouette drawn over a body for a pain or launch flash (masked).
plat::ImagePtr MakeFlashImage(const plat::PixmapPtr& silhouette);
// The body at bodyScale, then the glow added on top at glowScale (with the
// glow alpha when it is not negative); alpha blend and scale 1 after.
void DrawPreviewImages(const plat::ImagePtr& body, const plat::ImagePtr& glow, float x, float y, float bodyScale,
                       float glowScale, float glowAlpha);
