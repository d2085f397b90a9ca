// The Pestilence cells that spread over the arena.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TPestilence : public TObject {
public:
    static plat::TList<TPestilence> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static int32_t SpriteCount;
    static std::vector<plat::ImagePtr> Images, GlowImages;
    // Uploads every generated image again.
    static void ReCache();
    // Start of a run.
    static void Init();
    // Clears the whole Pestilence at once.
    static void Reset();
    static void Generate(int width, int height, int count);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();

    // --- placing ---------------------------------------------------------------

    // Marks the arena square under (x, y) for the stain to grow into; the
    // result is 0.
    static int Spawn(int32_t x, int32_t y);
};
