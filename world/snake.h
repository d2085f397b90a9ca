// Snakes: a head and its trailing segments.
#pragma once

#include <memory>

#include "world/enemy.h"

class TSnake : public TEnemy<TSnake> {
public:
    static inline SpriteTable BodyImages, BodyGlowImages, HeadImages, HeadGlowImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&BodyImages, &BodyGlowImages, &HeadImages, &HeadGlowImages}; }
    static void Generate(int count);
    // A snake weighs per complete group of 20 segments, three times as much
    // unless the seed is hard.
    static int EnemyWeight(bool hardSeed) {
        const int segments = static_cast<int>(List.Count());
        const int groups = segments / 20;
        return hardSeed ? groups : groups * 3;
    }

// --- placing ---------------------------------------------------------------

    // Places a head at (x, y) with length segments trailing it; the new head,
    // or null when a rule refuses.
    static std::shared_ptr<TSnake> Spawn(float x, float y, int32_t length, int32_t heading, float xSpeed, float ySpeed,
                                         int32_t sprite, int32_t counted);
};
