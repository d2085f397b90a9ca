// Invaders: the model every enemy type follows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TInvader : public TObject {
public:
    static plat::TList<TInvader> List;
    static void Generate(int count);
    static void Preview(float x, float y, int variant);
};
