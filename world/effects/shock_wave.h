// Shock waves.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TShockWave : public TObject {
public:
    static plat::TList<TShockWave> List;
};
