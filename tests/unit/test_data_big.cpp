// The data.big the build made, read the way the game reads it: every asset
// the game loads is there and decodes, an independent zip and Ogg tool agree,
// and the build is repeatable.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/audio_ogg.h"
#include "platform/core/archive.h"
#include "platform/core/png.h"
#include "platform/core/sound_data.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Thrown by the fatal error handler that SetUp installs, so a loader's fatal error unwinds to the
// test's catch, with the message in what().
struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs a shell command; its exit status.
int RunCommand(const std::string& command) { return std::system(command.c_str()); }

class DataBigTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The headless backend lets the image and font
    // loaders work without a window.
    static void SetUpTestSuite() {
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
    }
    void SetUp() override {
        ASSERT_TRUE(fs::exists(ZARNOK_DATA_BIG)) << "the build makes data.big";
        // The base folder is the archive's own, so the relative name "data.big" means the built
        // file, both for the password here and for FileSize below.
        plat::SetBaseFolder(fs::path(ZARNOK_DATA_BIG).parent_path().string());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        SetFatalErrorHandler([](const std::string& message) { throw Stop(message); });
    }
    // The handler is global, so it is taken down after each test and a later fixture does not
    // inherit the throwing one.
    void TearDown() override { SetFatalErrorHandler(nullptr); }
};

TEST_F(DataBigTest, PassesTheSizeGateWithRealEntriesOnly) {
    EXPECT_GT(plat::FileSize("data.big"), kDataFileMinimumSize);
    for (const std::string& name : plat::ListArchiveEntries(ZARNOK_DATA_BIG)) {
        // rfind with position 0 can match only at the start, which makes it a prefix test. It is
        // case-sensitive: an entry stored under "Graphics/" would fail.
        const bool known = name.rfind("fonts/", 0) == 0 || name.rfind("graphics/", 0) == 0 ||
                           name.rfind("sounds/", 0) == 0 || name.rfind("music/", 0) == 0 ||
                           name == "settings.ini";
        EXPECT_TRUE(known) << name;
    }
}

TEST_F(DataBigTest, EveryEntryDecodesAsItsKind) {
    const auto names = plat::ListArchiveEntries(ZARNOK_DATA_BIG);
    // Without this an empty listing would skip the loop and pass.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        auto bytes = plat::ReadAll(DataPath(name));
        ASSERT_TRUE(bytes) << name;
        // A file with another extension, such as settings.ini, only has to be readable.
        const std::string ext = fs::path(name).extension().string();
        if (ext == ".png") {
            EXPECT_TRUE(plat::DecodePng(*bytes)) << name;
        } else if (ext == ".wav") {
            EXPECT_TRUE(plat::DecodeWav(*bytes)) << name;
        } else if (ext == ".ogg") {
            auto bank = std::make_shared<plat::Bank>();
            // The bytes are moved into the bank, so nothing below may use them again.
            bank->data = std::move(*bytes);
            plat::OggDecoder decoder;
            EXPECT_TRUE(decoder.Open(bank)) << name;
            // Two floats a frame, room for 256 frames. Decoding a full block proves that audio
            // follows the headers; a shorter read fails.
            float frames[2 * 256];
            EXPECT_EQ(decoder.Read(frames, 256), 256) << name;
        }
    }
}

TEST_F(DataBigTest, EverySoundAndTrackOfStartUpLoads) {
    try {
        LoadSeedScreenSounds();
        LoadRemainingSounds();
        // Has to come before the check of MusicSpaceInv, which may not be set until the background
        // read is over.
        FinishMusicLoad();  // the tracks are read in the background
    } catch (const Stop& stop) {
        FAIL() << stop.what();
    }
    EXPECT_TRUE(SndEePogo);
    EXPECT_TRUE(MusicSpaceInv);
}

TEST_F(DataBigTest, EveryImageLoadsWithTheCellsItsDrawingNeeds) {
    // A zero cellWidth picks the single-image loader, otherwise the sheet is cut into cells. For
    // exp_c.png 16 cells of 71 x 100 are asked for, and FrameCount must then be 16.
    struct Case {
        const char* name;
        int cellWidth, cellHeight, cells;  // 0 x 0: one frame of any size
    };
    // Some names start with "Graphics/" while the size gate test admits only lower-case
    // "graphics/" entries, so these loads also hold the lookup to ignoring case.
    const Case cases[] = {
        {"graphics/cursor.png", 32, 32, 6},        {"Graphics/presentstatic.png", 460, 46, 3},
        {"graphics/gamelogo.png", 0, 0, 1},        {"graphics/gamebuzz.png", 0, 0, 1},
        {"graphics/vintralogo.png", 0, 0, 1},      {"graphics/frenzybar.png", 0, 0, 1},
        {"graphics/frenzymeter.png", 0, 0, 1},     {"graphics/bombicon.png", 0, 0, 1},
        {"graphics/bombwave.png", 0, 0, 1},        {"Graphics/brightflash.png", 0, 0, 1},
        {"graphics/distortedflash.png", 0, 0, 1},  {"graphics/exp_c.png", 71, 100, 16},
        {"graphics/exp_g.png", 71, 100, 16},       {"graphics/expb_c.png", 104, 104, 25},
        {"graphics/glow.png", 0, 0, 1},            {"graphics/marker.png", 0, 0, 1},
        {"graphics/muzzle.png", 0, 0, 1},          {"graphics/particle.png", 0, 0, 1},
        {"graphics/playershield.png", 0, 0, 1},    {"graphics/playershieldmask.png", 0, 0, 1},
        {"Graphics/powerups.png", 39, 39, 11},     {"graphics/shockwaves.png", 0, 0, 1},
        {"Graphics/spawn.png", 0, 0, 1},           {"graphics/chaosshield.png", 12, 3, 11},
    };
    for (const Case& c : cases) {
        plat::ImagePtr image;
        try {
            image = c.cellWidth == 0
                        ? LoadImageOrDie(DataPath(c.name), 1)
                        : LoadAnimImageOrDie(DataPath(c.name), c.cellWidth, c.cellHeight, 0, c.cells, 1);
        } catch (const Stop& stop) {
            ADD_FAILURE() << stop.what();
            // The image is still null here, so its frame count must not be read. Going on reports
            // every bad image in one run.
            continue;
        }
        EXPECT_EQ(image->FrameCount(), c.cells) << c.name;
    }
    // The mask of the shield pattern is at most 101 x 101.
    auto mask = LoadImageOrDie(DataPath("graphics/playershieldmask.png"), 1);
    EXPECT_LE(mask->width, 101);
    EXPECT_LE(mask->height, 101);
}

TEST_F(DataBigTest, TheThreeFontsLoad) {
    try {
        for (const char* name : {"fonts/visitor", "fonts/fruittwo", "fonts/score"}) {
            auto font = TBitmapFont::Create(DataPath(name), -1, 0);
            // A null font ends the test before it is dereferenced below.
            ASSERT_TRUE(font) << name;
            EXPECT_GT(font->StringWidth("ABCXYZ 123"), 0) << name;
            EXPECT_GT(font->StringHeight("ABCXYZ 123"), 0) << name;
        }
    } catch (const Stop& stop) {
        FAIL() << stop.what();
    }
}

TEST_F(DataBigTest, InfoZipAndOgginfoAgree) {
    if (!fs::exists("/usr/bin/unzip") || !fs::exists("/usr/bin/ogginfo"))
        GTEST_SKIP() << "unzip or ogginfo is not installed";
    testsupport::TempDir dir;
    const std::string password = secrets::BuiltInArchivePassword();
    // The single quotes keep the shell from interpreting the password and the paths, which holds
    // as long as none of them contains a single quote.
    const std::string extract = "unzip -qq -P '" + password + "' '" + std::string(ZARNOK_DATA_BIG) + "' -d '" +
                                dir.Path() + "' > /dev/null 2>&1";
    ASSERT_EQ(RunCommand(extract), 0);
    int tracks = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
        if (entry.path().extension() != ".ogg") continue;
        ++tracks;
        EXPECT_EQ(RunCommand("ogginfo -q '" + entry.path().string() + "' > /dev/null 2>&1"), 0) << entry.path();
    }
    // Guards the loop above, which would pass with no tracks at all. The number has to follow the
    // music set when a track is added or removed.
    EXPECT_EQ(tracks, 7);
    // The extracted bytes are the ones our reader gives.
    const auto ours = plat::ReadAll(DataPath("settings.ini"));
    std::ifstream in(dir.File("settings.ini"), std::ios::binary);
    std::stringstream theirs;
    theirs << in.rdbuf();
    ASSERT_TRUE(ours);
    EXPECT_EQ(std::string(ours->begin(), ours->end()), theirs.str());
}

// Runs the assets tool again into a temporary folder and compares whole files, so anything that
// varies from run to run, such as a timestamp or a random salt, fails here.
TEST_F(DataBigTest, TwoBuildsGiveTheSameBytes) {
    testsupport::TempDir dir;
    const std::string again = dir.File("data.big");
    ASSERT_EQ(RunCommand("'" + std::string(ZARNOK_ASSETS_TOOL) + "' '" + again + "' > /dev/null"), 0);
    std::ifstream a(ZARNOK_DATA_BIG, std::ios::binary), b(again, std::ios::binary);
    std::stringstream sa, sb;
    sa << a.rdbuf();
    sb << b.rdbuf();
    // Comparing inside EXPECT_TRUE keeps a failure to one short line; EXPECT_EQ would print both
    // archives.
    EXPECT_TRUE(sa.str() == sb.str()) << "data.big differs between two builds";
}

}  // namespace
