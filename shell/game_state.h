// The state of the program that every layer reads: which screen runs, the
// requests to the main loop, the tick counters of a run, and the shape of
// the desktop, the virtual screen and the arena.
#pragma once

#include <cstdint>
#include <string>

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
// 1 while the window has lost the focus (the pointer is left alone).
extern int32_t AppSuspended;

// --- the screen geometry ------------------------------------------------------

extern std::string AppTitle;
extern int32_t DesktopWidth;
extern int32_t DesktopHeight;
extern int32_t Widescreen;
extern int32_t VirtualWidth;
extern int32_t VirtualHeight;
extern int32_t ArenaWidth;
extern int32_t ArenaHeight;
extern float VirtualCursorX;  // the virtual cursor, virtual-screen pixels
extern float VirtualCursorY;

// Whether wide screen suits a desktop of this size.
int32_t IsWideDesktop(int32_t width, int32_t height);
