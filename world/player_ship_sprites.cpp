// The seeded ship sprites: two designs drawn on small mirrored grids, the
// glow blurred from the sprite, and the maze texture of the shield. Every
// draw comes from the one seeded sequence in a fixed order, so the draws
// below must not change in number or order.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "world/hull_sprites.h"
#include "world/seed.h"
#include "world/effects/blur.h"
#include "world/effects/maze.h"
#include "world/player_ship.h"

namespace {

// The archive images this type loads.
constexpr const char* kShieldFile = "graphics/playershield.png";
constexpr const char* kShieldMaskFile = "graphics/playershieldmask.png";
constexpr const char* kMuzzleFile = "graphics/muzzle.png";

}  // namespace


namespace {

// One integer draw in [0, 1].
int32_t Bit() { return irnd(0, 1); }

int32_t Times(int32_t c, double f) { return static_cast<int32_t>(f * c); }

// A brightened channel held at full, so packing it cannot spill into the
// channel above.
int32_t Brightened(int32_t c, double f) { return std::min(255, Times(c, f)); }

// An opaque sprite pixel.
uint32_t Opaque(int32_t r, int32_t g, int32_t b) { return TPlayerShip::ToRGBA(r, g, b, 255); }

// The sprite, its glow and the ship colour from a finished design.
void StoreShip(const plat::PixmapPtr& sprite, int32_t r, int32_t g, int32_t b) {
    TPlayerShip::Color = {r, g, b};
    TPlayerShip::Image = LoadImageOrDie(sprite, plat::IMG_MASKED);
    TPlayerShip::GlowImage = LoadImageOrDie(GaussianBlur(sprite->Copy(), 2, 225, 5, 245), plat::IMG_FILTERED);
    TPlayerShip::PrepareFrame(TPlayerShip::Image);
    TPlayerShip::PrepareFrame(TPlayerShip::GlowImage);
}

// --- the standard design ------------------------------------------------------

constexpr int kStdGrid = 11;

// The fixed ship's left half: cells (x, y) of columns 0 to 4.
constexpr int kFixedShipCells[][2] = {{2, 0}, {3, 0}, {1, 1}, {4, 1}, {0, 2}, {0, 3},
                                      {1, 4}, {2, 5}, {2, 6}, {3, 7}, {3, 8}, {4, 9}};

// --- the alternative design ---------------------------------------------------

constexpr int kAltGrid = 16;
constexpr int kAltLast = 12;  // columns and rows 0 to 12 are used
using AltGrid = int32_t[kAltGrid][kAltGrid];  // [x][y]

// Columns 11 to 7 take the values of columns 1 to 5, rows first to last.
void MirrorAlt(AltGrid& g, int first, int last) {
    for (int y = first; y <= last; ++y)
        for (int x = 1; x <= 5; ++x) g[12 - x][y] = g[x][y];
}

// How many rows hold as many cells as the row above them: many such rows
// make a boxy, dull ship.
int RowRepeatsAlt(const AltGrid& g) {
    int repeats = 0, before = 0;
    for (int y = 0; y <= kAltLast; ++y) {
        int n = 0;
        for (int x = 0; x <= kAltLast; ++x)
            if (g[x][y] != 0) ++n;
        if (n == before) ++repeats;
        before = n;
    }
    return repeats;
}

void ClearAlt(AltGrid& g, int x0, int x1, int y0, int y1) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) g[x][y] = 0;
}

// The upper-left corner wedge, on the left half only.
void ClearWedgeAlt(AltGrid& g) {
    ClearAlt(g, 0, 5, 0, 0);
    ClearAlt(g, 0, 3, 1, 1);
    ClearAlt(g, 0, 2, 2, 2);
    ClearAlt(g, 0, 1, 3, 3);
}

}  // namespace

bool TPlayerShip::FixedShipSeed() {
    const char* stored = FixedShipSeedShifted;
    return stored != nullptr && stored[0] != '\0' && ShiftString(RandomSeed, 1, 0) == stored;
}

void TPlayerShip::Generate() {
    if (!ShieldImage) {
        ShieldImage = LoadImageOrDie(DataPath(kShieldFile), plat::IMG_MASKED);
        plat::MidHandleImage(*ShieldImage);
        ShieldMaskImage = LoadImageOrDie(DataPath(kShieldMaskFile), plat::IMG_FILTERED);
        MuzzleImage = LoadImageOrDie(DataPath(kMuzzleFile), plat::IMG_MASKED);
        plat::SetImageHandle(*MuzzleImage, static_cast<float>(MuzzleImage->width / 2), 0.0f);
    }

    AlternativeDesign = 0;
    if (FixedShipSeed()) {
        GeneratePlayer();
    } else if (Bit() == 1) {
        AlternativeDesign = 1;
        GenerateAlternativePlayer();
    } else {
        GeneratePlayer();
    }

    // The shield's maze, its red from the ship's green and its green from
    // the ship's red, each brightened but at most 255, cut to the mask's shape.
    TMazePtr maze = TMazeGenerator::createMaze(48, 48);
    plat::PixmapPtr pattern =
        maze ? maze->Generate(Brightened(Color[1], 1.3), Brightened(Color[0], 1.35), Brightened(Color[2], 1.5),
                              255, 1, 0)
             : plat::CreatePixmap(102, 102);
    StampImage(ShieldMaskImage, 0, pattern, 1, 1, 1.0f, 0u);
    ShieldPatternGlowImage = LoadImageOrDie(pattern->Copy(), plat::kDefaultImageFlags);
    ShieldPatternImage = LoadImageOrDie(pattern, plat::IMG_MASKED);
    plat::SetImageHandle(*ShieldPatternImage, 49.0f, 49.0f);

    PrepareFrame(ShieldPatternImage);
    PrepareFrame(ShieldPatternGlowImage);
    PrepareFrame(Image);
    PrepareFrame(GlowImage);
}

void TPlayerShip::GeneratePlayer() {
    const bool fixed = FixedShipSeed();
    int32_t grid[kStdGrid][kStdGrid] = {};  // [x][y]
    int32_t canopy[4][4] = {};              // [x][y]
    int32_t c[5] = {};

    // The left half of the body with its five colour slots.
    for (;;) {
        int32_t sum = 0;
        for (int x = 0; x <= 4; ++x) {
            for (int y = 0; y <= 9; ++y) {
                grid[x][y] = Bit();
                sum += grid[x][y];
            }
            c[x] = irnd(75, 195);
        }
        if (sum > 35 && sum < 45 && !(grid[0][0] == 1 && grid[0][9] == 1)) break;
    }

    int32_t light;
    do {
        c[0] = irnd(75, 195);
        c[1] = irnd(75, 195);
        c[2] = irnd(75, 195);
        light = PerceivedBrightness(c[0], c[1], c[2]);
    } while (light < 100 || light > 150);
    if (ColorMode != 0) c[1] = c[2] = c[0];

    if (!fixed) {
        int32_t sum;
        do {
            sum = 0;
            for (int x = 0; x <= 1; ++x)
                for (int y = 0; y <= 3; ++y) {
                    canopy[x][y] = Bit();
                    sum += canopy[x][y];
                }
        } while (sum < 4);
    }

    // Shade the cells enclosed left, right and below.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 9; ++y)
            if (grid[x][y] != 0 && grid[x - 1][y] > 0 && grid[x + 1][y] > 0 && grid[x][y + 1] > 0) grid[x][y] = 2;

    for (int y = 0; y <= 3; ++y) canopy[2][y] = canopy[0][y];

    if (fixed) {
        for (int x = 0; x <= 4; ++x)
            for (int y = 0; y <= 9; ++y) grid[x][y] = 0;
        for (const auto& cell : kFixedShipCells) grid[cell[0]][cell[1]] = 1;
        c[0] = c[1] = c[2] = 165;
    }

    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x <= 3; ++x) grid[8 - x][y] = grid[x][y];

    if (!fixed)
        for (int x = 3; x <= 5; ++x)
            for (int y = 4; y <= 9; ++y) grid[x][y] = 0;

    plat::PixmapPtr sprite = plat::CreatePixmap(13, 14, 0u);
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 9; ++y) {
            if (grid[x][y] == 1) sprite->WritePixel(x + 2, y + 2, Opaque(c[0], c[1], c[2]));
            if (grid[x][y] == 2) sprite->WritePixel(x + 2, y + 2, Opaque(c[0] - 65, c[1] - 65, c[2] - 65));
        }
    for (int x = 0; x <= 3; ++x)
        for (int y = 0; y <= 3; ++y)
            if (canopy[x][y] != 0) sprite->WritePixel(x + 5, y + 4, Opaque(c[2], c[1], c[0]));

    StoreShip(sprite, c[0], c[1], c[2]);
}

void TPlayerShip::GenerateAlternativePlayer() {
    AltGrid g = {};
    int32_t c[5] = {};
    const int32_t t = irnd(1, 3);

    for (;;) {
        int32_t sum;
        do {
            sum = 0;
            for (int x = 1; x <= 6; ++x)
                for (int y = 1; y <= 11; ++y) {
                    g[x][y] = Bit();
                    sum += g[x][y];
                }
        } while (!(sum > 2 * t + 26 && sum < 37));

        for (int y = 6; y <= 8; ++y) {
            g[3][y] = 3 * Bit();
            g[4][y] = 3 * Bit();
            g[5][y] = 3 * Bit();
        }

        int32_t light;
        do {
            c[0] = irnd(95, 160);
            c[1] = irnd(95, 160);
            c[2] = irnd(95, 160);
            light = PerceivedBrightness(c[0], c[1], c[2]);
        } while (light < 100 || light > 148);
        if (ColorMode != 0) c[0] = c[2] = c[1];

        for (int y = 2; y <= 10; ++y) g[6][y] = 1;
        MirrorAlt(g, 1, 12);
        ThinHull(g, kAltLast, kAltLast, 12, true);
        ThinHull(g, kAltLast, kAltLast, 12, false);
        OutlineHull(g, t, 11, 12);
        const int repeats = RowRepeatsAlt(g);

        if (irnd(1, 15) < 9) ClearAlt(g, 5, 7, 10, 12);
        if (irnd(1, 15) > 13) ClearWedgeAlt(g);

        if (repeats > 7) continue;
        if (repeats >= 5) {
            if (irnd(1, 15) < 12) ClearWedgeAlt(g);
            ClearAlt(g, 5, 6, 10, 12);
            MirrorAlt(g, 0, 12);
        }
        break;
    }

    plat::PixmapPtr sprite = plat::CreatePixmap(17, 17, 0u);
    for (int x = 0; x <= kAltLast; ++x)
        for (int y = 0; y <= kAltLast; ++y) {
            uint32_t pixel = 0;
            switch (g[x][y]) {
                case 1: pixel = Opaque(c[0], c[1], c[2]); break;
                case -1: pixel = Opaque(Times(c[0], 0.7), Times(c[1], 0.7), Times(c[2], 0.7)); break;
                case 3: pixel = Opaque(c[2] - 40, c[1] - 40, c[0] - 40); break;
                case 4: pixel = Opaque(Times(c[1], 0.8), Times(c[2], 0.8), Times(c[0], 0.8)); break;
                default: continue;
            }
            sprite->WritePixel(x + 2, y + 2, pixel);
        }

    StoreShip(sprite, c[0], c[1], c[2]);
}

void TPlayerShip::ReadAhead() { ReadAheadImages({kShieldFile, kShieldMaskFile, kMuzzleFile}); }
