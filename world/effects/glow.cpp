#include "world/effects/glow.h"

plat::TList<TGlow> TGlow::List;

void TGlow::Init() {}
