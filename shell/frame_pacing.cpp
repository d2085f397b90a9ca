#include "shell/frame_pacing.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/settings.h"

namespace {

// When the previous paced frame ended; 0 before the first.
int32_t g_lastPacedFrame = 0;

}  // namespace

int FrameDelayMs() { return (FullScreen == 1 || VSync == -1) ? 1 : 2; }

void ShowPacedFrame() {
    plat::Flip(VSync);
    int sleep = FrameDelayMs();
    if (g_lastPacedFrame != 0) {
        const int32_t since = plat::MilliSecs() - g_lastPacedFrame;
        // A clock that went back counts as a whole frame gone.
        if (since >= 0 && since < kPacedFrameMs) sleep = std::max(sleep, static_cast<int>(kPacedFrameMs - since));
    }
    plat::Delay(sleep);
    g_lastPacedFrame = plat::MilliSecs();
}
