// The local high-score table and hiscores.dat: the cipher and the checksum
// against their published values, the file's exact layout, the round trip,
// what a damaged file turns into, a save cut short at every step, and where
// a new score lands in the table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

#include "frontend/high_score.h"
#include "platform/core/random.h"
#include "platform/core/replace_file.h"
#include "platform/core/stream.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "tests/support/test_paths.h"

namespace {

// Writes the high half of each byte first. The loop variable is unsigned, because a signed char of
// 0x80 or more would give a negative index into `digits`.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// Reads four bytes, lowest first, so FF FF FF FF gives -1. The top byte is widened to unsigned
// before its shift, which keeps bit 31 out of signed arithmetic. The caller must make sure that
// `at + 3` is inside the vector.
int32_t ReadInt32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// There is no bounds check: `at + length` must not exceed the size, so callers check the lengths
// first.
std::string Slice(const std::vector<uint8_t>& bytes, size_t at, size_t length) {
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
}

// Replaces whatever the file held; an empty vector leaves a file of 0 bytes. It returns void
// because ASSERT_NE can only be used in such a function, and a failure there leaves this helper
// but not the calling test.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A played table: three real runs above the built-in rows.
THighscore PlayedTable() {
    THighscore table;
    table.FillBuiltIn();
    // Rows are placed by score and not by order of the calls: 900000 is added second and takes row
    // 0, and 70000 lands in row 4. The empty texts and the play time of 0 put zero-length and
    // smallest values into the file tests.
    table.Add(123456, "ACE", "", 95, "1/2/3");
    table.Add(900000, "BOB THE BUILDER", "MYSEED", 3600, "0/0/0/0/0/0/12/3/4/586/x/199/8/0/CHASER/a/b/c/d/e/47.5/f/WIN");
    table.Add(70000, "", "SEED TWO", 0, "");
    return table;
}

// Compares with EXPECT, so one run lists every differing field with its row.
void ExpectSameRows(const THighscore& a, const THighscore& b) {
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        EXPECT_EQ(a.Scores[row], b.Scores[row]) << "row " << row;
        EXPECT_EQ(a.Names[row], b.Names[row]) << "row " << row;
        EXPECT_EQ(a.ScoreSeed[row], b.ScoreSeed[row]) << "row " << row;
        EXPECT_EQ(a.PlayTime[row], b.PlayTime[row]) << "row " << row;
        EXPECT_EQ(a.Tracking[row], b.Tracking[row]) << "row " << row;
    }
}

// Scores and names are enough to tell the built-in table from a played one; seeds, times and
// tracking are not compared here.
bool IsBuiltIn(const THighscore& table) {
    THighscore builtIn;
    builtIn.FillBuiltIn();
    return table.Scores == builtIn.Scores && table.Names == builtIn.Names;
}

// Gives each test a folder of its own and resets the process-wide state that Save and Load depend
// on: the key setting, the full-screen flag, the kept save state and the step hook. Without that,
// a table kept after one test's failed save could be returned by the next test's Load.
class HighscoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        HiscoreKey.clear();
        FullScreen = 0;
        ResetHighscoreSaveState();
        plat::SetReplaceStepHook(nullptr);
        // Saving draws random padding letters, so a fixed seed makes the bytes the same on each
        // run.
        SeedRnd(1234);
        path_ = dir_.File("hiscores.dat");
    }
    void TearDown() override {
        plat::SetReplaceStepHook(nullptr);
        ResetHighscoreSaveState();
    }
    static void SeedRnd(int32_t seed) { plat::SeedRnd(seed); }

    // The file of the played table, written somewhere else first.
    std::vector<uint8_t> SavedBytesElsewhere() {
        testsupport::TempDir other;
        THighscore table = PlayedTable();
        table.Save(other.File("hiscores.dat"));
        return *plat::ReadAll(other.File("hiscores.dat"));
    }

    std::vector<uint8_t> SavedBytes(const THighscore& table) {
        // The table arrives as const, so a copy is saved. A file that cannot be read back gives an
        // empty vector, which the caller's size check then catches.
        THighscore copy = table;
        copy.Save(path_);
        auto bytes = plat::ReadAll(path_);
        return bytes ? *bytes : std::vector<uint8_t>{};
    }

    testsupport::TempDir dir_;
    std::string path_;
};

}  // namespace

// --- the cipher and the checksum ------------------------------------------------

TEST(HighscoreCipher, Rc4MatchesThePublishedVectorsAndUndoesItself) {
    const struct {
        const char* key;
        const char* text;
        const char* hex;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
    };
    for (const auto& c : cases) {
        const std::string out = Rc4Crypt(c.text, c.key);
        EXPECT_EQ(Hex(out), c.hex) << c.key;
        // RC4 combines the text with a keystream by exclusive or, so the same call with the same
        // key deciphers what it enciphered.
        EXPECT_EQ(Rc4Crypt(out, c.key), c.text) << c.key;
    }
    EXPECT_EQ(Rc4Crypt("", "Key"), "");
}

TEST(HighscoreCipher, TheBuiltInKeyIsBuiltFromItsStoredFormAndASettingReplacesIt) {
    HiscoreKey.clear();
    const std::string key = HighscoreKey();
    EXPECT_EQ(key.size(), 27u);
    EXPECT_EQ(key, ShiftString(HighscoreCipherKey, 0, 0));
    EXPECT_NE(HighscoreCipherKey, key) << "the key is never kept as it is used";
    HiscoreKey = "another key";
    EXPECT_EQ(HighscoreKey(), "another key");
    // This test has no fixture to reset the setting, so it clears the key itself; a leftover key
    // would change every later file.
    HiscoreKey.clear();
}

TEST(HighscoreCipher, ChecksumIsZlibsCrcLeavingOutEachChunksLast34Bytes) {
    const std::string check = "123456789";  // CRC-32 check value 0xCBF43926
    auto withTail = [](std::string text, char fill) { return text + std::string(34, fill); };

    std::string one = withTail(check, 'x');
    // The function returns a signed value, and 0xCBF43926 is negative as such, so the result is
    // cast before it is compared. The 43 bytes form one chunk, of which only the first 43 - 34 = 9
    // count.
    EXPECT_EQ(static_cast<uint32_t>(Crc32OfChunks(reinterpret_cast<const uint8_t*>(one.data()), one.size(),
                                                  kCrcChunkSize)),
              0xCBF43926u);
    // Two chunks of 40: "123456" and "789", each followed by its unread tail.
    std::string two = withTail("123456", 'a') + withTail("789", 'b');
    EXPECT_EQ(static_cast<uint32_t>(Crc32OfChunks(reinterpret_cast<const uint8_t*>(two.data()), two.size(), 40)),
              0xCBF43926u);
    // A chunk of 34 bytes or fewer adds nothing.
    std::string shortFile(34, 'z');
    EXPECT_EQ(Crc32OfChunks(reinterpret_cast<const uint8_t*>(shortFile.data()), shortFile.size(), kCrcChunkSize),
              0);
    // A file that cannot be opened gives 0 as well, the same result as one with no counted bytes.
    EXPECT_EQ(FileCrc32("/no/such/folder/hiscores.dat", kCrcChunkSize), 0);
}

// --- the file ----------------------------------------------------------------------

TEST_F(HighscoreFileTest, SavedFileHasTheExactLayout) {
    THighscore table = PlayedTable();
    // The draw counter is read on both sides of the save, so the difference is the number of
    // random letters that the trailer took.
    const uint64_t drawsBefore = plat::RandDrawCount();
    const std::vector<uint8_t> bytes = SavedBytes(table);
    const uint64_t draws = plat::RandDrawCount() - drawsBefore;
    const std::string key = HighscoreKey();
    // The smallest possible file is the 16-byte header, ten rows of five 4-byte lengths and the
    // 32-byte trailer: 248 bytes. Checking this first keeps the reads of the header and the first
    // lengths in range.
    ASSERT_GE(bytes.size(), 16u + 10 * 20 + 32);

    EXPECT_EQ(Rc4Crypt(Slice(bytes, 0, 16), key), "HIGHSCORE HEADER");
    size_t at = 16;
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        const std::string expected[5] = {std::to_string(table.Scores[row]), table.Names[row], table.ScoreSeed[row],
                                         std::to_string(table.PlayTime[row]), table.Tracking[row]};
        int32_t lengths[5];
        // The five lengths of a row stand together before its five texts and are not enciphered,
        // so they can be read directly.
        for (int f = 0; f < 5; ++f) lengths[f] = ReadInt32(bytes, at + 4 * f);
        at += 20;
        for (int f = 0; f < 5; ++f) {
            ASSERT_EQ(lengths[f], static_cast<int32_t>(expected[f].size())) << "row " << row << " field " << f;
            // Each text is enciphered on its own: the keystream starts afresh.
            EXPECT_EQ(Slice(bytes, at, expected[f].size()), Rc4Crypt(expected[f], key)) << "row " << row;
            at += expected[f].size();
        }
    }
    ASSERT_EQ(bytes.size(), at + 32) << "the trailer closes the file";

    const std::string trailer = Rc4Crypt(Slice(bytes, at, 32), key);
    // zlib's own CRC over everything but the trailer and the two bytes before it.
    const int32_t crc = static_cast<int32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size() - 34)));
    const std::string digits = std::to_string(crc);
    EXPECT_EQ(trailer.substr(0, digits.size()), digits);
    for (size_t i = digits.size(); i < 32; ++i) EXPECT_TRUE(trailer[i] >= 'A' && trailer[i] <= 'Z') << trailer;
    EXPECT_EQ(draws, 32 - digits.size()) << "one draw per padding letter";

    // The first row is the best run, a 0-length name and seed store no bytes.
    EXPECT_EQ(ReadInt32(bytes, 16), 6) << "900000";
    EXPECT_EQ(ReadInt32(bytes, 16 + 4), 15) << "BOB THE BUILDER";
}

TEST_F(HighscoreFileTest, TableSurvivesASaveAndARestart) {
    THighscore table = PlayedTable();
    SavedBytes(table);
    const std::vector<uint8_t> first = *plat::ReadAll(path_);
    table.Save(path_);
    const std::vector<uint8_t> second = *plat::ReadAll(path_);
    ASSERT_EQ(first.size(), second.size());
    // The second save draws other padding letters, so the last 32 bytes may differ while
    // everything before them must be equal.
    EXPECT_TRUE(std::equal(first.begin(), first.end() - 32, second.begin())) << "saves differ only in the trailer";

    ResetHighscoreSaveState();  // as after a restart of the game
    testing::internal::CaptureStderr();
    // An impossible value shows that Load itself sets the best score from row 0.
    BestScore = -1;
    auto loaded = THighscore::Load(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectSameRows(*loaded, table);
    EXPECT_EQ(BestScore, 900000);
    EXPECT_EQ(loaded->ScoreSeed[4], "SEED TWO");
    EXPECT_EQ(loaded->Names[4], "") << "an empty name reads back empty";
    EXPECT_EQ(loaded->HighLightID, 0) << "a loaded table starts like a new one";
}

TEST_F(HighscoreFileTest, MissingFileGivesTheBuiltInTableSilentlyAndWritesNothing) {
    testing::internal::CaptureStderr();
    auto table = THighscore::Load(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(plat::FileExists(path_));
    ASSERT_TRUE(IsBuiltIn(*table));
    EXPECT_EQ(BestScore, table->Scores[0]);
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        EXPECT_EQ(table->Names[row][0], THighscore::MARK);
        EXPECT_EQ(table->PlayTime[row], -1);
        EXPECT_EQ(table->ScoreSeed[row], "");
        EXPECT_EQ(table->Tracking[row], "--");
        // The built-in scores fall strictly from row to row, with no two equal.
        if (row > 0) { EXPECT_GT(table->Scores[row - 1], table->Scores[row]); }
    }
}

TEST_F(HighscoreFileTest, DamagedFilesAreDeletedAndReportedOnce) {
    const std::vector<uint8_t> good = SavedBytes(PlayedTable());
    const size_t size = good.size();
    // Works on a copy and changes a single bit, so each case has exactly one fault and the good
    // bytes stay usable for the next.
    auto flipped = [&good](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x01;
        return b;
    };
    // Overwrites the first length of row 0, at bytes 16 to 19, lowest byte first: 0x7FFFFFFF is
    // stored as FF FF FF 7F. The value is shifted as unsigned, so -1 becomes four FF bytes.
    auto withLength = [&good](int32_t length) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[16 + i] = static_cast<uint8_t>(static_cast<uint32_t>(length) >> (8 * i));
        return b;
    };
    const char* const read = kHighscoreReadNotice;
    const char* const checksum = kHighscoreChecksumNotice;
    // The offsets follow from the layout. Byte 36 (16 + 20) is the first text byte of row 0. The
    // checksum covers size - 34 bytes, so size - 35 is the last one checked and size - 33 is
    // outside it. The trailer starts with the digits at size - 32 and ends in padding at size - 1.
    // Faults that break the structure get the read notice; a structure that parses with a wrong
    // sum gets the checksum notice.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* notice;  // nullptr: the file loads as it is
    } cases[] = {
        {"a header byte", flipped(3), read},
        {"a byte of row 0's score", flipped(16 + 20), checksum},
        {"the last checked byte of row 9", flipped(size - 35), checksum},
        {"the two bytes before the trailer are not checked", flipped(size - 33), nullptr},
        {"the first trailer character", flipped(size - 32), checksum},
        {"a padding letter of the trailer", flipped(size - 1), nullptr},
        {"a length of -1", withLength(-1), read},
        {"a length of 0x7FFFFFFF", withLength(0x7FFFFFFF), read},
        {"a length one past the end", withLength(static_cast<int32_t>(size)), read},
        {"an empty file", {}, read},
        {"one byte more after the trailer", [&good] { auto b = good; b.push_back(0); return b; }(), checksum},
        {"padded to 64 KiB: read, and its checksum fails", [&good] { auto b = good; b.resize(64 * 1024); return b; }(),
         checksum},
        {"one byte over 64 KiB: damaged unread", [&good] { auto b = good; b.resize(64 * 1024 + 1); return b; }(), read},
    };
    for (const auto& c : cases) {
        WriteBytes(path_, c.bytes);
        testing::internal::CaptureStderr();
        auto table = THighscore::Load(path_);
        const std::string err = testing::internal::GetCapturedStderr();
        // These flips hit bytes that nothing checks, so the played table must load, silently, and
        // the file must stay.
        if (c.notice == nullptr) {
            EXPECT_EQ(err, "") << c.name;
            EXPECT_EQ(table->Scores[0], 900000) << c.name;
            EXPECT_TRUE(plat::FileExists(path_)) << c.name;
            continue;
        }
        EXPECT_EQ(Occurrences(err, c.notice), 1) << c.name << ": " << err;
        // The phrase is counted separately from the full notice, so a second reset message of the
        // other kind would be noticed too.
        EXPECT_EQ(Occurrences(err, "Scores Reset"), 1) << c.name << ": one notice only";
        EXPECT_FALSE(plat::FileExists(path_)) << c.name;
        EXPECT_TRUE(IsBuiltIn(*table)) << c.name;
        EXPECT_EQ(BestScore, table->Scores[0]) << c.name;
    }
}

TEST_F(HighscoreFileTest, EveryTruncationIsAReadProblem) {
    const std::vector<uint8_t> good = SavedBytes(PlayedTable());
    // Runs from an empty file up to one that lacks only its last byte. Even a cut inside the
    // trailer must give the read notice and not the checksum one, because the trailer is then
    // shorter than 32 bytes.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        WriteBytes(path_, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)));
        testing::internal::CaptureStderr();
        auto table = THighscore::Load(path_);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(Occurrences(err, kHighscoreReadNotice), 1) << "cut at " << cut;
        ASSERT_EQ(Occurrences(err, "Scores Reset"), 1) << "cut at " << cut;
        ASSERT_TRUE(IsBuiltIn(*table)) << "cut at " << cut;
        ASSERT_FALSE(plat::FileExists(path_)) << "cut at " << cut;
    }
}

TEST_F(HighscoreFileTest, FullScreenResetsADamagedTableWithoutANotice) {
    FullScreen = 1;
    // Three bytes are fewer than the 16 of the header, so this is a damaged file that would bring
    // a notice outside full screen.
    WriteBytes(path_, {1, 2, 3});
    testing::internal::CaptureStderr();
    auto table = THighscore::Load(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(IsBuiltIn(*table));
    EXPECT_FALSE(plat::FileExists(path_));
}

TEST_F(HighscoreFileTest, AFileFromAnotherKeyIsAReadProblem) {
    HiscoreKey = "some other key";
    SavedBytes(PlayedTable());
    // Back to the built-in key for the load. The header then deciphers to something other than its
    // fixed text, so the file is refused as unreadable before its checksum matters.
    HiscoreKey.clear();
    testing::internal::CaptureStderr();
    auto table = THighscore::Load(path_);
    EXPECT_EQ(Occurrences(testing::internal::GetCapturedStderr(), kHighscoreReadNotice), 1);
    EXPECT_TRUE(IsBuiltIn(*table));
}

// --- a save cut short --------------------------------------------------------------

// The save is stopped dead (the process ends on the spot) before each of its
// steps in turn; the file afterwards holds the old table or the new one.
TEST_F(HighscoreFileTest, ASaveKilledAtAnyStepLeavesTheOldOrTheNewTable) {
    THighscore oldTable = PlayedTable();
    oldTable.Save(path_);
    THighscore newTable = oldTable;
    newTable.Add(5000000, "NEW RUN", "S", 10, "t");

    bool sawNew = false;
    // Each round lets the save get one step further: round 0 ends it before its first step, round
    // 2 after two steps. The loop ends with the first round in which the child finishes the whole
    // save.
    for (int stopAt = 0;; ++stopAt) {
        // An earlier round may have put the new table in place, so the old one is written again
        // before each child starts.
        oldTable.Save(path_);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int step = 0;
            // The hook is set after the fork, so it acts in the child only and the parent's own
            // saves stay complete.
            plat::SetReplaceStepHook([&step, stopAt](plat::ReplaceStep, size_t) {
                // _exit runs no destructors and no exit handlers, so nothing tidies up after the
                // save, much as in a sudden kill. Code 3 marks a stopped save and 0 a finished
                // one.
                if (step++ == stopAt) _exit(3);
                return true;
            });
            newTable.Save(path_);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const bool finished = WEXITSTATUS(status) == 0;

        testing::internal::CaptureStderr();
        auto loaded = THighscore::Load(path_);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "stopped at step " << stopAt;
        const bool isNew = loaded->Scores[0] == 5000000;
        // If the best score is not the new one, all rows must be those of the old table, which
        // rules out a mixture of the two.
        if (!isNew) ExpectSameRows(*loaded, oldTable);
        sawNew = sawNew || isNew;
        if (finished) {
            EXPECT_TRUE(isNew);
            break;
        }
        // Bounds the loop in case the child never reaches its normal exit.
        ASSERT_LT(stopAt, 100) << "the save never finished";
    }
    EXPECT_TRUE(sawNew);
}

// A failing disk at any step: the old file stays, no temporary is left, the
// failure is reported once, and the new table is kept in memory for the
// rest of the game.
TEST_F(HighscoreFileTest, AFailedSaveKeepsTheOldFileAndTheNewTableInMemory) {
    THighscore oldTable = PlayedTable();
    oldTable.Save(path_);
    const std::vector<uint8_t> oldBytes = *plat::ReadAll(path_);
    THighscore newTable = oldTable;
    newTable.Add(5000000, "NEW RUN", "S", 10, "t");

    for (plat::ReplaceStep failing : {plat::ReplaceStep::CreateTemp, plat::ReplaceStep::Write,
                                      plat::ReplaceStep::Flush, plat::ReplaceStep::Close,
                                      plat::ReplaceStep::Rename}) {
        // Forgets the notice already given and the table kept in the round before, so each failing
        // step has to report and keep its own.
        ResetHighscoreSaveState();
        // Returning false makes that step fail while the process runs on, unlike the killed saves
        // above; the other steps proceed normally.
        plat::SetReplaceStepHook([failing](plat::ReplaceStep step, size_t) { return step != failing; });
        testing::internal::CaptureStderr();
        newTable.Save(path_);
        // The second save fails in the same way but must stay silent, so the count below is 1 and
        // not 2.
        newTable.Save(path_);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(err, kHighscoreSaveNotice), 1) << static_cast<int>(failing);
        EXPECT_EQ(*plat::ReadAll(path_), oldBytes) << static_cast<int>(failing);
        EXPECT_EQ(plat::ListFolder(dir_.Path()), std::vector<std::string>{"hiscores.dat"})
            << "no temporary is left behind";
        // The file still holds the old rows, so this score can only come from the table kept in
        // memory.
        EXPECT_EQ(THighscore::Load(path_)->Scores[0], 5000000) << "the run is not lost before the game ends";
        EXPECT_EQ(BestScore, 5000000);
    }

    // Once the disk works again the kept table reaches the file.
    plat::SetReplaceStepHook(nullptr);
    newTable.Save(path_);
    // Drops the kept table, so the load below has to read the file and proves that the save
    // reached it.
    ResetHighscoreSaveState();
    EXPECT_EQ(THighscore::Load(path_)->Scores[0], 5000000);
}

// A save killed between making its temporary and renaming it leaves the
// temporary behind; the next save of any later run clears it away, while a
// temporary of a copy that still runs is kept.
TEST_F(HighscoreFileTest, TemporariesOfKilledSavesAreClearedByTheNextSave) {
    PlayedTable().Save(path_);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::SetReplaceStepHook([](plat::ReplaceStep step, size_t) {
            // Stopping before the rename leaves a written temporary beside the old file, which
            // makes the two names counted below.
            if (step == plat::ReplaceStep::Rename) _exit(3);
            return true;
        });
        PlayedTable().Save(path_);
        _exit(0);
    }
    int status = 0;
    // Waiting also reaps the child, so its process id is no longer in use when the next save
    // decides whether the temporary's owner still runs.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(plat::ListFolder(dir_.Path()).size(), 2u) << "the killed save left its temporary";
    const std::string running = "hiscores.dat.1.tmp";  // pid 1 always runs
    WriteBytes(dir_.File(running), {1, 2, 3});

    PlayedTable().Save(path_);
    EXPECT_EQ(plat::ListFolder(dir_.Path()), (std::vector<std::string>{"hiscores.dat", running}));
    EXPECT_EQ(THighscore::Load(path_)->Scores[0], 900000);
}

// A hiscores.dat the game cannot read is not the game's to replace: the
// table is the built-in one for the game, the saves fail with one notice,
// and the file (or whatever is in its place) stays as it was.
TEST_F(HighscoreFileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // Each `make` puts something at the path that exists but is no regular file to read. The link
    // is relative, so "elsewhere" is looked up in the folder that holds the link.
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to a folder", [this](const std::string& path) {
             ASSERT_EQ(mkdir(dir_.File("elsewhere").c_str(), 0700), 0);
             ASSERT_EQ(symlink("elsewhere", path.c_str()), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHighscoreSaveState();
        testing::internal::CaptureStderr();
        c.make(path_);
        struct stat before {};
        // lstat describes the link itself and not the folder it leads to. Comparing inode and mode
        // before and after therefore shows a replaced link as well as a replaced folder or pipe.
        ASSERT_EQ(lstat(path_.c_str(), &before), 0);
        // Opening a named pipe for reading normally waits for a writer, and there is none here, so
        // this call returning at all is part of what is tested.
        auto table = THighscore::Load(path_);
        EXPECT_TRUE(IsBuiltIn(*table));
        table->Add(5000000, "NEW RUN", "S", 10, "t");
        table->Save(path_);
        table->Save(path_);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(err, kHighscoreSaveNotice), 1) << err;
        // The file is not taken for a damaged one: there is no reset notice, and nothing is
        // deleted.
        EXPECT_EQ(Occurrences(err, "Scores Reset"), 0) << err;
        struct stat after {};
        ASSERT_EQ(lstat(path_.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
        EXPECT_EQ(after.st_mode, before.st_mode) << "replaced";
        EXPECT_EQ(THighscore::Load(path_)->Scores[0], 5000000) << "the run is kept until the game ends";
        // remove_all deletes a link without following it, so the folder behind it needs the second
        // call. In the other cases that call finds nothing and does no harm.
        std::filesystem::remove_all(path_);
        std::filesystem::remove_all(dir_.File("elsewhere"));
        EXPECT_EQ(plat::ListFolder(dir_.Path()), std::vector<std::string>{}) << "a temporary was left";
    }
}

// A file the player may not read (tried as another user when the tests run
// as root, whose rights would read anything).
TEST_F(HighscoreFileTest, AFileThePlayerMayNotReadIsNeverReplaced) {
    PlayedTable().Save(path_);
    const std::vector<uint8_t> before = *plat::ReadAll(path_);
    ASSERT_EQ(chmod(path_.c_str(), 0), 0);
    // The change of user happens in a child because a process that gives up root this way cannot
    // take it back, and the later checks need the first user's rights.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0) {
            // The folder is handed over so that its own rights do not stop the save. The group is
            // changed before the user, since a process that is no longer root may not change its
            // group.
            if (chown(dir_.Path().c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
        }
        if (access(path_.c_str(), R_OK) == 0) _exit(11);  // still readable: nothing to try
        testing::internal::CaptureStderr();
        auto table = THighscore::Load(path_);
        if (!IsBuiltIn(*table)) _exit(12);
        table->Add(5000000, "NEW RUN", "S", 10, "t");
        table->Save(path_);
        table->Save(path_);
        const std::string err = testing::internal::GetCapturedStderr();
        // Expectations that fail in the child would not reach the parent's test result, so each
        // outcome is passed back as an exit code.
        _exit(Occurrences(err, kHighscoreSaveNotice) == 1 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 11) GTEST_SKIP() << "this user reads files without read rights";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no other user, 12 not the built-in table, 13 not one save notice";
    // The rights come back first, because the comparison below has to read the file.
    chmod(path_.c_str(), 0600);
    EXPECT_EQ(*plat::ReadAll(path_), before) << "the file was replaced";
    EXPECT_EQ(plat::ListFolder(dir_.Path()), std::vector<std::string>{"hiscores.dat"});
}

// A hiscores.dat that is a link (or a chain of links) is saved through: the
// file it leads to takes the new table and the link stays a link.
TEST_F(HighscoreFileTest, ASaveThroughALinkWritesItsTarget) {
    ASSERT_EQ(mkdir(dir_.File("real").c_str(), 0700), 0);
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link name, where it points
        std::string target;
    } cases[] = {
        {"a link to a file elsewhere", {{"hiscores.dat", "real/scores.dat"}}, "real/scores.dat"},
        {"a link to a link", {{"hiscores.dat", "middle"}, {"middle", "real/scores.dat"}}, "real/scores.dat"},
        {"an absolute link", {{"hiscores.dat", dir_.File("real/scores.dat")}}, "real/scores.dat"},
        {"a link to a file not made yet", {{"hiscores.dat", "real/new.dat"}}, "real/new.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetHighscoreSaveState();
        WriteBytes(dir_.File("real/scores.dat"), SavedBytesElsewhere());
        // A link may be made before its target exists, so "hiscores.dat" can point at "middle" one
        // step before that is created. Relative targets are resolved from the folder of the link.
        for (const auto& [name, to] : c.links) ASSERT_EQ(symlink(to.c_str(), dir_.File(name).c_str()), 0);
        THighscore table = PlayedTable();
        table.Add(5000000, "NEW RUN", "S", 10, "t");
        table.Save(path_);
        for (const auto& link : c.links) {
            struct stat st {};
            ASSERT_EQ(lstat(dir_.File(link.first).c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << link.first << " is no longer a link";
        }
        // Loads once by the real name and once through the link, so the new table is shown to be
        // in the target and still reachable by the usual path.
        EXPECT_EQ(THighscore::Load(dir_.File(c.target))->Scores[0], 5000000);
        EXPECT_EQ(THighscore::Load(path_)->Scores[0], 5000000);
        std::vector<std::string> expectReal = {"scores.dat"};
        // In this case "scores.dat" was written but is not what the link leads to, so both files
        // are expected. "new.dat" goes in front to match the sorted listing.
        if (c.target != "real/scores.dat") expectReal.insert(expectReal.begin(), "new.dat");
        EXPECT_EQ(plat::ListFolder(dir_.File("real")), expectReal) << "a temporary was left";
        // unlink removes the link and not its target, which clears the names for the next case.
        // Only one case makes "new.dat"; in the others the last call fails and its result is
        // ignored.
        for (const auto& link : c.links) unlink(dir_.File(link.first).c_str());
        unlink(dir_.File("real/new.dat").c_str());
    }
}

// A damaged file reached through a link: the file is removed, the link
// stays, and the next save writes the file the link leads to again.
TEST_F(HighscoreFileTest, ADamagedFileBehindALinkGoesAndTheLinkStays) {
    ASSERT_EQ(mkdir(dir_.File("real").c_str(), 0700), 0);
    const std::string target = dir_.File("real/scores.dat");
    std::vector<uint8_t> damaged = SavedBytesElsewhere();
    damaged[3] ^= 0x01;  // a header byte
    WriteBytes(target, damaged);
    ASSERT_EQ(symlink("real/scores.dat", path_.c_str()), 0);
    testing::internal::CaptureStderr();
    auto table = THighscore::Load(path_);
    EXPECT_EQ(Occurrences(testing::internal::GetCapturedStderr(), kHighscoreReadNotice), 1);
    EXPECT_TRUE(IsBuiltIn(*table));
    struct stat st {};
    // lstat succeeds even for a link whose target is gone, so this checks the link alone and the
    // line after the type check looks at the target.
    ASSERT_EQ(lstat(path_.c_str(), &st), 0) << "the link was deleted";
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_FALSE(plat::FileExists(target)) << "the damaged file is still there";

    table->Add(5000000, "NEW RUN", "S", 10, "t");
    // The link points at nothing now, so the save has to create the target again and not a file at
    // the link's own place.
    table->Save(path_);
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the save put a file where the link was";
    EXPECT_EQ(THighscore::Load(target)->Scores[0], 5000000);
}

// --- qualifying and inserting --------------------------------------------------------

TEST(HighscoreTable, NewScoresQualifyAndLandBelowEqualRows) {
    THighscore table;
    for (int row = 0; row < THighscore::SCORE_COUNT; ++row) {
        table.Scores[row] = 1000 - 100 * row;  // 1000, 900, ..., 100
        table.Names[row] = "ROW" + std::to_string(row);
    }
    const struct {
        int64_t score;
        int qualifies;
        int row;
    } cases[] = {
        {100, 0, 9},    // equal to row 9: not accepted
        {99, 0, 9},
        {101, 1, 9},
        {1001, 1, 0},
        {1000, 1, 1},   // equal to row 0: below it
        {500, 1, 6},    // equal to row 5: inserted at row 6
        {550, 1, 5},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so an earlier insertion cannot shift the rows for
        // the next.
        THighscore t = table;
        EXPECT_EQ(t.IsHighScore(c.score), c.qualifies) << c.score;
        // A score that does not qualify is never added, so the row given for it in the list is not
        // used.
        if (!c.qualifies) continue;
        t.Add(c.score, "NEW", "SEED", 42, "track");
        EXPECT_EQ(t.HighLightID, c.row) << c.score;
        EXPECT_EQ(t.Scores[c.row], c.score) << c.score;
        EXPECT_EQ(t.Names[c.row], "NEW");
        EXPECT_EQ(t.ScoreSeed[c.row], "SEED");
        EXPECT_EQ(t.PlayTime[c.row], 42);
        EXPECT_EQ(t.Tracking[c.row], "track");
        // Rows above stay, rows below move down one place, old row 9 drops.
        for (int row = 0; row < c.row; ++row) EXPECT_EQ(t.Names[row], table.Names[row]) << c.score;
        // Each row below the new one must match the old row one place higher. With 500 placed at
        // row 6, row 7 holds ROW6, row 9 holds ROW8, and ROW9 is gone. For 101, placed at row 9,
        // the loop has nothing to check.
        for (int row = c.row + 1; row < THighscore::SCORE_COUNT; ++row) {
            EXPECT_EQ(t.Names[row], table.Names[row - 1]) << c.score << " row " << row;
            EXPECT_EQ(t.Scores[row], table.Scores[row - 1]) << c.score << " row " << row;
        }
    }
}
