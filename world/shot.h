// The player's shots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TShot : public TObject {
public:
    static plat::TList<TShot> List;
    // The generated shot sprite and its blurred glow.
    static plat::ImagePtr Image;
    static plat::ImagePtr GlowImage;
    static void Generate();
    // Start of a run.
    static void Init();
    // Uploads both shot images again.
    static void ReCache();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // Draws every live object into the glow texture.
    static void DrawAllGlow();
};
