#include "world/mine_layer.h"

void TMineLayer::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TMineLayer::Spawn(int32_t x, int32_t y, int32_t advanced) { return 0; }
