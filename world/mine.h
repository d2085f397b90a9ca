// Mines: dropped by the mine layers, they spin slowly in place, blink every
// 140 ticks and stay until something destroys them. A laser mine (laid by an
// advanced layer) links to one free laser mine of its variant close by; the
// line between the two is a laser fence that kills the ship, breaks on a
// shield, ends shots and reflects bouncing ones once. A layer's mines link
// in the order they were laid, each to the next.
#pragma once

#include <array>
#include <cstdint>

#include "world/enemy.h"

class TShot;

class TMine : public TEnemy<TMine> {
public:
    // Drawing scales: the body and its glow on the plain path, and the bodies
    // into the glow texture.
    static constexpr float kBodyScale = 3.5f;
    static constexpr float kGlowScale = 4.0f;
    static constexpr float kGlowPassScale = 3.7f;
    // A laser mine links to one of its variant closer than this.
    static constexpr float kLinkReach = 160.0f;

    std::array<int32_t, 3> Color = {0, 0, 0};  // the mine's own colour (blink and fence)
    int32_t Connected = 0;     // 0 plain mine, 1 laser mine
    float ConnectX = 0.0f;     // the linked mine's position; both 0 = no link
    float ConnectY = 0.0f;
    float ConnectAngle = 0.0f;  // direction of the fence from this mine (degrees)
    float LaserFlicker = 0.0f;  // flicker of the fence's shine, 0.01 to 0.5
    float CoolDown = 0.0f;      // ticks until the next blink

    // The soft sprite of the fence's shine (the sparks' own image).
    static inline plat::ImagePtr ParticleImage;

    // --- type-level ---------------------------------------------------------

    static void Generate(int count);
    // Variant `index`: a 5 x 5 pattern symmetric about both middle lines.
    static void GenerateVariant(int32_t index);
    static void Preview(float x, float y, int variant);
    // Mines do not count among the live enemies.
    static int EnemyWeight(bool) { return 0; }
    // The fences, then the bodies and their glows.
    static void DrawAll();
    // The fences' shine; with lasersOnly 0 (the glow texture) the bodies too.
    static void DrawAllGlow(int lasersOnly);
    using TEnemy<TMine>::DrawAllGlow;

    // Drops one mine of the layer's colour and variant at (x, y) unless it is
    // within 10 px of the screen's edge or the cap is reached; the result is
    // 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t advanced, int32_t r, int32_t g, int32_t b, int32_t sprite);

    // --- one mine -----------------------------------------------------------

    int Update() override;
    // Bomb waves, the ship, the fence, then every shot.
    void Collision();
    // A laser mine with a fence to another.
    bool Linked() const { return Connected != 0 && !(ConnectX == 0.0f && ConnectY == 0.0f); }
    // The fence's line on the portable path, its two ends in the open line
    // batch on the GL path, and its shine.
    void DrawLaser();
    void DrawLaserGL();
    void DrawLaserShine();

private:
    // Looks for the linked mine, or a free one to link to.
    void Link();
    // The fence's colour, 1.2 x the mine's, converted for the colour mode.
    void LaserColor() const;
    // A shot at the fence: reflected once with bouncing shots, else ended.
    void ShotOnFence(TShot& s);
};
