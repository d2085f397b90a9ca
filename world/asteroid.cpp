#include "world/asteroid.h"

void TAsteroid::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TAsteroid::Spawn(int32_t x, int32_t y, uint8_t small) { return 0; }
