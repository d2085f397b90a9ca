#include "world/asteroid.h"

void TAsteroid::Generate(int count) {}
