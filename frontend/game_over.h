// Game over and the name entry.
#pragma once

#include <cstdint>
#include <string>

extern float GameOverFade;            // progress of the game-over screen, 0 to 1
extern uint8_t GameOverInputFlushed;  // the input devices were flushed once after the death
extern std::string RunStats;          // the run-statistics text of the name entry
extern uint8_t NameEntryActive;       // 1 while the name entry runs (the hotkeys stay off)
// A joystick control bound to bomb was held at the retry's last look: it
// starts a run only once let go and pressed again.
extern uint8_t RetryControlHeld;

// Starts a new run after the game-over screens: empties the world and
// resets the run (ClearGameObjects(0), then ResetGame(1)). Set by start-up;
// while it is unset the bomb control does not restart.
extern void (*RetryRunHook)();

// Once per drawn frame in the game-over and score states.
void UpdateGameOver();
// Puts the finished run into the local table and saves the table.
void RecordHighScore();
// The run statistics joined by "/"; the seed difficulty stays the third
// field from the end, where the score screens read it.
std::string BuildRunStats();
