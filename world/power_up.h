// Power-ups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPowerUp : public TObject {
public:
    static plat::TList<TPowerUp> List;
};
