// The archive reader and the zip writer: what the asset builder writes, the
// game reads back, Info-ZIP accepts, and damage is refused cleanly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/stream.h"
#include "platform/core/zip_writer.h"
#include "platform/core/secrets.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"

namespace {

using testsupport::ArchiveEntries;
using testsupport::Bytes;

// Pseudo-random bytes that hardly compress. The same size and seed give the same bytes, so a test
// can build the expected data again instead of keeping it.
std::vector<uint8_t> Noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> out(size);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator, which wraps at 2^32,
        // repeat after short cycles: the lowest one merely alternates.
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

// Text that repeats every 11 bytes and so deflates well; i % 11 stops at the space, short of the
// literal's terminating null.
std::vector<uint8_t> Repetitive(size_t size) {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>("sprite-row "[i % 11]);
    return out;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Covers sizes where a reader can slip: nothing, a single byte, and 70000 bytes that shrink a lot.
// The order counts too, since entries are written in it and WritesAreByteIdentical compares whole
// files.
const ArchiveEntries& SampleEntries() {
    static const ArchiveEntries entries = {
        {"graphics/presentstatic.png", Noise(3000, 1)},
        {"sounds/menu_no.wav", Repetitive(70000)},
        {"fonts/visitor.txt", Bytes("line one\r\nline two\n")},
        {"empty.bin", {}},
        {"music/song1.ogg", Noise(1, 7)},
    };
    return entries;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Passwords and open archives are kept by the platform layer, outside the fixture, so they are
    // dropped here, before the members' destructors remove the folder.
    void TearDown() override {
        plat::SetArchivePassword(archive_, "");
        plat::CloseArchives();
    }

    // Writes the archive with the writer itself (entry by entry, one level).
    std::string Write(const ArchiveEntries& entries, const std::string& password, int level = 9) {
        plat::ZipWriter writer;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_TRUE(writer.Open(archive_));
        for (const auto& [name, data] : entries) EXPECT_TRUE(writer.Add(name, data, password, level));
        EXPECT_TRUE(writer.Close());
        // Registered under the full path, the same text Read puts in its name; an empty password
        // replaces the one an earlier Write left.
        plat::SetArchivePassword(archive_, password);
        return archive_;
    }

    // Gives no value when the entry cannot be read, which differs from the empty vector of an
    // empty entry.
    std::optional<std::vector<uint8_t>> Read(const std::string& entry) {
        return plat::ReadAll("zip::" + archive_ + "//" + entry);
    }

    // Declared before archive_, whose initializer calls dir_.File.
    testsupport::TempDir dir_;
    std::string archive_ = dir_.File("test.big");
};

// One way of storing entries: an empty password leaves them plain and level 0 stores them without
// deflating. The label becomes part of the test's name, so it keeps to letters, digits and
// underscores.
struct RoundTripCase {
    const char* label;
    std::string password;
    int level;
};

class ArchiveRoundTrip : public ArchiveTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Reads each entry by two routes, ReadAll and LoadBank. For empty.bin both must still report
// success, with no bytes in the result.
TEST_P(ArchiveRoundTrip, EveryEntryReadsBackExactly) {
    Write(SampleEntries(), GetParam().password, GetParam().level);
    for (const auto& [name, data] : SampleEntries()) {
        auto got = Read(name);
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(*got, data) << name;
        auto bank = plat::LoadBank("littleendian::zip::" + archive_ + "//" + name);
        ASSERT_NE(bank, nullptr) << name;
        EXPECT_EQ(bank->data, data) << name;
    }
}

// The head of an entry is its first bytes, however it is stored, and all of
// a short entry.
TEST_P(ArchiveRoundTrip, HeadsAreTheFirstBytes) {
    // The added long.ogg is the one entry longer than the largest head asked for. The 70001 passes
    // the 70000 bytes of menu_no.wav by one, so that entry comes back whole while long.ogg is cut.
    ArchiveEntries entries = SampleEntries();
    entries.push_back({"music/long.ogg", Noise(300000, 11)});
    Write(entries, GetParam().password, GetParam().level);
    for (const auto& [name, data] : entries) {
        for (size_t want : {size_t{0}, size_t{4}, size_t{64}, size_t{70001}}) {
            auto head = plat::ReadHead("zip::" + archive_ + "//" + name, want);
            ASSERT_TRUE(head.has_value()) << name << " " << want;
            const size_t n = std::min(want, data.size());
            EXPECT_EQ(*head, std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n)))
                << name << " " << want;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveRoundTrip,
                         ::testing::Values(RoundTripCase{"plain_deflated", "", 9},
                                           RoundTripCase{"encrypted_deflated", "pw", 9},
                                           RoundTripCase{"game_password_fast", secrets::BuiltInArchivePassword(), 1},
                                           RoundTripCase{"plain_stored", "", 0},
                                           RoundTripCase{"encrypted_stored", "pw", 0}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return info.param.label; });

TEST_F(ArchiveTest, EntryNamesMatchWhateverTheCase) {
    Write({{"graphics/presentstatic.png", Bytes("lower")}, {"Sounds/Menu_Hover.WAV", Bytes("mixed")}}, "pw");
    EXPECT_EQ(Read("Graphics/presentstatic.png"), Bytes("lower"));
    EXPECT_EQ(Read("GRAPHICS/PRESENTSTATIC.PNG"), Bytes("lower"));
    EXPECT_EQ(Read("sounds/menu_hover.wav"), Bytes("mixed"));
    EXPECT_EQ(plat::ListArchiveEntries(archive_),
              (std::vector<std::string>{"graphics/presentstatic.png", "Sounds/Menu_Hover.WAV"}));
}

TEST_F(ArchiveTest, RelativeArchiveNameUsesBaseFolderAndItsPassword) {
    // Puts the password and the base folder back even when an ASSERT leaves the test early. The
    // base is read when the object is made, so it has to come before SetBaseFolder.
    struct Restore {
        std::string base = plat::BaseFolder();
        ~Restore() {
            plat::SetArchivePassword("data.big", "");
            plat::SetBaseFolder(base);
        }
    } restore;
    ASSERT_FALSE(testsupport::WriteGameArchive(dir_.File("data.big"), {{"graphics/cursor.png", Bytes("cur")}}).empty());
    plat::SetBaseFolder(dir_.Path());
    EXPECT_EQ(plat::ReadAll("zip::data.big//graphics/cursor.png"), std::nullopt);  // no password yet
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    EXPECT_EQ(plat::ReadAll("zip::data.big//graphics/cursor.png"), Bytes("cur"));
    EXPECT_EQ(plat::ReadAll("littleendian::zip::data.big//GRAPHICS/Cursor.png"), Bytes("cur"));
}

// The archive is replaced twice under the same path, and the reader must not answer from what it
// read before. The second rewrite keeps names and sizes, so a check of the size alone would miss
// it.
TEST_F(ArchiveTest, RewrittenArchiveIsReopened) {
    Write({{"a.txt", Bytes("first")}}, "pw");
    ASSERT_EQ(Read("a.txt"), Bytes("first"));
    Write({{"a.txt", Bytes("other")}, {"b.txt", Bytes("new")}}, "pw");
    EXPECT_EQ(Read("a.txt"), Bytes("other"));
    EXPECT_EQ(Read("b.txt"), Bytes("new"));
    Write({{"a.txt", Bytes("third")}, {"b.txt", Bytes("new")}}, "pw");  // same size as before
    EXPECT_EQ(Read("a.txt"), Bytes("third"));
}

TEST_F(ArchiveTest, UnreadableEntriesGiveNothing) {
    Write({{"secret.txt", Bytes("hidden text")}}, "right");
    plat::ZipWriter plain;
    const std::string plainArchive = dir_.File("plain.big");
    ASSERT_TRUE(plain.Open(plainArchive));
    ASSERT_TRUE(plain.Add("open.txt", Bytes("open"), ""));
    ASSERT_TRUE(plain.Close());

    plat::SetArchivePassword(archive_, "wrong");
    EXPECT_EQ(Read("secret.txt"), std::nullopt) << "wrong password";
    plat::SetArchivePassword(archive_, "");
    EXPECT_EQ(Read("secret.txt"), std::nullopt) << "no password";
    // The right password goes back first, so that the failures below come from the names and paths
    // alone.
    plat::SetArchivePassword(archive_, "right");
    EXPECT_EQ(Read("missing.txt"), std::nullopt) << "missing entry";
    EXPECT_EQ(Read(""), std::nullopt) << "no entry name";
    EXPECT_EQ(plat::ReadAll("zip::" + dir_.File("nothing.big") + "//secret.txt"), std::nullopt) << "missing archive";
    EXPECT_EQ(plat::ReadAll("zip::" + archive_), std::nullopt) << "no entry separator";
    EXPECT_EQ(plat::ReadAll("zip::" + dir_.Path() + "//secret.txt"), std::nullopt) << "folder as archive";
    EXPECT_EQ(plat::ReadAll("zip::" + plainArchive + "//open.txt"), Bytes("open")) << "plain entry, no password";
}

// Each case writes a good archive, damages its bytes on disk and expects the read to give no value
// rather than wrong data.
TEST_F(ArchiveTest, DamagedArchivesGiveNothing) {
    const std::vector<uint8_t> content = Noise(4000, 3);
    struct Damage {
        const char* label;
        std::string password;
        int level;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing; that is why the content comes in as an argument.
        void (*apply)(std::vector<uint8_t>&, const std::vector<uint8_t>& content);
    };
    auto flipContentByte = [](std::vector<uint8_t>& file, const std::vector<uint8_t>& content) {
        // Stored plain data appears verbatim: flip a byte in its middle.
        auto at = std::search(file.begin(), file.end(), content.begin() + 100, content.begin() + 164);
        // This ends only the lambda, not the test; the case would go on with an undamaged file and
        // fail at the read. The match starts at content byte 100, so the byte changed is 120.
        ASSERT_NE(at, file.end());
        *(at + 20) ^= 0x40;
    };
    // The 4000 bytes of noise hardly shrink and far outweigh the headers, so the middle of the
    // file falls inside the entry's data.
    auto flipMiddle = [](std::vector<uint8_t>& file, const std::vector<uint8_t>&) { file[file.size() / 2] ^= 0x01; };
    auto truncateHalf = [](std::vector<uint8_t>& file, const std::vector<uint8_t>&) { file.resize(file.size() / 2); };
    auto cutEndRecord = [](std::vector<uint8_t>& file, const std::vector<uint8_t>&) { file.resize(file.size() - 22); };
    auto zeroAll = [](std::vector<uint8_t>& file, const std::vector<uint8_t>&) { std::fill(file.begin(), file.end(), 0); };
    const Damage cases[] = {
        {"stored plain data byte flipped (CRC)", "", 0, flipContentByte},
        {"stored encrypted data byte flipped", "pw", 0, flipMiddle},
        {"deflated encrypted data byte flipped", "pw", 9, flipMiddle},
        {"deflated plain data byte flipped", "", 6, flipMiddle},
        {"truncated to half", "pw", 9, truncateHalf},
        {"end of directory record cut off", "pw", 9, cutEndRecord},
        {"all zero", "pw", 9, zeroAll},
    };
    for (const Damage& d : cases) {
        Write({{"data.bin", content}}, d.password, d.level);
        // Shows that the entry was readable, so the failure below can be put down to the damage.
        ASSERT_EQ(Read("data.bin"), content) << d.label << " (before damage)";
        std::vector<uint8_t> file = FileBytes(archive_);
        d.apply(file, content);
        WriteBytes(archive_, file);
        EXPECT_EQ(Read("data.bin"), std::nullopt) << d.label;
    }
}

// A head is refused where the entry cannot be read at all; damage past the
// head is found by the whole read only.
TEST_F(ArchiveTest, HeadsRefuseMissingEntriesAndWrongPasswords) {
    const std::vector<uint8_t> content = Noise(200000, 5);
    Write({{"song.ogg", content}}, "pw");
    const std::string name = "zip::" + archive_ + "//song.ogg";
    EXPECT_TRUE(plat::ReadHead(name, 64).has_value());
    EXPECT_EQ(plat::ReadHead("zip::" + archive_ + "//other.ogg", 64), std::nullopt) << "missing entry";
    EXPECT_EQ(plat::ReadHead("zip::" + dir_.File("none.big") + "//song.ogg", 64), std::nullopt) << "missing archive";
    plat::SetArchivePassword(archive_, "");
    EXPECT_EQ(plat::ReadHead(name, 64), std::nullopt) << "no password";
    plat::SetArchivePassword(archive_, "wrong");
    EXPECT_EQ(plat::ReadHead(name, 64), std::nullopt) << "wrong password";

    Write({{"song.ogg", content}}, "", 6);
    std::vector<uint8_t> file = FileBytes(archive_);
    // Deflate passes data it cannot shrink through in stored blocks, so the noise stands in the
    // file verbatim. The match at 150000 puts the changed byte at 150005, far past a head of 64.
    auto at = std::search(file.begin(), file.end(), content.begin() + 150000, content.begin() + 150064);
    ASSERT_NE(at, file.end());
    *(at + 5) ^= 0x10;
    WriteBytes(archive_, file);
    auto head = plat::ReadHead(name, 64);
    ASSERT_TRUE(head.has_value()) << "damage far past the head";
    EXPECT_EQ(*head, std::vector<uint8_t>(content.begin(), content.begin() + 64));
    EXPECT_EQ(Read("song.ogg"), std::nullopt);

    // A plain file's head.
    WriteBytes(dir_.File("plain.bin"), Bytes("0123456789"));
    EXPECT_EQ(plat::ReadHead(dir_.File("plain.bin"), 4), Bytes("0123"));
    EXPECT_EQ(plat::ReadHead(dir_.File("plain.bin"), 40), Bytes("0123456789"));
    EXPECT_EQ(plat::ReadHead(dir_.File("nothing.bin"), 4), std::nullopt);
}

// Threads reading entries at once each get their own entry whole (the file
// is shared; the decoding runs side by side).
TEST_F(ArchiveTest, ParallelReadsGiveEveryEntryExactly) {
    ArchiveEntries entries;
    // Sizes run from 50000 to 57000 and seeds from 20 to 27, so no two entries are alike and a
    // mixed-up read shows.
    for (uint32_t i = 0; i < 8; ++i) entries.push_back({"e" + std::to_string(i), Noise(50000 + 1000 * i, i + 20)});
    Write(entries, "pw");
    // One count per thread, written by that thread only, so no lock is needed; they are compared
    // after the joins.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round)
                for (size_t i = 0; i < entries.size(); ++i) {
                    // Thread t starts at entry t, so that different entries are read at the same
                    // time: thread 3 goes from e3 to e7 and then from e0 to e2.
                    const auto& [name, data] = entries[(i + static_cast<size_t>(t)) % entries.size()];
                    if (Read(name) != data) ++wrong[static_cast<size_t>(t)];
                }
        });
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(ArchiveTest, SizeClaimBeyondTheArchiveIsRefused) {
    // A stored entry whose sizes in both headers claim far more than the file holds.
    Write({{"big.bin", Bytes("0123456789")}}, "", 0);
    std::vector<uint8_t> file = FileBytes(archive_);
    // The ten content bytes are stored plain, so the compressed and the uncompressed size are both
    // 10, which is 0A 00 00 00 in little-endian order.
    const uint8_t tenLE[4] = {10, 0, 0, 0};
    int patched = 0;
    for (size_t i = 0; i + 4 <= file.size(); ++i)
        if (std::equal(tenLE, tenLE + 4, file.begin() + static_cast<std::ptrdiff_t>(i))) {
            file[i + 3] = 0x7F;
            ++patched;
        }
    // At least, not exactly, since the same four bytes may also occur in other fields.
    ASSERT_GE(patched, 4);  // compressed and uncompressed size, local and central
    WriteBytes(archive_, file);
    EXPECT_EQ(Read("big.bin"), std::nullopt);
}

// Entry names are taken by their stored length: one of 1,024 bytes or more
// (a garbled directory) is left out, the names around it still read.
TEST_F(ArchiveTest, OverlongEntryNamesAreLeftOut) {
    // The longest name still accepted; the one of 1024 characters below is the shortest refused.
    const std::string longest(1023, 'n');
    const std::string tooLong = std::string(1500, 'x') + "/long.txt";
    // The refused entries stand between good ones, so after.txt is found only if the reader steps
    // over each name by its full stored length.
    Write({{"before.txt", Bytes("one")},
           {tooLong, Bytes("never read")},
           {std::string(1024, 'y'), Bytes("never read either")},
           {longest, Bytes("fits")},
           {"after.txt", Bytes("two")}},
          "pw");
    const std::vector<std::string> names = plat::ListArchiveEntries(archive_);
    EXPECT_EQ(names, (std::vector<std::string>{"before.txt", longest, "after.txt"}));
    EXPECT_EQ(Read("before.txt"), Bytes("one"));
    EXPECT_EQ(Read(longest), Bytes("fits"));
    EXPECT_EQ(Read("after.txt"), Bytes("two"));
    EXPECT_EQ(Read(tooLong), std::nullopt);
    // The overlong name must not turn up cut to 1023 characters either.
    EXPECT_EQ(Read(tooLong.substr(0, 1023)), std::nullopt);
}

// The same entries and password give the same file, encryption included, whether Write or the
// fixture helper makes it.
TEST_F(ArchiveTest, WritesAreByteIdentical) {
    Write(SampleEntries(), "pw");
    const std::vector<uint8_t> first = FileBytes(archive_);
    usleep(20000);
    Write(SampleEntries(), "pw");
    EXPECT_EQ(FileBytes(archive_), first);
    ASSERT_FALSE(testsupport::WriteFixtureArchive(dir_.File("again.big"), SampleEntries(), "pw").empty());
    EXPECT_EQ(FileBytes(dir_.File("again.big")), first);
}

TEST_F(ArchiveTest, InfoZipExtractsEveryEntry) {
    if (access("/usr/bin/unzip", X_OK) != 0) GTEST_SKIP() << "/usr/bin/unzip is not installed";
    ArchiveEntries entries = SampleEntries();
    entries.push_back({"stored/level0.bin", Noise(500, 9)});
    plat::ZipWriter writer;
    ASSERT_TRUE(writer.Open(archive_));
    // Searching back from position 0 matches only at the start of the name, so just
    // stored/level0.bin gets level 0. The password's space and exclamation mark are why the shell
    // commands quote it.
    for (const auto& [name, data] : entries) ASSERT_TRUE(writer.Add(name, data, "pw 1!", name.rfind("stored", 0) == 0 ? 0 : 9));
    ASSERT_TRUE(writer.Close());

    const std::string out = dir_.File("out");
    const std::string quiet = " >/dev/null 2>&1";
    EXPECT_EQ(std::system(("/usr/bin/unzip -P 'pw 1!' -t '" + archive_ + "'" + quiet).c_str()), 0);
    EXPECT_NE(std::system(("/usr/bin/unzip -P wrong -t '" + archive_ + "'" + quiet).c_str()), 0);
    ASSERT_EQ(std::system(("/usr/bin/unzip -P 'pw 1!' -q -o '" + archive_ + "' -d '" + out + "'" + quiet).c_str()), 0);
    for (const auto& [name, data] : entries) EXPECT_EQ(FileBytes(out + "/" + name), data) << name;
}

// Add is refused both before an Open and after one that failed, here because the folder does not
// exist.
TEST(ZipWriter, RefusesWorkWithoutAnOpenFile) {
    testsupport::TempDir dir;
    plat::ZipWriter writer;
    EXPECT_FALSE(writer.Add("a", Bytes("x"), ""));
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(writer.Open(dir.File("no/such/folder/a.zip")));
    EXPECT_FALSE(writer.Add("a", Bytes("x"), ""));
}

// One refused Add, here for an empty name, spoils the whole archive: Close reports it and the file
// is gone, though the entry before it was accepted. FileSize gives -1 for a missing file.
TEST(ZipWriter, FailedAddFailsCloseAndLeavesNoArchive) {
    testsupport::TempDir dir;
    plat::ZipWriter writer;
    ASSERT_TRUE(writer.Open(dir.File("a.zip")));
    EXPECT_TRUE(writer.Add("a", Bytes("x"), ""));
    EXPECT_FALSE(writer.Add("", Bytes("x"), ""));
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(plat::FileSize(dir.File("a.zip")), -1);
}

TEST(FixtureArchive, ExactSizesForTheSizeGate) {
    testsupport::TempDir dir;
    for (int64_t size : {int64_t{10200000}, int64_t{10200001}}) {
        ASSERT_TRUE(testsupport::WriteFileOfSize(dir.File("data.big"), size));
        EXPECT_EQ(plat::FileSize(dir.File("data.big")), size);
    }
    const std::string path = dir.File("sized.big");
    // The archive is brought to an exact size and must still give its entry back.
    ASSERT_EQ(testsupport::WriteFixtureArchiveOfSize(path, {{"sounds/menu_no.wav", Noise(900, 4)}},
                                                     secrets::BuiltInArchivePassword(), 10200001),
              path);
    EXPECT_EQ(plat::FileSize(path), 10200001);
    plat::SetArchivePassword(path, secrets::BuiltInArchivePassword());
    EXPECT_EQ(plat::ReadAll("zip::" + path + "//sounds/menu_no.wav"), Noise(900, 4));
    // No fixture cleans up after this test, so it drops its own password and open archives.
    plat::SetArchivePassword(path, "");
    EXPECT_TRUE(testsupport::WriteFixtureArchiveOfSize(path, {}, "", 10).empty());  // smaller than any archive
    plat::CloseArchives();
}

}  // namespace
