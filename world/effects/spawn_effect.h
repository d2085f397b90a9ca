// Spawn marks where enemies are about to appear.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSpawnEffect : public TObject {
public:
    static plat::TList<TSpawnEffect> List;
};
