// Spinners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSpinner : public TObject {
public:
    static plat::TList<TSpinner> List;
    static void Generate(int count);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // Draws every live object into the glow texture.
    static void DrawAllGlow();
};
