// The player's ship. Its prototype is the live ship, Player, which every enemy reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPlayerShip : public TObject {
public:
    static plat::TList<TPlayerShip> List;
    static uint8_t TwinExhaust;
    void Generate();
    // One tick of the live ship: steering, firing, timers.
    int Update() override;
    // The ship with shield, muzzle flash and aim cursor.
    void Draw();
    // The ship's glow pass.
    void DrawGlow();
};
