#include "frontend/main_menu.h"

plat::TList<TMainMenu> TMainMenu::List;

void TMainMenu::Init() {}

void TMainMenu::UpdateOptionStates() {}
uint8_t TMainMenu::CaptureActive = 0;
