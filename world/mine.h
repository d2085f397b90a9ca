// Mines and their laser fences.
#pragma once

#include "world/enemy.h"

class TMine : public TEnemy<TMine> {
public:
    static void Generate(int count);
    // Mines do not count among the live enemies.
    static int EnemyWeight(bool) { return 0; }
    // Into the glow texture; with lasersOnly 1 just the laser fences, which
    // the plain path draws sharp.
    static void DrawAllGlow(int lasersOnly);
    using TEnemy<TMine>::DrawAllGlow;

    // --- placing ---------------------------------------------------------------

    // Drops one mine of the layer's colour and variant at (x, y) unless a rule
    // refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t advanced, int32_t r, int32_t g, int32_t b, int32_t sprite);
};
