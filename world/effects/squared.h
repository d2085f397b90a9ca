// The squared backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSquared : public TObject {
public:
    static plat::TList<TSquared> List;
    static void Generate(int width, int height);
};
