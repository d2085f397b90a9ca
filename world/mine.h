// Mines and their laser fences.
#pragma once

#include "world/enemy.h"

class TMine : public TEnemy<TMine> {
public:
    static void Generate(int count);
    // Into the glow texture; with lasersOnly 1 just the laser fences, which
    // the plain path draws sharp.
    static void DrawAllGlow(int lasersOnly);
};
