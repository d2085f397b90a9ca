// The up-rising backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TUpRising : public TObject {
public:
    static plat::TList<TUpRising> List;
    static void Init();
    static void WarmUp();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Every rectangle in the variant's colour; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t variant, uint8_t half);
};
