#include "world/effects/squared.h"


void TSquared::Generate(int width, int height) {}

void TSquared::DrawAll(uint8_t half, uint8_t coloured) {}

void TSquared::Init() {}

void TSquared::Reset() {}
