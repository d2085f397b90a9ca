// How the loops that draw frames pace themselves, so that the game never
// spins a core on a screen that hardly changes.
#pragma once

#include <cstdint>

// The sleep of a main-loop pass: 1 ms in full screen or with vertical sync,
// else 2 ms.
int FrameDelayMs();

// The one pacing of the loops that draw frames of their own (the seed
// screen, the frames drawn while the score server works): shows the frame
// with the vertical-sync setting, so the swap waits for the display where
// it can, then sleeps the main loop's frame delay, and where the swap did
// not wait (no vertical sync here, or it is off) sleeps out the rest of a
// 60 Hz frame counted from the previous paced frame.
void ShowPacedFrame();

// The shortest time between two paced frames, in milliseconds.
constexpr int32_t kPacedFrameMs = 16;
