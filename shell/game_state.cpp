/*
 * Holds the starting values of the shared program state and the test for a wide desktop. The
 * cursor starts in the middle of the 1024 by 768 virtual screen.
 */
#include "shell/game_state.h"

int32_t GameState = STATE_INTRO;
int32_t ScoreScreen = 0;
int32_t QuitRequested = 0;
uint8_t SkipDraw = 0;
uint8_t GraphicsReinitRequested = 0;
uint8_t GraphicsReinitForce = 0;
int32_t TickCount = 0;
int32_t GetReadyStartTime = 0;
float RunStartTime = 0.0f;
int32_t AppSuspended = 0;

std::string AppTitle;
int32_t DesktopWidth = 0;
int32_t DesktopHeight = 0;
int32_t Widescreen = 0;
int32_t VirtualWidth = 1024;
int32_t VirtualHeight = 768;
int32_t ArenaWidth = 1024;
int32_t ArenaHeight = 768;
float VirtualCursorX = 512.0f;
float VirtualCursorY = 384.0f;

int32_t IsWideDesktop(int32_t width, int32_t height) {
    if (height <= 0) return 0;
    const double ratio = static_cast<double>(width) / static_cast<double>(height);
    // 4:3 (1.33) and 5:4 (1.25) count as normal, 16:10 (1.6) as wide.
    return ratio >= static_cast<double>(1.38f) ? 1 : 0;
}
