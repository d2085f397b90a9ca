#include "world/effects/up_rising.h"

plat::TList<TUpRising> TUpRising::List;

void TUpRising::Init() {}

void TUpRising::WarmUp() {}

void TUpRising::UpdateAll() {}

void TUpRising::DrawAll(uint8_t variant, uint8_t half) {}
