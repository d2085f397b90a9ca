// Lightning bolts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TLightning : public TObject {
public:
    static plat::TList<TLightning> List;
    static void Init();
};
