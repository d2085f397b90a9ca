#include "world/chaser.h"

void TChaser::Generate(int count) {}

// Refuses until the type's own placement rules are in: nothing is made.
int TChaser::Spawn(int32_t x, int32_t y, int32_t unused) { return 0; }
