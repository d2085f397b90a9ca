// Chasers.
#pragma once

#include "world/enemy.h"

class TChaser : public TEnemy<TChaser> {
public:
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one chaser at (x, y) unless a rule refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t unused);
};
