// The grid backdrop that reacts to hits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TGridHit : public TListed<TGridHit> {
public:
    static void Generate(int width, int height);
    static void Init();
    // Start of a run: the grid at rest.
    static void Reset();
    // Every grid line; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t half);
};
