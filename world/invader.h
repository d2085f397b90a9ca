// Invaders: the model every enemy type follows.
#pragma once

#include "world/enemy.h"

class TInvader : public TEnemy<TInvader> {
public:
    static void Generate(int count);
    // The first variant at (x, y), for the loading and re-seeding screens.
    static void Preview(float x, float y, int variant);
};
