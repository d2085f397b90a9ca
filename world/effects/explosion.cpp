#include "world/effects/explosion.h"

plat::TList<TExplosion> TExplosion::List;
