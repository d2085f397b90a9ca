// Thieves: enemies that never attack. A thief sneaks up behind the ship,
// hovers close by until it has drained one power-up level, then runs for a
// corner of the arena and vanishes there with its loot. Killed before that, it
// drops the stolen power-up, which the ship can pick up again. It veers out of
// the ship's line of fire, survives its first hit and shrugs shots off while
// its pain flash shows. Only one thief is in the arena at a time; the advanced
// (fearless) kind is faster and dodges less.
#pragma once

#include <cstdint>
#include <vector>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TThief : public TEnemy<TThief> {
public:
    // The power-up kinds a thief can take (the kinds of the power-ups).
    static constexpr int32_t SHOT = 0, FASTERSHOT = 1, SHOTINTERVAL = 3, SHIELD = 5, BOMB = 6, ENGINEBOOST = 8;

    // Drawing scales: the body and its glow on the plain path, and the body
    // into the glow texture.
    static constexpr float kBodyScale = 4.0f;
    static constexpr float kGlowScale = 5.0f;
    static constexpr float kGlowPassScale = 4.4f;
    // Within this distance (px) of the ship a thief drains it, hovering with
    // its beam shown up to kBeamReach.
    static constexpr float kStealReach = 86.0f, kBeamReach = 92.0f;
    // Half ticks within reach before the first attempt.
    static constexpr float kStealDelay = 25.0f;
    // The evasive run out of the firing cone, and the run after a theft (ms).
    static constexpr int32_t kDodgeRun = 850, kGetawayRun = 1150;
    // The thief vanishes this close to its corner (px).
    static constexpr float kVanishReach = 10.0f;

    uint8_t Fearless = 0;         // 1 for the advanced thief
    float PlayerDirection = 0.0f; // whole degrees still to turn; Direction moves 1 degree a tick
    int32_t RunAway = 0;          // 0, or the clock time (ms) the evasive run ends
    uint8_t GotExtra = 0;         // 1 once something has been stolen
    int32_t ExtraType = -1;       // the kind stolen; -1 = nothing yet
    int32_t CornerX = 0, CornerY = 0;  // the getaway corner; 0, 0 = not chosen yet
    // The two far corners of the ship's firing cone (the third is the ship).
    float XRight = 0.0f, YRight = 0.0f, XLeft = 0.0f, YLeft = 0.0f;
    float xdir = 0.0f, ydir = 0.0f;  // the ship's heading x 4
    float HurtSteps = 0.0f;       // 0 to 28, paces the sparks of a hurt thief
    uint8_t Stealing = 0;         // 1 while the steal beam shows
    float StealTime = 0.0f;       // half ticks spent within kStealReach
    int32_t Hurt = 0;             // hits taken
    uint8_t FlashOnce = 0;        // 1 once the pain flash has peaked
    float PainFlash = 0.0f;       // alpha of the white pain overlay
    uint8_t LootDropped = 0;      // 1 once the loot has gone back to the arena

    // A white silhouette per variant for the pain flash.
    static inline SpriteTable FlashImages;
    static inline int32_t LastSprite = 0;
    static inline int32_t LastSpawnTime = 0;  // ms
    // The power-up icons (one frame per kind, the handle below the icon so
    // that it shows above the thief) and the soft shine of the steal beam.
    static inline plat::ImagePtr PowerUpIcons;
    static inline plat::ImagePtr ParticleImage;

    // The hit test's values.
    static const EnemyHitRow kHitRow;

    // --- type-level ---------------------------------------------------------

    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &FlashImages, &GlowImages}; }
    // Queues the icon strip to be read ahead (start-up loads it while it
    // generates the thieves).
    static void ReadAhead();
    // The icons and the shine on first use, then `count` variants.
    static void Generate(int count);
    // Variant `index`: a mirrored 8 x 8 pattern with a spine, in a 12 x 13
    // sprite, with its silhouette for the pain flash.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);
    // Places one thief (fearless 1: the advanced kind) at (x, y) unless the
    // time since the last one, a live thief or the chance refuses; the result
    // is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t fearless);
    // Every body at 4.4 into the glow texture (the loot's icon stays out).
    static void DrawAllGlow();

    // --- one thief --------------------------------------------------------------

    int Update() override;
    void Draw() override;      // the body, the loot above it, the beam, the pain flash
    void DrawGlow() override;  // the glow image
    // The body into the glow texture: as Draw without the loot.
    void DrawBodyGlow();
    // The ship's contact, the bomb waves, then the first shot in reach.
    void Collision();
    // Takes one level from the live ship (up to ten tries of a random kind),
    // setting ExtraType; the shield is never taken.
    void Steal();
    // The getaway corner, once: a point near a corner of the arena more than
    // 150 px from the thief and 200 px from the ship.
    void ChoseCorner();
    // The ship's firing cone for this tick: the thief's own size of it.
    void FiringCone();
    // The stolen level back into the arena, 25 px ahead of the thief, marked
    // as stolen; once per thief, and nothing without loot.
    void DropLoot();
    // Whether (x, y) lies inside the firing cone, whose near corner is where
    // the ship was a tick ago.
    bool InFiringCone(float x, float y) const;

private:
    void DrawBody(float scale, bool withLoot);
    void DrawStealShine();
    void HurtSparks();
    void Vanish();
    void DodgeTheCone();
    void Move();
    void StealStep();
    void HitByShot(TShot& s);
};
