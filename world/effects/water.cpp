#include "world/effects/water.h"


void TWater::Init() {}

int TWater::Update() { return 0; }

void TWater::Draw(uint8_t coloured) {}

void TWater::Clear() {}
