// The grid backdrop that reacts to hits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TGridHit : public TObject {
public:
    static plat::TList<TGridHit> List;
    static void Generate(int width, int height);
    static void Init();
    // Start of a run: the grid at rest.
    static void Reset();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Every grid line; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t half);
};
