// Chasers: fast enemies that now and then re-aim at the ship and work the
// turn off a degree per tick. On course they thrust hard and raise a front
// shield, a wedge ahead of them in which the player's shots end, so they
// must be hit from the side, from behind or while they turn; turning hard
// they brake and show no shield. A shielded ship rammed head-on throws the
// chaser back spinning instead of losing a level.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "world/enemy.h"
#include "world/enemy_hits.h"

class TShot;

class TChaser : public TEnemy<TChaser> {
public:
    // Drawing scales: the body, its glow on the plain path, the body into
    // the glow texture; and the front shield's strip on either path.
    static constexpr float kBodyScale = 4.0f;
    static constexpr float kGlowScale = 5.0f;
    static constexpr float kGlowPassScale = 4.4f;
    static constexpr float kShieldScale = 3.0f;
    static constexpr float kGlowPassShieldScale = 3.1f;
    // Below this many degrees of turn still to make the chaser is on
    // course: full thrust and the shield shown; at or above it, it brakes.
    static constexpr float kShieldUpTurn = 9.0f;
    // Below this the wedge also ends the shots that fly into it.
    static constexpr float kWedgeUpTurn = 8.0f;
    // How long a ram off a shielded ship leaves it spinning.
    static constexpr int32_t kFlatSpinMs = 670;
    // The archive strip of the front shield.
    static constexpr const char* kShieldFile = "graphics/chaosshield.png";

    float FrameNum = 0.0f;         // the shield's animation, 0 up to 9
    // Turn still to make in whole degrees (signed); the shield is up while
    // it is small.
    float PlayerDirection = 0.0f;
    int32_t FlatSpin = 0;          // clock time (ms) until which it spins helplessly
    // The front corners of the shield wedge, right and left.
    float XRight = 0.0f, YRight = 0.0f;
    float XLeft = 0.0f, YLeft = 0.0f;

    static inline int32_t LastSprite = 0;
    static inline int32_t LastSpawnTime = 0;
    // The shield's ten cells, its handle ahead of the drawing point.
    static inline plat::ImagePtr ShieldImage;

    // The hit test's values.
    static const EnemyHitRow kHitRow;

    // --- type-level ---------------------------------------------------------

    // The shield strip (loaded once and kept), then `count` variants.
    static void Generate(int count);
    // Variant `index`: a 6 x 7 mirrored pattern with an open front, drawn
    // again until 16 to 20 of its 21 drawn cells are set.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);
    // Places one chaser at (x, y) unless the distance from the ship, the
    // time since the last one, the cap or the chance refuses; the third
    // argument is not used. The result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t unused);
    // Every body with its shield into the glow texture.
    static void DrawAllGlow();
    // Loads the shield strip ahead of start-up's generation.
    static void ReadAhead();

    // --- one chaser -------------------------------------------------------------

    int Update() override;
    void Draw() override;      // the body, and the shield while on course
    void DrawGlow() override;
    void DrawBodyGlow();
    // The ship, the bomb waves, then the shots: the wedge ends those flying
    // into it, the first within reach kills.
    void Collision();

    // On course: the shield is drawn and the chaser thrusts.
    bool ShieldUp() const { return PlayerDirection > -kShieldUpTurn && PlayerDirection < kShieldUpTurn; }
    // The wedge ends the shots flying into it.
    bool WedgeUp() const { return PlayerDirection > -kWedgeUpTurn && PlayerDirection < kWedgeUpTurn; }
    // Whether the shot's next position lies inside the wedge.
    bool InWedge(const TShot& s) const;
    // The wedge's front corners from the direction of travel (each tick,
    // once the chaser has moved).
    void PlaceWedge();

private:
    void DrawBodyWithShield(float shieldScale, float bodyScale);
    // A shielded ship rammed head-on throws the chaser back into a spin.
    void BounceOffShield();
    void Aim();
};
