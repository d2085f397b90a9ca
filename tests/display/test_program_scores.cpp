// The local high-score file in the whole game: a table saved before is read
// at start-up and left as it is, a damaged one is deleted at start-up with
// its notice, and neither start leaves a temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frontend/high_score.h"
#include "platform/core/stream.h"
#include "shell/settings.h"
#include "tests/support/game_process.h"
#include "tests/support/test_paths.h"

namespace {

void StoreSeed(const testsupport::GameInstall& install) {
    const std::string text = "[Settings]\r\nFULL_SCREEN=0\r\nRANDOM_SEED=HELLO\r\nUNIQUE_ID=\r\n";
    ASSERT_TRUE(plat::WriteFileAtomic(install.Folder() + "/settings.ini", std::vector<uint8_t>(text.begin(), text.end())));
}

// Waits for a condition on the game's folder while the game runs.
bool WaitFor(testsupport::GameProcess& game, const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        if (!game.Running()) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

}  // namespace

TEST(ProgramScores, ASavedTableIsReadAtStartUpAndKept) {
    REQUIRE_DISPLAY();
    testsupport::GameInstall install;
    StoreSeed(install);
    HiscoreKey.clear();
    THighscore table;
    table.FillBuiltIn();
    table.Add(4321000, "ACE", "HELLO", 321, "0/0/0/0/0/0/9/2/3/586/0/200/0/0/CHASER/1/2/3/4/ABCDEF12/47.5/0/WIN");
    const std::string path = install.Folder() + "/hiscores.dat";
    table.Save(path);
    const auto before = plat::ReadAll(path);
    ASSERT_TRUE(before);

    testsupport::GameProcess game(install, {"ZARNOK_NO_MESSAGE_BOXES=1"});
    // Once this game's main loop shows its first frame, start-up (which loads
    // the table) has run in full; the close request then ends it normally.
    // (Another test's window may carry the same title, so the title is no
    // evidence.)
    ASSERT_TRUE(game.WaitForShown("main loop", 60000)) << game.Stderr();
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(20000), 0) << game.Stderr();

    EXPECT_EQ(game.Stderr().find("Scores Reset"), std::string::npos) << game.Stderr();
    const auto after = plat::ReadAll(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, *before);
    auto loaded = THighscore::Load(path);
    EXPECT_EQ(loaded->Names[0], "ACE");
    EXPECT_EQ(loaded->Scores[0], 4321000);
}

TEST(ProgramScores, ADamagedTableIsDeletedAtStartUpWithItsNotice) {
    REQUIRE_DISPLAY();
    testsupport::GameInstall install;
    StoreSeed(install);
    const std::string path = install.Folder() + "/hiscores.dat";
    ASSERT_TRUE(plat::WriteFileAtomic(path, std::vector<uint8_t>(600, 0x41)));

    testsupport::GameProcess game(install, {"ZARNOK_NO_MESSAGE_BOXES=1"});
    EXPECT_TRUE(WaitFor(game, [&path] { return !plat::FileExists(path); }, 60000)) << game.Stderr();
    ASSERT_TRUE(game.Running()) << game.Stderr();
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(20000), 0) << game.Stderr();

    const std::string err = game.Stderr();
    const std::string notice = "Problem reading HighScore file -- Scores Reset!";
    const size_t first = err.find(notice);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(notice, first + 1), std::string::npos) << "reported once: " << err;
    for (const std::string& name : plat::ListFolder(install.Folder()))
        EXPECT_EQ(name.rfind("hiscores.dat", 0), std::string::npos) << "left behind: " << name;
}
