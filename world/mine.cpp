#include "world/mine.h"

plat::TList<TMine> TMine::List;

void TMine::Generate(int count) {}

void TMine::UpdateAll() {}

void TMine::DrawAll() {}

void TMine::DrawAllGlow(int lasersOnly) {}
