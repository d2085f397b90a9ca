// Pestilence nodes, which burst into Pestilent invaders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TPestilenceNode : public TObject {
public:
    static plat::TList<TPestilenceNode> List;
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
    // Draws every live object into the glow texture.
    static void DrawAllGlow();

    // --- placing ---------------------------------------------------------------

    // Places one Pestilence node at (x, y) unless a rule refuses; the result is
    // 0 either way.
    static int Spawn(int32_t x, int32_t y);
};
