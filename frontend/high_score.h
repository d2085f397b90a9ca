// The local top-ten table and hiscores.dat.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class THighscore : public TObject {
public:
    static plat::TList<THighscore> List;
};
