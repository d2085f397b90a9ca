// Mine layers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TMineLayer : public TObject {
public:
    static plat::TList<TMineLayer> List;
    static void Generate(int count);
};
