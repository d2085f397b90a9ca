// Pestilent invaders, which infect ordinary invaders and spinners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TPestilentInvader : public TObject {
public:
    static plat::TList<TPestilentInvader> List;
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

    // Places one Pestilent invader at (x, y) with its killer name; the new
    // object, or null when a counted spawn is refused.
    static std::shared_ptr<TPestilentInvader> Spawn(int32_t x, int32_t y, int32_t counted, const std::string& name);
};
