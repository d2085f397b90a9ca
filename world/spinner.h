// Spinners.
#pragma once

#include "world/enemy.h"

class TSpinner : public TEnemy<TSpinner> {
public:
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one spinner (erratic 1: the erratic kind) at (x, y) unless a rule
    // refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t erratic);
};
