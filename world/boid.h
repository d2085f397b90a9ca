// Boids: a swarm that moves by flocking rules. Each boid is drawn toward the
// others (cohesion), pushed off its near neighbours and off the far ones
// (separation), joins the flock of any boid at middle distance and matches
// the others' mean velocity (alignment). A flock of five or more homes on the
// ship; smaller groups gather at a home point near one corner. A shot kill
// scatters the whole swarm for a while, and a pause without cohesion follows.
// Each boid takes two shots: the first only hurts it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TBoid : public TEnemy<TBoid> {
public:
    // The outer limit of flock joining, and the nearness below which two
    // boids push each other apart by half a pixel per tick.
    static constexpr float swarmDistance = 420.0f;
    static constexpr float kNear = 83.0f;
    // A shot kill scatters the swarm this long; the pause after it lasts
    // kCohesionPauseMs.
    static constexpr int32_t kScatterMs = 650;
    static constexpr int32_t kCohesionPauseMs = 725;
    // A flock homes on the ship from this many boids; a smaller group is
    // pulled back once it strays further than kHomeRange from the home point.
    static constexpr int32_t kHomingFlock = 5;
    static constexpr float kHomeRange = 365.0f;
    // The walls stand this far inside the arena.
    static constexpr float kWall = 24.0f;

    int32_t FlockId = 0;      // flock identity: 0 none, else 1 to 1000
    int32_t TurnTo = 0;       // where the drawn rotation eases to, degrees
    int32_t Hurt = 0;         // 0 or 1: shot hits taken
    float HurtSteps = 0.0f;   // paces the hurt spark
    float PainFlash = 0.0f;   // alpha of the white silhouette after a hit

    // The swarm state all boids share: clock ms until which the swarm
    // scatters (0 none) and until which neither cohesion nor scatter
    // applies; the gathering point.
    static inline int32_t ScatterUntil = 0;
    static inline int32_t CohesionPauseUntil = 0;
    static inline int32_t HomeX = 0;
    static inline int32_t HomeY = 0;

    // A white silhouette per variant, drawn with PainFlash after a hit.
    static inline SpriteTable FlashImages;

    // The hit test's values.
    static const EnemyHitRow kHitRow;

    TBoid() { MaxSpeed = 0.75f; }

    // --- type-level ---------------------------------------------------------

    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GlowImages, &FlashImages}; }
    static void Generate(int count) { GenerateBank(count); }
    // Variant `index`: a mirrored 5 x 5 pattern stamped three times across a
    // 13 x 9 sprite, and its white silhouette.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);
    // Places one boid at (x, y) unless the cap or the chance refuses; the
    // first boid of an empty swarm draws a new home point. The result is 0
    // either way.
    static int Spawn(int32_t x, int32_t y);

    // --- one boid -------------------------------------------------------------

    int Update() override;
    // The ship, the bomb waves, then the first shot in reach.
    void Collision();
    void Draw() override;  // the body, and the pain flash over it

    // The flocking rules, each over every other listed boid; n is the number
    // of listed boids.
    // Cohesion: a hundredth of the mean offset from the others, toward them.
    void RuleOne(int n);
    // Separation and flock joining by the distance to each other boid.
    void RuleTwo();
    // Alignment: an eighth of the others' mean velocity.
    void RuleThree(int n);
    // Scatter: the mean offset from the others, away from them.
    void RuleFour(int n);
    // The listed boids of this one's flock (this one included when listed);
    // 0 without a flock.
    int FlockSize() const;

private:
    void HurtSpark();
    void Home(int flock);
    void Walls();
};
