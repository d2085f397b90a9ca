#include "world/thief.h"

plat::TList<TThief> TThief::List;

void TThief::Generate(int count) {}

void TThief::UpdateAll() {}

void TThief::DrawAll() {}

void TThief::DrawAllGlow() {}
