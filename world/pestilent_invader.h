// Pestilent invaders, which infect ordinary invaders and spinners.
#pragma once

#include <memory>
#include <string>

#include "world/enemy.h"

class TPestilentInvader : public TEnemy<TPestilentInvader> {
public:
    static void Generate(int count);

// --- placing ---------------------------------------------------------------

    // Places one Pestilent invader at (x, y) with its killer name; the new
    // object, or null when a counted spawn is refused.
    static std::shared_ptr<TPestilentInvader> Spawn(int32_t x, int32_t y, int32_t counted, const std::string& name);
};
