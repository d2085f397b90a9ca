#include "world/boid.h"

plat::TList<TBoid> TBoid::List;

void TBoid::Generate(int count) {}
