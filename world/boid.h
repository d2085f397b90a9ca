// Flocking boids.
#pragma once

#include "world/enemy.h"

class TBoid : public TEnemy<TBoid> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);
};
