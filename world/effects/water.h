// The water backdrop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TWater : public TListed<TWater> {
public:
    void Init();
    // Start of a run: still water.
    void Clear();
    // One ripple step.
    int Update() override;
    // The water surface; coloured 1 uses the tinted colours.
    void Draw(uint8_t coloured);
};
