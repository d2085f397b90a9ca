/*
 * Rates a colour's brightness with weights that sum to 1, so grey 100 gives about 100.
 */
#include "world/hull_sprites.h"

#include <cmath>

int32_t PerceivedBrightness(int32_t r, int32_t g, int32_t b) {
    return static_cast<int32_t>(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b));
}
