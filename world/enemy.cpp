/*
 * Gates enemy spawns by the number listed and the distance from the ship, and fires the coloured
 * spawn mark.
 */
#include "world/enemy.h"

#include "shell/geometry.h"
#include "world/effects/spawn_effect.h"
#include "world/player_ship.h"

bool SpawnRefused(size_t listed, size_t capAlive, size_t capDead, float spacing, int32_t x, int32_t y) {
    const size_t cap = Player && Player->Alive != 0 ? capAlive : capDead;
    // A count at the cap refuses; a distance equal to spacing passes.
    return listed >= cap || DistanceToPlayer(x, y) < spacing;
}

void SpawnMark(float x, float y, float size, const EnemyColor& color) {
    TSpawnEffect::Fire(Trunc(x), Trunc(y), size, color.red, color.green, color.blue);
}
