// Asteroids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TAsteroid : public TObject {
public:
    static plat::TList<TAsteroid> List;
    static void Generate(int count);
};
