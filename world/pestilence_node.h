// Pestilence nodes, which burst into Pestilent invaders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TPestilenceNode : public TObject {
public:
    static plat::TList<TPestilenceNode> List;
    static void Generate(int count);
};
