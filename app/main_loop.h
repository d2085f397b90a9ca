// The main loop, the per-tick and per-frame dispatch by game state, the frame
// pump used while the score server is busy, and the end-of-program routine.
#pragma once

#include <cstdint>

#include "shell/game_state.h"


// One logic tick of the current state.
void UpdateState();
// One drawn frame of the current state.
void DrawState();
// One pass of the main loop; false once the program should end.
bool RunMainLoopPass();
// Runs passes until QuitRequested, then closes the graphics and runs ExitGame.
void RunMainLoop();
// One whole frame while the score-server worker runs.
void RunWaitingFrame();
// End of program: settings written back, objects cleared, music stopped.
void ExitGame();

// The sleep of a pass: 1 ms in full screen or with vertical sync, else 2 ms.
int PassSleepMs();
