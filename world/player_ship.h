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
};
