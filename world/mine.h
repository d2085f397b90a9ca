// Mines and their laser fences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TMine : public TObject {
public:
    static plat::TList<TMine> List;
    static void Generate(int count);
};
