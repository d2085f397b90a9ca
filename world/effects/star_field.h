// The star-field backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TStarField : public TListed<TStarField> {
public:
    static void Init(int count);
    // Every star, shifted by the parallax of (px, py); half 1 is the dimmer plain-path variant.
    static void DrawAll(float px, float py, float factor, uint8_t half);
};
