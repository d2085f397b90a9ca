// Pestilent invaders, which infect ordinary invaders and spinners.
#pragma once

#include "world/enemy.h"

class TPestilentInvader : public TEnemy<TPestilentInvader> {
public:
    static void Generate(int count);
};
