// Motion-blur trails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TMotionBlur : public TObject {
public:
    static plat::TList<TMotionBlur> List;
    static void Init();
};
