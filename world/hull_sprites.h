// The small helpers every seeded hull sprite is drawn with, the player's
// ships' and the enemies' alike: how bright a colour looks, and the thinning
// and outlining passes over a hull design grid.
#pragma once

#include <cstddef>
#include <cstdint>

// How bright a colour looks: trunc(sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2)).
int32_t PerceivedBrightness(int32_t r, int32_t g, int32_t b);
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
