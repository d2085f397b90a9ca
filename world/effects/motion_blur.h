// After-images: fading copies of a moving sprite (an enemy, the ship), left
// in slow motion while the after-image option is on, or when forced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TMotionBlur : public TListed<TMotionBlur, plat::ListNode> {
public:
    float X = 0.0f;
    float Y = 0.0f;
    float Direction = 0.0f;  // degrees
    int32_t AnimFrame = 0;   // the frame of Image to repeat
    plat::ImagePtr Image;    // the owner's sprite, shared with it
    float Scale = 1.0f;
    float Transparency = 0.0f;

    // Start-up and seed entry: nothing to load.
    static void Init();
    // An after-image of `image` where its owner is now; unforced ones only
    // while slow motion is the target rate and the option is on.
    static void Spawn(float x, float y, float direction, float scale, const plat::ImagePtr& image, uint8_t force,
                      int32_t frame);

    // Draws the after-image in the blend mode and colour in force.
    void Draw();
    // One tick: the after-image fades and ends once it is gone.
    int Update();
    // Takes the after-image out of the list and lets go of the sprite;
    // calling it again does nothing.
    int Destroy();
    // Every after-image, added onto the screen in white.
    static void DrawAll();
};
