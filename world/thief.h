// Thieves, which steal power-up levels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TThief : public TObject {
public:
    static plat::TList<TThief> List;
    static void Generate(int count);
};
