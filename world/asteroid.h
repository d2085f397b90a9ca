// Asteroids.
#pragma once

#include "world/enemy.h"

class TAsteroid : public TEnemy<TAsteroid> {
public:
    static inline SpriteTable SmallImages, SmallGlowImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &SmallImages, &SmallGlowImages}; }
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one rock (small 1: a shard of a shattered one) at (x, y) unless a
    // rule refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, uint8_t small);
};
