// Spinners: small rotating enemies that drift straight, bounce off the walls
// and never stop; they never steer at the ship. The erratic kind is faster,
// spins the other way, now and then jumps to a new heading and is worth more.
#pragma once

#include <cstdint>
#include <string>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TSpinner : public TEnemy<TSpinner> {
public:
    // The erratic spinner's base speed.
    static constexpr float ErraticSpeed = 0.68f;

    uint8_t Erratic = 0;      // 1 for the erratic kind, for its whole life
    int32_t ComputeSize = 0;  // 40 from Spawn; nothing reads it

    // The hit test's values of each kind (they differ in name and points only).
    static const EnemyHitRow kHitRow;

    // --- type-level ---------------------------------------------------------

    static void Generate(int count) { GenerateBank(count); }
    // Variant `index`: a 5 x 5 pattern with corner rules and a grey hub.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);
    // Places one spinner (erratic 1: the erratic kind) at (x, y) unless the cap
    // or the spacing from the ship refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t erratic);

    // --- one spinner ------------------------------------------------------------

    // (Drawn as every enemy is by default: its variant turned to Direction.)
    int Update() override;
    void Collision();
    // Back on the 8-px margin after crossing it.
    void GetUnstuck();
    // The killer name of the Pestilent invader it turns into when infected.
    std::string InfectedName() const { return "PESTILENT SPINNER"; }
};
