// Mines and their laser fences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TMine : public TObject {
public:
    static plat::TList<TMine> List;
    static void Generate(int count);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // The laser shine over every mine; with lasersOnly 0 the mine bodies as well.
    static void DrawAllGlow(int lasersOnly);
};
