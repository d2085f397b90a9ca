// The boxed-in backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBoxedIn : public TObject {
public:
    static plat::TList<TBoxedIn> List;
    static void Init();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Every box in the variant's colour; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t variant, uint8_t half);
};
