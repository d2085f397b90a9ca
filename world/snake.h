// Snakes: a head and its 20 trailing segments, one chain of objects in the
// type's list. The head wanders in loops; each segment follows the one in
// front of it. Only the head can be shot (a shot on a segment is absorbed);
// once the head dies the chain dies behind it one segment at a time, each
// segment scoring as it explodes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/enemy.h"

class TSnake : public TEnemy<TSnake> {
public:
    // The segments behind a head.
    static constexpr int32_t Segments = 20;

    uint8_t IsHead = 0;              // 1 for the head
    // The next segment toward the end of the chain (none for the last). A
    // leader does not keep its followers alive: once a segment has left the
    // arena and nothing follows it, it is gone.
    std::weak_ptr<TSnake> Tail;
    int32_t Length = 0;              // segments behind this one: 20 for the head
    // The segment in front, which this one follows (none for the head). A
    // follower holds it, so that a leader taken out of the arena still
    // stands where it left and the follower steers at that point.
    std::shared_ptr<TSnake> Head;
    int32_t RotationDirection = 0;   // head: 0 turns by +2 degrees a tick, 1 by -2
    uint8_t Dying = 0;               // 1 once the chain's death has reached it
    uint8_t SilentDeath = 0;         // nothing sets it
    int32_t CountDown = 0;           // ticks before a dying segment explodes

    TSnake() { MaxSpeed = 1.0f; }

    // Head and segment images and their glows per variant; the segment
    // colours are the base's Colors (the spawn mark's), the head's its own.
    static inline SpriteTable BodyImages, BodyGlowImages, HeadImages, HeadGlowImages;
    static inline std::vector<EnemyColor>& BodyColors = Colors;
    static inline std::vector<EnemyColor> HeadColors;
    // Segment, segment glow, head, head glow: the order each variant's images
    // are made and uploaded in.
    static std::vector<SpriteTable*> SpriteTables() { return {&BodyImages, &BodyGlowImages, &HeadImages, &HeadGlowImages}; }

    // --- type-level ---------------------------------------------------------

    // A fresh list and `count` variants, each a segment and then a head.
    static void Generate(int count);
    static void GenerateVariant(int32_t index);
    static void GenerateSnakeBody(int32_t index);
    static void GenerateSnakeHead(int32_t index);
    // A short upright snake of variant `index` for the help pages and the
    // seed screen.
    static void Preview(float x, float y, int index);

    // A snake weighs per complete group of 20 segments, three times as much
    // unless the seed is hard.
    static int EnemyWeight(bool hardSeed) {
        const int segments = static_cast<int>(List.Count());
        const int groups = segments / 20;
        return hardSeed ? groups : groups * 3;
    }

    // Places a segment at (x, y) with `length` segments trailing it, built
    // tail first: a length of Segments makes a head. Only a counted spawn
    // (the spawn queue's) meets the cap, shows its mark and sounds; the
    // trailing segments are made uncounted. The new segment, or null when
    // the cap refuses. The heading is not used.
    static std::shared_ptr<TSnake> Spawn(float x, float y, int32_t length, int32_t heading, float xSpeed, float ySpeed,
                                         int32_t sprite, int32_t counted);

    // Every segment at full alpha (the plain path), and every glow into the
    // glow texture.
    static void DrawAll();
    static void DrawAllGlow();

    // --- one segment -------------------------------------------------------

    int Update() override;
    // The hit test of this tick: the ship, the bomb waves, every shot in reach.
    void Collision();
    // The scoring death of this segment.
    void Explode();
    // Turned to the direction of travel, in whole degrees.
    void Draw() override;
    void DrawGlow() override;

    // This segment's variant colour: the head's or a segment's.
    EnemyColor HeadColor() const;
    EnemyColor BodyColor() const { return VariantColor(); }
};
