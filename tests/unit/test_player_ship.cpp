// The player's ship: the seeded sprites and the draws they take, the reset of
// a new run, the death in every state, and what the ship, its shield, muzzle
// flash and aim cursor draw on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/intro.h"
#include "platform/audio.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "shell/text.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/maze.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/player_bomb.h"
#include "frontend/seed_entry.h"
#include "world/player_ship.h"
#include "tests/support/fakes.h"
#include "tests/support/scripted_draws.h"
#include "tests/support/headless_screen.h"

// The stored text of the fixed-ship seed (ShiftString form).

namespace {

using plat::DrawRecord;

// Draws of the 48 x 48 shield maze.
constexpr uint64_t kMazeDraws = 4 + 2 * (48 * 48 - 1);

int32_t Brightness(int32_t r, int32_t g, int32_t b) {
    return static_cast<int32_t>(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b));
}

// Packs an opaque pixel without clamping. The darkened colours below stay in range because the
// drawn channels do: 75 - 65 = 10 for the standard design, 95 - 40 = 55 for the alternative one.
uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return TPlayerShip::ToRGBA(r, g, b, 255); }

// --- replaying the seeded draws ------------------------------------------------

// What the standard design drew, replayed from the design's rules: the final
// body bits of the left half, the canopy bits and the colour.
struct StandardDraws {
    // The draws taken by the replay itself, without the design bit that comes before it and the
    // maze draws that come after it.
    uint64_t count = 0;
    int body[5][10] = {};
    int canopy[2][4] = {};
    std::array<int32_t, 3> color{};
};

// Repeats the generator's draws call by call, so it must start at the same place in the random
// sequence and keep the order of the calls. With canopy false it stops after the colour, as the
// fixed ship does.
StandardDraws ReplayStandard(bool canopy) {
    StandardDraws d;
    const uint64_t start = plat::RandDrawCount();
    for (;;) {
        int sum = 0;
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 10; ++y) sum += d.body[x][y] = irnd(0, 1);
            // The value is thrown away, but the draw must be taken: one follows each column, so a
            // body try costs 5 * (10 + 1) = 55 draws. Leaving it out would shift everything that
            // follows.
            irnd(75, 195);
        }
        // A body is taken with 36 to 44 of its 50 bits set, unless the top and bottom bits of the
        // outermost column are both set. Otherwise the whole body is drawn again.
        if (sum > 35 && sum < 45 && !(d.body[0][0] && d.body[0][9])) break;
    }
    // The three channels are redrawn together until the brightness lies from 100 to 150, both
    // included. The canopy's eight bits are likewise redrawn as a set until at least four are on.
    do {
        for (int32_t& c : d.color) c = irnd(75, 195);
    } while (Brightness(d.color[0], d.color[1], d.color[2]) < 100 ||
             Brightness(d.color[0], d.color[1], d.color[2]) > 150);
    if (canopy) {
        int sum;
        do {
            sum = 0;
            for (auto& column : d.canopy)
                for (int& bit : column) sum += bit = irnd(0, 1);
        } while (sum < 4);
    }
    d.count = plat::RandDrawCount() - start;
    return d;
}

// The alternative design's draws: each attempt's body (redrawn until its sum
// fits t), 9 panel bits, the colour and two rolls; after them either the
// design ends, or one more roll ends it, or the attempt was rejected and the
// next begins. `total` is what the generator took; the replay fails when the
// draws cannot be split that way.
struct AlternativeDraws {
    // Stays false when the replay returns early, that is when total cannot be divided into whole
    // attempts and an optional last roll.
    bool consistent = false;
    int attempts = 0;
    int32_t t = 0;
    std::array<int32_t, 3> color{};
};

// Works out from the draw count alone where the attempts end, without rebuilding the grid. It
// needs the generator at the position where the alternative design began, and total without the
// design bit and the maze.
AlternativeDraws ReplayAlternative(uint64_t total) {
    AlternativeDraws d;
    const uint64_t start = plat::RandDrawCount();
    auto used = [&] { return plat::RandDrawCount() - start; };
    d.t = irnd(1, 3);
    // One body try of 66 bits, 9 panel bits, one colour try of 3 channels and 2 rolls make 80
    // draws, the least an attempt can take.
    constexpr uint64_t kShortestAttempt = 66 + 9 + 3 + 2;
    for (;;) {
        ++d.attempts;
        // t is drawn once and raises the lower bound: t 1 accepts sums from 29 to 36, t 2 from 31
        // and t 3 from 33. It is kept for later attempts.
        int sum;
        do {
            sum = 0;
            for (int k = 0; k < 66; ++k) sum += irnd(0, 1);
        } while (!(sum > 2 * d.t + 26 && sum < 37));
        for (int k = 0; k < 9; ++k) irnd(0, 1);
        // The bounds here are 100 to 148, both included, a little tighter at the top than the
        // standard design's 150.
        do {
            for (int32_t& c : d.color) c = irnd(95, 160);
        } while (Brightness(d.color[0], d.color[1], d.color[2]) < 100 ||
                 Brightness(d.color[0], d.color[1], d.color[2]) > 148);
        irnd(1, 15);
        irnd(1, 15);
        // Must come before the subtraction: the counts are unsigned, so an overshoot would wrap to
        // a huge remainder and the loop would go on.
        if (used() > total) return d;
        const uint64_t left = total - used();
        if (left == 0) break;
        // Nothing left means the attempt was taken without a third roll; one draw left is that
        // third roll. From 80 up another attempt follows, and 2 to 79 fit neither, so the replay
        // fails.
        if (left == 1) {
            irnd(1, 15);
            break;
        }
        if (left < kShortestAttempt) return d;
    }
    d.consistent = true;
    return d;
}

// The first draw after seeding, without disturbing the test's sequence.
int FirstBit(int32_t seed) {
    // This puts the shared generator at the start of the given seed and takes one draw. Both
    // callers seed it again before they generate, so the bit is looked at without being used up.
    plat::SeedRnd(seed);
    return irnd(0, 1);
}

// Counts draws through the generator's own counter, so it works for any static function without
// arguments, and redraws inside the function are included.
uint64_t DrawsOf(void (*generate)()) {
    const uint64_t before = plat::RandDrawCount();
    generate();
    return plat::RandDrawCount() - before;
}

// The image is built anew by the generators, so the tests fetch this after generating and copy the
// pixels when they want to compare across two runs.
const plat::Pixmap& Sprite() { return *TPlayerShip::Image->frames[0]; }

// The shield maze's wall colour for a ship colour: red from the ship's green,
// green from its red, each brightened and held at 255.
uint32_t ShieldWall(int32_t r, int32_t g, int32_t b) {
    // Cuts to a whole number, then caps. The ship colour (100, 120, 140) gives a wall of red 156,
    // green 135 and blue 210; a blue of 195 would give 292 and is held at 255.
    auto lift = [](int32_t c, double f) { return std::min(255, static_cast<int32_t>(f * c)); };
    return TMaze::ToRGBA(lift(g, 1.3), lift(r, 1.35), lift(b, 1.5), 255);
}

// --- the fixture ---------------------------------------------------------------



class PlayerShipTest : public ::testing::Test {
protected:
    // Opens once what the tests share: the headless screen, the data folder, the cursor and the
    // fixed-rate logic. The folder and the archive password must be set before the cursor is
    // loaded through DataPath.
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        savedBase_ = plat::BaseFolder();
        const std::string archive = ZARNOK_DATA_BIG;
        plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        // Turns a fatal loading error into an exception. A missing file then fails one test
        // instead of ending the program, and the missing-image test can catch it.
        SetFatalErrorHandler([](const std::string& message) { throw std::runtime_error(message); });
        ImgCursor = LoadAnimImageOrDie(DataPath("graphics/cursor.png"), 32, 32, 0, 6, 1);
        fixedRate_ = std::make_unique<TFixedRateLogic>();
        fixedRate_->Create();
    }
    static void TearDownTestSuite() {
        // These images outlive the single tests, so they are let go here, before the graphics they
        // were made with are shut down.
        TPlayerShip::ShieldImage.reset();
        TPlayerShip::ShieldMaskImage.reset();
        TPlayerShip::MuzzleImage.reset();
        ImgCursor.reset();
        SetFatalErrorHandler(nullptr);
        plat::SetBaseFolder(savedBase_);
        plat::ShutdownGraphics();
    }

    void SetUp() override {
        now_ = 5000000;
        // The clock stands still at now_ unless a test changes it, so deadlines can be compared
        // exactly. The lambda holds this test object, which is why TearDown has to remove it.
        plat::SetClockSource([this] { return now_; });
        plat::SetAudioLayerForTests(&sound_);
        savedFixedSeed_ = FixedShipSeedShifted;
        // The global borrows the object that the suite's unique_ptr owns. TearDown sets it back to
        // null and does not delete it.
        FixedRateLogic = fixedRate_.get();
        fixedRate_->ResetFPS();
        Delta = 1.0;
        TargetLogicRate = 200.0f;
        ColorMode = 0;
        // An ordinary core seed and colour mode 0 must be in place before Generate below, since
        // both change which ship is made and the seed also changes how many draws it takes.
        RandomSeed = "ORDINARY";
        VirtualWidth = 1024;
        VirtualHeight = 768;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        Widescreen = 0;
        InputMethod = 0;
        CursorType = 1;
        ScreenShakeOn = 1;
        ScreenShake::ShakeStrength = 0.0f;
        ParticleDensity = 1.0f;
        GameState = STATE_PLAYING;
        ScoreScreen = 0;
        Muted = 0;
        AudioMode = 1;
        SoundGain = 1.0f;
        HitsTaken = 0;
        TickCount = 0;
        Level = 0;
        SndNtExplosionHuge = std::make_shared<plat::SoundSample>();
        ClearEffects();
        // Every test starts with generated sprites, whether it draws them or not. Tests about
        // generation seed again themselves.
        plat::SeedRnd(77);
        TPlayerShip::Generate();
        ship_ = std::make_shared<TPlayerShip>();
        // Last, because generating the images can leave upload records behind, and a test that
        // counts draws needs an empty log.
        ResetDrawingState();
    }

    void TearDown() override {
        ClearEffects();
        TPlayerBomb::List.Clear();
        // UseFixedShipSeed may have pointed this global at its own text. The sound log and the
        // clock are members of the test and are detached below before it goes.
        FixedShipSeedShifted = savedFixedSeed_;
        SndNtExplosionHuge.reset();
        plat::SetAudioLayerForTests(nullptr);
        plat::SetClockSource(nullptr);
        FixedRateLogic = nullptr;
        ColorMode = 0;
        RandomSeed.clear();
    }

    // Leaves the bomb waves alone; a test that adds some clears that list separately, as TearDown
    // does.
    static void ClearEffects() {
        TFlash::DestroyAll();
        TExplosion::DestroyAll();
        TShockWave::DestroyAll();
        TGlow::DestroyAll();
        TSpawnEffect::DestroyAll();
        ParticleManager::List.Clear();
    }

    // Sets the neutral drawing state, then clears the log, so whatever a later check finds was
    // drawn by the code under test.
    static void ResetDrawingState() {
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1.0f);
        plat::SetColor(255, 255, 255);
        plat::SetRotation(0.0f);
        plat::SetScale(1.0f, 1.0f);
        plat::ClearDrawRecords();
    }

    // Makes the fixed-ship seed the core seed.
    void UseFixedShipSeed() {
        if (FixedShipSeedShifted == nullptr) FixedShipSeedShifted = "CFUBAPEFM";  // "FIXEDSHIP"
        RandomSeed = ShiftString(FixedShipSeedShifted, 0, 1);
        // An ASSERT inside a helper returns from the helper only, so the calling test would still
        // go on after a failure here.
        ASSERT_TRUE(TPlayerShip::FixedShipSeed());
    }

    // The image draws since the records were cleared, uploads left out.
    static std::vector<DrawRecord> ImageDraws() {
        // Returns copies in the order of the calls, so an index is a place in the drawing order
        // and the list stays valid after the log is cleared.
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == DrawRecord::Image || r.op == DrawRecord::SubImageRect) out.push_back(r);
        return out;
    }

    static inline std::string savedBase_;
    static inline std::unique_ptr<TFixedRateLogic> fixedRate_;
    // The test clock in milliseconds, read through the lambda set in SetUp.
    int32_t now_ = 0;
    SoundLog sound_;
    const char* savedFixedSeed_ = nullptr;
    std::shared_ptr<TPlayerShip> ship_;
};

// --- packing ---------------------------------------------------------------------

TEST(PlayerShipPacking, ToRgbaPacksWithoutClampingSoChannelsSpill) {
    // Alpha sits in the top byte, then red, green and blue. A green of 256 is bit 16, the lowest
    // bit of red, and a blue of 256 is the lowest bit of green, so callers must hold channels at
    // 255 themselves.
    EXPECT_EQ(TPlayerShip::ToRGBA(0x12, 0x34, 0x56, 0x78), 0x78123456u);
    EXPECT_EQ(TPlayerShip::ToRGBA(0, 256, 0, 0), TPlayerShip::ToRGBA(1, 0, 0, 0));
    EXPECT_EQ(TPlayerShip::ToRGBA(0, 0, 256, 0), TPlayerShip::ToRGBA(0, 1, 0, 0));
}

// --- the sprites ---------------------------------------------------------------

TEST_F(PlayerShipTest, StandardDesignTakesItsDrawsInOrderAndShowsThem) {
    // Seeds whose design bit is 0, in each colour mode.
    int checked = 0;
    // Goes on until six seeds with design bit 0 have been tried, two for each of the three colour
    // modes. Seeds with bit 1 are skipped and do not count.
    for (int32_t seed = 1; checked < 6; ++seed) {
        if (FirstBit(seed) != 0) continue;
        ColorMode = static_cast<uint8_t>(checked % 3);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", colour mode " + std::to_string(ColorMode));
        ++checked;

        plat::SeedRnd(seed);
        const uint64_t draws = DrawsOf(TPlayerShip::Generate);
        // The same seed is set twice: once to generate, once to replay. The single irnd(0, 1)
        // stands for the design bit, so the replay begins exactly at the body.
        plat::SeedRnd(seed);
        irnd(0, 1);
        StandardDraws d = ReplayStandard(true);
        // One design bit, the replayed draws and 4 + 2 * 2303 = 4610 for the maze. The maze's
        // share is constant, so a wrong total points at the design.
        EXPECT_EQ(draws, 1 + d.count + kMazeDraws);
        // A grey colour mode spreads the red channel over the others after the draws are done. The
        // alternative design spreads green instead.
        if (ColorMode != 0) d.color[1] = d.color[2] = d.color[0];
        EXPECT_EQ(TPlayerShip::Color, d.color);

        const plat::Pixmap& p = Sprite();
        // Five body columns mirrored about the last one give 9, plus a clear border of 2 px on
        // both sides: 13. Ten rows plus the border give 14.
        ASSERT_EQ(p.width, 13);
        ASSERT_EQ(p.height, 14);
        const auto [r, g, b] = d.color;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 13; ++x) {
                EXPECT_EQ(p.ReadPixel(x, y), p.ReadPixel(12 - x, y)) << x << "," << y;
                if (x < 2 || x > 10 || y < 2 || y > 11) {
                    EXPECT_EQ(p.ReadPixel(x, y), 0u) << x << "," << y;
                }
            }
        // The outer columns show the body bits, shaded where enclosed left,
        // right and below.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 10; ++y) {
                const bool set = d.body[x][y] != 0;
                // Column 0, row 0 and row 9 cannot be shaded, as a neighbour is missing or the row
                // is left out. Bit (1, 3) is shaded when (0, 3), (2, 3) and (1, 4) are set, and
                // shows at pixel (3, 5), 65 darker in each channel.
                const bool shaded = set && x >= 1 && y >= 1 && d.body[x - 1][y] && d.body[x + 1][y] &&
                                    y + 1 < 10 && d.body[x][y + 1];
                const uint32_t want = !set ? 0u : shaded ? Rgb(r - 65, g - 65, b - 65) : Rgb(r, g, b);
                EXPECT_EQ(p.ReadPixel(x + 2, y + 2), want) << "cell " << x << "," << y;
            }
        // The canopy in swapped colours over the cleared middle.
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 4; ++y)
                if (d.canopy[x == 1 ? 1 : 0][y]) {
                    // Canopy column 1 is the middle, pixel column 6, and column 0 appears on both
                    // sides of it at 5 and 7. Red and blue are exchanged. Cells whose bit is clear
                    // are not checked.
                    EXPECT_EQ(p.ReadPixel(x + 5, y + 4), Rgb(b, g, r));
                }
        for (int x = 5; x <= 7; ++x)
            for (int y = 8; y <= 11; ++y) EXPECT_EQ(p.ReadPixel(x, y), 0u) << x << "," << y;
    }
}

TEST_F(PlayerShipTest, FixedShipSeedMakesTheFixedGreyShipInEveryColourMode) {
    UseFixedShipSeed();
    // The left half of the fixed ship; columns 0 to 3 are mirrored.
    const int cells[][2] = {{2, 0}, {3, 0}, {1, 1}, {4, 1}, {0, 2}, {0, 3},
                            {1, 4}, {2, 5}, {2, 6}, {3, 7}, {3, 8}, {4, 9}};
    // Cells are shifted by the 2 px border and mirrored as 8 - x, so column 4 falls on itself.
    // Comparing the whole pixel array also proves that nothing else is drawn.
    plat::Pixmap want(13, 14);
    for (const auto& c : cells) {
        want.WritePixel(c[0] + 2, c[1] + 2, Rgb(165, 165, 165));
        want.WritePixel(8 - c[0] + 2, c[1] + 2, Rgb(165, 165, 165));
    }
    // The ship is already grey, 165 in each channel, so the colour mode must not change it.
    for (uint8_t mode : {0, 1, 2}) {
        SCOPED_TRACE("colour mode " + std::to_string(mode));
        ColorMode = mode;
        plat::SeedRnd(4242);
        const uint64_t draws = DrawsOf(TPlayerShip::Generate);
        // Although the ship is fixed, the body and colour draws are still taken and their results
        // dropped. The random sequence behind the ship therefore moves on by a number that depends
        // on the seed.
        plat::SeedRnd(4242);
        // No design bit and no canopy draws: only the body and the colour.
        EXPECT_EQ(draws, ReplayStandard(false).count + kMazeDraws);
        EXPECT_EQ(Sprite().pixels, want.pixels);
        EXPECT_EQ(TPlayerShip::Color, (std::array<int32_t, 3>{165, 165, 165}));
    }
}

TEST_F(PlayerShipTest, DesignBitOneAlwaysGivesTheAlternativeDesign) {
    int checked = 0;
    for (int32_t seed = 1; checked < 4; ++seed) {
        if (FirstBit(seed) != 1) continue;
        ++checked;
        plat::SeedRnd(seed);
        const uint64_t draws = DrawsOf(TPlayerShip::Generate);
        plat::SeedRnd(seed);
        irnd(0, 1);
        // The design bit and the maze are taken off first, because the replay expects only the
        // alternative design's own draws.
        const AlternativeDraws d = ReplayAlternative(draws - 1 - kMazeDraws);
        EXPECT_TRUE(d.consistent) << "seed " << seed;
        EXPECT_EQ(Sprite().width, 17);
        EXPECT_EQ(Sprite().height, 17);
    }
}

TEST_F(PlayerShipTest, AlternativeDesignDrawsAttemptsUntilOneIsTaken) {
    // Rejected attempts are redrawn on the same grid and the same t; the
    // colour is that of the last attempt.
    bool sawRetry = false;
    for (int32_t seed = 1; seed <= 400; ++seed) {
        ColorMode = static_cast<uint8_t>(seed % 3);
        SCOPED_TRACE("seed " + std::to_string(seed));
        plat::SeedRnd(seed);
        // Calling the alternative design directly takes neither a design bit nor maze draws, so
        // the whole count goes to the replay.
        const uint64_t draws = DrawsOf(TPlayerShip::GenerateAlternativePlayer);
        plat::SeedRnd(seed);
        AlternativeDraws d = ReplayAlternative(draws);
        ASSERT_TRUE(d.consistent);
        // Guards the test itself: without a seed that was rejected at least once, the retry path
        // would pass untested.
        sawRetry = sawRetry || d.attempts > 1;
        // Grey modes spread green here, where the standard design spreads red.
        if (ColorMode != 0) d.color[0] = d.color[2] = d.color[1];
        ASSERT_EQ(TPlayerShip::Color, d.color);

        // Every pixel is hull, outline, panel or inner cell in the ship's
        // colours; the edge columns and rows stay clear.
        const auto [r, g, b] = d.color;
        auto times = [](int32_t c, double f) { return static_cast<int32_t>(f * c); };
        // The replay does not rebuild the grid, so only membership of the four colours is tested
        // for these seeds. The exact cells are checked with scripted draws further down.
        const uint32_t allowed[] = {Rgb(r, g, b), Rgb(times(r, 0.7), times(g, 0.7), times(b, 0.7)),
                                    Rgb(b - 40, g - 40, r - 40), Rgb(times(g, 0.8), times(b, 0.8), times(r, 0.8))};
        const plat::Pixmap& p = Sprite();
        ASSERT_EQ(p.width, 17);
        ASSERT_EQ(p.height, 17);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x) {
                const uint32_t px = p.ReadPixel(x, y);
                // The 13 x 13 grid starts at pixel 2 and its own outermost cells stay empty, so
                // pixels can appear from 3 to 13 only.
                if (x < 3 || x > 13 || y < 3 || y > 13) {
                    ASSERT_EQ(px, 0u) << x << "," << y;
                    continue;
                }
                if (px != 0u) {
                    ASSERT_TRUE(px == allowed[0] || px == allowed[1] || px == allowed[2] || px == allowed[3])
                        << x << "," << y;
                }
                // Mirrored about column 8, except that the unmirrored corner
                // wedge may have taken pixels off the top left.
                const uint32_t mirror = p.ReadPixel(16 - x, y);
                // The wedge only removes pixels, and only at the upper left. A pixel still set
                // there must have its twin on the right, while one on the right may stand alone.
                // From row 6 down both halves must agree.
                if (y >= 6 || (x < 8 && px != 0u)) {
                    ASSERT_EQ(px, mirror) << x << "," << y;
                }
            }
    }
    EXPECT_TRUE(sawRetry) << "no seed needed a second attempt";
}

// --- the alternative design from scripted draws -----------------------------------

// One attempt of the alternative design: its body tries (rows y 1 to 11 of
// columns x 1 to 6, '#' a set bit; the last try is the one taken), the nine
// panel bits, the colour tries (the last one taken) and the rolls r1, r2 and
// r3 (-1: not drawn).
struct AltAttempt {
    // Written as rows for the reader, though the generator draws column by column; ScriptOf turns
    // them round.
    std::vector<std::array<const char*, 11>> bodies;
    std::array<int, 9> panels;
    std::vector<std::array<int32_t, 3>> colours;
    int32_t r1, r2, r3;
};

// A full script of one generation with its result. All attempts share t, as the generator keeps it
// after a rejection, and the colour is the last attempt's after the colour mode has been applied.
struct AltCase {
    const char* label;
    int32_t t;
    uint8_t colorMode;
    std::vector<AltAttempt> attempts;
    std::array<int32_t, 3> color;  // the ship colour stored
    // The finished grid, rows y 0 to 12 of columns x 0 to 12, worked out by
    // hand from the design's rules: '.' empty, '#' hull, 'o' outline,
    // 'P' panel, 'i' inner cell.
    std::array<const char*, 13> grid;
};

testsupport::ScriptedDraws ScriptOf(const AltCase& c) {
    // The script must follow the order of the draws exactly: t, then per attempt the body tries,
    // nine panel bits, the colour tries, r1 and r2, and r3 where one is rolled. Column x is the
    // outer loop of a body, so the text is read as body[y - 1][x - 1].
    testsupport::ScriptedDraws script;
    script.Int(1, 3, c.t);
    for (const AltAttempt& a : c.attempts) {
        for (const auto& body : a.bodies)
            for (int x = 1; x <= 6; ++x)
                for (int y = 1; y <= 11; ++y) script.Bit(body[y - 1][x - 1] == '#');
        for (int bit : a.panels) script.Bit(bit != 0);
        for (const auto& colour : a.colours)
            for (int32_t channel : colour) script.Int(95, 160, channel);
        script.Int(1, 15, a.r1).Int(1, 15, a.r2);
        if (a.r3 >= 0) script.Int(1, 15, a.r3);
    }
    return script;
}

// Rejected bodies (sums just outside the bounds) and colours (brightness 99
// and 149) are drawn again; isolated cells go, cells enclosed on all sides
// become inner cells, cells whose one neighbour sits next to the grid's
// edge stay; the outline keeps t cells off the edges; r1 below 9 clears the
// tail, r2 above 13 the upper-left wedge (unmirrored); more than 7 repeated
// row counts reject an attempt, 5 to 7 roll r3 (below 12 the wedge again),
// clear the tail's middle and mirror again.
TEST_F(PlayerShipTest, AlternativeDesignFollowsItsRulesOnScriptedDraws) {
    // Four full rows and four cells make 28, one short of what t 1 accepts (more than 2 * 1 + 26).
    const std::array<const char*, 11> sum28 = {"######", "######", "######", "######", "####..", "......",
                                               "......", "......", "......", "......", "......"};
    // Six full rows and one cell make 37, one above the highest sum accepted. The third body of
    // the first case has 30 and is taken.
    const std::array<const char*, 11> sum37 = {"######", "######", "######", "######", "######", "######",
                                               "#.....", "......", "......", "......", "......"};
    // The rows sit on both sides of each limit: r1 is 9 and 8, r2 is 13 and 14, r3 is 12 and 11.
    // The first case's colours have brightness 99, 149 and 100, so two are refused; the rejected
    // attempt of the third case has 148, the highest allowed.
    const AltCase cases[] = {
        {"t 1, four repeats, no clearing rolls",
         1,
         0,
         {{{sum28, sum37,
            {".#.##.", ".#.###", "...#.#", "##.##.", "..#.##", "...#.#", "###..#", ".#...#", "..#.#.", "...#..",
             "##.#.."}},
           {1, 0, 0, 0, 1, 0, 0, 0, 1},
           {{95, 95, 143}, {108, 160, 159}, {95, 95, 153}},
           9,
           13,
           -1}},
         {95, 95, 153},
         {".............", "..#o##o##o#..", "..#o#####o#..", "..oo#o#o#oo..", ".##o##i##o##.",
          "..o#o#i#o#o..", "..oPoo#ooPo..", ".##oPo#oPo##.", "..#ooPiPoo#..", "..o.o#i#o.o..",
          "..oo#o#o#oo..", ".##o#ooo#o##.", "............."}},
        {"t 1, tail and wedge cleared, lopsided",
         1,
         0,
         {{{{".###..", "###..#", "..####", "###.##", ".....#", "..#..#", "...#..", "......", "..###.", "##.#..",
             ".###.#"}},
           {0, 1, 1, 1, 0, 1, 0, 0, 1},
           {{100, 120, 140}},
           8,
           14,
           -1}},
         {100, 120, 140},
         {".............", "....#ooo###..", "...#oo#oo###.", "..o###i###o..", ".###o#i#o###.",
          "..oooo#oooo..", "...oPPiPPo...", "..oPoPiPoPo..", "...ooPiPoo...", "..o###i###o..",
          ".##o#...#o##.", "..###...###..", "............."}},
        {"t 2, eight repeats rejected, then seven: r3 clears the wedge and mirrors",
         2,
         0,
         {{{{"##.###", "..##.#", ".##.#.", ".##..#", "#..#..", "#.....", ".####.", "####..", ".##.##", "#...#.",
             "..#..."}},
           {0, 1, 0, 0, 0, 1, 0, 0, 0},
           {{102, 160, 159}},
           8,
           14,
           -1},
          {{{".###.#", "#.#.#.", "..#...", "###.##", ".#.#.#", "..###.", "..#..#", "#..###", ".#..##", "...##.",
             "#.#.#."}},
           {1, 1, 1, 1, 0, 1, 1, 0, 0},
           {{100, 120, 140}},
           8,
           13,
           11}},
         {100, 120, 140},
         {".............", "....#.#.#....", "...#o#i#o#...", "...#oo#oo#...", ".###o#i#o###.",
          "..#o#o#o#o#..", "...PPPiPPP...", "...PoPiPoP...", "...Poo#ooP...", "...oo#i#oo...",
          "...o#...#o...", ".............", "............."}},
        {"t 3, five repeats, r3 keeps the wedge, grey colour mode",
         3,
         2,
         {{{{".##.#.", ".###.#", "##.#.#", ".###..", ".####.", "##.#.#", "...#.#", ".#.###", "##..#.", "##....",
             "#....#"}},
           {0, 0, 1, 1, 1, 1, 1, 1, 1},
           {{130, 110, 150}},
           9,
           13,
           12}},
         {110, 110, 110},
         {".............", "..##.....##..", "..###.#.###..", ".##.#o#o#.##.", "..###o#o###..",
          "..####i####..", ".##.oPiPo.##.", "...PPPiPPP...", "..#PPPiPPP#..", ".##.o#i#o.##.",
          ".##.......##.", ".#.........#.", "............."}},
    };
    for (const AltCase& c : cases) {
        SCOPED_TRACE(c.label);
        ColorMode = c.colorMode;
        const testsupport::ScriptedDraws script = ScriptOf(c);
        script.Start();
        const uint64_t before = plat::RandDrawCount();
        TPlayerShip::GenerateAlternativePlayer();
        // Two checks are needed. Left() shows script values that were not used, and the draw
        // counter shows draws made beyond the end of the script, which Left() alone would not
        // reveal.
        EXPECT_EQ(testsupport::ScriptedDraws::Left(), 0u) << "fewer draws than the rules take";
        EXPECT_EQ(plat::RandDrawCount() - before, script.Size()) << "more draws than the rules take";
        // Ends the script before the next case or test, so no later draw can be served from it.
        plat::ScriptRandOutputs({});
        EXPECT_EQ(TPlayerShip::Color, c.color);

        const auto [r, g, b] = c.color;
        auto times = [](int32_t v, double f) { return static_cast<int32_t>(f * v); };
        const plat::Pixmap& p = Sprite();
        ASSERT_EQ(p.width, 17);
        ASSERT_EQ(p.height, 17);
        std::string got, want;
        for (int y = 0; y < 17; ++y) {
            for (int x = 0; x < 17; ++x) {
                // Grid cell (0, 0) is pixel (2, 2); outside the grid an empty pixel is expected.
                const bool inGrid = x >= 2 && x <= 14 && y >= 2 && y <= 14;
                const char cell = inGrid ? c.grid[y - 2][x - 2] : '.';
                uint32_t expected = 0;
                switch (cell) {
                    case '#': expected = Rgb(r, g, b); break;
                    case 'o': expected = Rgb(times(r, 0.7), times(g, 0.7), times(b, 0.7)); break;
                    // For the ship (100, 120, 140) a panel is (100, 80, 60), with red and blue
                    // exchanged and 40 taken off, and an inner cell is (96, 112, 80), the channels
                    // moved round by one at 0.8.
                    case 'P': expected = Rgb(b - 40, g - 40, r - 40); break;
                    case 'i': expected = Rgb(times(g, 0.8), times(b, 0.8), times(r, 0.8)); break;
                    default: break;
                }
                const uint32_t px = p.ReadPixel(x, y);
                // Turns a pixel back into its letter so that a failure prints two readable grids.
                // '?' remains for a colour that belongs to no kind of cell.
                char seen = '?';
                for (char k : {'.', '#', 'o', 'P', 'i'}) {
                    const uint32_t colour = k == '.'   ? 0u
                                            : k == '#' ? Rgb(r, g, b)
                                            : k == 'o' ? Rgb(times(r, 0.7), times(g, 0.7), times(b, 0.7))
                                            : k == 'P' ? Rgb(b - 40, g - 40, r - 40)
                                                       : Rgb(times(g, 0.8), times(b, 0.8), times(r, 0.8));
                    if (px == colour) seen = k;
                }
                want += cell;
                // The expected colour is tested first. If two kinds of cell ever shared a colour,
                // the reverse lookup could name the wrong one and report a difference that is not
                // there.
                got += px == expected ? cell : seen;
            }
            want += '\n';
            got += '\n';
        }
        EXPECT_EQ(got, want);
    }
}

TEST_F(PlayerShipTest, SameSeedPositionGivesTheSameShipAndDraws) {
    for (int32_t seed : {3, 4, 11}) {
        plat::SeedRnd(seed);
        const uint64_t first = DrawsOf(TPlayerShip::Generate);
        // Copies of the pixels, since the second Generate replaces the images they are read from.
        // Equal draw counts matter as well: whatever is generated after the ship depends on them.
        const std::vector<uint32_t> sprite = Sprite().pixels;
        const std::vector<uint32_t> pattern = TPlayerShip::ShieldPatternImage->frames[0]->pixels;
        plat::SeedRnd(seed);
        EXPECT_EQ(DrawsOf(TPlayerShip::Generate), first);
        EXPECT_EQ(Sprite().pixels, sprite);
        EXPECT_EQ(TPlayerShip::ShieldPatternImage->frames[0]->pixels, pattern);
    }
}

TEST_F(PlayerShipTest, GenerateLoadsTheFixedImagesOnceAndBuildsTheShieldPattern) {
    // SetUp has already generated once, so unchanged pointers after a second call with another
    // seed show that these two files were kept and not loaded again.
    const plat::Image* shield = TPlayerShip::ShieldImage.get();
    const plat::Image* muzzle = TPlayerShip::MuzzleImage.get();
    plat::SeedRnd(9);
    TPlayerShip::Generate();
    EXPECT_EQ(TPlayerShip::ShieldImage.get(), shield);
    EXPECT_EQ(TPlayerShip::MuzzleImage.get(), muzzle);

    const plat::Image& s = *TPlayerShip::ShieldImage;
    EXPECT_EQ(s.flags, plat::IMG_MASKED);
    EXPECT_FLOAT_EQ(s.handleX, static_cast<float>(s.width / 2));
    EXPECT_EQ(TPlayerShip::ShieldMaskImage->flags, plat::IMG_FILTERED);
    const plat::Image& m = *TPlayerShip::MuzzleImage;
    EXPECT_EQ(m.flags, plat::IMG_MASKED);
    EXPECT_FLOAT_EQ(m.handleX, static_cast<float>(m.width / 2));
    // The handle is at the middle of the top edge, not at the centre as for the shield, so the
    // flash turns about its upper end.
    EXPECT_FLOAT_EQ(m.handleY, 0.0f);

    EXPECT_EQ(TPlayerShip::Image->flags, plat::IMG_MASKED);
    EXPECT_EQ(TPlayerShip::GlowImage->flags, plat::IMG_FILTERED);
    EXPECT_FLOAT_EQ(TPlayerShip::Image->handleX, static_cast<float>(TPlayerShip::Image->width / 2));
    // The pattern's handle is centred too once it is prepared.
    EXPECT_FLOAT_EQ(TPlayerShip::ShieldPatternImage->handleX, 51.0f);

    const plat::Image& pattern = *TPlayerShip::ShieldPatternImage;
    ASSERT_EQ(pattern.width, 102);
    ASSERT_EQ(pattern.height, 102);
    EXPECT_EQ(pattern.flags, plat::IMG_MASKED);
    EXPECT_EQ(TPlayerShip::ShieldPatternGlowImage->flags, plat::kDefaultImageFlags);
    // The glow copy holds the same pixels as the pattern and differs in its flags.
    EXPECT_EQ(TPlayerShip::ShieldPatternGlowImage->frames[0]->pixels, pattern.frames[0]->pixels);

    // Maze walls in the ship colour with red and green exchanged, shown only
    // inside the mask's disc (centred on 48 of the mask, stamped at 1, 1).
    const auto [r, g, b] = TPlayerShip::Color;
    const uint32_t wall = ShieldWall(r, g, b);
    int walls = 0;
    const plat::Pixmap& px = *pattern.frames[0];
    for (int y = 0; y < 102; ++y)
        for (int x = 0; x < 102; ++x) {
            // Measured from the pixel's centre to the disc's centre, so pixel (49, 49) has
            // distance 0. Up to 12 px a visible pixel must have the full wall colour, beyond 27 px
            // it must be transparent; the soft edge between is not checked.
            const double d = std::hypot(x + 0.5 - 49.5, y + 0.5 - 49.5);
            const uint32_t v = px.ReadPixel(x, y);
            // Row 0 and column 0 are left out because the mask is stamped from (1, 1) and does not
            // cover them.
            if (d > 27.0 && x >= 1 && y >= 1) {
                EXPECT_EQ(plat::PixelA(v), 0) << x << "," << y;
            }
            if (d < 12.0 && v != 0u) {
                EXPECT_EQ(v, wall) << x << "," << y;
                ++walls;
            }
        }
    // Without a minimum, an empty pattern would pass the checks above.
    EXPECT_GT(walls, 50);
}

// A bright red or blue ship would brighten its shield past 255 and spill into
// the next channel up: a blue ship's shield keeps a full blue instead.
TEST_F(PlayerShipTest, ShieldPatternChannelsAreHeldAtFull) {
    int blue = 0, red = 0;
    for (int32_t seed = 1; (blue < 2 || red < 2) && seed < 5000; ++seed) {
        plat::SeedRnd(seed);
        TPlayerShip::Generate();
        const auto [r, g, b] = TPlayerShip::Color;
        // Blue spills from 171 up (256.5) and red from 190 up (256.5). Green cannot: 195 * 1.3 is
        // 253.5. The alternative design stops at 160 per channel, which gives at most 240, so the
        // ships found here are standard ones.
        const bool blueSpills = b * 1.5 >= 256, redSpills = r * 1.35 >= 256;
        if (!(blueSpills && blue < 2) && !(redSpills && red < 2)) continue;
        blue += blueSpills;
        red += redSpills;
        SCOPED_TRACE("seed " + std::to_string(seed));
        const uint32_t wall = ShieldWall(r, g, b);
        if (blueSpills) {
            EXPECT_EQ(plat::PixelB(wall), 255);
        }
        if (redSpills) {
            // The wall's green comes from the ship's red, so a red ship fills the green channel of
            // its shield.
            EXPECT_EQ(plat::PixelG(wall), 255);
        }
        const plat::Pixmap& px = *TPlayerShip::ShieldPatternImage->frames[0];
        int walls = 0;
        for (int y = 0; y < 102; ++y)
            for (int x = 0; x < 102; ++x) {
                const uint32_t v = px.ReadPixel(x, y);
                if (std::hypot(x + 0.5 - 49.5, y + 0.5 - 49.5) < 12.0 && v != 0u) {
                    ASSERT_EQ(v, wall) << x << "," << y;
                    ++walls;
                }
            }
        EXPECT_GT(walls, 20);
    }
    EXPECT_EQ(blue, 2);
    EXPECT_EQ(red, 2);
}

TEST_F(PlayerShipTest, MissingShipImageStopsTheProgram) {
    // Generate keeps a shield image it already has. Only with this one gone does it have to open a
    // file, which the wrong folder then makes impossible.
    TPlayerShip::ShieldImage.reset();
    plat::SetBaseFolder("/nonexistent-zarnok-folder");
    EXPECT_THROW(TPlayerShip::Generate(), std::runtime_error);
    const std::string archive = ZARNOK_DATA_BIG;
    // The folder is put back and the images are generated again, because later tests share both.
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    TPlayerShip::Generate();
    EXPECT_TRUE(TPlayerShip::ShieldImage);
}

// --- reset -------------------------------------------------------------------------

TEST_F(PlayerShipTest, ResetGivesThePlayValuesAndKeepsTheRest) {
    // Each field gets a value that differs from its reset value, so a field that Reset forgets
    // shows up, and so does one that it should have kept.
    TPlayerShip& s = *ship_;
    s.X = 10; s.Y = 20; s.XSpeed = 3; s.YSpeed = -2; s.Direction = 45;
    s.Invincible = 1; s.Dying = 1; s.BounceTime = 9; s.SpeedUpSoundMute = 1;
    s.HasBounce = 5; s.HasShot = 3; s.HasSuper = 6; s.HasShield = 2; s.HasSlowmotion = 7;
    s.ShotSpeed = 7; s.ShotInterval = 50; s.HasBomb = 3; s.EngineBoost = 0.01f; s.Immolation = 1;
    s.MoveStartTime = 11; s.MobilityLevel = 2;
    s.Alive = 0; s.ShieldRot = 33; s.ShieldOffset = 40; s.MuzzleAlpha = 1.5f; s.LastShotFired = 99;
    // Odd sizes show the whole-number division: 1279 / 2 is 639 and 767 / 2 is 383.
    VirtualWidth = 1279;
    VirtualHeight = 767;

    // Reset does not touch Alive, so a dead ship stays dead after it and has to be revived
    // separately.
    s.Reset(0);

    EXPECT_FLOAT_EQ(s.X, 639);
    EXPECT_FLOAT_EQ(s.Y, 383);
    EXPECT_FLOAT_EQ(s.XSpeed, 0);
    EXPECT_FLOAT_EQ(s.YSpeed, 0);
    EXPECT_FLOAT_EQ(s.Direction, 0);
    EXPECT_EQ(s.Invincible, 0);
    EXPECT_EQ(s.Dying, 0);
    EXPECT_EQ(s.BounceTime, 0);
    EXPECT_EQ(s.SpeedUpSoundMute, 0);
    EXPECT_EQ(s.HasBounce, 0);
    EXPECT_EQ(s.HasShot, 0);
    EXPECT_EQ(s.HasSuper, 0);
    EXPECT_EQ(s.HasShield, 0);
    // No slow motion is -1 here, unlike the other pickups, whose empty value is 0.
    EXPECT_EQ(s.HasSlowmotion, -1);
    EXPECT_FLOAT_EQ(s.ShotSpeed, 4.5f);
    EXPECT_EQ(s.ShotInterval, 175);
    EXPECT_EQ(s.HasBomb, 1);
    EXPECT_FLOAT_EQ(s.EngineBoost, 0);
    EXPECT_EQ(s.Immolation, 0);
    // The dual-analog aim vector points straight up.
    EXPECT_FLOAT_EQ(s.CursorX, 0);
    EXPECT_FLOAT_EQ(s.CursorY, -64);
    EXPECT_EQ(s.MoveStartTime, 0);
    EXPECT_EQ(s.MobilityLevel, 0);
    // The last pickup is put 25000 ms into the past, as if that much time had gone by since a
    // cannon was collected.
    EXPECT_EQ(TPlayerShip::LastCannonPickup, now_ - 25000);
    // Kept.
    EXPECT_EQ(s.Alive, 0);
    EXPECT_FLOAT_EQ(s.ShieldRot, 33);
    EXPECT_FLOAT_EQ(s.ShieldOffset, 40);
    EXPECT_FLOAT_EQ(s.MuzzleAlpha, 1.5f);
    EXPECT_EQ(s.LastShotFired, 99);
}

TEST_F(PlayerShipTest, ResetShowsTheSpawnMarkOnlyWithTheFlagOutsideTheScoreScreens) {
    struct Case {
        uint8_t flag;
        int32_t scoreScreen;
        size_t marks;
    };
    // The mark needs both the flag and a score screen of 0. It appears in the middle of the 1024 x
    // 768 play field, where the ship is placed.
    for (const Case& c : {Case{1, 0, 1}, Case{1, 2, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE("flag " + std::to_string(c.flag) + ", score screen " + std::to_string(c.scoreScreen));
        TSpawnEffect::DestroyAll();
        ScoreScreen = c.scoreScreen;
        ship_->Reset(c.flag);
        ASSERT_EQ(TSpawnEffect::List.Count(), c.marks);
        if (c.marks) {
            EXPECT_FLOAT_EQ(TSpawnEffect::List.First()->X, 512);
            EXPECT_FLOAT_EQ(TSpawnEffect::List.First()->Y, 384);
        }
    }
}

// --- the death -----------------------------------------------------------------------

TEST_F(PlayerShipTest, DestroyStateTable) {
    // Two rules work apart from each other. A living bomb wave keeps the hit from being counted
    // but does not save the ship; invincibility saves the ship but the hit still counts. Only the
    // two together make a hit pass without a trace. During get-ready the ship dies without an
    // explosion.
    struct Case {
        const char* name;
        int32_t alive;
        int32_t invincible;
        bool bombWave;
        int32_t state;
        int32_t hitsAfter;
        bool dies;
        bool explodes;
    };
    const Case cases[] = {
        {"hit in play", 1, 0, false, STATE_PLAYING, 1, true, true},
        {"hit during get-ready", 1, 0, false, STATE_GET_READY, 1, true, false},
        {"invincible, bomb wave alive", 1, 1, true, STATE_PLAYING, 0, false, false},
        {"invincible, no bomb wave", 1, 1, false, STATE_PLAYING, 1, false, false},
        {"bomb wave alive, not invincible", 1, 0, true, STATE_PLAYING, 0, true, true},
        {"already dead", 0, 0, false, STATE_PLAYING, 0, false, false},
        {"already dead, get-ready", 0, 0, false, STATE_GET_READY, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearEffects();
        TPlayerBomb::List.Clear();
        // The wave is put on the list without Fire, so its presence alone is tested, free of the
        // slow motion that Fire brings.
        if (c.bombWave) TPlayerBomb::List.Add(std::make_shared<TPlayerBomb>());
        sound_.plays.clear();
        // A death in the case before has lowered both the target and the running rate to 30, so
        // both are put back to 200 first.
        fixedRate_->ResetFPS();
        TargetLogicRate = 200.0f;
        HitsTaken = 0;
        DeathTime = 0;
        GameState = c.state;
        auto ship = std::make_shared<TPlayerShip>();
        ship->X = 300;
        ship->Y = 200;
        ship->Alive = c.alive;
        ship->Invincible = c.invincible;

        ship->Destroy();

        EXPECT_EQ(HitsTaken, c.hitsAfter);
        EXPECT_EQ(ship->Alive, c.dies ? 0 : c.alive);
        EXPECT_EQ(ship->Dying, c.dies ? 1 : 0);
        EXPECT_FLOAT_EQ(TargetLogicRate, c.dies ? 30.0f : 200.0f);
        EXPECT_FLOAT_EQ(fixedRate_->Framerate, c.dies ? 30.0f : 200.0f);
        EXPECT_FLOAT_EQ(DeathTime, c.dies ? static_cast<float>(now_) : 0.0f);
        EXPECT_EQ(sound_.plays.size(), c.explodes ? 1u : 0u);
        EXPECT_EQ(TFlash::List.Count(), c.explodes ? 2u : 0u);
        EXPECT_EQ(TShockWave::List.Count(), c.explodes ? 1u : 0u);
        EXPECT_EQ(!TExplosion::List.Empty(), c.explodes);
        EXPECT_EQ(!TGlow::List.Empty(), c.explodes);
        EXPECT_EQ(ParticleManager::List.Count(), c.explodes ? 70u : 0u);

        // A second hit changes nothing but, while alive, the hit count.
        const int32_t hits = HitsTaken;
        const size_t flashes = TFlash::List.Count();
        ship->Destroy();
        // A dead ship ignores the hit. Of the ships still alive, the invincible one without a bomb
        // wave goes from 1 hit to 2, and the one with a wave stays at 0.
        EXPECT_EQ(HitsTaken, ship->Alive == 1 && !c.bombWave ? hits + 1 : hits);
        EXPECT_EQ(TFlash::List.Count(), flashes);
    }
}

TEST_F(PlayerShipTest, DeathRecordsTheRunStatisticsWithoutDividingByZero) {
    struct Case {
        int32_t ticks;
        float runStart;
        int32_t rate;
    };
    // The rate is ticks per second of play, cut to a whole number: 1999 ticks in 10000 ms are
    // 199.9 and give 199. With an elapsed time of zero or less it must be 0, not a division by
    // zero or a negative rate.
    const Case cases[] = {
        {2000, static_cast<float>(5000000 - 10000), 200},
        {1999, static_cast<float>(5000000 - 10000), 199},  // truncated
        {50, 5000000.0f, 0},                                // death in the tick play began
        {50, 5000000.0f + 20.0f, 0},                        // a start after the death
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks");
        // The case before left the ship dead, and Destroy ignores a dead ship, so it would record
        // nothing.
        ship_->Alive = 1;
        TickCount = c.ticks;
        RunStartTime = c.runStart;
        ship_->Destroy();
        EXPECT_EQ(AverageTickRate, c.rate);
    }

    ClearEffects();
    Level = 7;
    ScreenShakeOn = 1;
    ScreenShake::ShakeStrength = 0.0f;
    ship_->Alive = 1;
    ship_->HasShot = 2;
    ship_->Destroy();
    EXPECT_EQ(DeathLevel, 7);
    EXPECT_EQ(DeathCannonLevel, 2);
    EXPECT_FLOAT_EQ(ScreenShake::ShakeStrength, 3.28f);

    // With shaking switched off the same death must leave the strength at 0, where it was 3.28
    // with the option on.
    ScreenShakeOn = 0;
    ScreenShake::ShakeStrength = 0.0f;
    ship_->Alive = 1;
    ship_->Destroy();
    EXPECT_FLOAT_EQ(ScreenShake::ShakeStrength, 0.0f);
}

TEST_F(PlayerShipTest, ShipsMadeByCreateOnlyLeaveTheirListWhenDestroyed) {
    // Create twice still leaves one ship on the list. Destroy treats such a listed ship
    // differently from the fixture's unlisted one: it takes it off the list and counts no hit and
    // changes no speed.
    TPlayerShip::Create();
    TPlayerShip::Create();
    ASSERT_EQ(TPlayerShip::List.Count(), 1u);
    TPlayerShip::List.First()->Destroy();
    EXPECT_TRUE(TPlayerShip::List.Empty());
    EXPECT_EQ(HitsTaken, 0);
    EXPECT_FLOAT_EQ(TargetLogicRate, 200.0f);
}

// --- the tick's field rules ------------------------------------------------------------

TEST_F(PlayerShipTest, ShieldScanLineRestartsAtRowEightOncePast78) {
    struct Case {
        float before;
        double delta;
        float after;
    };
    // The line moves 0.3 a tick times Delta and restarts only when past 78. 77.75 + 0.3 = 78.05
    // restarts at 8, while 75 + 3 = 78 stays. What lies beyond 78 is dropped: 77.8 + 0.6 gives 8
    // as well.
    for (const Case& c : {Case{77.0f, 1.0, 77.3f}, Case{77.75f, 1.0, 8.0f}, Case{75.0f, 10.0, 78.0f},
                          Case{77.8f, 2.0, 8.0f}, Case{0.0f, 1.0, 0.3f}}) {
        ship_->ShieldOffset = c.before;
        Delta = c.delta;
        ship_->Update();
        EXPECT_NEAR(ship_->ShieldOffset, c.after, 1e-4) << c.before;
    }
    // The pulse is cos(ShieldRot / 4) / 16 in degrees.
    ship_->ShieldRot = 719.0f;
    Delta = 1.0;
    ship_->Update();
    EXPECT_FLOAT_EQ(ship_->ShieldRot, 720.0f);
    EXPECT_NEAR(ship_->ShieldPulse, -1.0 / 16.0, 1e-6);
}

// --- drawing -------------------------------------------------------------------------

// One expected image draw.
struct Expected {
    // Compared by pointer, so two images with equal pixels are still told apart.
    const plat::Image* image;
    DrawRecord::Op op;
    int blend;
    float alpha;
};

struct DrawCase {
    const char* name;
    int32_t shield;
    // Goes into MuzzleAlpha, which holds an age and not an alpha: the flash is drawn at 2 / age,
    // 0.8 at 2.5, and disappears from kMuzzleFlashAge on.
    float muzzleAge;
    int32_t inputMethod;
    int32_t state;
};

TEST_F(PlayerShipTest, DrawShowsCursorShieldMuzzleShipAndGlowInOrder) {
    const DrawCase cases[] = {
        {"bare ship", 0, 5.0f, 0, STATE_PLAYING},
        {"muzzle flash", 0, 2.5f, 0, STATE_PLAYING},
        {"shield 1", 1, 5.0f, 0, STATE_PLAYING},
        {"shield 2 with flash and aim cursor", 2, 2.5f, 4, STATE_PLAYING},
        {"aim cursor hidden in the pause", 0, 5.0f, 4, STATE_PAUSED},
    };
    const plat::Image* pattern = TPlayerShip::ShieldPatternImage.get();
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDrawingState();
        ship_->X = 400;
        ship_->Y = 300;
        ship_->Direction = 30;
        ship_->HasShield = c.shield;
        ship_->MuzzleAlpha = c.muzzleAge;
        ship_->ShieldOffset = 20;
        ship_->ShieldRot = 40;
        ship_->ShieldPulse = 0.05f;
        ship_->CursorXD = 470;
        ship_->CursorYD = 300;
        InputMethod = c.inputMethod;
        CursorType = 8;
        GameState = c.state;

        // Filled in the order in which Draw must paint, from the back to the front. The cursor
        // lies under everything, and the ship with its glow is drawn last in each case.
        std::vector<Expected> want;
        if (c.inputMethod == 4 && c.state != STATE_PAUSED)
            want.push_back({ImgCursor.get(), DrawRecord::Image, plat::BLEND_ALPHA, 1.0f});
        // Shield 2 puts three scan-line strips and the whole pattern before the ring that both
        // shields share. The pattern's alpha follows the pulse: 0.05 + 0.05 * 1.5 = 0.125.
        if (c.shield == 2) {
            want.push_back({pattern, DrawRecord::SubImageRect, plat::BLEND_LIGHT, 0.1f});
            want.push_back({pattern, DrawRecord::SubImageRect, plat::BLEND_LIGHT, 0.3f});
            want.push_back({pattern, DrawRecord::SubImageRect, plat::BLEND_LIGHT, 0.3f});
            want.push_back({pattern, DrawRecord::Image, plat::BLEND_LIGHT, 0.05f + 0.05f * 1.5f});
        }
        if (c.shield != 0)
            want.push_back({TPlayerShip::ShieldImage.get(), DrawRecord::Image, plat::BLEND_ALPHA, 0.1f});
        if (c.muzzleAge < TPlayerShip::kMuzzleFlashAge)
            want.push_back({TPlayerShip::MuzzleImage.get(), DrawRecord::Image, plat::BLEND_LIGHT, 2.0f / c.muzzleAge});
        want.push_back({TPlayerShip::Image.get(), DrawRecord::Image, plat::BLEND_ALPHA, 1.0f});
        want.push_back({TPlayerShip::GlowImage.get(), DrawRecord::Image, plat::BLEND_LIGHT, 0.5f});

        ship_->Draw();

        const std::vector<DrawRecord> got = ImageDraws();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            SCOPED_TRACE("draw " + std::to_string(k));
            EXPECT_EQ(got[k].image, want[k].image);
            EXPECT_EQ(got[k].op, want[k].op);
            EXPECT_EQ(got[k].blend, want[k].blend);
            EXPECT_NEAR(got[k].alpha, want[k].alpha, 1e-5);
        }
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);

        // The ship is the last draw but one whatever comes before it. Direction 30 is drawn 90
        // degrees back, at -60, which is 300.
        const DrawRecord& body = got[got.size() - 2];
        EXPECT_FLOAT_EQ(body.rotation, 300.0f);
        EXPECT_FLOAT_EQ(body.scaleX, 3.5f);
        EXPECT_FLOAT_EQ(body.x, 400.0f);
        EXPECT_EQ(body.r + body.g + body.b, 3 * 255);
        EXPECT_FLOAT_EQ(got.back().scaleX, 4.0f);
        if (c.shield == 2) {
            // The scan line: strips 102 px wide at x - 98, tops following the
            // offset, then the pattern centred 4 px right and down.
            const size_t first = c.inputMethod == 4 ? 1 : 0;
            // The offset of 20 counts double on the screen, 40 px, so the strips start at 238, 242
            // and 244.
            const float tops[] = {300 - 98 + 40 - 4, 300 - 98 + 40, 300 - 96 + 40};
            const float rows[] = {3, 3, 1};
            for (int k = 0; k < 3; ++k) {
                const DrawRecord& strip = got[first + k];
                EXPECT_FLOAT_EQ(strip.x, 302.0f);
                EXPECT_FLOAT_EQ(strip.y, tops[k]);
                EXPECT_FLOAT_EQ(strip.w, 102.0f);
                EXPECT_FLOAT_EQ(strip.h, rows[k]);
                EXPECT_FLOAT_EQ(strip.scaleX, 2.0f);
                EXPECT_FLOAT_EQ(strip.rotation, 0.0f);
            }
            EXPECT_FLOAT_EQ(got[first + 3].x, 404.0f);
            // After the three strips and the pattern comes the ring, turned by ShieldRot itself.
            EXPECT_FLOAT_EQ(got[first + 4].rotation, 40.0f);
            EXPECT_FLOAT_EQ(got[first + 4].scaleX, 1.2f);
        }
        if (c.inputMethod == 4 && c.state != STATE_PAUSED) {
            EXPECT_EQ(got[0].frame, 1);  // cursor type 8: tinted frame 1
            EXPECT_FLOAT_EQ(got[0].x, 470.0f);
        }
    }
}

TEST_F(PlayerShipTest, AimCursorScaleFollowsSmallDisplays) {
    struct Case {
        int32_t w, h, wide;
        int32_t type;
        float scale;
        int frame;
    };
    // The scale is the mean of the two size ratios, with a width of 1280 for widescreen and 1024
    // otherwise: 800 x 600 gives 1.44 wide and 1.28 not wide. The frame runs through six images as
    // (type - 1) % 6, so type 12 shows frame 5 and type 7 frame 0.
    const Case cases[] = {
        {1024, 768, 0, 3, 1.0f, 2},
        {800, 600, 1, 3, (1280.0f / 800 + 768.0f / 600) / 2, 2},  // 1.44
        {800, 600, 0, 12, (1024.0f / 800 + 768.0f / 600) / 2, 5},
        {1280, 720, 1, 7, (1280.0f / 1280 + 768.0f / 720) / 2, 0},
    };
    InputMethod = 4;
    for (const Case& c : cases) {
        ResetDrawingState();
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        Widescreen = c.wide;
        CursorType = c.type;
        ship_->Draw();
        const std::vector<DrawRecord> got = ImageDraws();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].image, ImgCursor.get());
        EXPECT_NEAR(got[0].scaleX, c.scale, 1e-6) << c.w << "x" << c.h;
        EXPECT_EQ(got[0].frame, c.frame);
    }
    EXPECT_NEAR((1280.0f / 800 + 768.0f / 600) / 2, 1.44f, 1e-6);
}

TEST_F(PlayerShipTest, DeadShipDrawsNothing) {
    // Shield 2 and the aim cursor are switched on so that the empty log proves the check for a
    // dead ship comes before them, in the normal pass and in the glow pass.
    ship_->Alive = 0;
    ship_->HasShield = 2;
    InputMethod = 4;
    ship_->Draw();
    ship_->DrawGlow();
    EXPECT_TRUE(plat::DrawRecords().empty());
}

TEST_F(PlayerShipTest, GlowPassDrawsShieldShipMuzzleAndGlowThenRestoresBlending) {
    struct Case {
        // Without a shield the ship keeps the caller's alpha of 0.6. A shield replaces it, by 0.25
        // for shield 1 and 0.15 for shield 2.
        int32_t shield;
        float muzzleAge;
        float shipAlpha;
    };
    const Case cases[] = {{0, 5.0f, 0.6f}, {1, 5.0f, 0.25f}, {2, 1.0f, 0.15f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("shield " + std::to_string(c.shield));
        ResetDrawingState();
        plat::SetAlpha(0.6f);  // the caller's alpha
        ship_->X = 400;
        ship_->Y = 300;
        ship_->HasShield = c.shield;
        ship_->MuzzleAlpha = c.muzzleAge;
        ship_->ShieldOffset = 20;
        ship_->DrawGlow();

        // The order differs from Draw: the ship comes before the muzzle flash. Shield 2 uses the
        // glow copy of the pattern and draws the three strips without the whole pattern after
        // them.
        std::vector<const plat::Image*> want;
        if (c.shield == 2) want.insert(want.end(), 3, TPlayerShip::ShieldPatternGlowImage.get());
        if (c.shield != 0) want.push_back(TPlayerShip::ShieldImage.get());
        want.push_back(TPlayerShip::Image.get());
        if (c.muzzleAge < TPlayerShip::kMuzzleFlashAge) want.push_back(TPlayerShip::MuzzleImage.get());
        want.push_back(TPlayerShip::GlowImage.get());

        const std::vector<DrawRecord> got = ImageDraws();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k].image, want[k]) << k;

        // The ship's place depends on what lies under it: 0 without a shield, 1 after the ring, 4
        // after three strips and the ring.
        const size_t body = (c.shield == 2 ? 3 : 0) + (c.shield != 0 ? 1 : 0);
        EXPECT_NEAR(got[body].alpha, c.shipAlpha, 1e-6);
        EXPECT_EQ(got[body].blend, plat::BLEND_ALPHA);
        EXPECT_FLOAT_EQ(got[body].scaleX, 3.7f);
        if (c.shield != 0) {
            const auto [r, g, b] = TPlayerShip::Color;
            const DrawRecord& shield = got[body - 1];
            // The ring is tinted with the ship's own channels, not exchanged as in the pattern.
            // Each is brightened by its own factor, cut to a whole number and held at 255.
            EXPECT_EQ(shield.r, std::min(255, static_cast<int>(r * 1.3)));
            EXPECT_EQ(shield.g, std::min(255, static_cast<int>(g * 1.35)));
            EXPECT_EQ(shield.b, std::min(255, static_cast<int>(b * 1.4)));
            EXPECT_FLOAT_EQ(shield.scaleX, 1.3f);
        }
        if (c.shield == 2) {
            // The wider glow strips start 108 px left of the ship, and with the offset of 20
            // counted double the first one begins at 300 - 98 + 40 - 8 = 234.
            EXPECT_FLOAT_EQ(got[0].x, 292.0f);
            EXPECT_FLOAT_EQ(got[0].y, 300 - 98 + 40 - 8);
            EXPECT_FLOAT_EQ(got[0].h, 4.0f);
            EXPECT_FLOAT_EQ(got[1].h, 5.0f);
            EXPECT_FLOAT_EQ(got[2].h, 2.0f);
            EXPECT_FLOAT_EQ(got[0].scaleX, 2.2f);
        }
        const DrawRecord& glow = got.back();
        EXPECT_EQ(glow.blend, plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(glow.alpha, 0.25f);
        EXPECT_FLOAT_EQ(glow.scaleX, 4.25f);
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    }
}

TEST_F(PlayerShipTest, HelpScreenAndPreviewRestoreTheDrawingState) {
    // Called without a ship object, so the helper depends on the generated images alone. Its
    // rotation of 90 and scale of 4 must not reach what is drawn next, hence the checks on blend,
    // rotation and scale.
    TPlayerShip::HelpScreen(100, 120, 0, 90);
    std::vector<DrawRecord> got = ImageDraws();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].image, TPlayerShip::Image.get());
    EXPECT_FLOAT_EQ(got[0].rotation, 90.0f);
    EXPECT_FLOAT_EQ(got[0].scaleX, 4.0f);
    EXPECT_EQ(got[1].image, TPlayerShip::GlowImage.get());
    EXPECT_EQ(got[1].blend, plat::BLEND_LIGHT);
    EXPECT_FLOAT_EQ(got[1].alpha, 0.75f);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    EXPECT_FLOAT_EQ(plat::GetRotation(), 0.0f);
    float sx = 0, sy = 0;
    plat::GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);

    ResetDrawingState();
    plat::SetRotation(90.0f);
    // Preview uses its own scales, 3.5 for the ship and 4.5 for the glow, and must likewise hand
    // back alpha blending and a scale of 1.
    TPlayerShip::Preview(50, 60, 1);
    got = ImageDraws();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FLOAT_EQ(got[0].scaleX, 3.5f);
    EXPECT_EQ(got[0].blend, plat::BLEND_ALPHA);
    EXPECT_FLOAT_EQ(got[1].scaleX, 4.5f);
    EXPECT_EQ(got[1].blend, plat::BLEND_LIGHT);
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    plat::GetScale(sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
}

}  // namespace
