// Mines and their laser fences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TMine : public TObject {
public:
    static plat::TList<TMine> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static int32_t SpriteCount;
    static std::vector<plat::ImagePtr> Images, GlowImages;
    // Uploads every generated image again.
    static void ReCache();
    static void Generate(int count);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // The laser shine over every mine; with lasersOnly 0 the mine bodies as well.
    static void DrawAllGlow(int lasersOnly);

    // --- placing ---------------------------------------------------------------

    // Drops one mine of the layer's colour and variant at (x, y) unless a rule
    // refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t advanced, int32_t r, int32_t g, int32_t b, int32_t sprite);
};
