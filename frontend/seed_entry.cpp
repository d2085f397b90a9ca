#include "frontend/seed_entry.h"

float SeedSpeedBonus = 0.0f;
float SeedPace = 0.0f;
float SeedDifficulty = 0.0f;
float BaseMultiplier = 0.0f;

void EnterSeed(int32_t firstRun, int32_t fromMenu) {}

void ApplyCoreSeed() {}

void DeriveSeedValues() {}
