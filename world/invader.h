// Invaders: the model every enemy type follows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/object.h"

class TInvader : public TObject {
public:
    static plat::TList<TInvader> List;
    // Generated variants 1 to SpriteCount; entry 0 stays empty.
    static int32_t SpriteCount;
    static std::vector<plat::ImagePtr> Images, GlowImages;
    // Uploads every generated image again.
    static void ReCache();
    static void Generate(int count);
    static void Preview(float x, float y, int variant);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // Draws every live object into the glow texture.
    static void DrawAllGlow();
};
