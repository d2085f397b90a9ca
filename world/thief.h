// Thieves, which steal power-up levels.
#pragma once

#include "world/enemy.h"

class TThief : public TEnemy<TThief> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);
};
