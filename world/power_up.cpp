#include "world/power_up.h"

plat::TList<TPowerUp> TPowerUp::List;

void TPowerUp::UpdateAll() {}

void TPowerUp::DrawAll() {}

void TPowerUp::DrawAllGlow() {}
