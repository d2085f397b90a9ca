// Snakes: a head and its trailing segments.
#pragma once

#include "world/enemy.h"

class TSnake : public TEnemy<TSnake> {
public:
    static inline SpriteTable BodyImages, BodyGlowImages, HeadImages, HeadGlowImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&BodyImages, &BodyGlowImages, &HeadImages, &HeadGlowImages}; }
    static void Generate(int count);
};
