// settings.ini: reading every key, the rewrite that keeps the player's own
// lines, the default copy from data.big and the crash-safe save.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/display.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"
#include "tools/assets/assets.h"
#include "tests/support/fakes.h"

namespace {


// This is the notice without the "Zarnok: " prefix and without the line end. The tests that use it
// either add those two parts or just search the captured output for this piece, so other text
// around it does not make them fail.
constexpr const char* kMissingNotice = "Settings.ini - File could not be found, restoring default settings.";

// The notice of a damaged file kept beside under `kept`.
std::string KeptNotice(const std::string& kept) {
    // The result is the complete captured output, prefix and line end included. Callers compare it
    // with equality, so a second notice, or a different name for the kept copy, fails the test.
    return "Zarnok: Settings.ini - File is damaged and was kept as " + kept + ", restoring default settings.\n";
}

// A read that gives no value comes back as "<missing>" and not as an empty string. That keeps a
// file that is gone apart from a file of 0 bytes when a test compares texts.
std::string FileText(const std::string& path) {
    auto bytes = plat::ReadAll(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// Binary mode keeps each CR and LF as the test wrote it, which matters to the tests of line ends.
// The file is closed when the stream goes out of scope, so the full text is on disk before the
// caller goes on to load it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file's text against the text expected, shown cut short when they differ
// (some files here are over 1 MiB).
::testing::AssertionResult Holds(const std::string& path, const std::string& expected) {
    const std::string text = FileText(path);
    if (text == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds " << text.size() << " bytes \"" << text.substr(0, 80)
                                         << "\", not " << expected.size() << " bytes \"" << expected.substr(0, 80)
                                         << "\"";
}

// lstat looks at the name itself and does not follow a link, so a link counts as present even when
// its target is gone. A failed lstat of whatever cause counts as absent.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Each test gets a fresh object and with it a fresh folder, but the settings are global variables
// that outlive the test. A typical test writes a file and loads it with Load, looks at the
// globals, changes some, calls Save and compares the file's text.
class SettingsTest : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture. The headless backend lets the suite run on
    // a machine without a display. The SettingsNumbers test does not use the fixture and does
    // without this step.
    static void SetUpTestSuite() { plat::InitGraphics(plat::Backend::Headless); }

    void SetUp() override {
        // The old base folder has to be read before the next line replaces it, since TearDown puts
        // this value back for whatever test runs next in the same process.
        previousBase = plat::BaseFolder();
        plat::SetBaseFolder(dir.Path());
        // The archive password belongs to the process and loading a DATA_PASSWORD line changes it.
        // Setting the built-in one here, and again in TearDown, keeps one test's password out of
        // the next.
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        // The handler turns a fatal error into an exception, so the test can go on after it. Save
        // catches this exception and hands its text back; Load does not, so a fatal error while
        // loading fails the test.
        SetFatalErrorHandler([](const std::string& message) { throw FatalStop(message); });
        // The reset comes first and the desktop values are set after it. Tests that loop over
        // cases call ResetSettings again without repeating the desktop size, and their expected
        // values, such as 1920 limited to 1680, rely on that size staying as set here.
        ResetSettings();
        // A 1680 x 1050 desktop, wide, with a default window for either shape.
        DesktopWidth = 1680;
        DesktopHeight = 1050;
        DefaultWideWidth = 1280;
        DefaultWideHeight = 800;
        DefaultStandardWidth = 1024;
        DefaultStandardHeight = 768;
        Widescreen = 1;
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
    }
    // Runs after a failed ASSERT as well, so the process-wide handler, password and base folder
    // are put back in either case. The base folder moves away from the temporary folder before the
    // fixture, and dir with it, is destroyed.
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        plat::SetBaseFolder(previousBase);
    }

    std::string SettingsPath() const { return dir.File("settings.ini"); }
    // Replaces the whole file and then loads it into the globals, but does not reset them first. A
    // test with several cases must call ResetSettings between them, or a key absent from the new
    // text keeps the value of the case before.
    void Load(const std::string& text) {
        WriteText(SettingsPath(), text);
        LoadSettings();
    }
    // The notice SaveSettings stopped with, or "" when it went through.
    std::string Save() {
        // Only FatalStop is turned into text; another exception passes through and fails the test.
        // Returning "" for success lets a caller check both outcomes with one comparison, and a
        // failure then prints the notice.
        try {
            SaveSettings();
        } catch (const FatalStop& stop) {
            return stop.what();
        }
        return "";
    }

    // Created with the fixture object, before SetUp runs, so SetUp can already use its path as the
    // base folder.
    testsupport::TempDir dir;
    std::string previousBase;
};

// ---- reading ---------------------------------------------------------------

TEST(SettingsNumbers, ReadLikeTheGameReadsIntegers) {
    // Leading blanks and one sign are accepted and reading stops at the first character that is
    // not a digit, so "12ab" gives 12, "1.9" gives 1 and "- 5" gives 0. Numbers out of range stop
    // at the nearest 32-bit limit. The lowest limit is written as -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus is applied.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},           {"12", 12},       {"   12", 12},   {"\t4", 4},          {"-7", -7},
        {"+3", 3},         {"12ab", 12},     {"ab", 0},      {"- 5", 0},          {"1.9", 1},
        {"007", 7},        {"99999999999", 2147483647},      {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(SettingsTextToInt(text), expected) << '"' << text << '"';
}

// One row of a table: the text of the file, which may hold several lines, the global to look at
// after loading, and the value it should have. The table can be built before any load because it
// holds the variable's address and not its value.
struct IntCase {
    const char* file;
    int32_t* variable;
    int32_t expected;
};

// Every integer key: accepted values, the fallback for others, the start
// value when absent ("" reads no key at all), and the line syntax.
TEST_F(SettingsTest, IntegerKeysTakeAcceptedValuesAndFallBackOtherwise) {
    // Rows with two lines of one key first move the variable off its fallback. FULL_SCREEN=1 and
    // then 2 must give 0, which shows that a bad value sets the fallback. MUSIC_VOLUME=20 and then
    // 150 must stay 20, because a bad volume leaves the number alone. An empty file shows the
    // start values, as there is no data.big here to supply defaults.
    const IntCase cases[] = {
        {"FULL_SCREEN=1", &FullScreen, 1},
        {"FULL_SCREEN=1\nFULL_SCREEN=2", &FullScreen, 0},
        {"", &FullScreen, 0},
        {"BITS_PER_PIXEL=16", &BitsPerPixel, 16},
        {"BITS_PER_PIXEL=24", &BitsPerPixel, 24},
        {"BITS_PER_PIXEL=8", &BitsPerPixel, 32},
        {"", &BitsPerPixel, 32},
        {"REFRESHRATE=50", &RefreshRate, 50},
        {"REFRESHRATE=300", &RefreshRate, 300},
        {"REFRESHRATE=49", &RefreshRate, 60},
        {"REFRESHRATE=301", &RefreshRate, 60},
        {"", &RefreshRate, 60},
        {"V_SYNC=1", &VSync, -1},
        {"V_SYNC=0", &VSync, 0},
        {"V_SYNC=2", &VSync, 0},
        {"", &VSync, -1},
        {"GRAPHICS_DRIVER=DirectX", &GraphicsDriver, 1},
        {"GRAPHICS_DRIVER=OPENGL", &GraphicsDriver, 2},
        {"GRAPHICS_DRIVER=DIRECTX ", &GraphicsDriver, 2},
        {"", &GraphicsDriver, 2},
        {"INPUT_METHOD=0", &InputMethod, 0},
        {"INPUT_METHOD=4", &InputMethod, 4},
        {"INPUT_METHOD=0\nINPUT_METHOD=5", &InputMethod, 1},
        {"INPUT_METHOD=0\nINPUT_METHOD=-1", &InputMethod, 1},
        {"", &InputMethod, 1},
        {"MUSIC_VOLUME=105", &MusicVolume, 105},
        {"MUSIC_VOLUME=150", &MusicVolume, 45},
        {"MUSIC_VOLUME=20\nMUSIC_VOLUME=150", &MusicVolume, 20},
        {"MUSIC_VOLUME=20\nMUSIC_VOLUME=-3", &MusicVolume, 20},
        {"MUSIC_VOLUME=", &MusicVolume, 0},
        {"", &MusicVolume, 45},
        {"SOUND_VOLUME=109", &SoundVolume, 109},
        {"SOUND_VOLUME=110", &SoundVolume, 85},
        {"SOUND_VOLUME=-1", &SoundVolume, 85},
        {"", &SoundVolume, 85},
        {"AUDIO_MODE=mono", &AudioMode, 0},
        {"AUDIO_MODE=STEREO", &AudioMode, 1},
        {"AUDIO_MODE=MONO\nAUDIO_MODE=surround", &AudioMode, 1},
        {"", &AudioMode, 1},
        {"FORCE_RES=1", &ForceRes, 1},
        {"FORCE_RES=1\nFORCE_RES=2", &ForceRes, 0},
        {"", &ForceRes, 0},
        {"BACKBUFFER_ENABLE=0", &BackbufferEnable, 0},
        {"BACKBUFFER_ENABLE=2", &BackbufferEnable, 0},
        {"", &BackbufferEnable, 1},
        {"AUTOFIRE=1", &Autofire, 1},
        {"AUTOFIRE=1\nAUTOFIRE=3", &Autofire, 0},
        {"", &Autofire, 0},
        {"MOTION_BLUR=0", &MotionBlur, 0},
        {"MOTION_BLUR=2", &MotionBlur, 2},
        {"MOTION_BLUR=3", &MotionBlur, 1},
        {"", &MotionBlur, 1},
        {"PURE_BLACKS=1", &PureBlacks, 1},
        {"PURE_BLACKS=1\nPURE_BLACKS=5", &PureBlacks, 0},
        {"", &PureBlacks, 0},
        {"SCREEN_SHAKE=0", &ScreenShakeOn, 0},
        {"SCREEN_SHAKE=0\nSCREEN_SHAKE=2", &ScreenShakeOn, 1},
        {"", &ScreenShakeOn, 1},
        {"BACKGROUND_TYPE=0", &BackgroundType, 0},
        {"BACKGROUND_TYPE=16", &BackgroundType, 16},
        {"BACKGROUND_TYPE=16", &BackgroundRandom, 1},
        {"BACKGROUND_TYPE=17", &BackgroundType, 1},
        {"BACKGROUND_TYPE=16\nBACKGROUND_TYPE=17", &BackgroundRandom, 0},
        {"", &BackgroundType, 1},
        {"", &BackgroundRandom, 0},
        {"CURSOR_TYPE=12", &CursorType, 12},
        {"CURSOR_TYPE=0", &CursorType, 1},
        {"CURSOR_TYPE=13", &CursorType, 1},
        {"", &CursorType, 1},
        {"JOY_DEADZONE_ADJUST=0", &JoyDeadzoneAdjust, 0},
        {"JOY_DEADZONE_ADJUST=10", &JoyDeadzoneAdjust, 10},
        {"JOY_DEADZONE_ADJUST=11", &JoyDeadzoneAdjust, 1},
        {"", &JoyDeadzoneAdjust, 1},
        {"MOUSE_SENSIVITY=1", &MouseSensivity, 1},
        {"MOUSE_SENSIVITY=20", &MouseSensivity, 20},
        {"MOUSE_SENSIVITY=0", &MouseSensivity, 10},
        {"MOUSE_SENSIVITY=21", &MouseSensivity, 10},
        {"", &MouseSensivity, 10},
        {"SCORE_SERVER_PORT=8080", &ScoreServerPort, 8080},
        {"SCORE_SERVER_PORT=0", &ScoreServerPort, 80},
        {"SCORE_SERVER_PORT=70000", &ScoreServerPort, 80},
        {"", &ScoreServerPort, 80},
        // Line syntax, on one key.
        {"cursor_type=5", &CursorType, 5},
        {"CURSOR_TYPE =5", &CursorType, 1},
        {"CURSOR_TYPE=5;7", &CursorType, 5},
        {"CURSOR_TYPE= 5", &CursorType, 5},
        {"CURSOR_TYPE=+7x", &CursorType, 7},
        {";CURSOR_TYPE=5", &CursorType, 1},
        {"[CURSOR_TYPE=5]", &CursorType, 1},
        {"CURSOR_TYPE", &CursorType, 1},
        {"CURSOR_TYPE=5\r\nCURSOR_TYPE=6\r\n", &CursorType, 6},
        {"CURSOR_TYPE=5\r", &CursorType, 5},
    };
    for (const IntCase& c : cases) {
        // Without the reset a row would see what the row before it left behind: the empty file
        // after V_SYNC=2 expects -1 but would find 0.
        ResetSettings();
        Load(c.file);
        EXPECT_EQ(*c.variable, c.expected) << "file: \"" << c.file << '"';
    }
}

// The screen size is limited to the desktop and falls back on the default
// window of the shape chosen so far; the glow target shrinks to fit the
// screen known at its line.
TEST_F(SettingsTest, ScreenSizeAndBackbufferDependOnEarlierLines) {
    // The start size is 1024 x 768. A glow target of 1024 is kept at height 768, drops to 512 at
    // height 767 and to 256 at height 500. The last three rows put screen and target lines in
    // other orders: 1024 followed by height 300 still ends at 256, while height 300, then 1024,
    // then height 1000 ends at 1024. The size that counts is therefore the one left when all lines
    // are read.
    const IntCase cases[] = {
        {"SCREEN_WIDTH=1920", &ScreenWidth, 1680},
        {"SCREEN_WIDTH=1440", &ScreenWidth, 1440},
        {"SCREEN_WIDTH=-1", &ScreenWidth, 1280},
        {"WIDESCREEN=0\nSCREEN_WIDTH=-1", &ScreenWidth, 1024},
        {"SCREEN_WIDTH=", &ScreenWidth, 1280},
        {"SCREEN_WIDTH=0", &ScreenWidth, 1280},
        {"SCREEN_WIDTH=319", &ScreenWidth, 1280},
        {"SCREEN_WIDTH=320", &ScreenWidth, 320},
        {"", &ScreenWidth, 1024},
        {"SCREEN_HEIGHT=1200", &ScreenHeight, 1050},
        {"SCREEN_HEIGHT=-5", &ScreenHeight, 800},
        {"SCREEN_HEIGHT=239", &ScreenHeight, 800},
        {"SCREEN_HEIGHT=240", &ScreenHeight, 240},
        {"WIDESCREEN=0\nSCREEN_HEIGHT=", &ScreenHeight, 768},
        {"", &ScreenHeight, 768},
        {"BACKBUFFER_RES=1024", &BackbufferRes, 1024},
        {"SCREEN_HEIGHT=768\nBACKBUFFER_RES=1024", &BackbufferRes, 1024},
        {"SCREEN_HEIGHT=767\nBACKBUFFER_RES=1024", &BackbufferRes, 512},
        {"SCREEN_HEIGHT=500\nBACKBUFFER_RES=1024", &BackbufferRes, 256},
        {"SCREEN_HEIGHT=600\nBACKBUFFER_RES=768", &BackbufferRes, 512},
        {"SCREEN_WIDTH=400\nBACKBUFFER_RES=512", &BackbufferRes, 256},
        {"SCREEN_HEIGHT=300\nBACKBUFFER_RES=256", &BackbufferRes, 256},
        {"SCREEN_HEIGHT=300\nBACKBUFFER_RES=32", &BackbufferRes, 32},
        {"BACKBUFFER_RES=", &BackbufferRes, 256},
        {"BACKBUFFER_RES=300", &BackbufferRes, 256},
        {"SCREEN_HEIGHT=300", &BackbufferRes, 256},
        {"BACKBUFFER_RES=1024\nSCREEN_HEIGHT=300", &BackbufferRes, 256},
        {"BACKBUFFER_RES=1024\nSCREEN_WIDTH=700", &BackbufferRes, 512},
        {"SCREEN_HEIGHT=300\nBACKBUFFER_RES=1024\nSCREEN_HEIGHT=1000", &BackbufferRes, 1024},
    };
    for (const IntCase& c : cases) {
        ResetSettings();
        // Rows without a WIDESCREEN line take their fallback size from the current shape, so the
        // wide one is set again after each reset. SCREEN_WIDTH=-1 then gives 1280; in the standard
        // shape it would give 1024.
        Widescreen = 1;
        Load(c.file);
        EXPECT_EQ(*c.variable, c.expected) << "file: \"" << c.file << '"';
    }
}

// WIDESCREEN: wide when the value's low 8 bits are not 0 (kept as 1), else
// the desktop's shape; a shape without any display mode gives way to the
// other one.
TEST_F(SettingsTest, WidescreenFollowsDesktopAndAvailableModes) {
    // The two flags say whether the display offers a mode of that shape. The loop below turns a
    // false flag into a default window of 0 x 0.
    struct Case {
        const char* value;
        int32_t desktopWidth, desktopHeight;
        bool wideModes, standardModes;
        int32_t widescreen;
    };
    // 257 is 0x101, whose low byte is 1, so it is wide; 256 is 0x100, whose low byte is 0, so it
    // is standard even on the wide 1680 x 1050 desktop. Just the empty value and -1 follow the
    // desktop: 1280 x 960 gives 0 and 1920 x 1080 gives 1. 255 is wide on a 1280 x 1024 desktop,
    // so -1 is told apart from it before the low byte is taken.
    const Case cases[] = {
        {"1", 1680, 1050, true, true, 1},     {"0", 1680, 1050, true, true, 0},
        {"257", 1680, 1050, true, true, 1},   {"256", 1680, 1050, true, true, 0},
        {"2", 1280, 1024, true, true, 1},     {"255", 1280, 1024, true, true, 1},
        {"511", 1280, 1024, true, true, 1},
        {"", 1366, 768, true, true, 1},       {"", 1280, 1024, true, true, 0},
        {"-1", 1280, 960, true, true, 0},     {"-1", 1920, 1080, true, true, 1},
        {"1", 1680, 1050, false, true, 0},    {"0", 1680, 1050, true, false, 1},
    };
    for (const Case& c : cases) {
        ResetSettings();
        DesktopWidth = c.desktopWidth;
        DesktopHeight = c.desktopHeight;
        // These are set after the reset and before the load, because the WIDESCREEN line is judged
        // against them while the file is read.
        DefaultWideWidth = c.wideModes ? 1280 : 0;
        DefaultWideHeight = c.wideModes ? 720 : 0;
        DefaultStandardWidth = c.standardModes ? 1024 : 0;
        DefaultStandardHeight = c.standardModes ? 768 : 0;
        Load(std::string("WIDESCREEN=") + c.value);
        const std::string what = std::string("WIDESCREEN=") + c.value + " on " + std::to_string(c.desktopWidth) +
                                 "x" + std::to_string(c.desktopHeight);
        EXPECT_EQ(Widescreen, c.widescreen) << what;
        // The drawing sizes must follow the shape finally chosen and not the number on the line.
        // WIDESCREEN=1 without wide modes ends as standard, so the width expected is 1024. The
        // height is 768 for both shapes.
        EXPECT_EQ(VirtualWidth, c.widescreen ? 1280 : 1024) << what;
        EXPECT_EQ(ArenaWidth, VirtualWidth) << what;
        EXPECT_EQ(VirtualHeight, 768) << what;
        EXPECT_EQ(ArenaHeight, 768) << what;
    }
}

// Without a default window for the shape, a broken size still gives a
// window that opens: 1280 x 768 (or 1024 x 768), limited to the desktop.
TEST_F(SettingsTest, BrokenScreenSizeWithoutDefaultWindowStillOpens) {
    // A width of 0 is under the minimum of 320 and a height of 10 is under 240, so both fall back.
    // With the default window at 0 x 0 the fallback itself is unusable and the fixed 1280 x 768 is
    // taken, which fits the 1680 x 1050 desktop unchanged.
    DefaultWideWidth = DefaultWideHeight = 0;
    Load("SCREEN_WIDTH=0\nSCREEN_HEIGHT=10");
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_EQ(ScreenHeight, 768);

    ResetSettings();
    Widescreen = 0;
    DefaultStandardWidth = DefaultStandardHeight = 0;
    // This desktop is smaller than the fixed standard size, so both limits take effect: 1024
    // becomes 1000 and 768 becomes 600.
    DesktopWidth = 1000;
    DesktopHeight = 600;
    Load("SCREEN_WIDTH=\nSCREEN_HEIGHT=-768");
    EXPECT_EQ(ScreenWidth, 1000);
    EXPECT_EQ(ScreenHeight, 600);
}

TEST_F(SettingsTest, FractionalKeysAndGains) {
    struct Case {
        const char* file;
        float* variable;
        float expected;
    };
    // 139 and 34 are what the writer makes of 1.4 and 0.35, so they are read back as those
    // densities and not as 1.39 and 0.34; 31 also lands on 0.35, while 30 and 37 are plain
    // hundredths. A volume that is too high sets the gain to 1.0 although the volume number stays
    // at 45, and a negative one leaves the gain at 0.45.
    const Case cases[] = {
        {"PARTICLE_DENSITY=139", &ParticleDensity, 1.4f},
        {"PARTICLE_DENSITY=140", &ParticleDensity, 1.4f},
        {"PARTICLE_DENSITY=130", &ParticleDensity, 1.3f},
        {"PARTICLE_DENSITY=150", &ParticleDensity, 1.5f},
        {"PARTICLE_DENSITY=150.5", &ParticleDensity, 1.505f},
        {"PARTICLE_DENSITY=34", &ParticleDensity, 0.35f},
        {"PARTICLE_DENSITY=31", &ParticleDensity, 0.35f},
        {"PARTICLE_DENSITY=37", &ParticleDensity, 0.37f},
        {"PARTICLE_DENSITY=30", &ParticleDensity, 0.3f},
        {"PARTICLE_DENSITY=10", &ParticleDensity, 0.1f},
        {"PARTICLE_DENSITY=400", &ParticleDensity, 4.0f},
        {"PARTICLE_DENSITY=250\nPARTICLE_DENSITY=401", &ParticleDensity, 1.0f},
        {"PARTICLE_DENSITY=250\nPARTICLE_DENSITY=5", &ParticleDensity, 1.0f},
        {"PARTICLE_DENSITY=100e3", &ParticleDensity, 1.0f},
        {"", &ParticleDensity, 1.0f},
        {"MUSIC_VOLUME=105", &MusicGain, 1.05f},
        {"MUSIC_VOLUME=150", &MusicGain, 1.0f},
        {"MUSIC_VOLUME=-3", &MusicGain, 0.45f},
        {"MUSIC_VOLUME=0", &MusicGain, 0.0f},
        {"", &MusicGain, 0.45f},
        {"SOUND_VOLUME=50", &SoundGain, 0.5f},
        {"SOUND_VOLUME=200", &SoundGain, 1.0f},
        {"", &SoundGain, 0.85f},
        {"MOTION_BLUR=0", &MotionBlurFactor, 2.4f},
        {"MOTION_BLUR=1", &MotionBlurFactor, 2.4f},
        {"MOTION_BLUR=2", &MotionBlurFactor, 3.6f},
        {"MOTION_BLUR=2\nMOTION_BLUR=9", &MotionBlurFactor, 2.4f},
        {"", &MotionBlurFactor, 2.4f},
    };
    for (const Case& c : cases) {
        ResetSettings();
        Load(c.file);
        // The comparison allows a few units in the last place, since a division such as 150.5 by
        // 100 need not give the same bits as the literal 1.505f.
        EXPECT_FLOAT_EQ(*c.variable, c.expected) << "file: \"" << c.file << '"';
    }
}

TEST_F(SettingsTest, TextKeysAreCleanedOrTakenAsWritten) {
    struct Case {
        const char* file;
        std::string* variable;
        std::string expected;
    };
    // The seed is put in upper case, loses its comma and outer blanks, keeps the inner blank and
    // is cut at 25 characters. The player name also loses its hyphen and is cut at 21. The unique
    // id keeps its case and is cut at 33. Passwords and keys are taken as written, inner blanks
    // included. An empty password or host gives the default, as an absent line does.
    const Case cases[] = {
        {"RANDOM_SEED=  hello, world ", &RandomSeed, "HELLO WORLD"},
        {"RANDOM_SEED=abcdefghijklmnopqrstuvwxyz0123", &RandomSeed, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {"RANDOM_SEED=", &RandomSeed, ""},
        {"", &RandomSeed, ""},
        {"PLAYER_NAME=  Max-Power  ", &PlayerName, "MAXPOWER"},
        {"PLAYER_NAME=ABCDEFGHIJKLMNOPQRSTUVWXYZ", &PlayerName, "ABCDEFGHIJKLMNOPQRSTU"},
        {"", &PlayerName, ""},
        {"UNIQUE_ID=AbC*12", &UniqueId, "AbC12"},
        {"UNIQUE_ID=abcdefghijklmnopqrstuvwxyzABCDEFGHIJ", &UniqueId, "abcdefghijklmnopqrstuvwxyzABCDEFG"},
        {"", &UniqueId, ""},
        {"DATA_PASSWORD=open sesame", &DataPassword, "open sesame"},
        {"DATA_PASSWORD=", &DataPassword, secrets::BuiltInArchivePassword()},
        {"", &DataPassword, secrets::BuiltInArchivePassword()},
        {"HISCORE_KEY=k1", &HiscoreKey, "k1"},
        {"", &HiscoreKey, ""},
        {"SCORE_SERVICE_KEY=k2", &ScoreServiceKey, "k2"},
        {"", &ScoreServiceKey, ""},
        {"SCORE_SERVER_HOST= scores.example.net ", &ScoreServerHost, "scores.example.net"},
        {"SCORE_SERVER_HOST=", &ScoreServerHost, "127.0.0.1"},
        {"", &ScoreServerHost, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        ResetSettings();
        Load(c.file);
        EXPECT_EQ(*c.variable, c.expected) << "file: \"" << c.file << '"';
    }
}

// DATA_PASSWORD becomes the password the archive is opened with.
TEST_F(SettingsTest, DataPasswordOpensTheArchive) {
    const std::string entry = "CURSOR_TYPE=9\r\n";
    // The archive is locked with a password other than the one SetUp installed. An empty result
    // from the archive writer counts as failure, so the test stops here and does not go on to
    // blame the loader.
    ASSERT_FALSE(testsupport::WriteFixtureArchive(dir.File("data.big"), {{"settings.ini", testsupport::Bytes(entry)}},
                                                  "another password")
                     .empty());
    // This read has to fail first. Otherwise the successful read further down would prove nothing
    // about the DATA_PASSWORD line.
    EXPECT_FALSE(plat::ReadAll(DataPath("settings.ini")).has_value());
    Load("DATA_PASSWORD=another password\n");
    auto bytes = plat::ReadAll(DataPath("settings.ini"));
    ASSERT_TRUE(bytes.has_value());
    // The loose settings.ini holds the password line and the archive holds a cursor line, so this
    // comparison also shows that the bytes came out of data.big and not from the file on disk.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), entry);
}

TEST_F(SettingsTest, BindingKeysFillTheirCells) {
    struct Case {
        const char* file;
        int row, column;
        int32_t expected;
    };
    // A code of 300 or more, or a negative one, is replaced by the fallback of its own cell, for
    // example 87 for KB_MOVE_UP and 83 for KB_MOVE_DOWN; 299 is still accepted. M_ keys fill both
    // mouse columns, which is why M_MOVE_UP=300 appears twice. An absent line leaves 0, so the
    // fallback belongs to bad values and not to missing ones. AIM_LEFT is row 10 and AIM_RIGHT row
    // 9.
    const Case cases[] = {
        {"KB_MOVE_UP=38", 1, kInputKeyboard, 38},
        {"KB_MOVE_UP=300", 1, kInputKeyboard, 87},
        {"KB_MOVE_DOWN=-1", 2, kInputKeyboard, 83},
        {"KB_MOVE_LEFT=1000", 3, kInputKeyboard, 65},
        {"KB_MOVE_RIGHT=400", 4, kInputKeyboard, 68},
        {"KB_SHOOT_CANNON=300", 5, kInputKeyboard, 163},
        {"KB_SHOOT_BOMB=299", 6, kInputKeyboard, 299},
        {"KB_SHOOT_BOMB=300", 6, kInputKeyboard, 165},
        {"KB_AIM_LEFT=300", 10, kInputKeyboard, 0},
        {"M_MOVE_UP=300", 1, kInputMouse, 87},
        {"M_MOVE_UP=300", 1, kInputMouseRelative, 87},
        {"M_SHOOT_CANNON=3", 5, kInputMouseRelative, 3},
        {"M_SHOOT_CANNON=-2", 5, kInputMouse, 1},
        {"M_SHOOT_BOMB=999", 6, kInputMouse, 2},
        {"M_SHOOT_BOMB=999", 6, kInputMouseRelative, 2},
        {"JOY_SHOOT_BOMB=0", 6, kInputJoypad, 0},
        {"JOY_SHOOT_BOMB=221", 6, kInputJoypad, 221},
        {"JOY_MOVE_UP=300", 1, kInputJoypad, 0},
        {"DUO_AIM_UP=202", 7, kInputDualAnalog, 202},
        {"DUO_AIM_DOWN=262", 8, kInputDualAnalog, 262},
        {"DUO_AIM_LEFT=203", 10, kInputDualAnalog, 203},
        {"DUO_AIM_RIGHT=263", 9, kInputDualAnalog, 263},
        {"DUO_SHOOT_CANNON=1000", 5, kInputDualAnalog, 0},
        {"duo_move_up=201", 1, kInputDualAnalog, 201},
        {"", 1, kInputKeyboard, 0},
        {"", 5, kInputMouse, 0},
    };
    for (const Case& c : cases) {
        ResetSettings();
        Load(c.file);
        EXPECT_EQ(BindingTable[c.row][c.column], c.expected) << "file: \"" << c.file << '"';
    }
}

TEST_F(SettingsTest, ActiveBindingsComeFromTheInputMethodsColumn) {
    // Input method 4 selects the dual analog column, so 201 must win over the keyboard's 38. The
    // aim directions are expected crossed: the code from DUO_AIM_LEFT, 203, is found under
    // kBindAimRight, and 263 under kBindAimLeft. Changing the order on one side alone, in the key
    // rows or in the binding indexes, breaks these two checks.
    Load("INPUT_METHOD=4\nKB_MOVE_UP=38\nDUO_MOVE_UP=201\nDUO_AIM_LEFT=203\nDUO_AIM_RIGHT=263\n");
    EXPECT_EQ(Bindings[kBindMoveUp], 201);
    EXPECT_EQ(Bindings[kBindAimRight], 203);
    EXPECT_EQ(Bindings[kBindAimLeft], 263);

    ResetSettings();
    // Here INPUT_METHOD follows the key it affects. The active bindings must therefore be picked
    // after the last line is read and not as each line comes in.
    Load("KB_MOVE_UP=38\nINPUT_METHOD=0\n");
    EXPECT_EQ(Bindings[kBindMoveUp], 38);
}

// Damaged files: very long lines, bytes that are not text, stray line ends.
TEST_F(SettingsTest, DamagedLinesNeitherCrashNorStopLaterKeys) {
    std::string junk = "PLAYER_NAME=" + std::string(200'000, 'x') + "\n";
    // The length is passed along because the text begins with a zero byte; built from the bare
    // literal, the string would end there and be empty. The same eight bytes are searched for
    // after the save.
    junk += std::string("\x00\xff\xfe=\x01\x80;\x00", 8) + "\n";
    junk += std::string("\xe9\xe8=\xff", 4) + "\n";
    junk += "=\n==\n\r\n;\n[\n\n";
    // A number of 100 digits stops at the largest 32-bit value. That is outside the cursor range
    // of 1 to 12, so the fallback 1 results.
    junk += "CURSOR_TYPE=" + std::string(100, '9') + "\n";
    junk += "MOUSE_SENSIVITY=7\n";
    Load(junk);
    // A name of 26 letters is cut to 21, but a line of 200,000 characters is not taken at all and
    // the name stays empty. The sensitivity sits on the last line, so its 7 shows that reading
    // went on past all the junk.
    EXPECT_EQ(PlayerName, "");
    EXPECT_EQ(CursorType, 1);
    EXPECT_EQ(MouseSensivity, 7);

    // Lines the writer does not own come back byte for byte.
    EXPECT_EQ(Save(), "");
    const std::string saved = FileText(SettingsPath());
    EXPECT_NE(saved.find(std::string("\x00\xff\xfe=\x01\x80;\x00", 8) + "\r\n"), std::string::npos);
    EXPECT_NE(saved.find(std::string("\xe9\xe8=\xff", 4) + "\r\n"), std::string::npos);
    EXPECT_NE(saved.find("MOUSE_SENSIVITY=7\r\n"), std::string::npos);
}

// ---- the missing file ------------------------------------------------------

TEST_F(SettingsTest, MissingFileIsRestoredFromTheArchive) {
    // The cursor value 7 differs from the start value 1, so it can only come from this entry.
    // INPUT_METHOD=0 is needed for the binding check, since the method at the start is 1 and the
    // keyboard column would not be the active one.
    const std::string entry = "[Settings]\r\nCURSOR_TYPE=7\r\nINPUT_METHOD=0\r\nKB_MOVE_UP=38\r\n";
    ASSERT_FALSE(
        testsupport::WriteGameArchive(dir.File("data.big"), {{"settings.ini", testsupport::Bytes(entry)}}).empty());
    // Capturing has to begin before the load that prints the notice, and GetCapturedStderr also
    // ends it. Each further load that is to be checked needs its own pair of calls.
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string notices = testing::internal::GetCapturedStderr();
    EXPECT_NE(notices.find(std::string("Zarnok: ") + kMissingNotice + "\n"), std::string::npos) << notices;
    EXPECT_EQ(CursorType, 7);
    EXPECT_EQ(Bindings[kBindMoveUp], 38);
    EXPECT_EQ(FileText(SettingsPath()), entry);
}

// Every line end an editor may leave: CR LF, LF, a lone CR, and a mix; the
// writer keeps the lines and ends each with CR LF.
TEST_F(SettingsTest, AnyLineEndEndsALine) {
    const struct {
        const char* what;
        const char* file;
    } cases[] = {
        {"CR LF", "[Settings]\r\nCURSOR_TYPE=3\r\nMOUSE_SENSIVITY=7\r\n"},
        {"LF", "[Settings]\nCURSOR_TYPE=3\nMOUSE_SENSIVITY=7\n"},
        {"CR alone", "[Settings]\rCURSOR_TYPE=3\rMOUSE_SENSIVITY=7\r"},
        {"a mix, the last line without an end", "[Settings]\rCURSOR_TYPE=3\r\nMOUSE_SENSIVITY=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        Load(c.file);
        EXPECT_EQ(CursorType, 3);
        EXPECT_EQ(MouseSensivity, 7);
        // Changing one variable forces its line to be rewritten while the other keeps its value.
        // All four inputs must then give the same bytes, including a CR LF after the last line
        // that had no end of its own.
        CursorType = 5;
        ASSERT_EQ(Save(), "");
        EXPECT_EQ(FileText(SettingsPath()), "[Settings]\r\nCURSOR_TYPE=5\r\nMOUSE_SENSIVITY=7\r\n");
    }
}

// A settings.ini that holds none of the game's keys, or is too large to be
// settings, is kept beside as settings.ini.damaged and the defaults from
// data.big take its place, with a notice that says so, so that the choices
// made in this game are kept at its end. A file with one key left is read
// as it is.
TEST_F(SettingsTest, AFileWithoutOneKeyOfTheGamesIsKeptBesideAndTheDefaultsReturn) {
    // The empty RANDOM_SEED line has a purpose. The writer changes lines that exist and adds none,
    // so without it the seed set further down would not reach the file and could not be read back.
    const std::string entry = "[Settings]\r\nCURSOR_TYPE=7\r\nINPUT_METHOD=0\r\nRANDOM_SEED=\r\nKB_MOVE_UP=38\r\n";
    ASSERT_FALSE(
        testsupport::WriteGameArchive(dir.File("data.big"), {{"settings.ini", testsupport::Bytes(entry)}}).empty());
    // The oversized case is one byte over the limit: the first line is 14 bytes with its LF, and
    // 1048576 - 13 semicolons bring the total to 1048577. It is repaired in spite of its good key.
    // With a size inside the limit, a single known key, in lower case too, is enough for the file
    // to be used as it is.
    const struct {
        const char* what;
        std::string file;
        bool repaired;
    } cases[] = {
        {"an empty file", "", true},
        {"only a section line", "[Settings]\r\n", true},
        {"junk", std::string("\x01\x02garbage\xff==\x00", 14), true},
        {"keys the game does not know", "COLOUR=RED\nSPEED=3\n", true},
        {"a key with a blank before its =", "CURSOR_TYPE =3\n", true},
        {"good keys and then one line past 1 MiB", "CURSOR_TYPE=3\n" + std::string((1 << 20) - 13, ';'), true},
        {"one key of the game's among junk", "junk\nMOUSE_SENSIVITY=7\n\x01\n", false},
        {"a binding key alone", "kb_move_up=40", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetSettings();
        // Each case expects the plain name for the kept copy. If the copy from the case before
        // were still there, the repair would choose settings.ini.damaged.2. On the first round
        // there is nothing to remove and the failed unlink does no harm.
        unlink(dir.File("settings.ini.damaged").c_str());
        testing::internal::CaptureStderr();
        Load(c.file);
        const std::string notices = testing::internal::GetCapturedStderr();
        if (!c.repaired) {
            EXPECT_EQ(notices, "");
            EXPECT_FALSE(Exists(dir.File("settings.ini.damaged")));
            EXPECT_EQ(FileText(SettingsPath()), c.file);
            continue;
        }
        EXPECT_EQ(notices, KeptNotice("settings.ini.damaged"));
        EXPECT_TRUE(Holds(dir.File("settings.ini.damaged"), c.file)) << "the old file is kept beside";
        EXPECT_EQ(FileText(SettingsPath()), entry);
        EXPECT_EQ(CursorType, 7);
        EXPECT_EQ(Bindings[kBindMoveUp], 38);
        // The player's choices now survive the end of the game.
        RandomSeed = "KEPT";
        ASSERT_EQ(Save(), "");
        // The reset empties the seed in memory, so the "KEPT" found after the next load must come
        // from the file. The same load must stay silent, which shows that the repaired and saved
        // file is not taken for damaged again.
        ResetSettings();
        testing::internal::CaptureStderr();
        LoadSettings();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(RandomSeed, "KEPT");
    }
}

// Each repair keeps its own copy: a second damaged file never takes the
// place of the first one kept.
TEST_F(SettingsTest, EveryRepairKeepsItsOwnCopy) {
    ASSERT_FALSE(testsupport::WriteGameArchive(dir.File("data.big"),
                                               {{"settings.ini", testsupport::Bytes("CURSOR_TYPE=7\r\n")}})
                     .empty());
    const struct {
        const char* file;
        const char* kept;
    } repairs[] = {
        {"first junk\n", "settings.ini.damaged"},
        {"second junk\n", "settings.ini.damaged.2"},
        {"third junk\n", "settings.ini.damaged.3"},
    };
    // The copies are left in place between the rounds on purpose, so that each repair finds the
    // earlier names taken and moves on to the next number.
    for (const auto& r : repairs) {
        testing::internal::CaptureStderr();
        Load(r.file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), KeptNotice(r.kept));
        EXPECT_EQ(CursorType, 7);
    }
    // All copies are checked after the last repair. Checked inside the loop, an earlier copy
    // overwritten by a later repair would go unnoticed.
    for (const auto& r : repairs) EXPECT_EQ(FileText(dir.File(r.kept)), r.file);
    EXPECT_EQ(FileText(SettingsPath()), "CURSOR_TYPE=7\r\n");
}

// Without a default copy in data.big there is nothing to repair with: the
// file stays where it is, and one too large to be read is not saved over.
TEST_F(SettingsTest, ADamagedFileStaysWhenThereAreNoDefaults) {
    Load("junk\n");
    EXPECT_FALSE(Exists(dir.File("settings.ini.damaged")));
    EXPECT_EQ(FileText(SettingsPath()), "junk\n");

    // The first 14 bytes and 1048576 - 13 semicolons make 1048577 bytes, one more than is read.
    // The good cursor line at the top must have no effect, and CursorType stays at its start value
    // 1.
    const std::string large = "CURSOR_TYPE=3\n" + std::string((1 << 20) - 13, ';');
    testing::internal::CaptureStderr();
    Load(large);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Zarnok: Settings.ini - File is damaged (larger than 1 MiB), running on default settings; the file is "
              "left as it is.\n");
    EXPECT_EQ(CursorType, 1);
    // The changed variable gives the save something to write. Save still reports success, because
    // a file that was too large to read is skipped silently at the end of the game, and the check
    // below shows its bytes unchanged.
    CursorType = 5;
    EXPECT_EQ(Save(), "");
    EXPECT_FALSE(Exists(dir.File("settings.ini.damaged")));
    EXPECT_TRUE(Holds(SettingsPath(), large));
}

// settings.ini as a link to the real file: the save writes the file the link
// leads to, and the link stays.
TEST_F(SettingsTest, ASaveThroughALinkWritesItsTarget) {
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
    WriteText(dir.File("real/game.ini"), "CURSOR_TYPE=2\n");
    // The target is a relative path, which is resolved from the folder that holds the link and not
    // from the working directory of the test.
    ASSERT_EQ(symlink("real/game.ini", SettingsPath().c_str()), 0);
    LoadSettings();
    EXPECT_EQ(CursorType, 2);
    CursorType = 5;
    ASSERT_EQ(Save(), "");
    struct stat st {};
    // lstat describes the link itself; stat would follow it and report a regular file whether or
    // not the link had survived.
    ASSERT_EQ(lstat(SettingsPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(FileText(dir.File("real/game.ini")), "CURSOR_TYPE=5\r\n");
    // The folder of the target must hold the real file alone, so a temporary made beside it during
    // the save has to be gone as well.
    EXPECT_EQ(plat::ListFolder(dir.File("real")), std::vector<std::string>{"game.ini"});
}

TEST_F(SettingsTest, MissingFileAndMissingArchiveKeepStartValues) {
    testing::internal::CaptureStderr();
    LoadSettings();
    const std::string notices = testing::internal::GetCapturedStderr();
    EXPECT_NE(notices.find(kMissingNotice), std::string::npos);
    // SetUp chose the wide shape with a 1280 default window, but with no lines to read that
    // default is not applied and the start width of 1024 remains. The last check makes sure that
    // no empty settings.ini is created when there are no defaults to copy.
    EXPECT_EQ(ScreenWidth, 1024);
    EXPECT_EQ(BackbufferRes, 256);
    EXPECT_EQ(InputMethod, 1);
    EXPECT_FALSE(Exists(SettingsPath()));
}

// A settings.ini that is there but cannot be read is never replaced: the
// game runs on the shipped defaults, says so once, and the save at the end
// leaves the file as it was.
TEST_F(SettingsTest, UnreadableFileIsKeptAndNotSavedOver) {
    const std::string entry = "CURSOR_TYPE=7\r\nINPUT_METHOD=0\r\nKB_MOVE_UP=38\r\n";
    ASSERT_FALSE(
        testsupport::WriteGameArchive(dir.File("data.big"), {{"settings.ini", testsupport::Bytes(entry)}}).empty());
    const std::string unreadable =
        "Zarnok: Settings.ini - File could not be read, running on default settings; the file is left as it is.\n";
    struct Case {
        const char* label;
        // Puts the obstacle at the path of settings.ini. An ASSERT that fails inside the function
        // leaves just that function, so the test goes on to its checks with the failure recorded.
        std::function<void(const std::string& path)> make;
        std::string notice;
    };
    // A folder can be opened but gives no file contents. /dev/zero gives bytes without end, so a
    // loader that read until the end of the file would not return.
    const Case cases[] = {
        {"a folder in its place", [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); },
         unreadable},
        {"a link to a device", [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
         unreadable},
    };
    for (const Case& c : cases) {
        ResetSettings();
        c.make(SettingsPath());
        const std::string before = FileText(SettingsPath());
        testing::internal::CaptureStderr();
        LoadSettings();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.notice) << c.label;
        EXPECT_EQ(CursorType, 7) << c.label;
        EXPECT_EQ(Bindings[kBindMoveUp], 38) << c.label;
        CursorType = 5;
        // The load has already reported the problem, so the save is captured separately to show
        // that it prints nothing more and returns without a fatal error.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Save(), "") << c.label;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.label;
        EXPECT_EQ(FileText(SettingsPath()), before) << c.label;
        EXPECT_FALSE(Exists(dir.File("temp.ini"))) << c.label;
        // unlink removes the link but fails on a folder, for which rmdir is used. The path has to
        // be free again, or the next case could not create its own obstacle there.
        if (unlink(SettingsPath().c_str()) != 0) rmdir(SettingsPath().c_str());
    }

    // Exactly 1 MiB is still read.
    ResetSettings();
    // The 14 bytes of the first line and 1048576 - 14 semicolons make 1048576 bytes, the largest
    // size accepted.
    Load("CURSOR_TYPE=3\n" + std::string((1 << 20) - 14, ';'));
    EXPECT_EQ(CursorType, 3);

    // A file without read permission (not testable as root, who reads anyway).
    if (geteuid() != 0) {
        ResetSettings();
        WriteText(SettingsPath(), "CURSOR_TYPE=3\n");
        ASSERT_EQ(chmod(SettingsPath().c_str(), 0), 0);
        testing::internal::CaptureStderr();
        LoadSettings();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), unreadable);
        EXPECT_EQ(Save(), "");
        // The permission has to come back before the check, because the test reads the file as the
        // same user who was just locked out of it.
        ASSERT_EQ(chmod(SettingsPath().c_str(), 0644), 0);
        EXPECT_EQ(FileText(SettingsPath()), "CURSOR_TYPE=3\n");
    }
}

TEST_F(SettingsTest, PresentFileShowsNoNotice) {
    testing::internal::CaptureStderr();
    Load("CURSOR_TYPE=3\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The copy that ships in data.big reads into a playable set-up, and a save
// rewrites it without adding or losing a line.
TEST_F(SettingsTest, ShippedDefaultsLoadAndRewriteLineForLine) {
    const auto shipped = assets::BuildSettings();
    ASSERT_EQ(shipped.size(), 1u);
    ASSERT_FALSE(testsupport::WriteGameArchive(dir.File("data.big"), {{"settings.ini", shipped[0].data}}).empty());
    // No loose file exists yet, so the load prints the notice of a missing file. It is captured to
    // keep it out of the test output and the text is dropped.
    testing::internal::CaptureStderr();
    LoadSettings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Widescreen, 1);
    EXPECT_EQ(ScreenWidth, DefaultWideWidth);
    EXPECT_EQ(ScreenHeight, DefaultWideHeight);
    EXPECT_EQ(BackbufferRes, 512);
    EXPECT_EQ(InputMethod, 1);
    // Input method 1 takes its cannon code from its own column, where it is 1, while the keyboard
    // column holds 163. The two checks together show that the columns of inactive methods are
    // filled as well.
    EXPECT_EQ(Bindings[kBindShootCannon], 1);
    EXPECT_EQ(BindingTable[kBindShootCannon][kInputKeyboard], 163);

    ASSERT_EQ(Save(), "");
    // The lines before the save are read from the archive and the lines after it from the loose
    // file, so the copy made during the load is covered by the comparison too.
    const auto before = plat::ReadLines(DataPath("settings.ini"));
    const auto after = plat::ReadLines(SettingsPath());
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->size(), after->size());
    for (size_t i = 0; i < before->size(); ++i) {
        const std::string& was = (*before)[i];
        const std::string& now = (*after)[i];
        // Only the part before the = is compared, since the writer may change values. A line
        // without an = is compared whole: find returns npos and substr then takes the full line,
        // so comments and section lines must be identical.
        EXPECT_EQ(now.substr(0, now.find('=')), was.substr(0, was.find('='))) << "line " << i;
    }
}

// ---- writing ---------------------------------------------------------------

// Load then save: owned keys rewritten in upper case without their comment,
// every other line kept, missing keys not added, CR LF line ends; the
// DUO_AIM rows and the mouse-relative column survive a second round.
TEST_F(SettingsTest, RoundTripKeepsForeignLinesAndRewritesOwnedKeys) {
    // The lines cover different treatments at once. MUSIC_VOLUME with a blank before the = is not
    // a known key, MUSIC_VOLUME=150 is out of range, the 1024 glow target does not fit 800 x 600,
    // 300 is no valid key code, and the last line has no end.
    const std::string input =
        "[Settings]\n"
        "; a comment line\n"
        ";FULL_SCREEN=1\n"
        "full_screen=1 ; after the value\n"
        "WIDESCREEN=0\n"
        "SCREEN_WIDTH=800\n"
        "SCREEN_HEIGHT=600\r\n"
        "V_SYNC=1\n"
        "MUSIC_VOLUME =10\n"
        "MUSIC_VOLUME=150\n"
        "SOUND_VOLUME=70;quiet\n"
        "PARTICLE_DENSITY=139\n"
        "BACKGROUND_TYPE=16\n"
        "AUDIO_MODE=mono\n"
        "BITS_PER_PIXEL=24 ; kept\n"
        "REFRESHRATE=75\n"
        "GRAPHICS_DRIVER=directx\n"
        "BACKBUFFER_ENABLE=1\n"
        "BACKBUFFER_RES=1024\n"
        "UNKNOWN_KEY=5 ; unknown kept\n"
        "SCORE_SERVER_HOST=scores.example.net ; never written\n"
        "\n"
        "INPUT_METHOD=2\n"
        "M_MOVE_UP=87\n"
        "M_SHOOT_CANNON=1\n"
        "KB_MOVE_UP=300\n"
        "DUO_AIM_LEFT=203\n"
        "DUO_AIM_RIGHT=263\n"
        "PLAYER_NAME= max-power \n"
        "RANDOM_SEED=hello world\n"
        "UNIQUE_ID=AbC-12";
    // Worked out from the input: the rejected volume becomes 45, the glow target 512, KB_MOVE_UP
    // its fallback 87, and M_MOVE_UP the 40 set between load and save. BITS_PER_PIXEL,
    // REFRESHRATE, GRAPHICS_DRIVER and SCORE_SERVER_HOST are read but not written, so their lines
    // keep their case and comments.
    const std::string expected =
        "[Settings]\r\n"
        "; a comment line\r\n"
        ";FULL_SCREEN=1\r\n"
        "FULL_SCREEN=1\r\n"
        "WIDESCREEN=0\r\n"
        "SCREEN_WIDTH=800\r\n"
        "SCREEN_HEIGHT=600\r\n"
        "V_SYNC=1\r\n"
        "MUSIC_VOLUME =10\r\n"
        "MUSIC_VOLUME=45\r\n"
        "SOUND_VOLUME=70\r\n"
        "PARTICLE_DENSITY=139\r\n"
        "BACKGROUND_TYPE=16\r\n"
        "AUDIO_MODE=MONO\r\n"
        "BITS_PER_PIXEL=24 ; kept\r\n"
        "REFRESHRATE=75\r\n"
        "GRAPHICS_DRIVER=directx\r\n"
        "BACKBUFFER_ENABLE=1\r\n"
        "BACKBUFFER_RES=512\r\n"
        "UNKNOWN_KEY=5 ; unknown kept\r\n"
        "SCORE_SERVER_HOST=scores.example.net ; never written\r\n"
        "\r\n"
        "INPUT_METHOD=2\r\n"
        "M_MOVE_UP=40\r\n"
        "M_SHOOT_CANNON=1\r\n"
        "KB_MOVE_UP=87\r\n"
        "DUO_AIM_LEFT=203\r\n"
        "DUO_AIM_RIGHT=263\r\n"
        "PLAYER_NAME=MAXPOWER\r\n"
        "RANDOM_SEED=HELLO WORLD\r\n"
        "UNIQUE_ID=AbC12\r\n";

    Load(input);
    EXPECT_EQ(ParticleDensity, 1.4f);
    EXPECT_EQ(BindingTable[10][kInputDualAnalog], 203);
    EXPECT_EQ(BindingTable[9][kInputDualAnalog], 263);
    // The menu rebinds "move up" while the mouse-relative method is active.
    BindingTable[kBindMoveUp][kInputMouseRelative] = 40;
    ASSERT_EQ(Save(), "");
    EXPECT_EQ(FileText(SettingsPath()), expected);
    // Input method 2 is active, so the M_ lines are written from the mouse-relative column. The
    // save also brings the plain mouse column into line with it, which is why the 40 shows up here
    // although just the other column was changed.
    EXPECT_EQ(BindingTable[kBindMoveUp][kInputMouse], 40);
    EXPECT_FALSE(Exists(dir.File("temp.ini")));

    ResetSettings();
    // Set to wide so that the 0 expected below must come from the WIDESCREEN line in the saved
    // file.
    Widescreen = 1;
    LoadSettings();
    EXPECT_EQ(FullScreen, 1);
    EXPECT_EQ(Widescreen, 0);
    EXPECT_EQ(ScreenWidth, 800);
    EXPECT_EQ(ScreenHeight, 600);
    EXPECT_EQ(VSync, -1);
    EXPECT_EQ(MusicVolume, 45);
    EXPECT_EQ(SoundVolume, 70);
    EXPECT_EQ(ParticleDensity, 1.4f);
    EXPECT_EQ(BackgroundRandom, 1);
    EXPECT_EQ(AudioMode, 0);
    EXPECT_EQ(BackbufferRes, 512);
    EXPECT_EQ(BindingTable[kBindMoveUp][kInputMouse], 40);
    EXPECT_EQ(BindingTable[kBindMoveUp][kInputMouseRelative], 40);
    EXPECT_EQ(Bindings[kBindMoveUp], 40);
    EXPECT_EQ(BindingTable[10][kInputDualAnalog], 203);
    EXPECT_EQ(BindingTable[9][kInputDualAnalog], 263);
    EXPECT_EQ(PlayerName, "MAXPOWER");
    // A save of freshly loaded values must give the same bytes again. A rounding or a swap of the
    // two aim rows would show up as a difference in this second round.
    ASSERT_EQ(Save(), "");
    EXPECT_EQ(FileText(SettingsPath()), expected);
}

// PARTICLE_DENSITY goes back as the number read while the game leaves the
// density alone, so no value drifts from save to save; a changed density is
// written as its truncated percentage.
TEST_F(SettingsTest, ParticleDensityKeepsTheValueReadAcrossSaves) {
    // Every seventh accepted value (each save is flushed to disk), and the
    // ends of the range.
    for (int percent = 10; percent <= 400; percent += percent == 395 ? 5 : 7) {
        ResetSettings();
        const std::string line = "PARTICLE_DENSITY=" + std::to_string(percent);
        Load(line + "\n");
        // The density is remembered as loaded and not worked out as percent / 100, because some
        // values are read differently: 31, which is among the numbers tried, gives 0.35. Its line
        // must still go back as 31 and give 0.35 again.
        const float density = ParticleDensity;
        ASSERT_EQ(Save(), "") << line;
        ASSERT_EQ(FileText(SettingsPath()), line + "\r\n");
        ResetSettings();
        LoadSettings();
        EXPECT_EQ(ParticleDensity, density) << line;
    }
    // The number goes back with the digits it was written with, so 057 keeps its zero, while the
    // leading blank, the trailing x and the comment go. A rejected number is written as the
    // fallback 100. One number is remembered for the key, so a bad second line turns both lines
    // into 100.
    const std::pair<const char*, const char*> kept[] = {
        {"PARTICLE_DENSITY=150.5 ; more", "PARTICLE_DENSITY=150.5"},
        {"particle_density= 057x", "PARTICLE_DENSITY=057"},
        {"PARTICLE_DENSITY=5", "PARTICLE_DENSITY=100"},
        {"PARTICLE_DENSITY=57\nPARTICLE_DENSITY=401", "PARTICLE_DENSITY=100\r\nPARTICLE_DENSITY=100"},
    };
    for (const auto& [file, written] : kept) {
        ResetSettings();
        Load(std::string(file) + "\n");
        ASSERT_EQ(Save(), "") << file;
        EXPECT_EQ(FileText(SettingsPath()), std::string(written) + "\r\n") << file;
    }
    ResetSettings();
    Load("PARTICLE_DENSITY=57\n");
    // The new density no longer matches the 57 that was read, so the remembered text is dropped
    // and 2.5 is written as 250.
    ParticleDensity = 2.5f;
    ASSERT_EQ(Save(), "");
    EXPECT_EQ(FileText(SettingsPath()), "PARTICLE_DENSITY=250\r\n");
}

// What the writer puts on a line of each special key, from the variables.
TEST_F(SettingsTest, WriterValueForms) {
    struct Case {
        std::function<void()> set;
        const char* line;
        const char* written;
    };
    // 1.4f is stored as slightly less than 1.4, so its percentage is just under 140 and is cut to
    // 139; 0.35f gives 34 in the same way, while 2.5 is exact. The random background flag wins
    // over the type and writes 16. A negative BackbufferEnable leaves the line alone, comment
    // included. The M_ lines use the mouse-relative column for method 2 and the plain mouse column
    // for method 1, where the untouched cell gives 0. Rows whose two texts are equal show keys or
    // spellings the writer leaves alone.
    const Case cases[] = {
        {[] { VSync = -1; }, "V_SYNC=0", "V_SYNC=1"},
        {[] { VSync = 0; }, "V_SYNC=1", "V_SYNC=0"},
        {[] { ParticleDensity = 1.4f; }, "PARTICLE_DENSITY=1", "PARTICLE_DENSITY=139"},
        {[] { ParticleDensity = 0.35f; }, "PARTICLE_DENSITY=1", "PARTICLE_DENSITY=34"},
        {[] { ParticleDensity = 2.5f; }, "PARTICLE_DENSITY=1", "PARTICLE_DENSITY=250"},
        {[] { BackgroundType = 7, BackgroundRandom = 1; }, "BACKGROUND_TYPE=3", "BACKGROUND_TYPE=16"},
        {[] { BackgroundType = 7, BackgroundRandom = 0; }, "BACKGROUND_TYPE=3", "BACKGROUND_TYPE=7"},
        {[] { AudioMode = 1; }, "AUDIO_MODE=mono", "AUDIO_MODE=STEREO"},
        {[] { AudioMode = 0; }, "AUDIO_MODE=stereo", "AUDIO_MODE=MONO"},
        {[] { BackbufferEnable = -1; }, "BACKBUFFER_ENABLE=1 ; on", "BACKBUFFER_ENABLE=1 ; on"},
        {[] { BackbufferEnable = 0; }, "BACKBUFFER_ENABLE=1 ; on", "BACKBUFFER_ENABLE=0"},
        {[] { BitsPerPixel = 16; }, "bits_per_pixel=32 ; x", "bits_per_pixel=32 ; x"},
        {[] { RefreshRate = 100; }, "REFRESHRATE=75", "REFRESHRATE=75"},
        {[] { GraphicsDriver = 1; }, "GRAPHICS_DRIVER=OPENGL", "GRAPHICS_DRIVER=OPENGL"},
        {[] { DataPassword = "changed"; }, "DATA_PASSWORD=", "DATA_PASSWORD="},
        {[] { ScoreServerPort = 81; }, "SCORE_SERVER_PORT=8080", "SCORE_SERVER_PORT=8080"},
        {[] { HiscoreKey = "x"; }, "HISCORE_KEY=y", "HISCORE_KEY=y"},
        {[] { ScreenShakeOn = 0; }, "screen_shake=1", "SCREEN_SHAKE=0"},
        {[] { ForceRes = 1; }, "FORCE_RES=0", "FORCE_RES=1"},
        {[] { Widescreen = 1; }, "WIDESCREEN=", "WIDESCREEN=1"},
        {[] { ScreenWidth = 1440; }, "SCREEN_WIDTH=", "SCREEN_WIDTH=1440"},
        {[] { UniqueId = "AbC"; }, "UNIQUE_ID=", "UNIQUE_ID=AbC"},
        {[] { BindingTable[10][kInputKeyboard] = 37; }, "KB_AIM_LEFT=0", "KB_AIM_LEFT=37"},
        {[] { BindingTable[9][kInputJoypad] = 263; }, "JOY_AIM_RIGHT=0", "JOY_AIM_RIGHT=263"},
        {[] { BindingTable[5][kInputMouse] = 3; }, "M_SHOOT_CANNON=1", "M_SHOOT_CANNON=3"},
        {[] { InputMethod = 2, BindingTable[5][kInputMouseRelative] = 2; }, "M_SHOOT_CANNON=1",
         "M_SHOOT_CANNON=2"},
        {[] { InputMethod = 1, BindingTable[5][kInputMouseRelative] = 2; }, "M_SHOOT_CANNON=1",
         "M_SHOOT_CANNON=0"},
        {[] { MusicVolume = 0; }, "MUSIC_VOLUME =45", "MUSIC_VOLUME =45"},
    };
    for (const Case& c : cases) {
        ResetSettings();
        // The variable is set after the reset, and the file is written without loading it. A load
        // here would replace the value under test with the one on the line.
        c.set();
        WriteText(SettingsPath(), std::string(c.line) + "\n");
        ASSERT_EQ(Save(), "") << c.line;
        EXPECT_EQ(FileText(SettingsPath()), std::string(c.written) + "\r\n") << c.line;
    }
}

// ---- the safe save ---------------------------------------------------------

TEST_F(SettingsTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    Load("CURSOR_TYPE=2\n");
    // Left over by saves that were killed: the old single name, and the
    // temporaries of a copy that no longer runs and of this process.
    const pid_t gone = fork();
    // The child leaves through _exit, so it does not carry on with the tests, run exit handlers or
    // print output buffers copied from the parent.
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    // Waiting also removes the child from the process table. Until then it is a zombie whose id
    // still counts as in use, and its temporary would look like that of a running copy.
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::vector<std::string> stale = {"temp.ini", "temp.ini.tmp", "temp.ini." + std::to_string(gone) + ".tmp",
                                            "temp.ini." + std::to_string(getpid()) + ".tmp"};
    for (const std::string& name : stale) WriteText(dir.File(name), "left over from a crash\n");
    // A copy that still runs (pid 1 always does) may be in the middle of its save.
    const std::string running = "temp.ini.1.tmp";
    WriteText(dir.File(running), "being written\n");

    CursorType = 5;
    ASSERT_EQ(Save(), "");
    EXPECT_EQ(FileText(SettingsPath()), "CURSOR_TYPE=5\r\n");
    // The full folder list is compared, so a stale temporary left behind fails the test just as
    // the loss of the running copy's file does.
    EXPECT_EQ(plat::ListFolder(dir.Path()), (std::vector<std::string>{"settings.ini", running}));
}

TEST_F(SettingsTest, FailedSaveLeavesTheOldFileIntact) {
    const std::string old = "CURSOR_TYPE=2\n";
    Load(old);
    CursorType = 5;

    // The temporary cannot be created: a folder is in its place.
    const std::string temp = dir.File("temp.ini." + std::to_string(getpid()) + ".tmp");
    // The name holds this process's own id, which is the name SaveSettings will use for its
    // temporary. A folder there cannot be opened for writing as a file, so the save stops before
    // it touches settings.ini.
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
    EXPECT_EQ(Save(), "Temporary settings file can not be created, settings will not be retained.");
    EXPECT_EQ(FileText(SettingsPath()), old);
    ASSERT_EQ(rmdir(temp.c_str()), 0);

    // A link in its place is not followed, whatever it points to.
    ASSERT_EQ(symlink(dir.File("victim").c_str(), temp.c_str()), 0);
    // The save must succeed by removing the link and making a file of its own under that name. Had
    // it written through the link, the file "victim" would now exist.
    EXPECT_EQ(Save(), "");
    EXPECT_FALSE(Exists(dir.File("victim")));
    EXPECT_EQ(FileText(SettingsPath()), "CURSOR_TYPE=5\r\n");
    // The save just made has replaced the file, so the old text is put back as the state that the
    // next failure must leave intact. CursorType is still 5, so there is again a change to write.
    WriteText(SettingsPath(), old);

    // The temporary cannot be written: the disk is full (a file size limit
    // of a few bytes stands in for it).
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead and the save can report it.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Lowering just the soft limit means it can be raised again without special rights. Four bytes
    // are fewer than the 15 of the line CURSOR_TYPE=5 with its CR LF, so the write cannot
    // complete.
    tiny.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is kept and checked after the limit and the signal handler are back, because test
    // output that goes to a file would be cut by the same limit.
    const std::string result = Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, "Temporary settings file can not be written, settings will not be retained.");
    EXPECT_EQ(FileText(SettingsPath()), old);
    // The half-written temporary has to be removed as well, so settings.ini must be the one name
    // left in the folder.
    EXPECT_EQ(plat::ListFolder(dir.Path()), std::vector<std::string>{"settings.ini"});
}

// The writer works from the lines of the file that is there, so without one it has nothing to
// rewrite. It stops with a notice and does not create a file from the variables.
TEST_F(SettingsTest, SaveWithoutSettingsFileStopsWithoutWriting) {
    EXPECT_EQ(Save(), "Settings.ini - File could not be opened, settings can not be retained.");
    EXPECT_FALSE(Exists(SettingsPath()));
    EXPECT_FALSE(Exists(dir.File("temp.ini")));
}

}  // namespace
