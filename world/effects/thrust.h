// Exhaust blobs: the soft puffs behind the ship and the data probes, which
// shrink, fade and shift in hue as they cool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TThrust : public TListed<TThrust, plat::ListNode> {
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Size = 0.0f;  // the drawing scale
    float Transparency = 0.0f;
    float RGB[3] = {0.0f, 0.0f, 0.0f};

    static plat::ImagePtr Image;  // the soft blob built by Init, handle centred

    // Start-up: builds the blob image the first time.
    static void Init();
    // After the graphics mode was opened again: uploads the blob again.
    static void ReCache();
    // A blob at (x, y), a little brighter than the given colour; faint ones
    // start at less than half the opacity.
    static void Fire(int32_t x, int32_t y, float size, int32_t r, int32_t g, int32_t b, uint8_t faint);

    // Draws the blob in the blend mode and rotation in force.
    void Draw();
    // Every blob, added onto the screen.
    static void DrawAll();
    // One tick: the blob shrinks, fades and cools, and ends once it is gone
    // or off the screen.
    int Update();
};
