// Starting a new run and clearing the world: every run starts from an empty
// arena and a reset run state.
#pragma once

#include <cstdint>
#include <string>

#include "world/world_types.h"

// Run state of the screens around a run, cleared by every new run.

// Resets the run state and every type's run state, and reloads the local
// table. The flag goes to the ship's Reset: 0 at start-up and after a
// re-seed, 1 when a run starts from the menu or a retry.
void ResetGame(uint8_t flag);
// Uploads every generated image again (after a seed change).
void ReCacheAll();
// Once per drawn frame of the online score screen: the bomb control starts
// a new run.
void CheckRetryKey();
// A seed change from the menu or a score screen: the whole world is
// generated again with the draws of start-up, in start-up's order, and the
// game returns to the menu.
void ReSeedWorld();
