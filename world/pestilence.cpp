#include "world/pestilence.h"

void TPestilence::Init() {}

void TPestilence::Reset() {}

void TPestilence::Generate(int width, int height, int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TPestilence::Spawn(int32_t x, int32_t y) { return 0; }
