// The main menu and its option pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

// The tooltip under the pointer; "" = none (the menu, the score tables and
// the seed screen set it).
extern std::string TooltipText;

class TMainMenu : public TObject {
public:
    static plat::TList<TMainMenu> List;
    static void Init();
    static void UpdateOptionStates();
    static uint8_t CaptureActive;
};
