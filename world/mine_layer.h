// Mine layers.
#pragma once

#include "world/enemy.h"

class TMineLayer : public TEnemy<TMineLayer> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);
};
