// The up-rising backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TUpRising : public TObject {
public:
    static plat::TList<TUpRising> List;
    static void Init();
    static void WarmUp();
};
