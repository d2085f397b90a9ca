// The squared backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSquared : public TListed<TSquared> {
public:
    static void Generate(int width, int height);
    // Start of a run.
    static void Init();
    static void Reset();
    // Every square; half 1 is the dimmer plain-path variant, coloured 1 the tinted one.
    static void DrawAll(uint8_t half, uint8_t coloured);
};
