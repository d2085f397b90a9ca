// The main menu and its option pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

class TMainMenu : public TObject {
public:
    static plat::TList<TMainMenu> List;
    static void Init();
    static void UpdateOptionStates();
    static uint8_t CaptureActive;
};
