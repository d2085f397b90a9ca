// Asteroids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TAsteroid : public TObject {
public:
    static plat::TList<TAsteroid> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static int32_t SpriteCount;
    static std::vector<plat::ImagePtr> Images, GlowImages, SmallImages, SmallGlowImages;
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

    // Places one rock (small 1: a shard of a shattered one) at (x, y) unless a
    // rule refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, uint8_t small);
};
