#include "platform/display_start.h"

namespace plat {
namespace {

// The x11 driver's tries and the wait after each one that failed: five tries
// within 0.8 s of waiting.
constexpr int kX11Tries = 5;
constexpr int kX11PauseMs = 200;

}  // namespace

bool StartVideo(bool xDisplayNamed, bool driverChosen, const VideoStartCalls& calls) {
    if (xDisplayNamed && !driverChosen) {
        for (int attempt = 1; attempt <= kX11Tries; ++attempt) {
            if (calls.start("x11")) return true;
            if (attempt < kX11Tries) calls.pause(kX11PauseMs);
        }
    }
    return calls.start(nullptr);
}

}  // namespace plat
