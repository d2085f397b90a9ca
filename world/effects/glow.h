// Glow sparks: bursts of small glowing dots thrown by hits, deaths, bombs and
// hurt enemies; they drift, slow down and fade out within 222 to 280 ticks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TGlow : public TListed<TGlow, plat::ListNode> {
public:
    float X = 0.0f;
    float Y = 0.0f;
    float XSpeed = 0.0f;  // pixels per full tick
    float YSpeed = 0.0f;
    float Age = 0.0f;  // ticks lived
    float Size = 0.0f;
    float Transparency = 0.0f;
    int32_t MaxAge = 0;  // ticks
    int32_t RGB[3] = {0, 0, 0};
    uint8_t Kind = 0;     // non-zero: the spark jitters
    uint8_t Flicker = 0;  // non-zero: the spark flickers and is drawn larger
    float Ticker = 0.0f;  // ticks since the last jitter

    static plat::ImagePtr Image;  // "graphics/glow.png", masked, handle centred

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Start-up: loads the spark image the first time.
    static void Init();
    // After the graphics mode was opened again: uploads the image again.
    static void ReCache();
    // Uploads every frame of an image before its first draw.
    static void PrepareFrame(plat::Image& image);
    // A burst of trunc(count x ParticleDensity) sparks, at least one, around
    // (x, y): directed (radial = 0) a little off `direction` in degrees, or
    // radial in every direction with a head start so the burst thins out.
    static void MassFire(float x, float y, float spread, float size, float count, float direction, int32_t r,
                         int32_t g, int32_t b, int32_t radial, int32_t slow, int32_t kind, uint8_t still,
                         uint8_t flicker);

    // Draws the spark in the blend mode and at the scale in force.
    void Draw();
    // One tick: ages, moves, fades, flickers, jitters and slows the spark.
    int Update();
    // Every spark, flickering ones at 0.7 and the others at 0.6.
    static void DrawAll();
};
