// Shot ghosts: the fading after-images a shot leaves while slow motion runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TShotGhost : public TListed<TShotGhost, plat::ListNode> {
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Direction = 0.0f;  // degrees
    float Size = 1.0f;
    float Transparency = 0.0f;
    uint8_t IsSuper = 0;

    // The shot's own glow image (shared, not a copy), handle centred.
    static plat::ImagePtr Image;

    // Start-up: takes the shot glow image (TShot::GlowImage) when the ghosts
    // have none yet.
    static void Init(const plat::ImagePtr& shotGlow);
    // After the graphics mode was opened again: uploads the image again.
    static void ReCache();
    // After the shot sprites were generated again for a new seed: takes the
    // new shot glow image.
    static void RegetImage(const plat::ImagePtr& shotGlow);
    // Uploads every frame of an image before its first draw.
    static void PrepareFrame(plat::Image& image);
    // A ghost where a shot is now; nothing while after-images are off.
    static void Fire(float x, float y, float direction, uint8_t isSuper);

    // Draws the ghost in the blend mode and at the scale in force.
    void Draw();
    // Every ghost, added onto the screen at three times the shot's size.
    static void DrawAll();
    // One tick: the ghost fades, and ends when it is gone or off the screen.
    int Update();
};
