// Flocking boids.
#pragma once

#include "world/enemy.h"

class TBoid : public TEnemy<TBoid> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one boid at (x, y) unless a rule refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y);
};
