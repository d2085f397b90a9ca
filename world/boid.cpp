#include "world/boid.h"

plat::TList<TBoid> TBoid::List;

void TBoid::Generate(int count) {}

void TBoid::UpdateAll() {}

void TBoid::DrawAll() {}

void TBoid::DrawAllGlow() {}
