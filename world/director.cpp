#include "world/director.h"

int64_t Score = 0;

void UpdateDirector() {}

void InitMultiplierThresholds() {}
