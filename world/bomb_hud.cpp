#include "world/bomb_hud.h"

plat::TList<TBombHud> TBombHud::List;

void TBombHud::Init() {}

void TBombHud::UpdateAll() {}

void TBombHud::ReCache() {}
