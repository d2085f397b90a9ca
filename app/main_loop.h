// The main loop, the per-tick and per-frame dispatch by game state, and the
// end of the program. The loop also carries the score exchange: while its
// worker runs the passes are waiting passes, the pass that sees it ended
// finishes it, and quitting meanwhile is decided here like any other.
#pragma once

#include <cstdint>

#include "shell/game_state.h"


// One logic tick of the current state.
void UpdateState();
// One drawn frame of the current state.
void DrawState();
// One pass of the main loop; false once the program should end.
bool RunMainLoopPass();
// Runs passes until QuitRequested, then EndProgram.
void RunMainLoop();
// After the last pass: a running score exchange is cancelled and its worker
// given a moment to stop, the graphics close and ExitGame runs. A worker
// that will not stop ends the process there and then, the settings written.
void EndProgram();
// End of program: settings written back, objects cleared, music stopped.
void ExitGame();

// The sleep of a pass: 1 ms in full screen or with vertical sync, else 2 ms.
int PassSleepMs();
