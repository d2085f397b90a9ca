// The backdrop styles the player picks (settings BACKGROUND_TYPE 1 to 15, 0
// for none): which backdrop each one runs and in which variant. The world
// pass, the option page and the warm-up read this one table.
#pragma once

#include <cstdint>

enum class BackdropStyle : int32_t {
    None = 0,
    LifeCells = 1,        // game of life, small cells
    LifeBlocks = 2,       // game of life, full blocks
    LifeBars = 3,         // game of life, flat bars
    LifeDottedBars = 4,   // game of life, bars with a bright dot
    GlowDots = 5,         // lattice of dots lit where the ship passes
    StarField = 6,        // parallax stars
    Water = 7,            // ripples
    TintedWater = 8,      // ripples in the tinted colours
    Boxes = 9,            // boxes fading in and out
    BoxesSecond = 10,     // the same in the second colour
    Grid = 11,            // line grid lit along the ship's path
    Rising = 12,          // flipping rectangles rising from below
    RisingSecond = 13,    // the same in the second colour
    Squares = 14,         // squares leaning toward the ship
    TintedSquares = 15,   // the same tinted
};

// The highest style number; the settings' one above it means "the style the
// core seed chose".
constexpr int32_t kBackdropStyleCount = 15;

// What a style runs.
enum class BackdropKind : uint8_t { None, Life, GlowDots, Stars, Water, Boxes, Grid, Rising, Squares };

struct BackdropRow {
    BackdropStyle style;
    BackdropKind kind;
    uint8_t variant;      // 1 for the second colour or the tinted drawing
    void (*warmUp)();     // run ahead after the player picks it; may be null
};

// The row of a BackgroundType value; the "none" row for 0 and for anything
// outside 1 to kBackdropStyleCount.
const BackdropRow& BackdropOf(int32_t backgroundType);

// True for 1 to kBackdropStyleCount.
bool IsBackdropStyle(int32_t backgroundType);
