// The spawn queue the director fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TSpawnQueue : public TObject {
public:
    static plat::TList<TSpawnQueue> List;
    // Start of a run: an empty queue.
    static void Init();
    // One tick of every live object (from the world update).
    static void UpdateAll();
};
