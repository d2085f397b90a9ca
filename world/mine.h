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
};
