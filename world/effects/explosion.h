// Explosion sequences.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TExplosion : public TObject {
public:
    static plat::TList<TExplosion> List;
};
