// The whole game as a player starts it: a window, frames, a clean end on a
// close request, and one copy at a time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/support/game_process.h"

namespace {

void RequireDisplay() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
}

TEST(Program, StartsRunsAndEndsCleanlyOnCloseRequest) {
    RequireDisplay();
    testsupport::GameInstall install;
    testsupport::GameProcess game(install);
    ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 60000)) << game.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the loop runs
    ASSERT_TRUE(game.Running()) << game.Stderr();

    // A second copy stops with the instance notice; the first keeps running.
    testsupport::GameProcess second(install);
    EXPECT_EQ(second.Wait(30000), 1);
    EXPECT_NE(second.Stderr().find("Another instance of 'Zarnok' is already running.\nThis instance will now terminate."),
              std::string::npos)
        << second.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(game.Running());

    // SIGTERM reaches the game as the window system's close request.
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
}

TEST(Program, RunsSilentlyWithoutASoundServer) {
    RequireDisplay();
    testsupport::GameInstall install;
    // No PulseAudio to reach and no ALSA card: the game must run silent.
    testsupport::GameProcess game(install, {"PULSE_SERVER=unix:/nonexistent/zarnok-no-sound", "AUDIODEV=none"});
    ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 60000)) << game.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(game.Running()) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
}

TEST(Program, MissingDataFileStopsWithItsMessage) {
    RequireDisplay();
    testsupport::GameInstall install;
    std::remove((install.Folder() + "/data.big").c_str());
    testsupport::GameProcess game(install);
    EXPECT_EQ(game.Wait(30000), 1);
    EXPECT_NE(game.Stderr().find("Main datafile has been deleted or damaged.\nPlease redownload the game."),
              std::string::npos)
        << game.Stderr();
}

}  // namespace
