#include "world/effects/game_of_life.h"

plat::TList<TGameOfLife> TGameOfLife::List;

void TGameOfLife::Init() {}
