// The player's shots: fired by the ship, they fly straight with the ship's
// velocity added, leave after-images in slow motion, rebound once off the
// arena edge while bouncy shots run, and end off screen or when an enemy
// ends them. Every enemy walks List in its collision test.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TShot : public TObject {
public:
    float Age = 0.0f;           // 1 at Fire; nothing reads it
    float MaxAge = 0.0f;        // 150 at Fire; nothing reads it
    float Size = 0.0f;          // 1 at Fire; nothing reads it
    float Transparency = 0.0f;  // kept at 0
    uint8_t Kind = 0;           // 1 = a ship's cannon shot (gets the slow-motion speed-up)
    int32_t Shooter = 0;        // 1 = fired by the player
    float i = 0.0f;             // after-image accumulator in ticks
    float Immune = 0.0f;        // protection after a fence rebound, counted down here
    int32_t Bounce = 0;         // rebounds so far (edges and fences)
    uint8_t SuperShot = 0;      // survives hits, drawn red
    uint8_t BouncyShot = 0;     // rebounds off the arena edge once
    uint8_t ImmolationShot = 0; // leaves after-images; set for good once it flew in slow motion

    static plat::TList<TShot> List;
    // The generated shot sprite (7 x 11) and its blurred glow.
    static plat::ImagePtr Image;
    static plat::ImagePtr GlowImage;
    // The shot colour (red, green, blue); the ship's muzzle flash uses it too.
    static std::array<int32_t, 3> Color;

    // --- type-level ---------------------------------------------------------

    // The seeded sprite, then both images uploaded.
    static void Generate();
    // The seeded sprite: a symmetric 3 x 7 grid with a grey core.
    static void GenerateShot();
    // Start of a run: makes sure the list exists.
    static void Init();
    // Uploads both shot images again.
    static void ReCache();
    // Uploads frame 0 of an image and centres its handle.
    static void PrepareFrame(const plat::ImagePtr& image);
    // a << 24 | r << 16 | g << 8 | b, unclamped.
    static uint32_t ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a);
    // A new shot at (x, y) flying along direction (degrees) at speed px per
    // tick plus the ship's velocity, which arrives truncated.
    static void Fire(int32_t x, int32_t y, int32_t direction, int32_t shipXSpeed, int32_t shipYSpeed, uint8_t kind,
                     float speed, uint8_t immolation);
    // One tick of every live shot (from the world update).
    static void UpdateAll();
    // The sharp shots, then their glow added on top.
    static void DrawAll();
    // The shots' glow into the glow texture.
    static void DrawAllGlow();

    // --- one shot -----------------------------------------------------------

    int Update() override;
    int Destroy() override;
    void Draw();
    void DrawGlow();
    // Rebound off the line through (x1, y1) and (x2, y2) at half the speed
    // (the laser fences use it).
    void CalculateNewDirection(float x1, float y1, float x2, float y2);
    // An enemy ends the shot: a super shot survives unless forced; hit 0
    // ends it without effects.
    void EnemyDestroy(int32_t hit, uint8_t force);

private:
    // Sparks thrown toward the arena centre when the shot ends at an edge.
    void EndSparks();
};
