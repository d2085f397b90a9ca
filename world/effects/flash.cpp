#include "world/effects/flash.h"

plat::TList<TFlash> TFlash::List;
