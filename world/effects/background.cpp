#include "world/effects/background.h"

plat::TList<TBackground> TBackground::List;

void TBackground::Generate(int width, int height) {}

void TBackground::UpdateAll() {}

void TBackground::DrawAll(uint8_t half) {}

void TBackground::Init() {}

void TBackground::Reset() {}
