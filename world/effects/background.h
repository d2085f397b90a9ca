// The shape backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBackground : public TObject {
public:
    static plat::TList<TBackground> List;
    static void Generate(int width, int height);
};
