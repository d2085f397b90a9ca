#include "world/effects/grid_hit.h"


void TGridHit::Generate(int width, int height) {}

void TGridHit::Init() {}

void TGridHit::DrawAll(uint8_t half) {}

void TGridHit::Reset() {}
