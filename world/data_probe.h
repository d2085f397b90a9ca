// Data probes.
#pragma once

#include "world/enemy.h"

class TDataProbe : public TEnemy<TDataProbe> {
public:
    static inline SpriteTable FlashImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count);
};
