// Mine layers: slow cruisers that turn away from the arena's edges and from
// each other and drop a mine behind them at a steady pace. The advanced kind
// flies at a fixed speed, takes three shots (flashing white after each of the
// first two, and shrugging shots off while it flashes at its last) and lays
// laser mines that link into fences.
#pragma once

#include <cstdint>
#include <vector>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TMineLayer : public TEnemy<TMineLayer> {
public:
    // Drawing scales: the body, its glow on the plain path and the glow into
    // the glow texture.
    static constexpr float kBodyScale = 4.0f;
    static constexpr float kGlowScale = 4.5f;
    static constexpr float kGlowPassScale = 4.2f;
    // The hull points up: drawn a quarter turn on from the heading.
    static constexpr float kDrawTurn = 90.0f;
    // The first mine falls this many ticks after the spawn, then one every
    // kMineEvery ticks.
    static constexpr float kFirstMine = 350.0f;
    static constexpr float kMineEvery = 215.0f;
    // The band along every edge in which a layer heading outward turns back.
    static constexpr float kEdgeBand = 64.0f;

    int32_t Turning = 0;           // degrees of turn still to make (signed); 0 = straight on
    float CoolDown = 0.0f;         // ticks until the next mine
    float AdvancedMineLayer = 0.0f;  // 0 plain, 1 advanced
    int32_t Hurt = 0;              // shot hits taken (advanced only), 0 to 2
    float HurtSteps = 0.0f;        // 0 up to 64, paces the hurt sparks
    uint8_t FlashOnce = 0;         // 1 once the pain flash has peaked
    float PainFlash = 0.0f;        // alpha of the white overlay after a hit

    // A white silhouette per variant, drawn over the body with PainFlash.
    static inline SpriteTable FlashImages;
    static inline int32_t LastSprite = 0;
    static inline int32_t LastSpawnTime = 0;

    // The hit test's values (both kinds).
    static const EnemyHitRow kHitRow;

    // --- type-level ---------------------------------------------------------

    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &FlashImages, &GlowImages}; }
    static void Generate(int count) { GenerateBank(count); }
    // Variant `index`: a mirrored 9 x 10 hull with an outline, two rows of
    // engine cells and a silhouette for the pain flash.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);
    // Places one mine layer (advanced 1: it lays laser mines) at (x, y) unless
    // the cap, the time since the last one or the chance refuses; the result
    // is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t advanced);
    // The turn in whole degrees that brings the heading (vx, vy) round to
    // the arena's centre, or 0 for less than 6.
    static int32_t TurnToFaceCenter(float x, float y, float vx, float vy);
    // A quarter of the turn that would bring the heading (vx, vy) round to
    // (x2, y2), the other way: away from that point.
    static int32_t TurnToFaceAway(float x1, float y1, float x2, float y2, float vx, float vy);

    // --- one mine layer ---------------------------------------------------------

    int Update() override;
    void Draw() override;      // the body, and the pain flash over it
    // Bomb waves, the ship, then the first shot in reach.
    void Collision();

private:
    void HurtSparks();
    void Steer();
    void KilledByShot(TShot& s);
};
