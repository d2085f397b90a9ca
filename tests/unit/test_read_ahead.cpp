// Reading ahead: what a later read takes is exactly what the direct read
// gives, each queued read is taken once, and the round's report names what
// was read directly and what was never taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/png.h"
#include "platform/core/read_ahead.h"
#include "platform/core/stream.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"

namespace {

using testsupport::Bytes;

// Each pixel's red and green follow its column and row, so a shifted, swapped or mis-scaled pixel
// changes the comparison; pixel (2, 1), for example, is red 80, green 100, blue 7.
std::vector<uint8_t> SmallPng() {
    auto pixmap = plat::CreatePixmap(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) pixmap->WritePixel(x, y, plat::PackARGB(255, 40 * x, 100 * y, 7));
    return plat::EncodePng(*pixmap);
}

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(testsupport::WriteFixtureArchive(archive_,
                                                      {{"text.txt", Bytes("first line\nsecond line\n")},
                                                       {"image.png", SmallPng()},
                                                       {"damaged.png", Bytes("not a png")}},
                                                      "pw")
                         .empty());
        // The password must be set before the first read of an entry, since the fixture was
        // written with the same one.
        plat::SetArchivePassword(archive_, "pw");
    }
    void TearDown() override {
        // The read-ahead round, the password and the open archives outlive a test object, so each
        // is reset here; ending the round drops whatever a test left queued.
        plat::EndReadAhead();
        plat::SetArchivePassword(archive_, "");
        plat::CloseArchives();
    }
    // The same string serves as the path to read, the key to take by and the name the report
    // gives.
    std::string Entry(const std::string& name) const { return "zip::" + archive_ + "//" + name; }

    testsupport::TempDir dir_;
    // Initialised from dir_, so it must stay declared after it.
    std::string archive_ = dir_.File("test.big");
};

TEST_F(ReadAheadTest, TakenResultsAreWhatDirectReadsGive) {
    // These reads come before anything is queued, and the empty missed list at the end shows that
    // they do not count against the round.
    const auto text = plat::ReadAll(Entry("text.txt"));
    const auto png = plat::ReadAll(Entry("image.png"));
    ASSERT_TRUE(text && png);
    const plat::PixmapPtr direct = plat::DecodePng(*png);
    ASSERT_TRUE(direct);

    plat::ReadAheadFile("littleendian::" + Entry("text.txt"));  // byte-order prefixes do not matter
    plat::ReadAheadFile(Entry("missing.bin"));
    plat::ReadAheadPixmap(Entry("image.png"));
    plat::ReadAheadPixmap(Entry("damaged.png"));
    // Here the key differs from the source path: the entry is read and decoded, then the step's
    // result is kept under the "#wide" key. The step doubles the width from 3 to 6, and x / 2 maps
    // columns 4 and 5 to source column 2.
    plat::ReadAheadPixmap(Entry("image.png") + "#wide", Entry("image.png"), [](const plat::PixmapPtr& p) {
        auto wide = plat::CreatePixmap(p->width * 2, p->height);
        for (int y = 0; y < p->height; ++y)
            for (int x = 0; x < wide->width; ++x) wide->WritePixel(x, y, p->ReadPixel(x / 2, y));
        return wide;
    });
    plat::ReadAheadPixmap(Entry("missing.png") + "#wide", Entry("missing.png"),
                          [](const plat::PixmapPtr& p) { return p; });

    // ReadAll takes a queued result by itself. A missing entry reads as nullopt either way, so
    // only the empty unused list below proves that its queued result was taken.
    EXPECT_EQ(plat::ReadAll(Entry("text.txt")), text);
    EXPECT_EQ(plat::ReadAll(Entry("missing.bin")), std::nullopt);

    // The outer optional tells whether the key was queued, the inner pointer whether an image came
    // of it.
    auto pixmap = plat::TakeReadAheadPixmap(Entry("image.png"));
    ASSERT_TRUE(pixmap && *pixmap);
    EXPECT_EQ((*pixmap)->pixels, direct->pixels);
    auto damaged = plat::TakeReadAheadPixmap(Entry("damaged.png"));
    ASSERT_TRUE(damaged);  // queued: the failure is the result
    EXPECT_EQ(*damaged, nullptr);
    auto wide = plat::TakeReadAheadPixmap(Entry("image.png") + "#wide");
    ASSERT_TRUE(wide && *wide);
    EXPECT_EQ((*wide)->width, 6);
    EXPECT_EQ((*wide)->ReadPixel(5, 1), direct->ReadPixel(2, 1));
    auto noSource = plat::TakeReadAheadPixmap(Entry("missing.png") + "#wide");
    ASSERT_TRUE(noSource);  // the step never runs on a failed read
    EXPECT_EQ(*noSource, nullptr);

    const plat::ReadAheadReport report = plat::EndReadAhead();
    EXPECT_TRUE(report.unused.empty());
    EXPECT_TRUE(report.missed.empty());
}

TEST_F(ReadAheadTest, EachQueuedReadIsTakenOnceAndTheReportSaysWhatWasLeft) {
    const auto text = plat::ReadAll(Entry("text.txt"));
    plat::ReadAheadFile(Entry("text.txt"));
    plat::ReadAheadFile(Entry("text.txt"));
    plat::ReadAheadPixmap(Entry("image.png"));  // never taken

    // Two reads are queued and three are made, so the first two use them up and the third falls
    // through to the archive with the same bytes.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plat::ReadAll(Entry("text.txt")), text) << "read " << i;
    // Asking for a key that was not queued does not enter it in the missed list, which below holds
    // only the text entry.
    EXPECT_EQ(plat::TakeReadAheadPixmap(Entry("damaged.png")), std::nullopt);  // not queued
    EXPECT_TRUE(plat::ReadAll(dir_.File("not-in-an-archive.txt")) == std::nullopt);

    const plat::ReadAheadReport report = plat::EndReadAhead();
    // The third read went to the archive; a plain file is never counted.
    EXPECT_EQ(report.missed, std::vector<std::string>{Entry("text.txt")});
    EXPECT_EQ(report.unused, std::vector<std::string>{"decoded:pixmap:" + Entry("image.png")});
    EXPECT_EQ(plat::LastReadAheadReport().unused, report.unused);

    // A closed round holds nothing and notes nothing.
    EXPECT_EQ(plat::ReadAll(Entry("text.txt")), text);
    EXPECT_TRUE(plat::EndReadAhead().missed.empty());
}

TEST_F(ReadAheadTest, ManyReadsTakenWhileTheWorkersRun) {
    const auto text = plat::ReadAll(Entry("text.txt"));
    const auto png = plat::ReadAll(Entry("image.png"));
    constexpr int kRounds = 60;
    for (int i = 0; i < kRounds; ++i) {
        plat::ReadAheadFile(Entry("text.txt"));
        plat::ReadAheadFile(Entry("image.png"));
    }
    // Another thread takes some of them meanwhile; nobody gets a result twice.
    int otherTook = 0;
    // This thread makes at most 30 takes and the main one 60, so the main thread can empty the
    // queue whatever share this one gets. A take with wrong bytes adds 1000 instead of 1, which
    // pushes the sum past 60.
    std::thread other([&] {
        for (int i = 0; i < kRounds / 2; ++i)
            if (auto got = plat::TakeReadAheadFile(Entry("image.png"))) otherTook += *got == png ? 1 : 1000;
    });
    int mainTook = 0;
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(plat::ReadAll(Entry("text.txt")), text);
        if (auto got = plat::TakeReadAheadFile(Entry("image.png"))) mainTook += *got == png ? 1 : 1000;
    }
    // otherTook is written without a lock, so it may be read only after the join.
    other.join();
    EXPECT_EQ(otherTook + mainTook, kRounds);
    const plat::ReadAheadReport report = plat::EndReadAhead();
    EXPECT_TRUE(report.unused.empty());
}

}  // namespace
