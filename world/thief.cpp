#include "world/thief.h"

void TThief::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TThief::Spawn(int32_t x, int32_t y, int32_t fearless) { return 0; }
