// The whole game as a player starts it: a window, frames, a clean end on a
// close request, and one copy at a time.
#include <gtest/gtest.h>
#include <signal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/stream.h"
#include "tests/support/game_process.h"
#include "tests/support/test_paths.h"

namespace {

// Waits until the file exists (it appears whole: it is renamed into place).
bool WaitForFile(const std::string& path, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (plat::FileExists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return plat::FileExists(path);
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
    REQUIRE_DISPLAY();
    testsupport::GameInstall install;
    StoreSeed(install);
    testsupport::GameProcess game(install);
    ASSERT_TRUE(game.WaitForShown("main loop", 60000)) << game.Stderr();
    // The window list is read while other tests open and close windows on
    // the same display; a read that met a window closing mid-walk is
    // incomplete, so it is read again until it shows the game's.
    ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 20000)) << game.Stderr();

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

// What a process of the game shows of itself in /proc: its file, its name
// in `ps` and one variable of the environment it was started with.
struct ProcessView {
    std::string exe, name, tunables;
};

ProcessView ViewOf(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    ProcessView view;
    std::error_code ec;
    view.exe = std::filesystem::read_symlink(proc + "/exe", ec).string();
    view.name = ReadFile(proc + "/comm");
    std::istringstream environ(ReadFile(proc + "/environ"));
    for (std::string entry; std::getline(environ, entry, '\0');)
        if (entry.rfind("GLIBC_TUNABLES=", 0) == 0) view.tunables = entry.substr(15);
    return view;
}

// The game is one process: it does not start itself again (as "exe" in
// `ps`) for any setting, and leaves the C library's tunables as it found
// them.
TEST(Program, RunsAsItselfWithoutRestarting) {
    REQUIRE_DISPLAY();
    const struct {
        const char* label;
        std::vector<std::string> env;
        std::string tunables;
    } cases[] = {
        {"no tunables", {"GLIBC_TUNABLES"}, ""},
        {"the player's own", {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}, "glibc.malloc.hugetlb=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::GameInstall install;
        StoreSeed(install);
        testsupport::GameProcess game(install, c.env);
        ASSERT_TRUE(game.WaitForShown("main loop", 60000)) << game.Stderr();
        const ProcessView view = ViewOf(game.Pid());
        EXPECT_EQ(view.exe, std::filesystem::canonical(install.Binary()).string());
        EXPECT_EQ(view.name, "zarnok\n");
        EXPECT_EQ(view.tunables, c.tunables);
        EXPECT_EQ(ReadFile("/proc/" + std::to_string(game.Pid()) + "/cmdline"), install.Binary() + std::string(1, '\0'));
        game.Signal(SIGTERM);
        EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();
    }
}

TEST(Program, FirstRunShowsTheSeedScreenAndACloseRequestSavesNothing) {
    REQUIRE_DISPLAY();
    testsupport::GameInstall install;
    testsupport::GameProcess game(install);
    // The seed screen is drawn and shown, in the game's window, before anything else.
    ASSERT_TRUE(game.WaitForShown("seed screen", 60000)) << game.Stderr();
    ASSERT_TRUE(testsupport::WaitForWindow("Zarnok", 20000)) << game.Stderr();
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
    REQUIRE_DISPLAY();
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

// Installed where the player cannot write: the settings, the screenshots
// and the lock all still work, the settings and screenshots in the user's
// data folder, and the quit saves there instead of failing.
TEST(Program, ReadOnlyInstallKeepsItsFilesInTheUsersDataFolder) {
    REQUIRE_DISPLAY();
    std::vector<std::string> launcher;
    if (geteuid() == 0) {
        // Root writes anywhere: the game runs as "nobody" instead.
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root's rights";
        launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    testsupport::GameInstall install;
    const std::string data = install.Folder() + "/user-data";
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((data + "/zarnok").c_str(), 0700), 0);
    std::ofstream(data + "/zarnok/settings.ini", std::ios::binary)
        << "[Settings]\r\nFULL_SCREEN=0\r\nRANDOM_SEED=HELLO\r\nUNIQUE_ID=\r\n";
    if (geteuid() == 0) {
        for (const std::string& path : {data, data + "/zarnok", data + "/zarnok/settings.ini"})
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    }
    ASSERT_EQ(chmod(install.Folder().c_str(), 0555), 0);
    const std::vector<std::string> shipped = plat::ListFolder(install.Folder());

    testsupport::GameProcess game(install, {"ZARNOK_TEST_SCREENSHOT_AFTER_MS=0"}, launcher);
    ASSERT_TRUE(game.WaitForShown("main loop", 60000)) << game.Stderr();
    const std::string shot = data + "/zarnok/pestilence_screenshot_00001.png";
    ASSERT_TRUE(WaitForFile(shot, 30000)) << game.Stderr();
    // The lock holds without its folder: a second copy still stops.
    testsupport::GameProcess second(install, {}, launcher);
    EXPECT_EQ(second.Wait(30000), 1) << second.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(20000), 0) << game.Stderr();

    const std::string settings = ReadFile(data + "/zarnok/settings.ini");
    EXPECT_NE(settings.find("RANDOM_SEED=HELLO\r\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("UNIQUE_ID=\r\n"), std::string::npos) << settings;
    std::vector<std::string> after = plat::ListFolder(install.Folder());
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const std::string& name) { return name.rfind("stderr-", 0) == 0; }),
                after.end());
    EXPECT_EQ(after, shipped);
    chmod(install.Folder().c_str(), 0700);
}

TEST(Program, MissingDataFileStopsWithItsMessage) {
    REQUIRE_DISPLAY();
    testsupport::GameInstall install;
    std::remove((install.Folder() + "/data.big").c_str());
    testsupport::GameProcess game(install);
    EXPECT_EQ(game.Wait(30000), 1);
    EXPECT_NE(game.Stderr().find("Main datafile has been deleted or damaged.\nPlease redownload the game."),
              std::string::npos)
        << game.Stderr();
}

}  // namespace
