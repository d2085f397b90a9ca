// Power-ups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPowerUp : public TObject {
public:
    static plat::TList<TPowerUp> List;
    // Power-ups on the field now.
    static int32_t FieldCount;
    // Clock time (ms) of the last power-up that appeared; -1 none since Init.
    static int32_t LastSpawnTime;
    // Start of a run.
    static void Init();
    // Uploads both power-up images again.
    static void ReCache();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // Draws every live object into the glow texture.
    static void DrawAllGlow();
};
