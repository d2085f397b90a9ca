// Invaders: the plainest enemy and the model every enemy type follows. Four
// kinds by their spawn codes: the follower (2) steers at a near ship, the
// evader (4) also dodges shots, the panicer (6) cuts the ship off and flees
// after a kill close by, the weaver (10) weaves toward the ship from afar.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TInvader : public TEnemy<TInvader> {
public:
    enum : int32_t { FOLLOWER = 2, EVADER = 4, PANICER = 6, WEAVER = 10 };

    uint8_t Homing = 0;         // 1 while it steered at the ship (panicer: its target) this tick
    int32_t Panic = 0;          // panicer: end time (ms) of its panic; 0 = calm
    uint8_t TargetStretch = 0;  // weaver: 1 while close to the ship (lower top speed)
    float Wavy = 0.0f;          // wobble phase (degrees)
    uint8_t AI = 0;             // the kind
    int32_t Evading = 0;        // ms of the last dodge of a shot; 0 = none
    float Radius = 0.0f;        // weaver: the phase (degrees) of its weave, not a size
    float InterpolateDir = 0.0f;
    int32_t ScanRadius = 0;     // a predicted shot closer than this makes it dodge; 0 = never
    float OldSpeedX = 0.0f, OldSpeedY = 0.0f;

    // The last invader killed by a shot frightens panicers near it until then.
    static inline int32_t PanicUntil = 0;
    static inline float PanicX = 0.0f, PanicY = 0.0f;
    // The killer name of each kind.
    static inline std::array<std::string, 11> AINames;

    // The hit test's values for invaders.
    static const EnemyHitRow kHitRow;

    // --- type-level ---------------------------------------------------------

    // The names and `count` sprite variants from the seeded sequence.
    static void Generate(int count);
    // Variant `index`: a mirrored 5 x 5 pattern in a two-pixel border.
    static void GenerateVariant(int32_t index);
    // Variant `index` with its glow at (x, y), for the loading, seed and help
    // screens.
    static void Preview(float x, float y, int variant);
    // Places one invader of the kind at (x, y) unless the cap or the spacing
    // from the ship refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t kind);
    // The top speed of a kind at the present speed bonus (0 for no kind).
    static float KindMaxSpeed(int32_t kind);

    // --- one invader -----------------------------------------------------------

    int Update() override;
    void Draw() override;
    void DrawGlow() override;
    // The hit test of this tick.
    void Collision();
    // A shot at (sx, sy) that will be at (fx, fy) six ticks on pushes it aside.
    void DodgeShot(float sx, float sy, float fx, float fy);
    // Back inside the arena after crossing the 8-px margin.
    void GetUnstuck();
    // The killer name of the Pestilent invader it turns into when infected.
    std::string InfectedName() const { return "PESTILENT " + (AI < AINames.size() ? AINames[AI] : std::string()); }

private:
    void UpdateFollower();
    void UpdateEvader();
    void UpdatePanicer();
    void UpdateWeaver();
    // Every live shot tested for a dodge once the last dodge is `wait` ms old.
    void DodgeShots(int32_t wait);
};
