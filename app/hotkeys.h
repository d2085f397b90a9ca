// Keys that work everywhere, the pause, and the window's application events.
//
// All run timers are absolute times on the millisecond clock, so the pause
// keeps what was left of each and gives it back relative to the clock when
// play resumes.
#pragma once

#include <cstdint>

extern int32_t ReselectGraphics;  // 1 = select the graphics again on the next resume

// --- the pause: written when it begins, read when it ends ------------------

extern double PausedLogicRate;            // the tick rate before the pause
extern int64_t PauseStartTime;            // clock (ms) when the pause began
extern int32_t PausedLevelAge;            // ms since the last level change
extern int32_t PausedCannonPickupAge;     // ms since the last cannon upgrade
extern int32_t PausedMoveAge;             // ms of unbroken movement so far; 0 = standing still
extern int32_t PausedInvincibleAge;       // ms of the bomb protection so far; 0 = none running
extern int32_t PausedSlowmotionLeft;      // remaining ms of each timer; 0 = none kept
extern int32_t PausedBounceLeft;
extern int32_t PausedSuperLeft;
extern int32_t PausedFrenzyLeft;
extern int32_t PausedWipeOutCooldownLeft;
extern uint8_t MutedBeforePause;          // the mute the resume gives back

// Once per pass, first thing: focus changes, the close request, the mouse
// leaving and entering the window.
void HandleAppEvents();
// Once per logic tick (and once per drawn frame while paused): quit, submit,
// auto-fire, full screen, mute and Esc.
void HandleHotkeys();
// Once per pass, after the ticks: Esc and P in and out of the pause.
void HandlePauseKey();
// Pauses a run in play (F10); in any other state nothing happens.
void PauseGame();
