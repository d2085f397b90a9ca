// The arena of the enemies' display tests: a GL window with the virtual
// screen, the glow texture and the world's drawing state as a run has them
// (no backdrop, no shake, a dead ship that is not drawn), one frame of the
// world drawn on either path and grabbed, and a count of the lit pixels
// around a point of it.
#pragma once

#include <string>

#include "platform/core/pixmap.h"

namespace testsupport {

class GLArena {
public:
    // Opens the window unless the display or data.big is missing
    // (Unavailable() says which).
    GLArena(int width, int height);
    // Empties the world and closes the window.
    ~GLArena();
    GLArena(const GLArena&) = delete;
    GLArena& operator=(const GLArena&) = delete;

    // Why the arena cannot be drawn here (for the test's skip), or "".
    const std::string& Unavailable() const { return unavailable_; }
    // Whether the window opened.
    bool Opened() const { return open_; }
    // The world drawn once on the plain path (glow 0) or the glow path (1),
    // as the back buffer holds it after; ZARNOK_<shot>_SHOT=prefix also
    // saves it as prefix + glow + ".png".
    plat::PixmapPtr DrawFrame(int glow, const char* shot);

private:
    std::string unavailable_;
    std::string savedBase_;
    bool open_ = false;
};

// Pixels brighter than a dim grey within `half` of (cx, cy).
int LitAround(const plat::Pixmap& frame, int cx, int cy, int half);

}  // namespace testsupport
