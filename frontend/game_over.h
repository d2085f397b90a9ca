// Game over, name entry, and the music that follows the screens.
#pragma once

// Once per drawn frame in the game-over and score states.
void UpdateGameOver();
// Once per drawn frame: starts, changes and fades the music.
void UpdateMusic();
