// The water backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TWater : public TObject {
public:
    static plat::TList<TWater> List;
    void Init();
};
