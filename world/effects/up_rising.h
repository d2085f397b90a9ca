// The up-rising backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TUpRising : public TListed<TUpRising> {
public:
    static void Init();
    static void WarmUp();
    // Every rectangle in the variant's colour; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t variant, uint8_t half);
};
