#include "world/director.h"

int64_t Score = 0;
int32_t FrenzyUntil = 0;
double FrenzyBar = 0.0;

void UpdateDirector() {}

void InitMultiplierThresholds() {}
