#include "world/effects/lightning.h"

plat::TList<TLightning> TLightning::List;

void TLightning::Init() {}
