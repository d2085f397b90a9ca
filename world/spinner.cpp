#include "world/spinner.h"

void TSpinner::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TSpinner::Spawn(int32_t x, int32_t y, int32_t erratic) { return 0; }
