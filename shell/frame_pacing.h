// How the loops that draw frames pace themselves, so that the game never
// draws more frames than the display shows, nor spins a core on a screen
// that hardly changes, where the swap does not wait for the display (no
// vertical sync here, or it is off).
#pragma once

#include <cstdint>

// The sleep of a main-loop pass: 1 ms in full screen or with vertical sync,
// else 2 ms.
int FrameDelayMs();

// The display's refresh interval in milliseconds: that of the display mode
// the window is shown in, or of 60 Hz when the driver does not say.
double RefreshIntervalMs();

// The one pacing rule of every loop that shows frames (the main loop and
// the seed screen), on the game's millisecond clock. Frames are due one refresh interval apart.
// Told the time just after a flip, it gives the sleep that follows it:
//  - a swap that returned before the frame was due (it did not wait for the
//    display) sleeps until it is due;
//  - a swap that waited for the display, or a frame that took longer than
//    the interval, sleeps no more than the floor;
//  - never less than the floor, the loop's own delay.
// The due times keep their fractions and follow on from each other, so
// that millisecond sleeps add up to the display's rate; a frame late by
// less than an interval is made up by the next, a later one starts the
// count again from its own swap.
class FramePacer {
public:
    int SleepAfterFlip(int32_t now, double intervalMs, int floorMs);
    // Forgets the previous frame: the next one only starts the count.
    void Reset() { started_ = false; }

    // A frame that ends less than this before it is due counts as due: the
    // swap waited for the display and woke a little early by our clock.
    static constexpr double kSlackMs = 1.5;

private:
    bool started_ = false;
    double last_ = 0.0;  // when the previous frame was due (or its swap, when it was very late)
};

// The pacer the game's loops share (they never show frames at once).
FramePacer& GamePacer();

// Paces the frame just shown through the shared pacer at the display's
// refresh interval, sleeping at least floorMs.
void PaceShownFrame(int floorMs);

// A frame of a loop of its own (the seed screen): shows it with the vertical-sync setting, so the swap
// waits for the display where it can, and paces it with the given floor.
void ShowPacedFrame(int floorMs);
// The same with the main loop's frame delay as the floor.
void ShowPacedFrame();
