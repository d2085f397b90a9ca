// Data probes.
#pragma once

#include "world/enemy.h"

class TDataProbe : public TEnemy<TDataProbe> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one data probe at (x, y) unless a rule refuses; the result is 0
    // either way.
    static int Spawn(int32_t x, int32_t y, int32_t unused);
};
