// Glow sparks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TGlow : public TObject {
public:
    static plat::TList<TGlow> List;
    static void Init();
};
