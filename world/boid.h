// Flocking boids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBoid : public TObject {
public:
    static plat::TList<TBoid> List;
    static void Generate(int count);
};
