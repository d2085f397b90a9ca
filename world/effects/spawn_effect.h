// Spawn marks: the coloured mark that flares where an enemy or the ship
// enters the arena, then narrows and flattens away.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TSpawnEffect : public TListed<TSpawnEffect> {
public:
    float Transparency = 0.0f;
    float ScaleX = 0.0f;
    float ScaleY = 0.0f;
    int32_t RGB[3] = {0, 0, 0};

    static plat::ImagePtr Image;  // "Graphics/spawn.png", default flags, handle centred

    // One tick: the mark fades and shrinks, and ends once its width is used up.
    int Update() override;
    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // New run: loads the mark image the first time.
    static void Init();
    // After the graphics mode was opened again: uploads the image again.
    static void ReCache();
    // Uploads every frame of an image before its first draw.
    static void PrepareFrame(plat::Image& image);
    // A mark of the given size and colour at (x, y).
    static void Fire(int32_t x, int32_t y, float size, int32_t r, int32_t g, int32_t b);
    // Draws the mark in the blend mode and rotation in force.
    void Draw();
    // Every mark, in the blend mode in force.
    static void DrawAll();
};
