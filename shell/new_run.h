// Starting a new run and clearing the world: every run starts from an empty
// arena and a reset run state.
#pragma once

#include <cstdint>
#include <string>

// Run state of the screens around a run, cleared by every new run.

// Empties every type's live list; with releaseImages 1 the generated
// sprite images are dropped too, so that the next generation replaces them.
void ClearGameObjects(uint8_t releaseImages);
// Resets the run state and every type's run state, and reloads the local
// table. The flag goes to the ship's Reset: 0 at start-up and after a
// re-seed, 1 when a run starts from the menu or a retry.
void ResetGame(uint8_t flag);
// Uploads every generated image again (after a seed change).
void ReCacheAll();
// Once per drawn frame of the online score screen: the bomb control starts
// a new run.
void CheckRetryKey();
// The weighted count of live enemies the director's budget is measured
// against.
int CountActiveEnemies();
