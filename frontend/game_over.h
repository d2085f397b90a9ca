// Game over, name entry, and the music that follows the screens.
#pragma once

#include <cstdint>
#include <string>

extern float GameOverFade;            // progress of the game-over screen, 0 to 1
extern uint8_t GameOverInputFlushed;  // the input devices were flushed once after the death
extern std::string RunStats;          // the run-statistics text of the name entry
extern uint8_t NameEntryActive;       // 1 while the name entry runs (the hotkeys stay off)

// Once per drawn frame in the game-over and score states.
void UpdateGameOver();
// Once per drawn frame: starts, changes and fades the music.
void UpdateMusic();
