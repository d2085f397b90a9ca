// The main loop, the per-tick and per-frame dispatch by game state, the frame
// pump used while the score server is busy, and the end-of-program routine.
#pragma once

#include <cstdint>

// Game states.
enum : int32_t {
    STATE_INTRO = -1,
    STATE_SUMMARY = 0,    // game-over summary after the name entry
    STATE_PLAYING = 1,
    STATE_GET_READY = 2,
    STATE_PAUSED = 3,
    STATE_MENU = 4,
    STATE_SCORES = 5,     // score screens, see ScoreScreen
    STATE_GAME_OVER = 6,  // right after the ship's death
    STATE_HELP = 666,
};

extern int32_t GameState;
extern int32_t ScoreScreen;
extern int32_t QuitRequested;
extern uint8_t SkipDraw;
extern uint8_t GraphicsReinitRequested;
extern uint8_t GraphicsReinitForce;
extern int32_t TickCount;
extern int32_t GetReadyStartTime;
extern float RunStartTime;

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
