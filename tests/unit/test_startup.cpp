// Start-up's early checks: the data.big size gate and the asset loaders that
// stop the program with their messages.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/read_ahead.h"
#include "platform/core/stream.h"
#include "shell/loaders.h"
#include "app/prototypes.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "app/startup.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"
#include "tests/support/fakes.h"

namespace {


// Runs start-up, or single steps and loaders of it, in a temporary folder and checks how it ends.
// SetUp makes that folder the base folder and installs a fatal error handler that throws, so a
// stop becomes an exception whose text a test can compare. The tests place a data.big of their own
// choosing there before calling any code that reads it. TearDown takes the handler out again and
// releases the prototypes.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A private lock folder: the real game may be running meanwhile.
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
        plat::SetBaseFolder(dir.Path());
        // Throwing leaves the failing step at once, so nothing after the fatal call runs, and the
        // message travels up to the catch in EarlySteps or in the test.
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
    }
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        ReleasePrototypes();
    }
    // The message start-up stopped with, or "" when it went through.
    std::string EarlySteps() {
        try {
            StartupEarlySteps(plat::Backend::Headless);
        } catch (const FatalStop& stop) {
            return stop.what();
        }
        return "";
    }

    // Built together with the fixture, so its path is ready when SetUp reads it; gtest makes a new
    // fixture for each test, so tests do not share this object.
    testsupport::TempDir dir;
};

TEST_F(StartupTest, DataFileSizeGate) {
    struct Case {
        int64_t size;  // -1: no file
        bool passes;
    };
    // The gate is a strict minimum: 10200000 bytes still stops, and one byte more passes.
    const Case cases[] = {{-1, false}, {0, false}, {10200000, false}, {10200001, true}};
    for (const Case& c : cases) {
        // Without this, a file from the previous case could still be there, and the -1 case needs
        // none at all.
        plat::DeleteFile(dir.File("data.big"));
        if (c.size >= 0) {
            ASSERT_TRUE(testsupport::WriteFileOfSize(dir.File("data.big"), c.size));
        }
        const std::string stop = EarlySteps();
        if (c.passes) {
            EXPECT_EQ(stop, "") << c.size;
            EXPECT_NE(Player, nullptr);
        } else {
            // A missing file, an empty one and one that is too small all give the same message.
            EXPECT_EQ(stop, "Main datafile has been deleted or damaged.\nPlease redownload the game.") << c.size;
        }
    }
}

TEST_F(StartupTest, WideScreenFollowsTheDesktopShape) {
    struct Case {
        int w, h, wide;
    };
    // The last pairs close in on the limit: 1380/1000 = 1.38 is wide, 1379/1000 = 1.379 is not. A
    // height of 0 must give 0.
    const Case cases[] = {{1366, 768, 1}, {1280, 1024, 0}, {1280, 960, 0}, {1920, 1080, 1},
                          {1380, 1000, 1}, {1379, 1000, 0}, {800, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(IsWideDesktop(c.w, c.h), c.wide) << c.w << "x" << c.h;
}

TEST_F(StartupTest, MissingArchiveEntriesStopWithTheirMessages) {
    // The hover sound is present with bytes that do not decode, so a bad entry is tested as well
    // as absent ones.
    ASSERT_FALSE(testsupport::WriteGameArchive(dir.File("data.big"),
                                               {{"sounds/menu_hover.wav", testsupport::Bytes("not a wav")}})
                     .empty());
    plat::SetArchivePassword("data.big", ArchivePassword());
    struct Case {
        std::string (*load)();
        const char* message;
    };
    const Case cases[] = {
        {[] {
             LoadSoundOrDie(DataPath("sounds/menu_no.wav"), 0);
             return std::string();
         },
         "The following sound failed to load: ''data.big//sounds/menu_no.wav''.  Please reinstall the game."},
        {[] {
             LoadSoundOrDie(DataPath("sounds/menu_hover.wav"), 0);  // there, but not a sound
             return std::string();
         },
         "The following sound failed to load: ''data.big//sounds/menu_hover.wav''.  Please reinstall the game."},
        {[] {
             LoadBankOrDie(DataPath("music/song1.ogg"));
             return std::string();
         },
         "The following bank failed to load: ''data.big//music/song1.ogg''.  Please reinstall the game."},
        {[] {
             LoadAnimImageOrDie(DataPath("graphics/cursor.png"), 32, 32, 0, 6, 1);
             return std::string();
         },
         "The following image failed to load: ''data.big//graphics/cursor.png''.  Please reinstall the game."},
        {[] {
             LoadImageOrDie(plat::PixmapPtr(), 1);
             return std::string();
         },
         "The following image failed to load: ''''.  Please reinstall the game."},
    };
    ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
    for (const Case& c : cases) {
        try {
            c.load();
            // Reached only if the loader returned normally. It records the failure without leaving
            // the loop, so the remaining loaders are still tried.
            ADD_FAILURE() << "no stop for " << c.message;
        } catch (const FatalStop& stop) {
            EXPECT_EQ(std::string(stop.what()), c.message);
        }
    }
}

// A whole start-up on the real data.big: every archive file it loads after
// the archive opens was read ahead, and nothing read ahead was left unused.
// A loader start-up calls without calling its ReadAhead shows here.
TEST_F(StartupTest, EveryFileStartUpLoadsWasReadAhead) {
    const std::string data = ZARNOK_DATA_BIG;
    ASSERT_TRUE(plat::FileSize(data) > kDataFileMinimumSize) << "data.big is missing: " << data;
    // A link puts the full archive under the base folder, where start-up looks for it, without
    // copying it.
    ASSERT_EQ(symlink(data.c_str(), dir.File("data.big").c_str()), 0);
    // The stream is a temporary, so the settings are written and closed at the end of this
    // statement, before Startup runs. Binary mode keeps the line ends exactly as given.
    std::ofstream(dir.File("settings.ini"), std::ios::binary) << "RANDOM_SEED=READ AHEAD\r\nBACKGROUND_TYPE=16\r\n";
    plat::SetClockSource([] { return 1000; });
    try {
        Startup(plat::Backend::Headless);
    } catch (const FatalStop& stop) {
        // Catching the stop here lets the test go on to reset the clock source and print the
        // read-ahead lists.
        ADD_FAILURE() << "start-up stopped: " << stop.what();
    }
    plat::SetClockSource(nullptr);
    const plat::ReadAheadReport& report = plat::LastReadAheadReport();
    auto listed = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names) text += "\n  " + name;
        return text;
    };
    // The two lists catch opposite mistakes: a load with no matching read-ahead, and a read-ahead
    // with no matching load.
    EXPECT_TRUE(report.missed.empty()) << "read on the main thread, not ahead:" << listed(report.missed);
    EXPECT_TRUE(report.unused.empty()) << "read ahead, never used:" << listed(report.unused);
}

}  // namespace
