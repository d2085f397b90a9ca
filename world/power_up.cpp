#include "world/power_up.h"

plat::TList<TPowerUp> TPowerUp::List;
