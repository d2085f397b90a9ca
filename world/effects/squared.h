// The squared backdrop (styles 14 and 15): a lattice of small squares every
// 32 px, reaching a quarter screen past every edge, that lean toward the
// ship and grow as it comes near.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSquared : public TListed<TSquared> {
public:
    float OffsetX = 0.0f;  // drawing offset from the lattice point, -65 to 65
    float OffsetY = 0.0f;
    float Width = 0.0f;    // 10 at rest
    float Height = 0.0f;

    static int UpdateAll();
    // Leans toward the ship within 350 px and drifts back beyond; its size
    // settles near 4000 / the distance, kept within 8.5 to 50.
    int Update() override;
    // The lattice for a screen of width x height, column by column.
    static void Generate(int width, int height);
    // Start of a run (the list is always there).
    static void Init();
    void DrawGL();
    void Draw();
    void DrawGLHalf();
    void DrawHalf();
    // Every square back to size 10 without offset.
    static void Reset();
    // Every square; half 1 is the dimmer plain-path variant, coloured 1 the
    // tinted one.
    static void DrawAll(uint8_t half, uint8_t coloured);
};
