#include "world/boid.h"

void TBoid::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TBoid::Spawn(int32_t x, int32_t y) { return 0; }
