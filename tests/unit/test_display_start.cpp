// The window start on a busy X server: the x11 driver is asked for by name and
// tried again a few times within about a second before SDL picks a driver of
// its own; a player's own choice of driver, or no X display, is left to SDL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display_start.h"

namespace {

// A display that turns the first `refusals` x11 starts away; SDL's own
// choice comes up when `ownChoiceUp`.
struct Display {
    Display(int refusals, bool ownChoiceUp) : refusals(refusals), ownChoiceUp(ownChoiceUp) {}
    int refusals;
    bool ownChoiceUp;
    std::vector<std::string> tried;  // "x11", or "own" for SDL's own choice
    int pausedMs = 0;
    bool pauseBeforeAnyTry = false;

    plat::VideoStartCalls Calls() {
        plat::VideoStartCalls calls;
        calls.start = [this](const char* driver) {
            tried.push_back(driver ? driver : "own");
            if (!driver) return ownChoiceUp;
            return --refusals < 0;
        };
        calls.pause = [this](int ms) {
            if (tried.empty()) pauseBeforeAnyTry = true;
            pausedMs += ms;
        };
        return calls;
    }
};

TEST(DisplayStart, ABusyXServerIsTriedAgainWithinAboutASecond) {
    const struct {
        const char* what;
        bool xDisplayNamed, driverChosen;
        int refusals;
        bool ownChoiceUp;
        bool up;
        bool ownChoiceTried;
    } cases[] = {
        {"a display that answers at once", true, false, 0, false, true, false},
        {"a busy display that answers at the third try", true, false, 2, false, true, false},
        {"a display that never answers, SDL finds nothing else", true, false, 1000, false, false, true},
        {"a display that never answers, SDL finds another kind", true, false, 1000, true, true, true},
        {"no X display named: SDL's choice alone", false, false, 0, true, true, true},
        {"the player chose a driver: that choice alone", true, true, 0, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Display display(c.refusals, c.ownChoiceUp);
        EXPECT_EQ(plat::StartVideo(c.xDisplayNamed, c.driverChosen, display.Calls()), c.up);
        ASSERT_FALSE(display.tried.empty());
        const bool x11Asked = c.xDisplayNamed && !c.driverChosen;
        // The x11 tries come first, SDL's own choice at most once and last.
        for (size_t i = 0; i + 1 < display.tried.size(); ++i) EXPECT_EQ(display.tried[i], "x11") << i;
        EXPECT_EQ(display.tried.back() == "own", c.ownChoiceTried);
        if (!x11Asked) {
            EXPECT_EQ(display.tried, std::vector<std::string>{"own"});
        }
        if (x11Asked && c.refusals == 0) {
            EXPECT_EQ(display.tried, std::vector<std::string>{"x11"});
        }
        if (x11Asked && c.refusals > 0) {
            EXPECT_GE(display.tried.size(), 3u) << "tried again a few times";
            EXPECT_GT(display.pausedMs, 0) << "no time given to the server";
        }
        // Waits only between refused tries, and not past about a second.
        EXPECT_FALSE(display.pauseBeforeAnyTry);
        if (!x11Asked || c.refusals == 0) {
            EXPECT_EQ(display.pausedMs, 0);
        }
        EXPECT_LE(display.pausedMs, 1000) << "waited past about a second";
    }
}

}  // namespace
