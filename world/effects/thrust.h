// Engine thrust particles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TThrust : public TObject {
public:
    static plat::TList<TThrust> List;
    static void Init();
};
