// Mine layers.
#pragma once

#include "world/enemy.h"

class TMineLayer : public TEnemy<TMineLayer> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one mine layer (advanced 1: it lays laser mines) at (x, y) unless a
    // rule refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t advanced);
};
