// Pestilence nodes, which burst into Pestilent invaders.
#pragma once

#include "world/enemy.h"

class TPestilenceNode : public TEnemy<TPestilenceNode> {
public:
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one Pestilence node at (x, y) unless a rule refuses; the result is
    // 0 either way.
    static int Spawn(int32_t x, int32_t y);
};
