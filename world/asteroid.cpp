#include "world/asteroid.h"

plat::TList<TAsteroid> TAsteroid::List;

void TAsteroid::Generate(int count) {}
