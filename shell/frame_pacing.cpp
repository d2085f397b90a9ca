#include "shell/frame_pacing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/settings.h"

int FrameDelayMs() { return (FullScreen == 1 || VSync == -1) ? 1 : 2; }

double RefreshIntervalMs() {
    const int hz = plat::DisplayRefreshRate();
    return 1000.0 / (hz > 0 ? hz : 60);
}

int FramePacer::SleepAfterFlip(int32_t now, double intervalMs, int floorMs) {
    const int floor = std::max(0, floorMs);
    const double t = static_cast<double>(now);
    if (!started_ || t < last_ - intervalMs) {
        // The first frame, or the clock went back: the count starts here.
        started_ = true;
        last_ = t;
        return floor;
    }
    const double due = last_ + intervalMs;
    int sleep = floor;
    if (due - t > kSlackMs) sleep = std::max(floor, static_cast<int>(std::ceil(due - t)));
    // The next frame is due one interval after this one was, so that a
    // frame a little late (an oversleep, a busy moment) is made up by the
    // next; one later than a whole interval starts the count again from its
    // swap. The floor is part of the next interval.
    last_ = t - due < intervalMs ? due : t;
    return sleep;
}

FramePacer& GamePacer() {
    static FramePacer pacer;
    return pacer;
}

void PaceShownFrame(int floorMs) {
    const int sleep = GamePacer().SleepAfterFlip(plat::MilliSecs(), RefreshIntervalMs(), floorMs);
    if (sleep > 0) plat::Delay(sleep);
}

void ShowPacedFrame(int floorMs) {
    plat::Flip(VSync);
    PaceShownFrame(floorMs);
}

void ShowPacedFrame() { ShowPacedFrame(FrameDelayMs()); }
