// The wave director and the run score.
#pragma once

#include <cstdint>

extern int64_t Score;

// Once per tick: enemy budget, level, spawn scheduling, multiplier, frenzy.
void UpdateDirector();
// The 20 score thresholds of the multiplier levels.
void InitMultiplierThresholds();
