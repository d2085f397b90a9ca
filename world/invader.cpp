#include "world/invader.h"

void TInvader::Generate(int count) {}

void TInvader::Preview(float x, float y, int variant) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TInvader::Spawn(int32_t x, int32_t y, int32_t kind) { return 0; }
