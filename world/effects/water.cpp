#include "world/effects/water.h"

plat::TList<TWater> TWater::List;

void TWater::Init() {}
