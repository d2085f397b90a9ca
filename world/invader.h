// Invaders: the model every enemy type follows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TInvader : public TObject {
public:
    static plat::TList<TInvader> List;
    static void Generate(int count);
    static void Preview(float x, float y, int variant);
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
    // Draws every live object into the glow texture.
    static void DrawAllGlow();
};
