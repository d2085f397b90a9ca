#include "world/player_bomb.h"

plat::TList<TPlayerBomb> TPlayerBomb::List;

void TPlayerBomb::UpdateAll() {}

void TPlayerBomb::DrawAll() {}

void TPlayerBomb::Init() {}
