#include "world/data_probe.h"

void TDataProbe::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TDataProbe::Spawn(int32_t x, int32_t y, int32_t unused) { return 0; }
