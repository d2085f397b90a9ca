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
    // Start of a run.
    static void Init();
    static void Reset();
    // One tick of every live object (from the world update).
    static void UpdateAll();
    // Every dot; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t half);
};
