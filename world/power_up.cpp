#include "world/power_up.h"

plat::TList<TPowerUp> TPowerUp::List;
int32_t TPowerUp::FieldCount = 0;
int32_t TPowerUp::LastSpawnTime = -1;

void TPowerUp::UpdateAll() {}

void TPowerUp::DrawAll() {}

void TPowerUp::DrawAllGlow() {}

void TPowerUp::Init() {}

void TPowerUp::ReCache() {}
