// The core seed: the checksum and the values it derives, bit for bit from
// the generator's published outputs; the multiplier thresholds; the special
// seeds at start-up and from the menu; and the seed screen driven by
// injected keys and a fake clock.
#include "frontend/seed_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/colors.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "app/prototypes.h"
#include "frontend/main_menu.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "shell/text.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int kSpace = 32;
constexpr int kF4 = 115;
constexpr int kLeftAlt = 164;
constexpr int kRightAlt = 165;

// The generator's published 64-bit outputs for a seed, from the shared test data.
std::vector<uint64_t> ReferenceOutputs(const std::string& file) {
    std::vector<uint64_t> out;
    std::ifstream in(std::string(ZARNOK_TESTDATA) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') out.push_back(std::stoull(line));
    return out;
}

// The float draw between two single-precision bounds, stored as single.
float DrawFromOutput(uint64_t output, float low, float high) {
    const double r = static_cast<double>(output) * (1.0 / 18446744073709551616.0);
    return static_cast<float>(static_cast<double>(low) + r * (static_cast<double>(high) - static_cast<double>(low)));
}

// The difficulty as the seed defines it: three statements, each stored in
// single precision.
float DifficultyFromFormula(float speedBonus, float pace) {
    float d = static_cast<float>(std::fabs(100.0 - (double(pace) - double(0.82f)) / double(0.43f) * 100.0));
    d = static_cast<float>(double(d) + (double(speedBonus) + double(0.08f)) / double(0.195f) * 100.0 * 2.0);
    return static_cast<float>(double(d) / 3.0);
}

// A plain seed text from its form shifted down by 3.
std::string Plain(const char* shifted) { return ShiftString(shifted, 0, 1); }

struct EndedProgram : std::runtime_error {
    EndedProgram() : std::runtime_error("program ended") {}
};
struct RunawayScreen : std::runtime_error {
    RunawayScreen() : std::runtime_error("the seed screen did not end") {}
};

class SeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A seed change loads the ship's fixed images: the game's folder is a
        // private one with a link to the real archive.
        const std::string data = ZARNOK_DATA_BIG;
        ASSERT_TRUE(plat::FileSize(data) > 0) << "data.big is missing: " << data;
        ASSERT_EQ(symlink(data.c_str(), dir.File("data.big").c_str()), 0);
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
        plat::SetBaseFolder(dir.Path());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        SetFatalErrorHandler([](const std::string& message) { throw std::runtime_error(message); });
        ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless));
        plat::ResetInput();
        ResetSettings();
        CreatePrototypes();
        VirtualWidth = 1024;
        VirtualHeight = 768;
        QuitRequested = 0;
        GraphicsReinitRequested = 0;
        GameState = STATE_INTRO;
        SeedChanged = 0;
        ColorMode = 0;
        now = 1000000;
        plat::SetClockSource([this] { return now; });
        UseFrames({});
        SetSeededStepObserver([this](const std::string& step) { steps.push_back(step); });
    }
    void TearDown() override {
        SetFatalErrorHandler(nullptr);
        SetSeedScreenTestHooks(nullptr, nullptr);
        SetSeededStepObserver(nullptr);
        plat::SetClockSource(nullptr);
        plat::ResetInput();
        ReleasePrototypes();
        ColorMode = 0;
        QuitRequested = 0;
    }

    static void Tap(int vk) {
        plat::InjectKey(vk, true);
        plat::InjectKey(vk, false);
    }
    static void Type(const std::string& text) {
        for (char c : text) Tap(c == ' ' ? kSpace : c);
    }
    // Keys for each frame of the seed screen: frames[i] runs at the start of
    // frame i. A screen running past the last scripted frame plus a few is
    // stopped.
    void UseFrames(std::vector<std::function<void()>> frames) {
        script = std::move(frames);
        framesRun = 0;
        SetSeedScreenTestHooks(
            [this](int32_t frame) {
                framesRun = frame + 1;
                if (frame < static_cast<int32_t>(script.size()) && script[frame]) script[frame]();
                if (frame > static_cast<int32_t>(script.size()) + 5) throw RunawayScreen();
            },
            [] { throw EndedProgram(); });
    }
    // Runs EnterSeed; true when it ended the program.
    bool EndsProgram(int32_t firstRun, int32_t adopt) {
        try {
            EnterSeed(firstRun, adopt);
        } catch (const EndedProgram&) {
            return true;
        }
        return false;
    }
    bool Regenerated() const {
        for (const std::string& s : steps)
            if (s == "backdrop style") return true;
        return false;
    }

    testsupport::TempDir dir;
    int32_t now = 0;
    std::vector<std::function<void()>> script;
    int32_t framesRun = 0;
    std::vector<std::string> steps;
};

// --- derivation -----------------------------------------------------------------

TEST(SeedChecksum, WeighsEachCharacterByHalfItsPosition) {
    const std::string wide(10000, '\xFF');  // 255 x 25,000,000 wraps past 2^32
    const struct {
        std::string seed;
        uint32_t checksum;
    } cases[] = {
        {"", 0},
        {"A", 0},
        {"Z", 0},
        {"AB", 66},
        {"BB", 66},
        {"ABC", 66 + 67},
        {"ABCD", 66 + 67 + 2 * 68},
        {"AB\xE9", 66 + 233},  // codes above 127 count as themselves
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 0},
        {wide, static_cast<uint32_t>(6375000000ull % 4294967296ull)},
    };
    // The 25-letter row, summed the long way.
    uint32_t alphabet = 0;
    for (int i = 0; i < 25; ++i) alphabet += static_cast<uint32_t>('A' + i) * static_cast<uint32_t>((i + 1) / 2);
    for (const auto& c : cases) {
        const uint32_t expected = c.seed == "ABCDEFGHIJKLMNOPQRSTUVWXY" ? alphabet : c.checksum;
        EXPECT_EQ(SeedChecksum(c.seed), expected) << "seed of length " << c.seed.size();
    }
}

// The seed values come bit for bit from the generator's published outputs
// for the seed's checksum.
TEST(SeedDerivation, ValuesAreBitExactFromTheReferenceOutputs) {
    const std::vector<uint64_t> seed0 = ReferenceOutputs("sfmt19937-64-seed0.txt");
    const std::vector<uint64_t> seed4321 = ReferenceOutputs("sfmt19937-64-seed4321.txt");
    ASSERT_GE(seed0.size(), 2u);
    ASSERT_GE(seed4321.size(), 2u);
    // The first outputs after seeding with 1234, as published (low word first).
    const uint64_t seed1234[] = {uint64_t(3440181298u) | (uint64_t(1564997079u) << 32),
                                 uint64_t(1510669302u) | (uint64_t(2930277156u) << 32)};
    const struct {
        std::string seed;
        uint32_t checksum;
        uint64_t first, second;
    } cases[] = {
        {"", 0, seed0[0], seed0[1]},
        {"A", 0, seed0[0], seed0[1]},
        {"Q", 0, seed0[0], seed0[1]},
        {"KUYUKKQD", 1234, seed1234[0], seed1234[1]},
        {"TSJTIMT FNXQHZS", 4321, seed4321[0], seed4321[1]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        ASSERT_EQ(SeedChecksum(c.seed), c.checksum);
        const float bonus = DrawFromOutput(c.first, -0.08f, 0.115f);
        const float pace = DrawFromOutput(c.second, 0.82f, 1.15f);
        const float difficulty = DifficultyFromFormula(bonus, pace);

        const SeedValues v = DeriveSeed(c.seed);
        EXPECT_EQ(v.speedBonus, bonus);
        EXPECT_EQ(v.pace, pace);
        EXPECT_EQ(v.difficulty, difficulty);
        EXPECT_EQ(v.multiplier, BaseMultiplierFor(difficulty));
        EXPECT_GE(v.speedBonus, -0.08f);
        EXPECT_LE(v.speedBonus, 0.115f);
        EXPECT_GE(v.pace, 0.82f);
        EXPECT_LE(v.pace, 1.15f);

        // Applying the seed stores the same values and leaves the generator
        // freshly seeded with the checksum for the generating steps.
        RandomSeed = c.seed;
        ApplyCoreSeed();
        EXPECT_EQ(SeedSpeedBonus, bonus);
        EXPECT_EQ(SeedPace, pace);
        EXPECT_EQ(plat::Rand64(), c.first);
        DeriveSeedValues();
        EXPECT_EQ(SeedDifficulty, difficulty);
        EXPECT_EQ(BaseMultiplier, BaseMultiplierFor(difficulty));
    }
}

// The hue a grey conversion keeps is the generators' hidden state: applying a
// seed starts it afresh, as on a fresh start, whatever was converted before.
TEST(SeedDerivation, ApplyingTheSeedStartsTheHueAfresh) {
    RandomSeed = "ZARNOK";
    RgbToHsl(200, 13, 77);
    HslToRgb(HslHue, HslSaturation, HslLightness);
    ASSERT_NE(HslHue, 0.0f);
    ApplyCoreSeed();
    EXPECT_EQ(HslHue, 0.0f);
    RgbToHsl(90, 90, 90);
    EXPECT_EQ(HslHue, 0.0f);
    EXPECT_EQ(HslSaturation, 0.0f);
}

TEST(SeedDerivation, DifficultySpansItsRange) {
    EXPECT_NEAR(SeedDifficultyOf(-0.08f, 1.15f), 7.75f, 0.01f);  // slowest, easiest seed
    EXPECT_NEAR(SeedDifficultyOf(0.115f, 0.82f), 100.0f, 0.001f);
    EXPECT_NEAR(SeedDifficultyOf(0.0175f, 0.985f), (100.0f - 38.372f + 100.0f) / 3.0f, 0.01f);
}

TEST(SeedDerivation, MultiplierThresholds) {
    const struct {
        float difficulty;
        float multiplier;
    } cases[] = {
        {7.75f, 0.125f}, {20.0f, 0.125f}, {std::nextafter(20.0f, 99.0f), 0.25f},
        {30.0f, 0.25f},  {std::nextafter(30.0f, 99.0f), 0.5f},   {45.0f, 0.5f},
        {std::nextafter(45.0f, 99.0f), 0.75f}, {55.0f, 0.75f},   {std::nextafter(55.0f, 99.0f), 1.0f},
        {65.0f, 1.0f},   {std::nextafter(65.0f, 99.0f), 1.25f},  {85.0f, 1.25f},
        {std::nextafter(85.0f, 99.0f), 1.5f}, {95.0f, 1.5f},     {std::nextafter(95.0f, 99.0f), 1.75f},
        {100.0f, 1.75f}, {666.0f, 1.75f},
    };
    for (const auto& c : cases) EXPECT_EQ(BaseMultiplierFor(c.difficulty), c.multiplier) << c.difficulty;
}

// --- special seeds ------------------------------------------------------------

// Every special seed at start-up (the derivation, then step 25's pass) with
// what it switches; the texts are kept shifted here as well.
TEST_F(SeedTest, SpecialSeedsTakeEffect) {
    struct Case {
        const char* shifted;  // the seed shifted down by 3
        uint8_t pogo, quiet, colorMode;
        float difficulty;  // 0: the derived one
        float speedBonus;  // 0: the derived one
        const char* player;
        int32_t background;  // -1: unchanged
        int32_t backbufferRes;
        uint8_t twinExhaust;
    };
    const Case cases[] = {
        {"?LRK@V\035@>PQIB", 1, 0, 0, 0, 0, "", -1, 512, 1},              // pogo
        {"PMOFKD\035IL>ABA", 1, 0, 0, 0, 0, "", -1, 512, 1},              // pogo
        {"KFDEQJ>OB", 0, 0, 0, 666.0f, 0.42f, "", -1, 512, 1},            // hard
        {"?ORQ>I", 0, 0, 0, 101.0f, 0.34f, "", -1, 512, 1},               // harder
        {"E>II\035LC\035C>JB", 0, 0, 0, 0, 0, "THE GREAT ZARNO", -1, 512, 1},   // name
        {"FK@LDKFQL", 0, 0, 0, 0, 0, "MYSTERIOUS PILOT", -1, 512, 1},           // name
        {"TEL\035>J\035F", 0, 0, 0, 0, 0, "NOBODY", -1, 512, 1},                // name
        {"DOBBK", 0, 0, 1, 0, 0, "", 3, 256, 1},                          // green
        {"BJBO>IA", 0, 0, 1, 0, 0, "", 3, 256, 1},
        {"MELPMELO", 0, 0, 1, 0, 0, "", 3, 256, 1},
        {"QBOJFK>I", 0, 0, 1, 0, 0, "", 3, 256, 1},
        {"O>A>O", 0, 0, 1, 0, 0, "", 3, 256, 1},
        {"KFDEQ\035SFPFLK", 0, 0, 1, 0, 0, "", 3, 256, 1},
        {"JLKL@EOLJB", 0, 0, 1, 0, 0, "", 3, 256, 1},
        {"?I>@H\035>KA\035TEFQB", 0, 0, 2, 0, 0, "", -1, 512, 1},        // grey pair, contained
        {"P@OBBK\035PFISBO", 0, 0, 2, 0, 0, "", -1, 512, 1},              // grey pair in either order
        {"DLIABK\035CFIJ", 0, 0, 2, 0, 0, "", -1, 512, 1},                // grey pair inside words
        {"?I>@H\035@>Q", 0, 0, 0, 0, 0, "", -1, 512, 1},                  // half a pair: nothing
        {"MI>FK\035P>FIFKD", 0, 0, 0, 0, 0, "", 6, 512, 0},               // backdrop
        {"PFIBKQ", 0, 1, 0, 0, 0, "", -1, 512, 1},                        // quiet
        {"PFIBKQ\035KFDEQ", 0, 1, 0, 0, 0, "", -1, 512, 1},               // quiet, contained
        {"?I>@H\035PFIBKQ\035TEFQB", 0, 1, 2, 0, 0, "", -1, 512, 1},      // quiet and grey
        {"DOBBKFPE", 0, 0, 0, 0, 0, "", -1, 512, 1},                      // green seeds must be equal
        {"W>OKLH", 0, 0, 0, 0, 0, "", -1, 512, 1},                        // ordinary
    };
    for (const Case& c : cases) {
        const std::string seed = Plain(c.shifted);
        SCOPED_TRACE(seed);
        ResetSettings();
        BackgroundType = 1;
        BackbufferRes = 512;
        TPlayerShip::TwinExhaust = 1;
        ColorMode = 7;
        PlayerName = "";
        RandomSeed = seed;

        ASSERT_FALSE(EndsProgram(1, 0));  // a stored seed: no screen
        ApplyCoreSeed();
        DeriveSeedValues();

        float bonus = 0, pace = 0;
        DrawSeedPacing(SeedChecksum(seed), bonus, pace);
        EXPECT_EQ(PogoMode, c.pogo);
        EXPECT_EQ(NoExplosions, c.quiet);
        EXPECT_EQ(ColorMode, c.colorMode);
        EXPECT_EQ(SeedDifficulty, c.difficulty != 0 ? c.difficulty : SeedDifficultyOf(bonus, pace));
        EXPECT_EQ(SeedSpeedBonus, c.speedBonus != 0 ? c.speedBonus : bonus);
        EXPECT_EQ(SeedPace, pace);
        // The difficulty seeds change the shown difficulty, not the multiplier.
        EXPECT_EQ(BaseMultiplier, BaseMultiplierFor(SeedDifficultyOf(bonus, pace)));
        EXPECT_EQ(PlayerName, c.player);
        EXPECT_EQ(BackgroundType, c.background < 0 ? 1 : c.background);
        EXPECT_EQ(BackbufferRes, c.backbufferRes);
        EXPECT_EQ(TPlayerShip::TwinExhaust, c.twinExhaust);
        EXPECT_EQ(GraphicsReinitRequested, 0);  // at start-up the display keeps its target
    }
}

// Lower-case text is matched after upper-casing; every special text stays
// out of the program in plain form.
TEST(SpecialSeeds, MatchUpperCasedAndNeverStandPlain) {
    EXPECT_TRUE(MatchSpecialSeeds("green").green);
    EXPECT_TRUE(MatchSpecialSeeds("Plain Sailing").backdrop);
    EXPECT_FALSE(MatchSpecialSeeds("GREEN ").green);

    std::ifstream in(std::string(ZARNOK_SOURCE_DIR) + "/frontend/seed_entry.cpp");
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(source.empty());
    for (const char* shifted : {"?LRK@V\035@>PQIB", "KFDEQJ>OB", "?ORQ>I", "FK@LDKFQL", "DOBBK", "JLKL@EOLJB",
                                "?I>@H", "TEFQB", "MI>FK\035P>FIFKD", "PFIBKQ"})
        EXPECT_EQ(source.find(Plain(shifted)), std::string::npos) << Plain(shifted);
}

// A seed change from the menu applies the colour tests in full: a green
// seed rebuilds the display's glow target at once; a hard seed keeps the
// multiplier of its computed difficulty.
TEST_F(SeedTest, SpecialSeedsFromTheMenu) {
    BackbufferRes = 512;
    RandomSeed = Plain("DOBBK");
    EnterSeed(0, 1);
    EXPECT_EQ(ColorMode, 1);
    EXPECT_EQ(BackgroundType, 3);
    EXPECT_EQ(BackbufferRes, 256);
    EXPECT_EQ(GraphicsReinitRequested, 1);
    EXPECT_EQ(GameState, STATE_MENU);

    RandomSeed = Plain("KFDEQJ>OB");
    EnterSeed(0, 1);
    EXPECT_EQ(ColorMode, 0);
    EXPECT_EQ(SeedDifficulty, 666.0f);
    EXPECT_EQ(SeedSpeedBonus, 0.42f);
    EXPECT_EQ(BaseMultiplier, DeriveSeed(RandomSeed).multiplier);
    EXPECT_LT(BaseMultiplier, 1.75f);

    RandomSeed = Plain("MI>FK\035P>FIFKD");
    TPlayerShip::TwinExhaust = 1;
    EnterSeed(0, 1);
    EXPECT_EQ(BackgroundType, 6);
    EXPECT_EQ(TPlayerShip::TwinExhaust, 0);
}

// At start-up the seed applied before the loading screen already holds the
// colour mode the sprites are generated in, but the backdrop and the glow
// target wait for start-up's own pass after generation.
TEST_F(SeedTest, StartUpAppliesOnlyWhatGenerationNeeds) {
    BackgroundType = 1;
    BackbufferRes = 512;
    RandomSeed = Plain("DOBBK");
    ASSERT_FALSE(EndsProgram(1, 0));
    EXPECT_EQ(ColorMode, 1);
    EXPECT_EQ(BackgroundType, 1);
    EXPECT_EQ(BackbufferRes, 512);
    EXPECT_FALSE(Regenerated());
    EXPECT_EQ(framesRun, 0);  // a stored seed shows no screen

    RandomSeed = Plain("MI>FK\035P>FIFKD");
    TPlayerShip::TwinExhaust = 1;
    ASSERT_FALSE(EndsProgram(1, 0));
    EXPECT_EQ(BackgroundType, 1);
    EXPECT_EQ(TPlayerShip::TwinExhaust, 1);
}

// --- the seed screen ----------------------------------------------------------

TEST_F(SeedTest, FirstRunEnterTakesTheTypedSeed) {
    UseFrames({[] { Type("AB"); }, [] { Tap(kEnter); }});
    ASSERT_FALSE(EndsProgram(1, 0));
    EXPECT_EQ(RandomSeed, "AB");
    EXPECT_EQ(framesRun, 2);
    const SeedValues v = DeriveSeed("AB");
    RandomSeed = "AB";
    EnterSeed(1, 0);  // stored now: applied without a screen
    EXPECT_EQ(SeedSpeedBonus, v.speedBonus);
    EXPECT_EQ(SeedPace, v.pace);
}

// Backspace drops the last character and the keys of its frame; the field
// stops taking characters past its length and the seed is cleaned.
TEST_F(SeedTest, TypingEditsTheFieldFrameByFrame) {
    UseFrames({[] { Type("QZ"); }, [] { Tap(kBackspace); }, [] { Type("W "); }, [] { Tap(kEnter); }});
    ASSERT_FALSE(EndsProgram(1, 0));
    EXPECT_EQ(RandomSeed, "QW");

    RandomSeed = "";
    std::vector<std::function<void()>> frames;
    for (int i = 0; i < 30; ++i) frames.push_back([] { Tap('K'); });
    frames.push_back([] { Tap(kEnter); });
    UseFrames(frames);
    ASSERT_FALSE(EndsProgram(1, 0));
    EXPECT_EQ(RandomSeed, std::string(25, 'K'));
}

TEST_F(SeedTest, EmptyEnterDrawsARandomSeedFromTheClock) {
    std::vector<std::string> seeds;
    for (int32_t clock : {2000000, 2000001, 2000002, 1234567}) {
        now = clock;
        RandomSeed = "";
        UseFrames({[] { Tap(kEnter); }});
        ASSERT_FALSE(EndsProgram(1, 0));
        seeds.push_back(RandomSeed);
        EXPECT_GE(RandomSeed.size(), 3u);
        EXPECT_LE(RandomSeed.size(), 14u);
        for (char c : RandomSeed) EXPECT_TRUE(c >= 'A' && c <= 'Z') << RandomSeed;

        plat::SeedRnd(clock / 2);
        const int32_t n = static_cast<int32_t>(frnd(3, 15));
        std::string expected;
        for (int32_t i = 0; i < n; ++i) expected.push_back(static_cast<char>(irnd(65, 90)));
        EXPECT_EQ(RandomSeed, expected);
    }
    EXPECT_EQ(seeds[0], seeds[1]);  // the clock is halved, truncated
    EXPECT_NE(seeds[0], seeds[2]);

    // Only blanks count as no text.
    RandomSeed = "";
    UseFrames({[] { Type("   "); }, [] { Tap(kEnter); }});
    ASSERT_FALSE(EndsProgram(1, 0));
    EXPECT_GE(RandomSeed.size(), 3u);
}

// Esc, a close request and Alt+F4 end the program on the first-run screen,
// before anything is applied.
TEST_F(SeedTest, FirstRunScreenEndsTheProgram) {
    const struct {
        const char* what;
        std::function<void()> press;
    } cases[] = {
        {"Esc", [] { Tap(kEscape); }},
        {"close", [] { plat::PostAppEvent(plat::AppEvent::Terminate); }},
        {"left Alt+F4", [] {
             plat::InjectKey(kLeftAlt, true);
             plat::InjectKey(kF4, true);
         }},
        {"right Alt+F4", [] {
             plat::InjectKey(kRightAlt, true);
             plat::InjectKey(kF4, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ResetInput();
        RandomSeed = "";
        QuitRequested = 0;
        UseFrames({[] { Type("ABC"); }, c.press});
        EXPECT_TRUE(EndsProgram(1, 0));
        EXPECT_EQ(RandomSeed, "");
        EXPECT_EQ(steps.size(), 0u);
    }
    // F4 alone is no way out.
    plat::ResetInput();
    UseFrames({[] { plat::InjectKey(kF4, true); }, [] { Tap(kEnter); }});
    EXPECT_FALSE(EndsProgram(1, 0));
}

// From the menu, Esc and a close request leave the seed, the world and the
// seed values as they were; a close also ends the main loop after this pass.
TEST_F(SeedTest, MenuScreenLeftWithoutAChange) {
    RandomSeed = "ZARNOK";
    ApplyCoreSeed();
    DeriveSeedValues();
    const float bonus = SeedSpeedBonus, pace = SeedPace, difficulty = SeedDifficulty;
    const struct {
        const char* what;
        std::vector<std::function<void()>> frames;
        int32_t quit;
    } cases[] = {
        {"Esc", {[] { Type("X"); }, [] { Tap(kEscape); }}, 0},
        {"close", {[] { Type("X"); }, [] { plat::PostAppEvent(plat::AppEvent::Terminate); }}, 1},
        {"Alt+F4", {[] { Type("X"); }, [] {
                         plat::InjectKey(kLeftAlt, true);
                         plat::InjectKey(kF4, true);
                     }},
         1},
        {"Enter on the same seed", {[] { Tap(kBackspace); }, [] { Type("K"); }, [] { Tap(kEnter); }}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plat::ResetInput();
        QuitRequested = 0;
        steps.clear();
        UseFrames(c.frames);
        EXPECT_FALSE(EndsProgram(0, 0));
        EXPECT_EQ(RandomSeed, "ZARNOK");
        EXPECT_EQ(QuitRequested, c.quit);
        EXPECT_FALSE(Regenerated());
        EXPECT_EQ(SeedSpeedBonus, bonus);
        EXPECT_EQ(SeedPace, pace);
        EXPECT_EQ(SeedDifficulty, difficulty);
    }
}

// A cancelled screen keeps the switches of the seed in force.
TEST_F(SeedTest, CancelledScreenKeepsThePogoSwitch) {
    RandomSeed = Plain("?LRK@V\035@>PQIB");
    EnterSeed(0, 1);
    ASSERT_EQ(PogoMode, 1);
    UseFrames({[] { Tap(kEscape); }});
    EnterSeed(0, 0);
    EXPECT_EQ(PogoMode, 1);
}

// Whether the seed screen is left unchanged or a seed is applied, the menu
// shows its first page again.
TEST_F(SeedTest, MenuReturnsToItsFirstPage) {
    RandomSeed = "AB";
    TMainMenu::Page = 2;
    UseFrames({[] { Tap(kEscape); }});
    EnterSeed(0, 0);
    EXPECT_EQ(TMainMenu::Page, 1);

    TMainMenu::Page = 2;
    RandomSeed = "XYZ";
    EnterSeed(0, 1);
    EXPECT_EQ(TMainMenu::Page, 1);
}

// A new seed from the menu is cleaned before it is compared and applied, so
// that it gives the world it will give after a restart.
TEST_F(SeedTest, MenuSeedIsCleanedBeforeItIsApplied) {
    RandomSeed = "AB";
    UseFrames({[] { Type("C "); }, [] { Tap(kBackspace); }, [] { Type(" "); }, [] { Tap(kEnter); }});
    // "AB" + "C " - " " + " " = "ABC ", cleaned to "ABC".
    EnterSeed(0, 0);
    EXPECT_EQ(RandomSeed, "ABC");
    EXPECT_TRUE(Regenerated());
    EXPECT_EQ(SeedSpeedBonus, DeriveSeed("ABC").speedBonus);

    // A trailing blank alone is no change.
    steps.clear();
    UseFrames({[] { Type(" "); }, [] { Tap(kEnter); }});
    EnterSeed(0, 0);
    EXPECT_EQ(RandomSeed, "ABC");
    EXPECT_FALSE(Regenerated());

    // An adopted seed is cleaned too, and adopting the current seed still
    // regenerates the world.
    RandomSeed = "abc ";
    UseFrames({});
    EnterSeed(0, 1);
    EXPECT_EQ(RandomSeed, "ABC");
    EXPECT_TRUE(Regenerated());
    EXPECT_EQ(framesRun, 0);
}

// The preview under the field shows what the cleaned text gives once applied.
TEST_F(SeedTest, PreviewShowsTheAppliedValues) {
    const SeedPreview empty = PreviewSeed("");
    EXPECT_EQ(empty.difficulty, "SEED DIFFICULTY : --.-%");
    EXPECT_EQ(empty.multiplier, "BASE MULTIPLIER : -.--");
    EXPECT_FLOAT_EQ(empty.difficultyAlpha, 0.35f);
    EXPECT_FLOAT_EQ(empty.multiplierAlpha, 0.2f);
    EXPECT_EQ(PreviewSeed("  ").difficulty, empty.difficulty);

    const SeedValues ab = DeriveSeed("AB");
    const SeedPreview p = PreviewSeed("ab ");
    EXPECT_EQ(p.difficulty, "SEED DIFFICULTY : " + FormatDecimal(ab.difficulty, 1) + "%");
    EXPECT_FLOAT_EQ(p.difficultyAlpha, 0.7f);
    EXPECT_FLOAT_EQ(p.multiplierAlpha, 0.45f);

    // The hard seed shows its forced difficulty with the multiplier it will
    // really get.
    const std::string hard = Plain("KFDEQJ>OB");
    const SeedPreview h = PreviewSeed(hard);
    EXPECT_EQ(h.difficulty, "SEED DIFFICULTY : 666.0%");
    float bonus = 0, pace = 0;
    DrawSeedPacing(SeedChecksum(hard), bonus, pace);
    const float m = BaseMultiplierFor(SeedDifficultyOf(bonus, pace));
    EXPECT_EQ(h.multiplier, "BASE MULTIPLIER : x" + FormatDecimal(m, m == 0.125f ? 3 : 2));
    EXPECT_NE(h.multiplier, "BASE MULTIPLIER : x1.75");

    // Three decimals for the smallest multiplier only.
    bool sawSmallest = false, sawOther = false;
    for (char a = 'A'; a <= 'Z' && !(sawSmallest && sawOther); ++a)
        for (char b = 'A'; b <= 'Z'; ++b) {
            const std::string seed = std::string("X") + a + b;
            const float mult = DeriveSeed(seed).multiplier;
            const std::string shown = PreviewSeed(seed).multiplier;
            if (mult == 0.125f) {
                EXPECT_EQ(shown, "BASE MULTIPLIER : x0.125");
                sawSmallest = true;
            } else {
                EXPECT_EQ(shown, "BASE MULTIPLIER : x" + FormatDecimal(mult, 2));
                sawOther = true;
            }
        }
    EXPECT_TRUE(sawSmallest);
    EXPECT_TRUE(sawOther);
}

}  // namespace
