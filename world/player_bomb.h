// The player's bomb and its expanding waves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPlayerBomb : public TObject {
public:
    static plat::TList<TPlayerBomb> List;
    // Start of a run.
    static void Init();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Draws every live object (plain path and sharp pass).
    static void DrawAll();
};
