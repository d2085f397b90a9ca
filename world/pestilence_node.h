// Pestilence nodes, which burst into Pestilent invaders.
#pragma once

#include "world/enemy.h"

class TPestilenceNode : public TEnemy<TPestilenceNode> {
public:
    static void Generate(int count);
};
