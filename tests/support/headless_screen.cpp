/*
 * Opens and closes the headless drawing backend, returning a failure as an assertion result, so
 * that the calling test decides what to do and the message names the step that failed.
 */
#include "tests/support/headless_screen.h"

#include "platform/graphics.h"

namespace testsupport {

::testing::AssertionResult OpenHeadlessScreen(int width, int height) {
    if (!plat::InitGraphics(plat::Backend::Headless)) return ::testing::AssertionFailure() << "no headless backend";
    if (!plat::OpenGraphics(width, height, false))
        return ::testing::AssertionFailure() << "no headless screen of " << width << " x " << height;
    return ::testing::AssertionSuccess();
}

void CloseHeadlessScreen() { plat::ShutdownGraphics(); }

}  // namespace testsupport
