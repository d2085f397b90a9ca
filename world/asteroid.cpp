#include "world/asteroid.h"

plat::TList<TAsteroid> TAsteroid::List;

void TAsteroid::Generate(int count) {}

void TAsteroid::UpdateAll() {}

void TAsteroid::DrawAll() {}

void TAsteroid::DrawAllGlow() {}
