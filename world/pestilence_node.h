// Pestilence nodes, which burst into Pestilent invaders.
#pragma once

#include "world/enemy.h"

class TPestilenceNode : public TEnemy<TPestilenceNode> {
public:
    static void Generate(int count);
    // A node weighs double, except on a hard seed.
    static int EnemyWeight(bool hardSeed) {
        const int nodes = static_cast<int>(List.Count());
        return hardSeed ? nodes : nodes * 2;
    }

// --- placing ---------------------------------------------------------------

    // Places one Pestilence node at (x, y) unless a rule refuses; the result is
    // 0 either way.
    static int Spawn(int32_t x, int32_t y);
};
