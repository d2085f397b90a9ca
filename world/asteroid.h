// Asteroids, the data fragments: drifting rocks in two sizes that never
// bounce off the walls but wrap around 16 px beyond them. A shot shatters a
// large rock into two or three small ones; rocks push each other apart in
// elastic collisions. Each variant has a large and a small sprite.
#pragma once

#include <cstdint>
#include <vector>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TShot;

class TAsteroid : public TEnemy<TAsteroid> {
public:
    enum : int32_t { LARGE = 1, MEDIUM = 2, SMALL = 3 };

    // Rocks wrap this far beyond the arena's edges.
    static constexpr float WrapMargin = 16.0f;
    // A fragment younger than this (ms) lets ordinary shots through.
    static constexpr int32_t ShotImmunityMs = 70;
    // A fragment younger than this (ms) is not pushed by other rocks, so the
    // fragments of one shatter do not push each other apart at once.
    static constexpr int32_t SettleMs = 350;
    // Nothing is placed closer than this to the ship, fragments included.
    static constexpr float Spacing = 97.0f;

    float Mass = 0.0f;        // for the elastic collisions
    int32_t Kind = 0;         // LARGE or SMALL
    int32_t SpawnTime = 0;    // small rocks: creation time (ms); 0 for large rocks
    float CoolDown = 0.0f;    // no bump flash while above 0
    float Radius = 0.0f;      // a shot closer than this hits: 34 large, 19.5 small

    // The small rocks' sprites (the base's tables hold the large ones).
    static inline SpriteTable SmallImages, SmallGlowImages;
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &SmallImages, &SmallGlowImages}; }

    // The hit test's values of each size.
    static const EnemyHitRow kLargeRow, kSmallRow;

    // --- type-level ---------------------------------------------------------

    static void Generate(int count) { GenerateBank(count); }
    // Variant `index`: the large rock, then the small one (their draws
    // alternate by variant).
    static void GenerateVariant(int32_t index);
    // The large rock: a 9 x 9 grid grown, roughened and pruned, near grey.
    static void GenerateAsteroid(int32_t index);
    // The small rock: a 6 x 6 grid, grey whatever the colour mode, darker
    // the more cells it keeps.
    static void GenerateSmallAsteroid(int32_t index);
    static void Preview(float x, float y, int variant);
    // Places one rock (small 1: a fragment of a shattered one) at (x, y)
    // unless a rule refuses; the result is 0 either way. Large rocks pass a
    // random gate (two chances in six) and the cap; both sizes keep their
    // distance from the ship.
    static int Spawn(int32_t x, int32_t y, uint8_t small);
    // Bodies and glows, with the alpha at 1.
    static void DrawAll();

    // --- one rock -----------------------------------------------------------------

    int Update() override;
    void Draw() override;
    void DrawGlow() override;
    // The hit test of this tick: proximity, bomb waves, the ship, then the
    // first shot within Radius (which shatters a large rock).
    void Collision();
    // Elastic pushes between this rock and every settled other closer than r.
    void CollisionPhysics(int32_t r);
    // Whether other bodies push this rock: a large one always, a fragment
    // once it is SettleMs old.
    bool Settled(int32_t now) const { return Kind != SMALL || now - SpawnTime >= SettleMs; }

private:
    // A shot hit on a large rock: its fragments, a possible drop, the award.
    void Shatter(TShot& s);
    // A shot hit on a small rock (a young fragment lets it through).
    void ShotHitSmall(TShot& s);
    // Back on the other side once 16 px beyond an edge.
    void Wrap();
};
