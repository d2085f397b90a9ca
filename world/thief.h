// Thieves, which steal power-up levels.
#pragma once

#include "world/enemy.h"

class TThief : public TEnemy<TThief> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one thief (fearless 1: the advanced kind) at (x, y) unless a rule
    // refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t fearless);
};
