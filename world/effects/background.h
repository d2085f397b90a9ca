// The shape backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBackground : public TListed<TBackground> {
public:
    static void Generate(int width, int height);
    // Start of a run.
    static void Init();
    static void Reset();
    // Every dot; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t half);
};
