#include "world/effects/game_of_life.h"

plat::TList<TGameOfLife> TGameOfLife::List;

void TGameOfLife::Init() {}

int TGameOfLife::Update() { return 0; }

void TGameOfLife::Draw() {}

void TGameOfLife::Clear() {}
