// The bomb stock shown on the HUD.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TBombHud : public TObject {
public:
    static plat::TList<TBombHud> List;
    static void Init();
    // Uploads the bomb icon again.
    static void ReCache();
    // One tick of every live object (from the world update).
    static void UpdateAll();
};
