#include "world/effects/grid_hit.h"

plat::TList<TGridHit> TGridHit::List;

void TGridHit::Generate(int width, int height) {}

void TGridHit::Init() {}

void TGridHit::UpdateAll() {}

void TGridHit::DrawAll(uint8_t half) {}

void TGridHit::Reset() {}
