// The game-of-life backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TGameOfLife : public TListed<TGameOfLife> {
public:
    void Init();
    // Start of a run: no live cells.
    void Clear();
    // One generation, seeded under the ship.
    int Update() override;
    // Every live cell.
    void Draw();
};
