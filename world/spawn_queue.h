// The spawn queue the director fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSpawnQueue : public TObject {
public:
    static plat::TList<TSpawnQueue> List;
};
