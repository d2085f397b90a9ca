// The wave director and the run score.
#pragma once

#include <cstdint>

extern int64_t Score;
extern int32_t FrenzyUntil;  // end time (ms) of the running frenzy; 0 = none
extern double FrenzyBar;     // the frenzy meter's fill, 0 to 16

// Once per tick: enemy budget, level, spawn scheduling, multiplier, frenzy.
void UpdateDirector();
// The 20 score thresholds of the multiplier levels.
void InitMultiplierThresholds();
