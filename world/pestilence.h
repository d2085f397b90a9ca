// The Pestilence cells that spread over the arena.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPestilence : public TObject {
public:
    static plat::TList<TPestilence> List;
    static void Generate(int width, int height, int count);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
};
