// The wave director: once a tick it weighs the live enemies, runs the
// pacing rules of the score band and queues the spawns.
#pragma once

#include <string>

// The run state the director paces by; the screens and the main loop
// read it beside the director.
#include "world/run_state.h"

// Once per tick: enemy budget, level, spawn scheduling, multiplier, frenzy.
void UpdateDirector();

// The factor the score bounds of the pacing rules are scaled by, from the
// seed's base multiplier: easy seeds reach the later bands sooner.
float DirectorScoreScale(float baseMultiplier);
// Whether the core seed is the one that opens every run with a rock storm.
bool OpeningPatternSeed(const std::string& seed);
