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
    // The binding row being captured (1-10) and its code before the capture,
    // which Esc puts back.
    static int32_t CaptureRow;
    static int32_t CaptureOldCode;
    // The page showing, 1-10.
    static int32_t Page;
    // 1 while the graphics-mode error screen replaces the menu.
    static int32_t GfxModeError;
};
