// Pestilent invaders, through which the Pestilence spreads. A bursting
// Pestilence node releases uncounted "PESTILENCE SEED"s; every Pestilent
// invader turns each ordinary invader within about 37 px and each spinner
// within about 40 px into a new, counted Pestilent invader while their number
// stays within the cap (72 with the ship alive, 24 with it dead). The
// converted enemy leaves without score or kill. A Pestilent invader homes on
// the ship, dodges shots, stains the arena's cells and scores like the other
// enemies.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TPestilentInvader : public TEnemy<TPestilentInvader> {
public:
    // The glow texture takes the glows a little smaller than the plain path.
    static constexpr float kGlowPassScale = 4.2f;
    // The squared reach of the infection: about 36.8 px for invaders, 39.6 px
    // for spinners.
    static constexpr float kInvaderReach2 = 1352.0f;
    static constexpr float kSpinnerReach2 = 1568.0f;

    uint8_t Homing = 0;         // 1 in a tick in which it steered at the ship
    float Wavy = 0.0f;          // wobble phase (degrees)
    int32_t Evading = 0;        // 0, or the clock time (ms) the present dodge ends
    float InterpolateDir = 0.0f;
    std::string Name;           // the killer name: "PESTILENCE SEED" or "PESTILENT " + the host's kind

    // The cap on counted spawns: [0] while the ship is dead, [1] while it is alive.
    static inline std::array<int32_t, 2> MaxCount = {24, 72};

    // The hit test's values.
    static const EnemyHitRow kHitRow;

    // Makes the successor of an infected host: Spawn in the game.
    using SpawnCall = std::shared_ptr<TPestilentInvader> (*)(int32_t x, int32_t y, int32_t counted,
                                                               const std::string& name);

    // --- type-level ---------------------------------------------------------

    // The caps and `count` sprite variants from the seeded sequence.
    static void Generate(int count);
    // Variant `index`: a mirrored grey 5 x 5 pattern in a two-pixel border.
    static void GenerateVariant(int32_t index);
    // Variant `index` with its glow at (x, y).
    static void Preview(float x, float y, int variant);
    // The cap that holds now (by the ship's state).
    static int32_t CapNow();

// --- placing ---------------------------------------------------------------

    // Places one Pestilent invader at (x, y) with its killer name; the new
    // object, or null when a counted spawn is refused.
    static std::shared_ptr<TPestilentInvader> Spawn(int32_t x, int32_t y, int32_t counted, const std::string& name);

    // --- one Pestilent invader --------------------------------------------------

    // Runs every step of the tick, also after its own Collision destroyed it:
    // the list keeps it alive until the walk is over.
    int Update() override;
    void Draw() override;
    void DrawGlow() override;
    // The hit test of this tick.
    void Collision();
    // A shot at (shotX, shotY) that will be at (nextX, nextY) one tick on
    // pushes it aside when it comes within 64 px four ticks on.
    void DodgeShot(float shotX, float shotY, float nextX, float nextY);
    // Converts every invader, then every spinner, within reach of (x, y)
    // while the cap allows; a refused spawn ends the pass at once.
    void Infect(float x, float y);
    void InfectWith(float x, float y, SpawnCall spawn);
};
