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
#include "platform/graphics.h"
#include "world/enemy.h"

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
// How bright a colour looks: trunc(sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2)).
inline int32_t PerceivedBrightness(int32_t r, int32_t g, int32_t b) {
    return static_cast<int32_t>(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b));
}
// The hull design grids, g[x][y]: 1 a hull cell, 4 an inner one, -1 the
// outline, 0 empty; other values are the designs' own.
// One thinning pass over columns 0 to lastX and rows 0 to lastY: a hull cell
// with no neighbour goes; with `fill`, one with four becomes an inner cell at
// once (and still counts for the cells after it). A neighbour counts when it
// is above 0 and lies inside 0 < x < edge, 0 < y < edge.
template <size_t N>
void ThinHull(int32_t (&g)[N][N], int lastX, int lastY, int edge, bool fill) {
    bool remove[N][N] = {};
    for (int x = 0; x <= lastX; ++x)
        for (int y = 0; y <= lastY; ++y) {
            if (g[x][y] != 1) continue;
            int n = 0;
            if (x + 1 < edge && g[x + 1][y] > 0) ++n;
            if (x - 1 > 0 && g[x - 1][y] > 0) ++n;
            if (y - 1 > 0 && g[x][y - 1] > 0) ++n;
            if (y + 1 < edge && g[x][y + 1] > 0) ++n;
            if (n == 0) remove[x][y] = true;
            if (n == 4 && fill) g[x][y] = 4;
        }
    for (int x = 0; x <= lastX; ++x)
        for (int y = 0; y <= lastY; ++y)
            if (remove[x][y]) g[x][y] = 0;
}
// The outline: every empty cell of columns t + 1 to right - t and rows t to
// bottom - t beside a filled one (above 0) becomes -1, in that order, so an
// outline cell made is not filled for the cells after it.
template <size_t N>
void OutlineHull(int32_t (&g)[N][N], int32_t t, int right, int bottom) {
    for (int x = t + 1; x <= right - t; ++x)
        for (int y = t; y <= bottom - t; ++y) {
            if (g[x][y] != 0) continue;
            if (g[x + 1][y] > 0 || (x - 1 >= 0 && g[x - 1][y] > 0) || (y - 1 >= 0 && g[x][y - 1] > 0) ||
                g[x][y + 1] > 0)
                g[x][y] = -1;
        }
}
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
