// The arena of the enemies' display tests: a GL window with the virtual
// screen, the glow texture and the world's drawing state as a run has them
// (no backdrop, no shake, a dead ship that is not drawn), one frame of the
// world drawn on either path (or on both in turn) and grabbed, a count of
// the lit pixels around a point of it, and a test fixture that opens one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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
    // saves it as prefix + name + glow + ".png".
    plat::PixmapPtr DrawFrame(int glow, const char* shot, const std::string& name = "");
    // The world drawn on the plain path and then the glow path; `look` sees
    // each frame.
    void OnBothPaths(const char* shot, const std::string& name, const std::function<void(const plat::Pixmap&)>& look);

private:
    std::string unavailable_;
    std::string savedBase_;
    bool open_ = false;
};

// Pixels whose channels add up to more than `above` (a dim grey unless
// given) within `half` of (cx, cy).
int LitAround(const plat::Pixmap& frame, int cx, int cy, int half, int above = 60);

// A test on a GLArena of its own: skipped where the arena cannot be drawn,
// failed where the window does not open.
class GLArenaTest : public ::testing::Test {
protected:
    GLArenaTest(int width, int height) : width_(width), height_(height) {}
    void SetUp() override;
    void TearDown() override { arena_.reset(); }
    GLArena& Arena() { return *arena_; }

private:
    int width_, height_;
    std::unique_ptr<GLArena> arena_;
};

}  // namespace testsupport
