// Floating score texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TScoreRegister : public TObject {
public:
    static plat::TList<TScoreRegister> List;
};
