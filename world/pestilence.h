// The Pestilence cells that spread over the arena.
#pragma once

#include "world/enemy.h"

class TPestilence : public TEnemy<TPestilence> {
public:
    static void Init();
    static void Reset();
    static void Generate(int width, int height, int count);
};
