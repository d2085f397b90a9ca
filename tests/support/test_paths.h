// Paths and small helpers shared by the tests.
#pragma once

#include <string>

namespace testsupport {

// A fresh empty folder under /tmp, removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Whether there is an X display to test on: DISPLAY set and not empty.
bool HaveDisplay();
// Skips the running test when there is no X display. GTEST_SKIP ends only
// the function it is in, so a test skips through this in its own body.
#define REQUIRE_DISPLAY() \
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "no X display"

// Why a display test on the built data.big cannot run here (no X display,
// or data.big not built yet), for its skip; "" when it can.
std::string DisplayTestUnavailable();

// Opens a GL window of width x height with the virtual screen at that size
// and notice boxes kept off the display; false when the display refused.
bool OpenGLTestWindow(int width, int height);

// Points the game's loaders at the data.big the build made: its folder as
// the base folder, and the archive's password. Returns the base folder it
// replaced, to be given back to plat::SetBaseFolder afterwards.
std::string UseBuiltDataBig();

}  // namespace testsupport
