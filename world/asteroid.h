// Asteroids.
#pragma once

#include "world/enemy.h"

class TAsteroid : public TEnemy<TAsteroid> {
public:
    static inline SpriteTable SmallImages, SmallGlowImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &SmallImages, &SmallGlowImages}; }
    static void Generate(int count);
};
