#include "world/pestilence.h"

plat::TList<TPestilence> TPestilence::List;

void TPestilence::Generate(int width, int height, int count) {}

void TPestilence::UpdateAll() {}

void TPestilence::DrawAll() {}
