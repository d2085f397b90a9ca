// The boxed-in backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBoxedIn : public TListed<TBoxedIn> {
public:
    static void Init();
    // Every box in the variant's colour; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t variant, uint8_t half);
};
