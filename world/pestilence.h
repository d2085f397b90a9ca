// The Pestilence cells that spread over the arena.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPestilence : public TObject {
public:
    static plat::TList<TPestilence> List;
    static void Generate(int width, int height, int count);
};
