// Stream names, plain-file services and little-endian byte access.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "tests/support/test_paths.h"

namespace {

// Binary mode keeps CR LF pairs and zero bytes exactly as given, and truncation lets one path be
// rewritten case after case. The stream closes on return, so the text is on file before the code
// under test opens it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Takes raw bytes without skipping blanks or changing line ends. A file that cannot be opened
// reads as an empty string, so this alone does not tell missing from empty.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Sets the base folder for one test and puts the old one back.
class BaseFolderScope {
public:
    // The old folder is saved in the initializer list, before the body replaces it; the reverse
    // order would save the new one.
    explicit BaseFolderScope(const std::string& folder) : old_(plat::BaseFolder()) { plat::SetBaseFolder(folder); }
    // Runs on an early return from a failed ASSERT too, so the next test does not inherit this
    // folder.
    ~BaseFolderScope() { plat::SetBaseFolder(old_); }

private:
    std::string old_;
};

TEST(StreamPaths, DefaultBaseFolderHoldsTheRunningProgram) {
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so the path is built from the returned count alone.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    const std::string path(exe, static_cast<size_t>(n));
    const std::string name = path.substr(path.rfind('/') + 1);
    // The bare program name must resolve to the full path the system reports, which holds only
    // while the base folder is the program's own.
    EXPECT_EQ(plat::ResolvePath(name), path);
    EXPECT_TRUE(plat::FileExists(name));
}

TEST(StreamPaths, RelativePathsGoBelowTheBaseFolder) {
    BaseFolderScope scope("/opt/zarnok");
    EXPECT_EQ(plat::ResolvePath("settings.ini"), "/opt/zarnok/settings.ini");
    EXPECT_EQ(plat::ResolvePath("shots/a.png"), "/opt/zarnok/shots/a.png");
    // An absolute path bypasses the base folder.
    EXPECT_EQ(plat::ResolvePath("/tmp/x.dat"), "/tmp/x.dat");
}

TEST(StreamRead, PlainAndLittleEndianNamesReadTheSameFile) {
    testsupport::TempDir dir;
    // The length 4 is spelled out because the second byte is zero; building the string from the
    // literal alone would stop after one byte.
    WriteText(dir.File("hiscores.dat"), std::string("\x01\x00\xff\x7f", 4));
    BaseFolderScope scope(dir.Path());
    EXPECT_EQ(plat::ReadAll("hiscores.dat"), Bytes(std::string("\x01\x00\xff\x7f", 4)));
    // The prefix only names the same file: it is not part of the file name, and the bytes come
    // back in the same order.
    EXPECT_EQ(plat::ReadAll("littleendian::hiscores.dat"), plat::ReadAll("hiscores.dat"));
    EXPECT_EQ(plat::ReadAll(dir.File("hiscores.dat")), plat::ReadAll("hiscores.dat"));
    EXPECT_EQ(plat::ReadAll("missing.dat"), std::nullopt);
    EXPECT_EQ(plat::ReadAll(dir.Path()), std::nullopt);  // a folder is not a stream
    EXPECT_EQ(plat::LoadBank("missing.dat"), nullptr);
}

TEST(StreamRead, ReadLinesSplitsOnLfAndCrLf) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::string> lines;
    };
    // An LF ends a line and takes a CR directly before it along. So "one\n\n\r\ntwo\n" gives
    // "one", two empty lines and "two", and the final LF opens no further line. That is why "\n"
    // is one empty line while an empty file has none.
    const Case cases[] = {
        {"LF", "one\ntwo\n", {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"mixed", "one\r\ntwo\nthree\r\n", {"one", "two", "three"}},
        {"no final end", "one\ntwo", {"one", "two"}},
        {"blank lines kept", "one\n\n\r\ntwo\n", {"one", "", "", "two"}},
        {"only an end", "\n", {""}},
        {"empty file", "", {}},
        {"lone CR stays", "a\rb\n", {"a\rb"}},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir.File("lines.txt"), c.text);
        auto lines = plat::ReadLines(dir.File("lines.txt"));
        ASSERT_TRUE(lines.has_value()) << c.label;
        EXPECT_EQ(*lines, c.lines) << c.label;
    }
    EXPECT_EQ(plat::ReadLines(dir.File("missing.txt")), std::nullopt);
}

TEST(StreamFiles, SizeExistsDeleteRename) {
    testsupport::TempDir dir;
    const std::string a = dir.File("a.dat"), b = dir.File("b.dat");
    // Size -1 stands for "no plain file", for a missing path as well as a folder; an empty file
    // gives 0.
    EXPECT_EQ(plat::FileSize(a), -1);
    EXPECT_FALSE(plat::FileExists(a));
    EXPECT_EQ(plat::FileSize(dir.Path()), -1);
    EXPECT_FALSE(plat::FileExists(dir.Path()));

    WriteText(a, "12345");
    WriteText(b, "old");
    EXPECT_EQ(plat::FileSize(a), 5);
    EXPECT_TRUE(plat::FileExists(a));
    // The target already exists, so this also shows that a rename replaces it. The second attempt
    // below fails because the source is gone.
    ASSERT_TRUE(plat::RenameFile(a, b));
    EXPECT_FALSE(plat::FileExists(a));
    EXPECT_EQ(ReadText(b), "12345");
    EXPECT_FALSE(plat::RenameFile(a, b));

    EXPECT_TRUE(plat::DeleteFile(b));
    EXPECT_FALSE(plat::DeleteFile(b));
    EXPECT_EQ(plat::FileSize(b), -1);
}

TEST(StreamFiles, WriteFileAtomicReplacesAndCleansUp) {
    testsupport::TempDir dir;
    const std::string path = dir.File("settings.ini");
    ASSERT_TRUE(plat::WriteFileAtomic(path, Bytes("first")));
    EXPECT_EQ(ReadText(path), "first");
    ASSERT_TRUE(plat::WriteFileAtomic(path, Bytes("second, longer")));
    EXPECT_EQ(ReadText(path), "second, longer");
    ASSERT_TRUE(plat::WriteFileAtomic(path, {}));
    EXPECT_EQ(plat::FileSize(path), 0);
    // The exact listing proves that three writes left no temporary file beside the target.
    EXPECT_EQ(plat::ListFolder(dir.Path()), std::vector<std::string>{"settings.ini"});

    // Missing parent folders are not created; the write reports failure.
    EXPECT_FALSE(plat::WriteFileAtomic(dir.File("no/such/folder/x.ini"), Bytes("x")));
}

TEST(StreamFiles, WriteFileAtomicFailedRenameKeepsTheOldAndDropsTheTemporary) {
    // A non-empty folder in the way makes the final rename fail, even as root.
    testsupport::TempDir dir;
    const std::string path = dir.File("hiscores.dat");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    WriteText(path + "/keep", "kept");
    EXPECT_FALSE(plat::WriteFileAtomic(path, Bytes("new")));
    EXPECT_EQ(ReadText(path + "/keep"), "kept");
    EXPECT_FALSE(plat::FileExists(path + ".tmp"));
}

TEST(StreamFiles, ListFolderNamesPlainFilesOnly) {
    testsupport::TempDir dir;
    WriteText(dir.File("b.png"), "b");
    WriteText(dir.File("a.png"), "a");
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    WriteText(dir.File("sub/c.png"), "c");
    // Created as b, then a, but expected in name order. The extra parentheses keep the macro from
    // splitting the list at its comma.
    EXPECT_EQ(plat::ListFolder(dir.Path()), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_TRUE(plat::ListFolder(dir.File("missing")).empty());
    BaseFolderScope scope(dir.Path());
    EXPECT_EQ(plat::ListFolder("sub"), std::vector<std::string>{"c.png"});
}

TEST(ByteAccess, WriterIsLittleEndianAndReaderReadsItBack) {
    plat::ByteWriter w;
    w.WriteInt(0x01020304);
    w.WriteInt(-2);
    w.WriteUInt(0xA1B2C3D4u);
    w.WriteByte(0x7F);
    w.WriteString("Zk");
    // The lowest byte comes first: 0x01020304 becomes 04 03 02 01, and -2, which is 0xFFFFFFFE,
    // becomes FE FF FF FF. The string adds its two characters with no length or terminator, so a
    // reader must know the length.
    const std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4,
                                           0xC3, 0xB2, 0xA1, 0x7F, 'Z',  'k'};
    ASSERT_EQ(w.Bytes(), expected);

    plat::ByteReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt(), 0x01020304);
    EXPECT_EQ(r.ReadInt(), -2);
    EXPECT_EQ(r.ReadUInt(), 0xA1B2C3D4u);
    EXPECT_EQ(r.ReadByte(), 0x7F);
    // 4 + 4 + 4 + 1 = 13 of the 15 bytes are used.
    EXPECT_EQ(r.Remaining(), 2u);
    EXPECT_EQ(r.ReadString(2), "Zk");
    // Reaching the end exactly sets Eof but is not a failure.
    EXPECT_TRUE(r.Eof());
    EXPECT_FALSE(r.Failed());
}

TEST(ByteAccess, ReadsPastTheEndFailAndStayFailed) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    struct Case {
        const char* label;
        bool (*overrun)(plat::ByteReader&);
    };
    // With three bytes, every four-byte read overruns and must give zero or an empty string, not a
    // partial value. The last case uses up all three bytes first.
    const Case cases[] = {
        {"int", [](plat::ByteReader& r) { return r.ReadInt() == 0; }},
        {"uint", [](plat::ByteReader& r) { return r.ReadUInt() == 0u; }},
        {"string", [](plat::ByteReader& r) { return r.ReadString(4).empty(); }},
        {"byte after the end", [](plat::ByteReader& r) { r.ReadString(3); return r.ReadByte() == 0; }},
    };
    for (const Case& c : cases) {
        // A fresh reader for each case, since a failure is never cleared by later reads.
        plat::ByteReader r(bytes);
        EXPECT_TRUE(c.overrun(r)) << c.label;
        EXPECT_TRUE(r.Failed()) << c.label;
        r.ReadByte();
        EXPECT_TRUE(r.Failed()) << c.label << " (sticky)";
    }
}

}  // namespace
