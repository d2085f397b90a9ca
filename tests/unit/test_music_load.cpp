// The music tracks at start-up: checked at once without being read whole,
// read in the background, and handed to the music player before its first
// update; a missing or damaged track still stops the program with the bank
// message, at start-up or, for damage deep inside, at that first update.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/core/archive.h"
#include "platform/core/stream.h"
#include "shell/loaders.h"
#include "shell/sound.h"
#include "tests/support/fakes.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"

namespace {

const char* const kTracks[] = {"gameover", "song1", "song2", "song3", "song4", "song5", "spaceinv"};

// Ogg-looking bytes: the page capture pattern, then noise that deflate
// stores verbatim; a marker a long way in shows where to damage it.
std::vector<uint8_t> FakeTrack(uint32_t seed, size_t size) {
    std::vector<uint8_t> out(size);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    const char magic[] = "OggS";
    std::copy(magic, magic + 4, out.begin());
    return out;
}

std::string Message(const char* track) {
    return std::string("The following bank failed to load: ''data.big//music/") + track +
           ".ogg''.  Please reinstall the game.";
}

class MusicLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetBaseFolder(dir.Path());
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
        for (size_t i = 0; i < std::size(kTracks); ++i)
            tracks.push_back(FakeTrack(static_cast<uint32_t>(i + 1), i == 3 ? 400000 : 3000 + 100 * i));
    }
    void TearDown() override {
        try {
            FinishMusicLoad();  // no read left behind for the next test
        } catch (const FatalStop&) {
        }
        SetFatalErrorHandler(nullptr);
        plat::SetArchivePassword("data.big", "");
        plat::CloseArchives();
        for (plat::BankPtr* b : {&MusicGameover, &MusicSong1, &MusicSong2, &MusicSong3, &MusicSong4, &MusicSong5,
                                 &MusicSpaceInv})
            b->reset();
    }
    // data.big with the tracks, plain (so that stored bytes can be found and
    // damaged) or with the game's password.
    void WriteArchive(bool encrypted, const std::string& skip = "", const std::string& notOgg = "") {
        testsupport::ArchiveEntries entries;
        for (size_t i = 0; i < std::size(kTracks); ++i) {
            if (skip == kTracks[i]) continue;
            std::vector<uint8_t> data = tracks[i];
            if (notOgg == kTracks[i]) data[0] = 'R';
            entries.push_back({std::string("music/") + kTracks[i] + ".ogg", data});
        }
        const std::string path = dir.File("data.big");
        if (encrypted) {
            ASSERT_FALSE(testsupport::WriteGameArchive(path, entries).empty());
            plat::SetArchivePassword("data.big", ArchivePassword());
        } else {
            ASSERT_FALSE(testsupport::WriteFixtureArchive(path, entries, "").empty());
            plat::SetArchivePassword("data.big", "");
        }
    }
    // Where the stop came from: "" when none.
    template <typename F>
    std::string StopOf(F step) {
        try {
            step();
        } catch (const FatalStop& stop) {
            return stop.what();
        }
        return "";
    }

    testsupport::TempDir dir;
    std::vector<std::vector<uint8_t>> tracks;
};

TEST_F(MusicLoadTest, TracksArriveWholeBeforeTheFirstMusicUpdate) {
    WriteArchive(true);
    ASSERT_EQ(StopOf(LoadMusicTracks), "");
    ASSERT_EQ(StopOf(FinishMusicLoad), "");
    const plat::BankPtr banks[] = {MusicGameover, MusicSong1, MusicSong2, MusicSong3,
                                   MusicSong4,    MusicSong5, MusicSpaceInv};
    for (size_t i = 0; i < std::size(kTracks); ++i) {
        ASSERT_NE(banks[i], nullptr) << kTracks[i];
        EXPECT_EQ(banks[i]->data, tracks[i]) << kTracks[i];
    }
    // A second wait has nothing to do and changes nothing.
    EXPECT_EQ(StopOf(FinishMusicLoad), "");
    EXPECT_EQ(MusicSong3, banks[3]);
}

TEST_F(MusicLoadTest, MissingOrForeignTrackStopsAtStartUp) {
    struct Case {
        const char* skip;
        const char* notOgg;
        const char* track;
    };
    const Case cases[] = {{"song3", "", "song3"}, {"", "spaceinv", "spaceinv"}, {"gameover", "", "gameover"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        WriteArchive(true, c.skip, c.notOgg);
        EXPECT_EQ(StopOf(LoadMusicTracks), Message(c.track));
    }
    // A wrong password is found from the head as well, and named as such.
    WriteArchive(true);
    plat::SetArchivePassword("data.big", "not the password");
    EXPECT_EQ(StopOf(LoadMusicTracks), ArchivePasswordMessage("data.big"));
}

TEST_F(MusicLoadTest, DamageDeepInsideATrackStopsAtTheFirstMusicUpdate) {
    WriteArchive(false);
    std::vector<uint8_t> file;
    {
        std::ifstream in(dir.File("data.big"), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Deflate keeps noise as stored blocks: flip a byte 300 KB into song3.
    const std::vector<uint8_t>& song3 = tracks[3];
    auto at = std::search(file.begin(), file.end(), song3.begin() + 300000, song3.begin() + 300064);
    ASSERT_NE(at, file.end());
    *(at + 10) ^= 0x20;
    {
        std::ofstream out(dir.File("data.big"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    plat::CloseArchives();
    EXPECT_EQ(StopOf(LoadMusicTracks), "") << "the head of the track is sound";
    EXPECT_EQ(StopOf(FinishMusicLoad), Message("song3"));
}

}  // namespace
