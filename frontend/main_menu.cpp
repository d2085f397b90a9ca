#include "frontend/main_menu.h"

plat::TList<TMainMenu> TMainMenu::List;
std::string TooltipText;

void TMainMenu::Init() {}

void TMainMenu::UpdateOptionStates() {}
uint8_t TMainMenu::CaptureActive = 0;
int32_t TMainMenu::CaptureRow = 0;
int32_t TMainMenu::CaptureOldCode = 0;
int32_t TMainMenu::Page = 1;
int32_t TMainMenu::GfxModeError = 0;
