// The whole game as a player starts it: a window, frames, a clean end on a
// close request, and one copy at a time.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/game_process.h"

namespace {

void RequireDisplay() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A settings file with a core seed stored, so start-up goes past the
// first-run seed screen into the main loop.
void StoreSeed(const testsupport::GameInstall& install) {
    std::ofstream(install.Folder() + "/settings.ini", std::ios::binary)
        << "[Settings]\r\nFULL_SCREEN=0\r\nRANDOM_SEED=HELLO\r\nUNIQUE_ID=\r\n";
}

TEST(Program, StartsRunsAndEndsCleanlyOnCloseRequest) {
    RequireDisplay();
    testsupport::GameInstall install;
    StoreSeed(install);
    testsupport::GameProcess game(install);
    ASSERT_TRUE(game.WaitForShown("main loop", 60000)) << game.Stderr();
    ASSERT_TRUE(testsupport::WindowExists("Zarnok")) << game.Stderr();

    // A second copy stops with the instance notice; the first keeps running.
    testsupport::GameProcess second(install);
    EXPECT_EQ(second.Wait(30000), 1);
    EXPECT_NE(second.Stderr().find("Another instance of 'Zarnok' is already running.\nThis instance will now terminate."),
              std::string::npos)
        << second.Stderr();
    EXPECT_TRUE(game.Running());

    // SIGTERM reaches the game as the window system's close request.
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();

    // The normal end wrote the settings back: the player id drawn at start-up
    // is kept, the seed too, with CR LF line ends.
    const std::string settings = ReadFile(install.Folder() + "/settings.ini");
    EXPECT_NE(settings.find("RANDOM_SEED=HELLO\r\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("UNIQUE_ID=\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("UNIQUE_ID="), std::string::npos) << settings;
    EXPECT_FALSE(std::ifstream(install.Folder() + "/temp.ini").good());
}

TEST(Program, FirstRunShowsTheSeedScreenAndACloseRequestSavesNothing) {
    RequireDisplay();
    testsupport::GameInstall install;
    testsupport::GameProcess game(install);
    // The seed screen is drawn and shown, in the game's window, before anything else.
    ASSERT_TRUE(game.WaitForShown("seed screen", 60000)) << game.Stderr();
    ASSERT_TRUE(testsupport::WindowExists("Zarnok")) << game.Stderr();
    EXPECT_EQ(game.Stderr().find("Zarnok: shown: main loop"), std::string::npos) << game.Stderr();
    EXPECT_NE(game.Stderr().find("Settings.ini - File could not be found, restoring default settings."),
              std::string::npos);
    const std::string before = ReadFile(install.Folder() + "/settings.ini");
    ASSERT_NE(before.find("RANDOM_SEED=\r\n"), std::string::npos) << "the default copy asks for a seed";
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    EXPECT_EQ(ReadFile(install.Folder() + "/settings.ini"), before);
}

TEST(Program, RunsSilentlyWithoutASoundServer) {
    RequireDisplay();
    testsupport::GameInstall install;
    StoreSeed(install);
    // No PulseAudio to reach and no ALSA card: the game must run silent.
    testsupport::GameProcess game(install, {"PULSE_SERVER=unix:/nonexistent/zarnok-no-sound", "AUDIODEV=none"});
    ASSERT_TRUE(game.WaitForShown("main loop", 60000)) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
}

// With no display to reach, the game says so and stops: it never runs
// unseen on a driver that shows nothing, holding the lock and saving a
// window size on its end.
TEST(Program, WithoutADisplayItSaysSoAndStops) {
    testsupport::GameInstall install;
    StoreSeed(install);
    const std::string before = ReadFile(install.Folder() + "/settings.ini");
    testsupport::GameProcess game(install, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(game.Wait(30000), 1) << game.Stderr();
    EXPECT_NE(game.Stderr().find("no display was found"), std::string::npos) << game.Stderr();
    EXPECT_EQ(game.Stderr().find("Zarnok: shown:"), std::string::npos) << game.Stderr();
    EXPECT_EQ(ReadFile(install.Folder() + "/settings.ini"), before);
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
