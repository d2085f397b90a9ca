/*
 * Picks a backdrop's two colours at random, the first around the ship's colour, and sets the
 * drawing colour from them.
 */
#include "world/effects/shape_backdrop.h"

#include "platform/core/random.h"
#include "world/player_ship.h"

namespace shapes {

void DrawColourPair(Rgb& first, Rgb& second, float down, float up) {
    for (size_t i = 0; i < 3; ++i) {
        const int32_t c = TPlayerShip::Color[i];
        // For c = 100, down = 2 and up = 1.5 the range is 50 to 150.
        first[i] = irnd(static_cast<int32_t>(static_cast<float>(c) / down), static_cast<int32_t>(static_cast<float>(c) * up));
        second[i] = irnd(55, 125);
    }
}

void SetVariantColour(uint8_t variant, const Rgb& first, const Rgb& second) {
    if (variant == 1)
        SetGameColor(second[0], second[1], second[2]);
    else
        SetGameColor(first[1], first[1], first[1]);
}

}  // namespace shapes
