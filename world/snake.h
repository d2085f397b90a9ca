// Snakes: a head and its trailing segments.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSnake : public TObject {
public:
    static plat::TList<TSnake> List;
    static void Generate(int count);
};
