// Spinners.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSpinner : public TObject {
public:
    static plat::TList<TSpinner> List;
    static void Generate(int count);
};
