// Pestilence nodes: still enemies that fade in, grow more and more unstable
// and burst into a swarm of Pestilent invaders. Shots never destroy a node:
// each one it absorbs makes it less stable. Only a bomb wave removes a node
// without a burst. A node scores nothing. Its body is drawn in 1-px slices
// that jitter with its instability, over a faint maze grid that outlives it
// for a while.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "world/enemy.h"
#include "world/enemy_hits.h"

class TPestilenceNode : public TEnemy<TPestilenceNode> {
public:
    // Jitter entries redrawn every 13 ticks: 0 to kJitterRedrawn - 1.
    static constexpr int kJitterRedrawn = 21;
    // Instability past which the burst builds up, and the burst's end.
    static constexpr float kUnstable = 10.0f;
    static constexpr float kBurstAt = 1.7f;
    // What one absorbed shot adds to the instability.
    static constexpr float kShotShake = 1.15f;
    // Alpha the grid rises to while the node lives.
    static constexpr double kGridAlpha = 0.19;
    // Time gate between two spawns, and the spacing between nodes.
    static constexpr int32_t kSpawnGapMs = 7750;
    static constexpr float kNodeSpacing = 245.0f;
    // Contact with the ship: a shield loses a level within kShieldReach, an
    // unshielded ship dies within kFatalReach; shots within kShotReach are
    // absorbed; a bomb wave reaches kBombInset px less than its radius.
    static constexpr float kShieldReach = 70.0f;
    static constexpr float kFatalReach = 46.0f;
    static constexpr float kShotReach = 35.0f;
    static constexpr float kBombInset = 22.0f;
    // Drawing scales: the body and the grid, the glow on the plain path and
    // the glow into the glow texture.
    static constexpr float kBodyScale = 4.0f;
    static constexpr float kGlowScale = 4.1f;
    static constexpr float kGlowPassScale = 4.5f;
    // The body is solid (touches the ship, absorbs shots) from this alpha on.
    static constexpr float kSolidAlpha = 0.95f;

    std::array<float, 32> DrawOffset{};  // length jitter per slice
    float CoolDown = 0.0f;               // ticks since the jitter was redrawn
    float Shaker = 0.0f;                 // instability: the jitter range is +-Shaker
    float Transparency = 0.0f;           // body alpha, rising to 1
    double GridTransparency = 0.0;       // grid alpha, rising to 0.19, falling after death
    uint8_t NodeType = 0;                // 0: drawn as columns; 1: as rows
    float ExplosionEffect = 0.0f;        // burst progress once unstable
    uint8_t IsDead = 0;                  // 1 after the burst or a bomb: only the grid is left

    // One colour for every node, and the maze grid of every variant.
    static inline std::array<int32_t, 3> Color{};
    static inline SpriteTable GridImages;
    // Slices of the body: the width of the first body image.
    static inline int32_t SliceCount = 0;
    // Clock time (ms) of the last spawn.
    static inline int32_t LastSpawnTime = 0;

    // --- type-level ---------------------------------------------------------

    // A fresh list, the node colour and `count` variants from the seeded
    // sequence, then the slice count.
    static void Generate(int count);
    // Variant `index`: two small mazes stamped into the body, a big one for
    // the grid, and the body's glow.
    static void GenerateVariant(int32_t index);
    static std::vector<SpriteTable*> SpriteTables() { return {&Images, &GridImages, &GlowImages}; }

    // Places one node at (x, y) unless the time gate, the cap or the
    // spacing from another node refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y);

    // A node weighs double, except on a hard seed; nodes that have burst or
    // been bombed and only wait for their grid to fade do not count.
    static int EnemyWeight(bool hardSeed);

    // Bodies with their grids, then the glows added on top.
    static void DrawAll();
    // Grids and glows into the glow texture.
    static void DrawAllGlow();

    // --- one node ---------------------------------------------------------------

    int Update() override;
    // Bomb waves, the ship and the shots against this node for one tick.
    void Collision();
    // The burst: effects and 10 to 16 Pestilent invaders that no cap refuses.
    void Explode();

    // The grid, then the body in slices (nothing more once dead).
    void DrawBody();
    void DrawGrid();
    void DrawGlow() override;
    void Draw() override { DrawBody(); }

    // One slice of the body: the source strip of the body image and where
    // it is drawn (before the drawing scale), with the handle that centres
    // it on the node.
    struct Slice {
        float sx, sy, sw, sh;  // source rectangle in image pixels
        float x, y, w, h;      // destination position and size
        float hx, hy;          // handle in destination units
    };
    // The slices of this node's body against its body image: only those
    // that lie inside the image.
    std::vector<Slice> Slices() const;

    // Tests watch what a node hands to the Pestilence: every stain cell of a
    // bomb death and every seed of a burst, just before the call. An empty
    // function removes the observer.
    struct PestilenceCall {
        bool seed;            // a Pestilent invader (else a stain cell)
        int32_t x, y;
        int32_t counted;      // the seed's counted flag
        std::string name;     // the seed's killer name
    };
    using PestilenceObserver = std::function<void(const PestilenceCall&)>;
    static void SetPestilenceObserver(PestilenceObserver observer);

private:
    // What a bomb wave and the shield do to a node: the one ends it, the
    // other only flashes on it (and costs the shield a level, every tick).
    static void PointlessHitOn(TObject& node, PointlessHit hit, float direction);
    // The bomb wave's end of a node: stains, sparks and lightning, one kill.
    void BombDeath(float direction);
    // The grey sparks where the shield brushes the node.
    void ShieldBrush(float direction);
};
