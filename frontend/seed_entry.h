// The core seed: its derivation, the seed screen and applying a seed.
#pragma once

#include <cstdint>

extern float SeedSpeedBonus;
extern float SeedPace;
extern float SeedDifficulty;
extern float BaseMultiplier;

// On the first run shows the seed screen until a seed is chosen; applies
// the stored or new seed and generates the loading screen's invader.
void EnterSeed(int32_t firstRun, int32_t fromMenu);
// Applies the core seed: seeds the generator from its checksum and draws the
// seed's two pacing values.
void ApplyCoreSeed();
// SeedDifficulty and BaseMultiplier from the pacing values; special seeds.
void DeriveSeedValues();
