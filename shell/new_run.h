// Starting a new run and clearing the world.
#pragma once

#include <cstdint>

// Resets the run state for a new run (and loads the local table).
void ResetGame(int32_t retry);
// Removes every live game object.
void ClearGameObjects(int32_t all);
// Uploads every generated image again.
void ReCacheAll();
