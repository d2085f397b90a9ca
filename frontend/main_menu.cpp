#include "frontend/main_menu.h"

plat::TList<TMainMenu> TMainMenu::List;
std::string TooltipText;

void TMainMenu::Init() {}

void TMainMenu::UpdateOptionStates() {}
uint8_t TMainMenu::CaptureActive = 0;
