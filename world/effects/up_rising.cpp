#include "world/effects/up_rising.h"

plat::TList<TUpRising> TUpRising::List;

void TUpRising::Init() {}

void TUpRising::WarmUp() {}
