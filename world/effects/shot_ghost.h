// Fading ghosts behind shots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TShotGhost : public TObject {
public:
    static plat::TList<TShotGhost> List;
    static void Init();
};
