// How the game's window start reaches a display. A busy X server now and then
// turns a new client away, and SDL then settles for a driver that shows
// nothing (which the game refuses). So when an X display is named and the
// player chose no video driver, the x11 driver is asked for by name and its
// start tried again a few times within about a second; only then does SDL
// pick a driver of its own (another kind of display, or none at all).
#pragma once

#include <functional>

namespace plat {

struct VideoStartCalls {
    // Starts SDL's video with the driver named (nullptr: SDL's own choice,
    // or the player's); true when it is up.
    std::function<bool(const char* driver)> start;
    // Waits that many milliseconds before the next try.
    std::function<void(int ms)> pause;
};

// Brings video up as above: `xDisplayNamed` when DISPLAY is set,
// `driverChosen` when the player set SDL_VIDEODRIVER. True when a start
// came up; the caller then checks which driver it got.
bool StartVideo(bool xDisplayNamed, bool driverChosen, const VideoStartCalls& calls);

}  // namespace plat
