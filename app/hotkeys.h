// Keys that work everywhere, the pause, and the window's application events.
//
// All run timers are absolute times on the millisecond clock, so the pause
// keeps what was left of each and gives it back relative to the clock when
// play resumes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern int32_t ReselectGraphics;  // 1 = select the graphics again on the next resume

// --- the pause: written when it begins, read when it ends ------------------

extern double PausedLogicRate;            // the tick rate before the pause
extern int64_t PauseStartTime;            // clock (ms) when the pause began
extern uint8_t MutedBeforePause;          // the mute the resume gives back

// The names of the run timers the pause keeps, in the order it keeps them:
// the ship's and the run's (the level, the cannon pickup, the power-ups,
// the frenzy, the wipe-out cooldown, ...) and what the enemies do on the
// clock (a thief's dodge run, a chaser's flat spin, the swarm's scatter and
// its pause, a Pestilent invader's dodge). Each is kept as the time it had
// left, or as its age, and given back relative to the clock at the resume.
std::vector<std::string> PauseTimerNames();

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
