#include "world/boid.h"

void TBoid::Generate(int count) {}
