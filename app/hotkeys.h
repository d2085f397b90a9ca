// Keys that work everywhere, the pause, and the window's application events.
#pragma once

#include <cstdint>

extern int64_t PauseStartTime;  // clock (ms) when the pause began

// Once per pass, first thing: focus changes and the close request.
void HandleAppEvents();
// Once per logic tick (and per frame while paused).
void HandleHotkeys();
// Once per pass, after the ticks.
void HandlePauseKey();
