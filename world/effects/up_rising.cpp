#include "world/effects/up_rising.h"


void TUpRising::Init() {}

void TUpRising::WarmUp() {}

void TUpRising::DrawAll(uint8_t variant, uint8_t half) {}
