#include "world/effects/grid_hit.h"

plat::TList<TGridHit> TGridHit::List;

void TGridHit::Generate(int width, int height) {}

void TGridHit::Init() {}
