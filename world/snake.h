// Snakes: a head and its trailing segments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TSnake : public TObject {
public:
    static plat::TList<TSnake> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static int32_t SpriteCount;
    static std::vector<plat::ImagePtr> BodyImages, BodyGlowImages, HeadImages, HeadGlowImages;
    // Uploads every generated image again.
    static void ReCache();
    static void Generate(int count);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // Draws every live object into the glow texture.
    static void DrawAllGlow();

    // --- placing ---------------------------------------------------------------

    // Places a head at (x, y) with length segments trailing it; the new head,
    // or null when a rule refuses.
    static std::shared_ptr<TSnake> Spawn(float x, float y, int32_t length, int32_t heading, float xSpeed, float ySpeed,
                                         int32_t sprite, int32_t counted);
};
