// The player's shots.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TShot : public TObject {
public:
    static plat::TList<TShot> List;
    static void Generate();
};
