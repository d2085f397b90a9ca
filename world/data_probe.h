// Data probes: heavy enemies that turn their heading toward the ship and
// thrust along it, and every few seconds fire their engine for a launch, a
// long burn at more than twice their cruising speed, after a white warning
// flash. They shove rocks, invaders, spinners and Pestilent invaders aside
// in elastic collisions, and take two shots: the first hurts, the next one
// within the pain flash is shrugged off unless it is a super shot, the one
// after kills.
#pragma once

#include <cstdint>
#include <vector>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TShot;

class TDataProbe : public TEnemy<TDataProbe> {
public:
    // The probe's mass in its pushes, and the masses of what it pushes
    // (rocks bring their own).
    static constexpr float kMass = 6.0f;
    static constexpr float kInvaderMass = 1.1f, kSpinnerMass = 1.0f, kPestilentMass = 1.2f;
    // Reach of the pushes, px.
    static constexpr int32_t kPushReach = 32;
    // Ticks from the spawn to the first launch, and from the end of a launch
    // to the next; the fuel a launch starts with, burnt at half a unit a
    // tick (so a launch lasts 188 ticks).
    static constexpr float kFirstLaunch = 850.0f, kLaunchEvery = 600.0f, kFuel = 94.0f;
    // Thrust per tick and the top speed's factor, cruising and launching;
    // the turn per tick during a launch (1 degree cruising).
    static constexpr float kCruiseThrust = 0.6f, kLaunchThrust = 2.3f, kLaunchSpeedFactor = 2.4f,
                           kLaunchTurn = 0.3f;
    // The warning flash shows while the countdown to a launch lies between
    // these (ticks).
    static constexpr float kWarnFrom = 60.0f, kWarnTo = 40.0f;
    // The body into the glow texture is drawn at this scale.
    static constexpr float kGlowPassScale = 4.4f;
    // The hull points up: drawn a quarter turn on from the heading.
    static constexpr float kDrawTurn = 90.0f;

    float LaunchFlash = 0.0f;     // alpha of the white overlay (above 1 shows full white)
    float PainFlash = 0.0f;       // after the first hit: shots are shrugged off while above 0
    float Fuel = 0.0f;            // what is left of a launch's burn
    uint8_t Launching = 0;        // 1 during a launch
    float HurtSteps = 0.0f;       // 0 up to 64, paces the hurt spark
    float i = 0.0f;               // ticks since the last thrust puff
    float CoolDown = 0.0f;        // ticks until the next launch
    float EffectCoolDown = 0.0f;  // no bump flash while above 0
    int32_t Hurt = 0;             // shot hits taken, 0 or 1

    static inline SpriteTable FlashImages;
    static inline int32_t LastSprite = 0;
    static inline int32_t LastSpawnTime = 0;
    // Every probe of the run shows two side flames instead of one.
    static inline uint8_t TwinThrusters = 0;

    // The hit test's values.
    static const EnemyHitRow kHitRow;

    // --- type-level ---------------------------------------------------------

    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    // The bank of `count` variants, then whether this run's probes fly with
    // twin thrusters (one draw).
    static void Generate(int count);
    // Variant `index`: a symmetric 6 x 7 hull from a 3 x 7 half with a notch
    // cut in, and its white silhouette for the flashes.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);

    // --- placing ---------------------------------------------------------------

    // Places one data probe at (x, y) unless a rule refuses; the result is 0
    // either way. The random gate is drawn on every call, before the
    // distance from the ship, the time since the last probe and the cap.
    static int Spawn(int32_t x, int32_t y, int32_t unused);

    // --- drawing -----------------------------------------------------------------

    // The bodies, not the glow images, go into the glow texture.
    static void DrawAllGlow();

    // --- one probe ------------------------------------------------------------------

    int Update() override;
    // The body turned to the heading, with the launch or pain flash over it.
    void Draw() override;
    // Proximity, the ship, bomb waves, then the first shot in reach.
    void Collision();
    // Elastic pushes against settled rocks, invaders, spinners and
    // Pestilent invaders closer than r; neither side takes damage. Every
    // probe walks those four lists each tick, so the probes' tick grows with
    // their count times the others'.
    void CollisionPhysics(int32_t r);

private:
    void ShotHit(TShot& s);
    void KilledByShot(TShot& s);
    void HurtSpark();
    void ThrustPuffs();
    void Engine();
};
