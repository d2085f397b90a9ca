// Flashes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TFlash : public TObject {
public:
    static plat::TList<TFlash> List;
};
