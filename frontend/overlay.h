// The texts drawn over the states around a run: the game-over texts, the
// summary, the score tables of the score state, "GET READY!" and the pause.
#pragma once

// Once per drawn frame in every state but playing: the texts of the state.
void DrawOverlay();
