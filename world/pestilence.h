// The Pestilence cells that spread over the arena.
#pragma once

#include "world/enemy.h"

class TPestilence : public TEnemy<TPestilence> {
public:
    static void Init();
    static void Reset();
    static void Generate(int width, int height, int count);
    // The cells do not count among the live enemies.
    static int EnemyWeight(bool) { return 0; }

// --- placing ---------------------------------------------------------------

    // Marks the arena square under (x, y) for the stain to grow into; the
    // result is 0.
    static int Spawn(int32_t x, int32_t y);
};
