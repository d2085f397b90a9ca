#include "world/effects/thrust.h"

plat::TList<TThrust> TThrust::List;

void TThrust::Init() {}
