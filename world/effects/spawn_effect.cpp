#include "world/effects/spawn_effect.h"

plat::TList<TSpawnEffect> TSpawnEffect::List;
