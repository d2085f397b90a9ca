// Pestilent invaders, which infect ordinary invaders and spinners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPestilentInvader : public TObject {
public:
    static plat::TList<TPestilentInvader> List;
    static void Generate(int count);
};
