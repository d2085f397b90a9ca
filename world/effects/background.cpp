#include "world/effects/background.h"


void TBackground::Generate(int width, int height) {}

void TBackground::DrawAll(uint8_t half) {}

void TBackground::Init() {}

void TBackground::Reset() {}
