// Invaders: the model every enemy type follows.
#pragma once

#include "world/enemy.h"

class TInvader : public TEnemy<TInvader> {
public:
    static void Generate(int count);
    // The first variant at (x, y), for the loading and re-seeding screens.
    static void Preview(float x, float y, int variant);

// --- placing ---------------------------------------------------------------

    // Places one invader of the kind (2 follower, 4 evader, 6 panicer, 10 weaver)
    // at (x, y) unless a rule refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t kind);
};
