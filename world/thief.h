// Thieves, which steal power-up levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TThief : public TObject {
public:
    static plat::TList<TThief> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static int32_t SpriteCount;
    static std::vector<plat::ImagePtr> Images, GlowImages, FlashImages;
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

    // Places one thief (fearless 1: the advanced kind) at (x, y) unless a rule
    // refuses; the result is 0 either way.
    static int Spawn(int32_t x, int32_t y, int32_t fearless);
};
