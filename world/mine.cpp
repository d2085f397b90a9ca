#include "world/mine.h"

void TMine::Generate(int count) {}

void TMine::DrawAllGlow(int lasersOnly) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TMine::Spawn(int32_t x, int32_t y, int32_t advanced, int32_t r, int32_t g, int32_t b, int32_t sprite) {
    return 0;
}
