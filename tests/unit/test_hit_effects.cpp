// Explosions, flashes, shock waves, lightning and score texts: what their
// creation calls make, how long they live at any tick length, and what they
// draw on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/core/clock.h"
#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "app/main_loop.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/lightning.h"
#include "world/effects/score_register.h"
#include "world/effects/shock_wave.h"
#include "frontend/seed_entry.h"
#include "world/director.h"
#include "tests/support/fakes.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;

// --- fixture images and font ---------------------------------------------------

// A sheet of cols x rows cells, each a filled disc whose colour tells the cell.
plat::Pixmap Sheet(int cellW, int cellH, int cols, int rows) {
    // Cells are numbered row by row, so a cell's column is its number modulo cols and its row the
    // quotient. Green is 10 x the cell number, which stays within a byte for the largest sheet
    // used here: 5 x 5 cells end at number 24, or 240.
    plat::Pixmap sheet(cellW * cols, cellH * rows);
    for (int cell = 0; cell < cols * rows; ++cell) {
        const int ox = (cell % cols) * cellW, oy = (cell / cols) * cellH;
        // A third of the shorter side keeps the disc clear of the cell's border, so neighbouring
        // frames don't share pixels: a 71 x 100 cell gets a radius of 23 around (35, 50). The
        // corners stay at the pixmap's starting value.
        const int radius = std::min(cellW, cellH) / 3;
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                const int dx = x - cellW / 2, dy = y - cellH / 2;
                if (dx * dx + dy * dy <= radius * radius)
                    sheet.WritePixel(ox + x, oy + y, plat::PackARGB(255, 250, 10 * cell, 40));
            }
    }
    return sheet;
}

// The ring: opaque orange inside, a half-transparent blue rim.
plat::Pixmap Ring() {
    plat::Pixmap ring(16, 16, plat::PackARGB(0, 0, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Squared distance from pixel (8, 8), which spares a root: below 25 is the opaque core
            // of radius 5, from 25 to 48 the half-transparent rim out to radius 7. Pixels beyond
            // keep the zero alpha they started with, so the ring has three alpha levels to test
            // with.
            const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
            if (d < 25) ring.WritePixel(x, y, plat::PackARGB(255, 250, 120, 20));
            else if (d < 49) ring.WritePixel(x, y, plat::PackARGB(128, 10, 40, 200));
        }
    return ring;
}

// The sizes and grids have to agree with how the effects cut their sheets: 4 x 4 and 8 x 2 cells
// both give 16 frames of 71 x 100, and 5 x 5 gives 25 frames of 104 x 104.
// ExplosionSheetsAreCutAndCentred checks these same numbers.
testsupport::ArchiveEntries EffectImages() {
    return {
        {"graphics/brightflash.png", plat::EncodePng(plat::Pixmap(32, 32, plat::PackARGB(255, 255, 255, 255)))},
        {"graphics/distortedflash.png", plat::EncodePng(plat::Pixmap(24, 24, plat::PackARGB(255, 200, 200, 200)))},
        {"graphics/exp_c.png", plat::EncodePng(Sheet(71, 100, 4, 4))},
        {"graphics/exp_g.png", plat::EncodePng(Sheet(71, 100, 8, 2))},
        {"graphics/expb_c.png", plat::EncodePng(Sheet(104, 104, 5, 5))},
        {"graphics/shockwaves.png", plat::EncodePng(Ring())},
    };
}

// Every printable character a box of 8 x 10 with an advance of 9.
std::shared_ptr<TBitmapFont> BoxFont() {
    // The count of 95 covers the space, which has no box but still advances, and the 94 characters
    // from 33 to 126. Every glyph points at the same corner of the texture, which is enough
    // because the tests look at draw records and not at pixels.
    std::vector<std::string> table = {"scaleF=1.00", "info face=\"t\"",
                                      "common lineHeight=10 base=10 scaleW=64 scaleH=64 pages=1",
                                      "page id=0 file=\"t.png\"", "chars count=95"};
    table.push_back("char id=32   x=0    y=0    width=0   height=0   xoffset=0   yoffset=0   xadvance=9");
    for (int id = 33; id < 127; ++id)
        table.push_back("char id=" + std::to_string(id) +
                        "   x=0    y=0    width=8   height=10  xoffset=0   yoffset=0   xadvance=9");
    auto font = std::make_shared<TBitmapFont>();
    font->ReadTable(table, 0);
    // The table names a page file that isn't in the fixture archive, so the font gets a blank
    // image of the stated 64 x 64 size here, by hand.
    font->Image = plat::CreateImage(64, 64);
    return font;
}

// --- a recording sound layer ---------------------------------------------------



// --- the fixture -----------------------------------------------------------------

class EffectsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The screen comes first because the Init calls below create images. An ASSERT in this
        // function leaves just the function, so the steps after a failed one are skipped.
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        testsupport::TempDir dir;
        ASSERT_FALSE(testsupport::WriteGameArchive(dir.File("data.big"), EffectImages()).empty());
        const std::string saved = plat::BaseFolder();
        // The Init calls read from the base folder, so it points at the temporary archive while
        // they run and goes back afterwards. The loading has to finish inside this function, as
        // dir goes out of scope at its end; the images then stay in static members for the whole
        // suite.
        plat::SetBaseFolder(dir.Path());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        TFlash::Init();
        TShockWave::Init();
        TExplosion::Init();
        plat::SetBaseFolder(saved);
        PopupFont = BoxFont();
    }
    static void TearDownTestSuite() { plat::ShutdownGraphics(); }

    // The effects read their tick length, colour mode, clock and detail settings from globals, and
    // single tests change these freely. Setting them again here makes a test independent of the
    // ones that ran before it.
    void SetUp() override {
        Delta = 1.0;
        LogicRate = 200.0f;
        TargetLogicRate = 200.0f;
        ColorMode = 0;
        NoExplosions = 0;
        FrenzyUntil = 0;
        VirtualWidth = 1024;
        VirtualHeight = 768;
        UseGL = 0;
        BackbufferEnable = 1;
        BackbufferRes = 256;
        ParticleDensity = 1.0f;
        GameState = STATE_MENU;
        // The game clock now reads now_, so time stands still until a test moves it. The lambda
        // holds this fixture's address, which is why TearDown has to take it out before the
        // fixture is destroyed.
        plat::SetClockSource([this] { return now_; });
        plat::SeedRnd(1234);
        ClearAll();
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1.0f);
        plat::SetColor(255, 255, 255);
        plat::SetRotation(0.0f);
        plat::SetScale(1.0f, 1.0f);
        // Cleared as the last step, so a test starts with an empty log and can count its own
        // records from zero.
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        ClearAll();
        plat::SetClockSource({});
        plat::SetAudioLayerForTests(nullptr);
    }

    static void ClearAll() {
        TExplosion::DestroyAll();
        TFlash::DestroyAll();
        TShockWave::DestroyAll();
        TLightning::DestroyAll();
        TScoreRegister::DestroyAll();
    }

    // Runs ticks with the given tick lengths in turn until the list is empty;
    // the number of ticks, or -1 when it still holds objects after `limit`.
    template <class T>
    static int TicksToEnd(plat::TList<T>& list, const std::vector<double>& schedule, int limit = 200000) {
        // Delta is set before each update because the effects read it as the length of the tick.
        // Schedules repeat from their start: with {1.6, 0.3} the odd ticks are 1.6 long and the
        // even ones 0.3. Delta keeps the last length used on return, so a test that goes on with
        // whole ticks must set it back to 1.0.
        for (int tick = 1; tick <= limit; ++tick) {
            Delta = schedule[static_cast<size_t>(tick - 1) % schedule.size()];
            T::UpdateAll();
            if (list.Empty()) return tick;
        }
        return -1;
    }

    // The game time those ticks add up to.
    static double GameTime(const std::vector<double>& schedule, int ticks) {
        // Walks the schedule in the same order as TicksToEnd, so the two agree tick for tick.
        // Passing ticks - 1 gives the time just before the last update, which lets a test bound an
        // end from both sides.
        double sum = 0;
        for (int tick = 0; tick < ticks; ++tick) sum += schedule[static_cast<size_t>(tick) % schedule.size()];
        return sum;
    }

    static std::vector<DrawRecord> Records(DrawRecord::Op op) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op == op) out.push_back(r);
        return out;
    }

    // The colour SetGameColor shows for (r, g, b) in the current colour mode.
    static std::array<int, 3> Shown(int r, int g, int b) {
        // The expected colour goes through the game's own SetGameColor, so callers need no table
        // for each colour mode. The current draw colour is saved first and put back, which keeps
        // the call free of side effects on the drawing being tested.
        int sr, sg, sb, cr, cg, cb;
        plat::GetColor(sr, sg, sb);
        SetGameColor(r, g, b);
        plat::GetColor(cr, cg, cb);
        plat::SetColor(sr, sg, sb);
        return {cr, cg, cb};
    }
    static std::array<int, 3> Rgb(const DrawRecord& r) { return {r.r, r.g, r.b}; }

    static void ExpectStateRestored() {
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
        EXPECT_FLOAT_EQ(plat::GetAlpha(), 1.0f);
    }

    // Milliseconds handed out by the clock source. It starts well above zero, so a time of 0, as
    // in FrenzyUntil or a bolt's FireTime, lies in the past.
    int32_t now_ = 1000000;
};

// The tick lengths every lifetime is checked with: whole ticks, quarter
// ticks, and mixed ones where fractions pile up unevenly.
const std::vector<std::vector<double>> kSchedules = {{1.0}, {0.25}, {0.4, 0.7, 0.95}, {1.6, 0.3}};

// --- score texts -----------------------------------------------------------------

struct ScoreCase {
    // The first field names the generated test, so it must be unique and made of letters, digits
    // or underscores. The next four are the inputs of Fire, and the rest is the state the new text
    // must have.
    const char* name;
    int32_t value;
    const char* text;
    ScoreTextStyle style;
    bool frenzy;
    const char* shown;
    float size;
    int32_t maxAge;
    float transparency;
    int r, g, b;
    float wobble;
    float y;  // from a call at y = 300
};

class ScoreTextFire : public EffectsTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTextFire, StyleDecidesWordingLookAndLife) {
    const ScoreCase& c = GetParam();
    // The frenzy end time and the flag passed to Fire are kept in step here, as they would be
    // while a frenzy runs.
    FrenzyUntil = c.frenzy ? now_ + 5000 : 0;
    TScoreRegister::Fire(120, 300, c.value, c.text, c.style, c.frenzy);
    ASSERT_EQ(TScoreRegister::List.Count(), 1u);
    const auto s = TScoreRegister::List.First();
    EXPECT_EQ(s->Text, c.shown);
    EXPECT_FLOAT_EQ(s->Size, c.size);
    EXPECT_EQ(s->MaxAge, c.maxAge);
    EXPECT_FLOAT_EQ(s->Transparency, c.transparency);
    EXPECT_EQ(s->R, c.r);
    EXPECT_EQ(s->G, c.g);
    EXPECT_EQ(s->B, c.b);
    EXPECT_FLOAT_EQ(s->Wobble, c.wobble);
    EXPECT_FLOAT_EQ(s->X, 120.0f);
    EXPECT_FLOAT_EQ(s->Y, c.y);
    EXPECT_FLOAT_EQ(s->Age, 0.0f);
}

// A kill award's life follows 265 + 65 x value ticks: value 10 gives 915 and -10 gives -385. For
// 2147483647 the sum no longer fits an int, and the expected result is the largest int instead of
// a wrapped negative one. An announcement also starts 15 px higher, at 285 for a call at 300.
INSTANTIATE_TEST_SUITE_P(
    Styles, ScoreTextFire,
    ::testing::Values(
        ScoreCase{"BareValueWhateverTheStyle", 10, "", ScoreTextStyle::PowerUp, false, "10", 0.75f, 290, 1.4f, 255,
                  255, 255, 200, 300},
        ScoreCase{"BareValueStyleOneInFrenzyTurnsOrange", 10, "", ScoreTextStyle::KillAward, true, "10", 0.75f, 290,
                  1.4f, 255, 128, 0, 200, 300},
        ScoreCase{"KillAwardLivesLongerForMore", 10, "2x", ScoreTextStyle::KillAward, false, "2x10!", 0.75f, 915,
                  1.5f, 255, 255, 255, 200, 300},
        ScoreCase{"KillAwardInFrenzy", 10, "2x", ScoreTextStyle::KillAward, true, "2x10!", 0.75f, 915, 1.5f, 255,
                  128, 0, 200, 300},
        ScoreCase{"HugeAwardLifeStaysAnInt", 2147483647, "2x", ScoreTextStyle::KillAward, false, "2x2147483647!",
                  0.75f, 2147483647, 1.5f, 255, 255, 255, 200, 300},
        ScoreCase{"NegativeAwardEndsAtOnce", -10, "2x", ScoreTextStyle::KillAward, false, "2x-10!", 0.75f, -385,
                  1.5f, 255, 255, 255, 200, 300},
        ScoreCase{"Announcement", 0, "MULTIPLIER 3X!", ScoreTextStyle::Announcement, true, "MULTIPLIER 3X!", 2.0f,
                  815, 1.65f, 255, 129, 0, 0, 285},
        ScoreCase{"PowerUp", 0, "SHIELD", ScoreTextStyle::PowerUp, false, "SHIELD", 0.8f, 595, 1.45f, 255, 15, 35,
                  0, 300},
        ScoreCase{"NamedBonus", 75, "NEAR MISS!", ScoreTextStyle::NamedBonus, false, "NEAR MISS! - 75!", 0.8f, 665,
                  1.5f, 200, 175, 15, 0, 300},
        ScoreCase{"UnknownStyleShowsNothing", 5, "HELLO", static_cast<ScoreTextStyle>(7), false, "", 0.0f, 265,
                  1.2f, 255, 255, 255, 0, 300}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.name); });

// The run's awards fire their texts through AwardScore, which tells them
// whether a frenzy runs: its kill awards (the bare value of a maxed
// power-up too) turn orange, other styles keep their colour.
TEST_F(EffectsTest, AwardsInAFrenzyShowTheirKillTextsInOrange) {
    struct Case {
        bool frenzy;
        ScoreTextStyle style;
        const char* text;
        std::array<int, 3> rgb;
    };
    const Case cases[] = {
        {false, ScoreTextStyle::KillAward, "2x", {255, 255, 255}},
        {true, ScoreTextStyle::KillAward, "2x", {255, 128, 0}},
        {true, ScoreTextStyle::KillAward, "", {255, 128, 0}},
        {true, ScoreTextStyle::NamedBonus, "NEAR MISS!", {200, 175, 15}},
    };
    for (const Case& c : cases) {
        // AwardScore adds to the same list, so it is emptied first and First() is the text of the
        // current case.
        TScoreRegister::List.Clear();
        FrenzyUntil = c.frenzy ? now_ + 5000 : 0;
        AwardScore(10, ScoreTextAt(120, 300), 10, c.text, c.style, 0);
        ASSERT_EQ(TScoreRegister::List.Count(), 1u);
        const auto s = TScoreRegister::List.First();
        EXPECT_EQ((std::array<int, 3>{s->R, s->G, s->B}), c.rgb) << c.text << " frenzy " << c.frenzy;
    }
    FrenzyUntil = 0;
}

TEST_F(EffectsTest, ScoreTextsEndOnceFadedOrTooOldAtAnyTickLength) {
    struct Case {
        int32_t value;
        const char* text;
        ScoreTextStyle style;
        int wholeTicks;  // its life at one tick per update
    };
    // Texts lose 0.0049 of transparency a tick, so the fade decides most of these lives: 1.4 /
    // 0.0049 is 285.7, giving 286 ticks, 1.5 gives 307, 1.65 gives 337 and 1.2 gives 245. The
    // award of 0 starts at 1.5 too, but its 265 ticks run out first and it goes on tick 266.
    const Case cases[] = {
        {10, "", ScoreTextStyle::KillAward, 286},        // faded before its 290 ticks are up
        {10000, "2x", ScoreTextStyle::KillAward, 307},   // faded long before its 650265 ticks
        {0, "2x", ScoreTextStyle::KillAward, 266},       // 265 ticks are up before it fades
        {-10, "2x", ScoreTextStyle::KillAward, 1},       // nothing to wait for
        {0, "BIG", ScoreTextStyle::Announcement, 337},
        {0, "HELLO", static_cast<ScoreTextStyle>(9), 245},
    };
    for (const Case& c : cases)
        for (const auto& schedule : kSchedules) {
            TScoreRegister::Fire(50, 50, c.value, c.text, c.style);
            const int ticks = TicksToEnd(TScoreRegister::List, schedule);
            ASSERT_GT(ticks, 0) << c.text << c.value;
            // Exact tick counts hold for the whole-tick schedule alone. With fractions the end
            // falls somewhere inside a tick, so the tolerance of 1.61 is the longest tick in
            // kSchedules, 1.6, plus a little for rounding.
            if (schedule.size() == 1 && schedule[0] == 1.0)
                EXPECT_EQ(ticks, c.wholeTicks) << c.text << c.value;
            else  // the same game time, to within the last tick
                EXPECT_NEAR(GameTime(schedule, ticks), c.wholeTicks, 1.61) << c.text << c.value;
        }
}

TEST_F(EffectsTest, ScoreTextWobbleEasesOffFastThenSlow) {
    // The wobble starts at 200 and loses 2 a tick down to 100, which takes 50 ticks, then 1 a
    // tick, so it reaches zero after 150. The 160 updates here go past that point, and the last
    // bounds check that it stops near zero and doesn't run on below.
    TScoreRegister::Fire(50, 50, 5, "", ScoreTextStyle::None);
    auto s = TScoreRegister::List.First();
    for (int tick = 0; tick < 50; ++tick) TScoreRegister::UpdateAll();
    EXPECT_NEAR(s->Wobble, 100.0f, 1e-3);
    for (int tick = 0; tick < 50; ++tick) TScoreRegister::UpdateAll();
    EXPECT_NEAR(s->Wobble, 50.0f, 1e-3);
    for (int tick = 0; tick < 60; ++tick) TScoreRegister::UpdateAll();
    EXPECT_LE(s->Wobble, 0.0f);
    EXPECT_GT(s->Wobble, -1.0f);
}

TEST_F(EffectsTest, ScoreTextDrawsCentredAboveItsPointThenWhite) {
    TScoreRegister::Fire(100, 200, 0, "SHIELD", ScoreTextStyle::PowerUp);
    // A leftover rotation is set on purpose: the glyph check for 0 degrees below shows that
    // DrawAll sets its own rotation and doesn't inherit the caller's.
    plat::SetRotation(33.0f);
    TScoreRegister::DrawAll();
    const auto glyphs = Records(DrawRecord::SubImageRect);
    ASSERT_EQ(glyphs.size(), 6u);
    // The width is scaled by the style's size of 0.8 before it is halved, since the glyphs are
    // drawn at that scale. Centring on the unscaled width would shift the text to the left.
    const float width = static_cast<float>(PopupFont->StringWidth("SHIELD")) * 0.8f;
    EXPECT_FLOAT_EQ(glyphs.front().x, 100.0f - width / 2);
    for (const DrawRecord& g : glyphs) {
        EXPECT_FLOAT_EQ(g.y, 190.0f);  // no wobble for this style
        EXPECT_EQ(Rgb(g), (std::array<int, 3>{255, 15, 35}));
        EXPECT_FLOAT_EQ(g.alpha, 1.0f);  // 1.45 draws fully opaque
        EXPECT_FLOAT_EQ(g.scaleX, 0.8f);
        EXPECT_FLOAT_EQ(g.rotation, 0.0f);
    }
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 255, 255}));
    ExpectStateRestored();
}

TEST_F(EffectsTest, ScoreTextGlyphsWaveUntilTheWobbleIsGone) {
    TScoreRegister::Fire(100, 200, 1234, "", ScoreTextStyle::None);
    // Clears the log, draws once and returns the distance between the highest and lowest glyph.
    // The records of that last draw stay in the log, and the alpha check at the end of the test
    // reads them.
    auto spread = [] {
        plat::ClearDrawRecords();
        TScoreRegister::DrawAll();
        const auto glyphs = Records(DrawRecord::SubImageRect);
        float lo = 1e9f, hi = -1e9f;
        for (const DrawRecord& g : glyphs) {
            lo = std::min(lo, g.y);
            hi = std::max(hi, g.y);
        }
        return hi - lo;
    };
    EXPECT_GT(spread(), 1.0f);
    // One tick more than the 150 the wobble needs to reach zero. The text is still alive then, and
    // its transparency has dropped to 1.4 - 151 x 0.0049 = 0.66, below 1, so the fade is visible
    // in the drawn alpha.
    for (int tick = 0; tick < 151; ++tick) TScoreRegister::UpdateAll();
    ASSERT_EQ(TScoreRegister::List.Count(), 1u);
    EXPECT_FLOAT_EQ(spread(), 0.0f);
    const auto glyphs = Records(DrawRecord::SubImageRect);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_NEAR(glyphs[0].alpha, 1.4f - 151 * 0.0049f, 1e-4);
}

TEST_F(EffectsTest, OnlyFrenzyAwardsGlow) {
    TScoreRegister::Fire(100, 100, 50, "", ScoreTextStyle::KillAward);  // white
    FrenzyUntil = now_ + 1000;
    TScoreRegister::Fire(300, 100, 50, "2x", ScoreTextStyle::KillAward, true);  // orange
    TScoreRegister::Fire(500, 100, 0, "MULTIPLIER 2X!", ScoreTextStyle::Announcement);  // 129 green: no glow
    TScoreRegister::DrawAllGlow();
    const auto glyphs = Records(DrawRecord::SubImageRect);
    // Five glyphs means one text of the three was drawn. At size 0.75 and an advance of 9 its five
    // characters are about 34 px wide, centred on x = 300, so the window from 250 to 350 tells it
    // from the texts at 100 and 500.
    ASSERT_EQ(glyphs.size(), 5u);  // "2x50!"
    for (const DrawRecord& g : glyphs) {
        EXPECT_GT(g.x, 250.0f);
        EXPECT_LT(g.x, 350.0f);
        EXPECT_EQ(Rgb(g), (std::array<int, 3>{255, 128, 0}));
    }
    ExpectStateRestored();
}

// --- flashes -----------------------------------------------------------------------

TEST_F(EffectsTest, FlashStartsAsASpeckOrAtFullSize) {
    // Of the two flags at the end, the first picks the distorted picture and the second starts the
    // flash at the size asked for, where it would otherwise start at 0.1 and grow. The life is the
    // age passed in plus 5 ticks, and the final size is 1.05 times the one asked for.
    TFlash::Fire(10, 20, 2.0f, 30, 185, 165, 165, false, false);
    TFlash::Fire(11, 21, 0.58f, 30, 225, 225, 225, true, true);
    const auto flashes = TFlash::List.Snapshot();
    ASSERT_EQ(flashes.size(), 2u);
    const TFlash& speck = *flashes[0];
    EXPECT_FLOAT_EQ(speck.X, 10.0f);
    EXPECT_FLOAT_EQ(speck.Y, 20.0f);
    EXPECT_EQ(speck.MaxAge, 35);
    EXPECT_FLOAT_EQ(speck.FinalSize, 2.0f * 1.05f);
    EXPECT_FLOAT_EQ(speck.Size, 0.1f);
    EXPECT_FLOAT_EQ(speck.Transparency, 0.92f);
    EXPECT_EQ(speck.Color, (std::array<int32_t, 3>{185, 165, 165}));
    EXPECT_EQ(speck.DistortedFlash, 0);
    const TFlash& full = *flashes[1];
    EXPECT_FLOAT_EQ(full.Size, 0.58f);
    EXPECT_FLOAT_EQ(full.FinalSize, 0.58f * 1.05f);
    EXPECT_FLOAT_EQ(full.Transparency, 0.88f);
    EXPECT_EQ(full.DistortedFlash, 1);
}

TEST_F(EffectsTest, FlashSwellsInMoreStepsInSlowMotion) {
    struct Case {
        float size;
        float target;
        int ticks;  // updates until it stops growing
    };
    // For size 0.3 the final size is 0.315. Growing from 0.1 by a quarter of it, 0.07875, passes
    // 0.315 on the third update, and by a fifth, 0.063, on the fourth. Size 2.75 ends past 2.8875
    // after seven steps of 0.4125 or fourteen of 0.20625.
    const Case cases[] = {
        {0.3f, 200.0f, 3}, {0.3f, 30.0f, 4},    // small: quarters / fifths of the final size
        {2.75f, 200.0f, 7}, {2.75f, 30.0f, 14},  // large: sevenths / fourteenths
    };
    for (const Case& c : cases) {
        TargetLogicRate = c.target;
        TFlash::Fire(100, 100, c.size, 240, 255, 255, 255, false, false);
        auto f = TFlash::List.Last();
        int ticks = 0;
        // Runs until an update leaves the size unchanged. The start value of -1 lets the first
        // pass through, and the cap of 100 ends the loop if the growth doesn't stop. The update
        // that changed nothing is counted as well, hence the ticks - 1 below.
        for (float before = -1.0f; f->Size != before && ticks < 100; ++ticks) {
            before = f->Size;
            TFlash::UpdateAll();
        }
        EXPECT_EQ(ticks - 1, c.ticks) << c.size << " at " << c.target;
        EXPECT_GE(f->Size, f->FinalSize - 1e-5f);
        TFlash::DestroyAll();
    }
}

TEST_F(EffectsTest, FlashesEndByTheTicksTheyLivedAtAnyTickLength) {
    for (const auto& schedule : kSchedules)
        for (int32_t age : {8, 25, 240}) {
            TFlash::Fire(100, 100, 0.3f, age, 255, 255, 255, false, false);
            const int ticks = TicksToEnd(TFlash::List, schedule);
            ASSERT_GT(ticks, 0) << "a flash of age " << age << " never ended";
            const double lived = GameTime(schedule, ticks);
            // The two bounds pin the end to one tick: the time lived has reached age + 5, and one
            // tick earlier it had not. For age 8 this means 13 whole ticks or 52 quarter ticks.
            // The small slack allows for rounding in the summed fractions.
            EXPECT_GE(lived, age + 5 - 1e-3);
            EXPECT_LT(GameTime(schedule, ticks - 1), age + 5);
            if (schedule[0] == 1.0) {
                EXPECT_EQ(ticks, age + 5);
            }
        }
}

TEST_F(EffectsTest, FlashesDrawAddedOnInTheirColourThenRestore) {
    TFlash::Fire(100, 110, 0.5f, 25, 255, 200, 100, false, true);
    TFlash::Fire(300, 310, 0.4f, 25, 175, 175, 175, true, true);
    // Both passes have to give the same two draws, so one set of checks serves for both. The log
    // is cleared before each pass, or the second would find four records.
    for (void (*drawAll)() : {&TFlash::DrawAll, &TFlash::DrawAllGlow}) {
        plat::ClearDrawRecords();
        drawAll();
        const auto draws = Records(DrawRecord::Image);
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].image, TFlash::Image.get());
        EXPECT_EQ(draws[1].image, TFlash::DistortedImage.get());
        EXPECT_FLOAT_EQ(draws[0].x, 100.0f);
        EXPECT_FLOAT_EQ(draws[0].y, 110.0f);
        EXPECT_EQ(Rgb(draws[0]), (std::array<int, 3>{255, 200, 100}));
        EXPECT_EQ(Rgb(draws[1]), (std::array<int, 3>{175, 175, 175}));
        EXPECT_FLOAT_EQ(draws[0].alpha, 0.88f);
        EXPECT_FLOAT_EQ(draws[0].scaleX, 0.5f);
        EXPECT_FLOAT_EQ(draws[1].scaleY, 0.4f);
        for (const DrawRecord& d : draws) EXPECT_EQ(d.blend, plat::BLEND_LIGHT);
        ExpectStateRestored();
    }
}

TEST_F(EffectsTest, FlashColoursOutOfRangeAreClampedBeforeTheColourMode) {
    struct Case {
        int r, g, b;
        int cr, cg, cb;  // the clamped colour
    };
    // Clamping has to come before the colour mode. If a mode mixes the channels, 400 and -20 would
    // carry their excess into the mix and give another shade than 255 and 0 do. The expected value
    // therefore feeds the clamped colour to Shown.
    const Case cases[] = {{400, -20, 300, 255, 0, 255}, {300, 300, 300, 255, 255, 255}, {-5, -9, -1, 0, 0, 0},
                          {260, 140, 30, 255, 140, 30}};
    for (uint8_t mode : {0, 1, 2}) {
        ColorMode = mode;
        for (const Case& c : cases) {
            TFlash::DestroyAll();
            plat::ClearDrawRecords();
            TFlash::Fire(100, 100, 0.5f, 25, c.r, c.g, c.b, false, true);
            TFlash::DrawAll();
            const auto draws = Records(DrawRecord::Image);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(Rgb(draws[0]), Shown(c.cr, c.cg, c.cb)) << "mode " << int(mode) << " " << c.r;
        }
    }
}

// --- explosions --------------------------------------------------------------------

TEST_F(EffectsTest, ExplosionFireSetsItsStartState) {
    for (uint8_t mode : {0, 2})
        for (bool grey : {false, true}) {
            ColorMode = mode;
            TExplosion::DestroyAll();
            TExplosion::Fire(200, 300, 0.82f, grey);
            const auto e = TExplosion::List.First();
            ASSERT_TRUE(e);
            EXPECT_FLOAT_EQ(e->X, 200.0f);
            EXPECT_FLOAT_EQ(e->Y, 300.0f);
            // Fire takes a random amount between 0.015 and 0.12 off the size, so 0.82 may end
            // anywhere from 0.70 to 0.805. The direction is random too, but a whole number of
            // degrees.
            EXPECT_GE(e->Size, 0.82f - 0.12f - 1e-6f);
            EXPECT_LE(e->Size, 0.82f - 0.015f + 1e-6f);
            EXPECT_FLOAT_EQ(e->Transparency, 0.6f);
            EXPECT_FLOAT_EQ(e->CurrentFrame, 1.0f);
            EXPECT_FLOAT_EQ(e->FrameAge, 0.0f);
            EXPECT_FLOAT_EQ(e->StartAge, 0.0f);
            EXPECT_FLOAT_EQ(e->MaxAge, 16.0f);
            EXPECT_EQ(e->Direction, std::floor(e->Direction));
            EXPECT_GE(e->Direction, 0.0f);
            EXPECT_LE(e->Direction, 360.0f);
            EXPECT_EQ(e->Desaturated, (grey || mode == 2) ? 1 : 0);
        }
}

TEST_F(EffectsTest, ExplosionMassFireDrawsInTheSeededOrder) {
    plat::SeedRnd(77);
    TExplosion::MassFire(400.0f, 300.0f, 35.0f, 1.25f, 105.0f, 4.9f);
    const auto made = TExplosion::List.Snapshot();
    ASSERT_EQ(made.size(), 4u);
    // The same seed is set again and the random calls are repeated in the order MassFire makes
    // them: kind, x, y, wait, size, direction. The order of the checks below is therefore part of
    // the test, and moving one shifts the numbers of those after it. The count of 4.9 is cut to 4.
    plat::SeedRnd(77);
    for (const auto& e : made) {
        EXPECT_FLOAT_EQ(e->MaxAge, irnd(0, 1) != 0 ? 25.0f : 16.0f);
        EXPECT_FLOAT_EQ(e->X, 400.0f + irnd(-35, 35));
        EXPECT_FLOAT_EQ(e->Y, 300.0f + irnd(-35, 35));
        EXPECT_FLOAT_EQ(e->StartAge, static_cast<float>(irnd(105, 1)));
        EXPECT_FLOAT_EQ(e->Size, static_cast<float>(frnd(1.25 * 0.75, 1.25 * 1.25)));
        EXPECT_FLOAT_EQ(e->Direction, static_cast<float>(irnd(0, 359)));
        EXPECT_FLOAT_EQ(e->Transparency, 0.65f);
        EXPECT_FLOAT_EQ(e->CurrentFrame, 1.0f);
        EXPECT_EQ(e->Desaturated, 0);
    }
}

TEST_F(EffectsTest, ExplosionMassFireEdgeCases) {
    TExplosion::MassFire(400.0f, 300.0f, 0.0f, 1.0f, 0.0f, 40.0f);
    for (const auto& e : TExplosion::List.Snapshot()) {
        EXPECT_TRUE(e->StartAge == 0.0f || e->StartAge == 1.0f);  // maxStart 0 waits 0 or 1 ticks
        EXPECT_FLOAT_EQ(e->X, 400.0f);
    }
    TExplosion::DestroyAll();
    ColorMode = 2;
    // In colour mode 2 the explosions come out grey and with a life of 16, so the larger kind with
    // a life of 25 isn't picked there. A count of 0.99 further down is cut to 0 and makes nothing.
    TExplosion::MassFire(400.0f, 300.0f, 35.0f, 1.0f, 5.0f, 20.0f);
    ASSERT_EQ(TExplosion::List.Count(), 20u);
    for (const auto& e : TExplosion::List.Snapshot()) {
        EXPECT_EQ(e->Desaturated, 1);
        EXPECT_FLOAT_EQ(e->MaxAge, 16.0f);
    }
    TExplosion::DestroyAll();
    TExplosion::MassFire(400.0f, 300.0f, 35.0f, 1.0f, 5.0f, 0.99f);
    EXPECT_TRUE(TExplosion::List.Empty());
}

TEST_F(EffectsTest, ExplosionsPlayTheirFramesAndEndAtAnyTickLength) {
    struct Case {
        float maxAge;
        float startAge;
        float logicRate;
        int wholeTicks;
    };
    // An explosion starts on frame 1, so a life of 16 plays 15 frames: 15 x 8 = 120 ticks at the
    // normal rate and 15 x 4 = 60 in deep slow motion. With a wait of 105, skipping the first
    // frame leaves 14 x 8 = 112 ticks of play, and the other 106 go to the wait.
    const Case cases[] = {
        {16, 0, 200, 120},   // 15 frames of 8 ticks
        {25, 0, 200, 192},   // 24 frames
        {16, 0, 30, 60},     // deep slow motion: 4 ticks a frame
        {16, 5, 200, 120},   // a short wait hides in the first frame
        {16, 105, 200, 218}, // a long wait, then the first frame is skipped
    };
    for (const Case& c : cases)
        for (const auto& schedule : kSchedules) {
            LogicRate = c.logicRate;
            TExplosion::Fire(500, 400, 1.0f, false);
            auto e = TExplosion::List.Last();
            // Fire starts an explosion with a life of 16 and no wait, so the case's values are
            // written over it before its first update. LogicRate is set beforehand, as it decides
            // how many ticks a frame lasts.
            e->MaxAge = c.maxAge;
            e->StartAge = c.startAge;
            const int ticks = TicksToEnd(TExplosion::List, schedule);
            ASSERT_GT(ticks, 0);
            if (schedule[0] == 1.0) {
                EXPECT_EQ(ticks, c.wholeTicks) << c.maxAge << " " << c.startAge;
            }
        }
}

TEST_F(EffectsTest, ExplosionOffScreenEndsAtOnce) {
    // The screen is 1024 wide with a margin of 1 px on each side, so -2 and 1026 both lie just
    // outside it. One update is enough to remove such an explosion, whatever frame it is on.
    for (int32_t x : {-2, 1026}) {
        TExplosion::Fire(x, 300, 1.0f, false);
        TExplosion::UpdateAll();
        EXPECT_TRUE(TExplosion::List.Empty()) << x;
    }
    TExplosion::Fire(0, 0, 1.0f, false);  // within the 1-pixel margin
    TExplosion::UpdateAll();
    EXPECT_EQ(TExplosion::List.Count(), 1u);
}

TEST_F(EffectsTest, ExplosionsDrawTheirSheetFrameAddedOn) {
    struct Case {
        float maxAge;
        bool grey;
        plat::Image* sharp;
        plat::Image* glow;
    };
    const Case cases[] = {
        {16, false, TExplosion::ColorImage.get(), TExplosion::ColorGlowImage.get()},
        {16, true, TExplosion::GreyImage.get(), TExplosion::GreyGlowImage.get()},
        {25, true, TExplosion::BigImage.get(), TExplosion::BigGlowImage.get()},
    };
    for (const Case& c : cases) {
        TExplosion::DestroyAll();
        TExplosion::Fire(250, 260, 1.0f, c.grey);
        auto e = TExplosion::List.First();
        e->MaxAge = c.maxAge;
        // The frame counter is fractional and is cut, not rounded, when the picture is chosen: 7.6
        // shows frame 7.
        e->CurrentFrame = 7.6f;
        // The plain form draws at a fixed alpha of 0.95, the other at the explosion's own
        // transparency, which is 0.6 after Fire.
        for (bool plain : {true, false}) {
            plat::ClearDrawRecords();
            TExplosion::DrawAll(plain);
            auto draws = Records(DrawRecord::Image);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].image, c.sharp);
            EXPECT_EQ(draws[0].frame, 7);
            EXPECT_FLOAT_EQ(draws[0].x, 250.0f);
            EXPECT_FLOAT_EQ(draws[0].rotation, e->Direction);
            EXPECT_FLOAT_EQ(draws[0].scaleX, e->Size);
            EXPECT_FLOAT_EQ(draws[0].alpha, plain ? 0.95f : 0.6f);
            EXPECT_EQ(draws[0].blend, plat::BLEND_LIGHT);
            ExpectStateRestored();
        }
        plat::ClearDrawRecords();
        TExplosion::DrawAllGlow();
        auto draws = Records(DrawRecord::Image);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].image, c.glow);
        EXPECT_EQ(draws[0].frame, 7);
        EXPECT_FLOAT_EQ(draws[0].scaleY, e->Size * 1.25f);
        EXPECT_FLOAT_EQ(draws[0].alpha, 0.75f);
        EXPECT_EQ(draws[0].blend, plat::BLEND_LIGHT);
        EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
        // The glow pass restores the blend but leaves its alpha of 0.75 set, so
        // ExpectStateRestored, which wants 1, can't be used here. Code that draws after this pass
        // has to set an alpha of its own.
        EXPECT_FLOAT_EQ(plat::GetAlpha(), 0.75f);
    }
}

TEST_F(EffectsTest, ExplosionsHiddenWhileWaitingInGreenModeAndOnTheQuietSeed) {
    TExplosion::Fire(250, 260, 1.0f, false);
    TExplosion::List.First()->StartAge = 3.0f;
    TExplosion::DrawAll(true);
    TExplosion::DrawAllGlow();
    EXPECT_TRUE(Records(DrawRecord::Image).empty()) << "still waiting";
    TExplosion::DestroyAll();

    TExplosion::Fire(250, 260, 1.0f, false);
    for (int hide = 0; hide < 2; ++hide) {
        // The first pass hides explosions by the green mode, the second by NoExplosions, with the
        // other switch off each time. Hiding concerns drawing alone: the explosion still takes
        // part in the updates and keeps its place in the list.
        ColorMode = hide == 0 ? 1 : 0;
        NoExplosions = hide == 1 ? 1 : 0;
        plat::ClearDrawRecords();
        TExplosion::DrawAll(true);
        TExplosion::DrawAll(false);
        TExplosion::DrawAllGlow();
        EXPECT_TRUE(plat::DrawRecords().empty());
        TExplosion::UpdateAll();  // still made and updated
        EXPECT_EQ(TExplosion::List.Count(), 1u);
    }
}

TEST_F(EffectsTest, ExplosionSheetsAreCutAndCentred) {
    struct Case {
        plat::Image* image;
        int frames, w, h, flags;
    };
    const Case cases[] = {
        {TExplosion::ColorImage.get(), 16, 71, 100, plat::IMG_MASKED},
        {TExplosion::GreyImage.get(), 16, 71, 100, plat::IMG_MASKED},
        {TExplosion::BigImage.get(), 25, 104, 104, plat::IMG_MASKED},
        {TExplosion::ColorGlowImage.get(), 16, 71, 100, plat::IMG_FILTERED},
        {TExplosion::GreyGlowImage.get(), 16, 71, 100, plat::IMG_FILTERED},
        {TExplosion::BigGlowImage.get(), 25, 104, 104, plat::IMG_FILTERED},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.image, nullptr);
        EXPECT_EQ(c.image->FrameCount(), c.frames);
        EXPECT_EQ(c.image->width, c.w);
        EXPECT_EQ(c.image->height, c.h);
        EXPECT_EQ(c.image->flags, c.flags);
        // The handle is half the frame size in whole pixels, so a width of 71 gives 35 and not
        // 35.5.
        EXPECT_FLOAT_EQ(c.image->handleX, static_cast<float>(c.w / 2));
        EXPECT_FLOAT_EQ(c.image->handleY, static_cast<float>(c.h / 2));
    }
    // The glow is the sheet softened: the disc's hard edge becomes a ramp.
    const plat::Pixmap& sharp = *TExplosion::ColorImage->frames[3];
    const plat::Pixmap& glow = *TExplosion::ColorGlowImage->frames[3];
    int differing = 0;
    for (size_t i = 0; i < sharp.pixels.size(); ++i) differing += sharp.pixels[i] != glow.pixels[i];
    EXPECT_GT(differing, 0);

    const plat::Image* before = TExplosion::ColorImage.get();
    // A second Init keeps the images it finds. Tests that need a real load therefore have to empty
    // the image members first, as MissingImageStopsTheProgram and
    // BuiltArchiveHoldsEveryEffectImage do.
    TExplosion::Init();  // loaded once
    EXPECT_EQ(TExplosion::ColorImage.get(), before);
}

TEST_F(EffectsTest, ReCacheUploadsEveryFrameOfEveryImageAgain) {
    const std::vector<plat::ImagePtr> images = {
        TExplosion::ColorImage, TExplosion::GreyImage,      TExplosion::BigImage,  TExplosion::ColorGlowImage,
        TExplosion::GreyGlowImage, TExplosion::BigGlowImage, TFlash::Image,         TFlash::DistortedImage,
        TShockWave::Image,     TShockWave::GreyImage};
    for (const plat::ImagePtr& image : images)  // as after a lost graphics context
        std::fill(image->uploaded.begin(), image->uploaded.end(), uint8_t{0});
    TExplosion::ReCache();
    TFlash::ReCache();
    TShockWave::ReCache();
    for (const plat::ImagePtr& image : images) {
        std::vector<int> frames;
        for (const DrawRecord& r : Records(DrawRecord::Prepare))
            if (r.image == image.get()) frames.push_back(r.frame);
        // The count and the order together show that each frame was prepared once, from 0 upwards.
        // A frame left out or prepared twice would change the size or break the match with the
        // index.
        ASSERT_EQ(frames.size(), static_cast<size_t>(image->FrameCount()));
        for (int frame = 0; frame < image->FrameCount(); ++frame) EXPECT_EQ(frames[frame], frame);
    }
}

// --- shock waves -------------------------------------------------------------------

TEST_F(EffectsTest, ShockWaveFireScalesByThirtieths) {
    TShockWave::Fire(40.5f, 50.5f, 0.5f, 6.0f, false, true);
    const auto w = TShockWave::List.First();
    EXPECT_FLOAT_EQ(w->X, 40.5f);
    EXPECT_FLOAT_EQ(w->Y, 50.5f);
    // The caller's size and growth are both divided by 30: 0.5 becomes 0.0167 and a growth of 6
    // becomes 0.2 a tick. Size checks elsewhere in these tests use the same divisor.
    EXPECT_FLOAT_EQ(w->Size, 0.5f / 30);
    EXPECT_FLOAT_EQ(w->Growth, 6.0f / 30);
    EXPECT_FLOAT_EQ(w->MaxAge, 150.0f);
    EXPECT_FLOAT_EQ(w->Transparency, 0.6f);
    EXPECT_EQ(w->IsGreyScale, 0);
    EXPECT_EQ(w->PowerUpEnd, 1);
    ColorMode = 2;
    TShockWave::Fire(0, 0, 1, 1, false, false);
    EXPECT_EQ(TShockWave::List.Last()->IsGreyScale, 1);
}

TEST_F(EffectsTest, ShockWavesEndAfter150TicksAtAnyTickLength) {
    for (const auto& schedule : kSchedules) {
        TShockWave::Fire(100, 100, 175.0f, -1.2f, false, false);
        const int ticks = TicksToEnd(TShockWave::List, schedule);
        ASSERT_GT(ticks, 0);
        EXPECT_GT(GameTime(schedule, ticks), 150.0);
        // A wave lives through the tick that brings it to 150 and goes on the next one, so whole
        // ticks give 151. The tiny slack covers fractions whose sum lands a hair above 150.
        EXPECT_LE(GameTime(schedule, ticks - 1), 150.0 + 1e-9);
        if (schedule[0] == 1.0) {
            EXPECT_EQ(ticks, 151);
        }
    }
    // TicksToEnd left Delta at the last length of its schedule, so it goes back to whole ticks
    // here. The size after 100 of them is (175 - 1.2 x 100) / 30 = 1.83.
    Delta = 1.0;
    TShockWave::Fire(100, 100, 175.0f, -1.2f, false, false);
    auto w = TShockWave::List.First();
    for (int tick = 0; tick < 100; ++tick) TShockWave::UpdateAll();
    EXPECT_NEAR(w->Size, (175.0f - 120.0f) / 30, 1e-4);  // an imploding ring shrinks
}

TEST_F(EffectsTest, ShockWavesDrawInTheirKindsColour) {
    struct Case {
        float growth;
        bool grey, powerUpEnd;
        std::array<int, 3> colour;
    };
    const Case cases[] = {
        {-1.2f, false, true, {0, 165, 95}},  // shrinking wins over the power-up end
        {1.2f, false, true, {74, 255, 235}},
        {4.0f, true, false, {255, 255, 255}},
    };
    // The waves are fired in table order and drawn in list order, so draw i belongs to case i. No
    // update runs in between, which is why the scale below is still the starting size.
    for (const Case& c : cases) TShockWave::Fire(100, 200, 0.5f, c.growth, c.grey, c.powerUpEnd);
    plat::SetRotation(45.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    TShockWave::DrawAll();
    const auto draws = Records(DrawRecord::Image);
    ASSERT_EQ(draws.size(), 3u);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(Rgb(draws[i]), cases[i].colour) << i;
        EXPECT_EQ(draws[i].image, cases[i].grey ? TShockWave::GreyImage.get() : TShockWave::Image.get());
        EXPECT_FLOAT_EQ(draws[i].alpha, 0.6f);
        EXPECT_FLOAT_EQ(draws[i].scaleX, 0.5f / 30);
        EXPECT_FLOAT_EQ(draws[i].rotation, 0.0f);
        EXPECT_EQ(draws[i].blend, plat::BLEND_ALPHA);
    }
    ExpectStateRestored();
}

TEST_F(EffectsTest, ShockWaveGreyRingIsTheRingDesaturated) {
    const plat::Pixmap& ring = *TShockWave::Image->frames[0];
    const plat::Pixmap& grey = *TShockWave::GreyImage->frames[0];
    ASSERT_EQ(grey.width, ring.width);
    ASSERT_EQ(grey.height, ring.height);
    for (size_t i = 0; i < ring.pixels.size(); ++i) {
        const uint32_t p = ring.pixels[i];
        // Grey is the plain mean of the three channels, cut to a whole number, with alpha kept:
        // the core (250, 120, 20) becomes 130 and the rim (10, 40, 200) becomes 83, still at alpha
        // 128.
        const int mean = (plat::PixelR(p) + plat::PixelG(p) + plat::PixelB(p)) / 3;
        EXPECT_EQ(grey.pixels[i], plat::PackARGB(plat::PixelA(p), mean, mean, mean)) << i;
    }
    EXPECT_EQ(TShockWave::GreyImage->flags, plat::IMG_MASKED);
    EXPECT_FLOAT_EQ(TShockWave::GreyImage->handleX, 8.0f);
}

// --- lightning -----------------------------------------------------------------------

class LightningTest : public EffectsTest {
protected:
    static std::shared_ptr<TObject> At(float x, float y) {
        auto o = std::make_shared<TObject>();
        o->X = x;
        o->Y = y;
        return o;
    }
    // The bolt's segments, target end first.
    static std::vector<std::array<float, 4>> Segments(const TLightning& b) {
        std::vector<std::array<float, 4>> out;
        // Segments are stored from index 1 to Steps - 1, so a bolt of 7 steps has 6 of them. Each
        // comes out as target-side x and y, then origin-side x and y.
        for (int i = 1; i <= b.Steps - 1; ++i) out.push_back({b.TargetX[i], b.TargetY[i], b.OriginX[i], b.OriginY[i]});
        return out;
    }
};

TEST_F(LightningTest, FireNeedsBothEnds) {
    auto a = At(10, 10);
    TLightning::Fire(a, nullptr);
    TLightning::Fire(nullptr, a);
    EXPECT_TRUE(TLightning::List.Empty());
    // The number of steps is random, so 40 bolts are fired to give the range from 6 to 9 a fair
    // trial. The end is a new object each time while the origin is shared, which the last check in
    // the loop relies on.
    for (int i = 0; i < 40; ++i) TLightning::Fire(a, At(100, 50));
    for (const auto& b : TLightning::List.Snapshot()) {
        EXPECT_GE(b->Steps, 6);
        EXPECT_LE(b->Steps, 9);
        EXPECT_FLOAT_EQ(b->Transparency, 0.9f);
        EXPECT_FLOAT_EQ(b->Tick, 9.0f);
        EXPECT_EQ(b->FireTime, 0);
        EXPECT_EQ((std::array<int, 3>{b->CoreR, b->CoreG, b->CoreB}), (std::array<int, 3>{0, 25, 155}));
        EXPECT_EQ(b->Origin, a);
    }
}

TEST_F(LightningTest, MassFireScattersDelayedBolts) {
    struct Case {
        int32_t count;
        float density;
        size_t made;
    };
    // The count is scaled by the particle density and cut: 3 x 1.5 = 4.5 makes 4 bolts, 3 x 0.5
    // makes 1, and 1 x 0.9 makes none.
    for (const Case c : {Case{3, 1.5f, 4}, Case{3, 0.5f, 1}, Case{1, 0.9f, 0}}) {
        ParticleDensity = c.density;
        TLightning::DestroyAll();
        TLightning::MassFire(300.7f, 200.2f, 15, c.count, false);
        EXPECT_EQ(TLightning::List.Count(), c.made) << c.count << " x " << c.density;
    }
    ParticleDensity = 1.0f;
    TLightning::DestroyAll();
    plat::SeedRnd(9);
    TLightning::MassFire(300.7f, 200.2f, 15, 2, true);
    const auto bolts = TLightning::List.Snapshot();
    ASSERT_EQ(bolts.size(), 2u);
    // Repeats the random calls in the order MassFire uses them, so these checks must keep their
    // order. The centre is cut to (300, 200) before the spread of 15 is applied, giving 285 to 315
    // and 185 to 215. Subtracting a number from -4 to 0 gives 8 to 12 steps.
    plat::SeedRnd(9);
    for (const auto& b : bolts) {
        EXPECT_EQ(b->StartX, irnd(285, 315));
        EXPECT_EQ(b->StartY, irnd(185, 215));
        EXPECT_EQ(b->EndX, irnd(285, 315));
        EXPECT_EQ(b->EndY, irnd(185, 215));
        EXPECT_FLOAT_EQ(b->Transparency, static_cast<float>(0.9 + frnd(-0.35, 0.2)));
        EXPECT_EQ(b->Steps, 8 - irnd(-4, 0));
        EXPECT_EQ(b->FireTime, now_ + irnd(0, 1100));
        EXPECT_FLOAT_EQ(b->Tick, 9.0f);
        EXPECT_EQ((std::array<int, 3>{b->CoreR, b->CoreG, b->CoreB}), (std::array<int, 3>{190, 190, 190}));
        EXPECT_FALSE(b->Origin);
        EXPECT_FALSE(b->Target);
    }
}

TEST_F(LightningTest, BoltChainsFromTargetTowardOriginAndReshapesEveryNineTicks) {
    auto origin = At(400, 300);
    auto target = At(100, 100);
    TLightning::Fire(origin, target);
    auto b = TLightning::List.First();
    // Set before the first update, because that update builds the shape from it: 6 segments, each
    // advancing 300 / 7 = 42.9 px in x and 200 / 7 = 28.6 px in y, apart from the kink.
    b->Steps = 7;
    TLightning::UpdateAll();
    auto shape = Segments(*b);
    ASSERT_EQ(shape.size(), 6u);
    EXPECT_FLOAT_EQ(shape[0][0], 100.0f);
    EXPECT_FLOAT_EQ(shape[0][1], 100.0f);
    for (size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) {
            EXPECT_FLOAT_EQ(shape[i][0], shape[i - 1][2]);
            EXPECT_FLOAT_EQ(shape[i][1], shape[i - 1][3]);
        }
        // One step of (origin - target) / Steps, kinked by at most Jitter.
        EXPECT_LE(std::fabs(shape[i][2] - shape[i][0] - 300.0f / 7), TLightning::Jitter + 1e-3f);
        EXPECT_LE(std::fabs(shape[i][3] - shape[i][1] - 200.0f / 7), TLightning::Jitter + 1e-3f);
    }
    // Between reshapes the kinks stay and the last segment reaches the origin.
    shape.back()[2] = 400.0f;
    shape.back()[3] = 300.0f;
    for (int tick = 1; tick <= 8; ++tick) {
        TLightning::UpdateAll();
        EXPECT_EQ(Segments(*b), shape) << "tick " << tick;
    }
    // The ninth update since the shape was made draws new kinks, so the comparison has to fail
    // now. The first update reshaped at once because a new bolt starts with Tick at 9.
    TLightning::UpdateAll();
    EXPECT_NE(Segments(*b), shape);

    // The ends follow moving objects on every tick.
    target->X = 120;
    origin->Y = 320;
    TLightning::UpdateAll();
    EXPECT_FLOAT_EQ(b->TargetX[1], 120.0f);
    EXPECT_FLOAT_EQ(b->OriginY[6], 320.0f);
}

TEST_F(LightningTest, BoltOntoItsOwnOriginIsAKnotAroundThePoint) {
    auto point = At(500, 400);
    TLightning::Fire(point, point);
    auto b = TLightning::List.First();
    TLightning::UpdateAll();
    for (const auto& s : Segments(*b))
        for (int k = 0; k < 4; k += 2) {
            // With both ends on one point the step is zero and the kinks are all that moves the
            // chain. Each adds at most Jitter on an axis, so no point can lie further off than the
            // number of steps times Jitter.
            EXPECT_LE(std::fabs(s[k] - 500.0f), b->Steps * TLightning::Jitter);
            EXPECT_LE(std::fabs(s[k + 1] - 400.0f), b->Steps * TLightning::Jitter);
        }
}

TEST_F(LightningTest, ScatteredBoltWaitsForItsTimeThenUsesIntegerSteps) {
    TLightning::MassFire(300, 200, 20, 1, false);
    auto b = TLightning::List.First();
    // The random placement is replaced by fixed ends and a known start time, so the shape can be
    // worked out by hand. The real transparency is kept, and comparing with it shows that a
    // waiting bolt doesn't fade.
    b->FireTime = now_ + 500;
    b->StartX = 310;
    b->StartY = 190;
    b->EndX = 290;
    b->EndY = 215;
    b->Steps = 8;
    const float transparency = b->Transparency;
    for (int tick = 0; tick < 20; ++tick) TLightning::UpdateAll();
    EXPECT_FLOAT_EQ(b->Transparency, transparency);
    EXPECT_FLOAT_EQ(b->TargetX[1], 0.0f);
    TLightning::DrawAll();
    EXPECT_TRUE(plat::DrawRecords().empty()) << "a waiting bolt has no shape to show";

    // Moves the clock 1 ms past the start time of 500 ms, so the next update gives the bolt its
    // first shape.
    now_ += 501;
    TLightning::UpdateAll();
    EXPECT_FLOAT_EQ(b->TargetX[1], 290.0f);
    EXPECT_FLOAT_EQ(b->TargetY[1], 215.0f);
    // (310 - 290) div 8 = 2 and (190 - 215) div 8 = -3, truncated.
    EXPECT_FLOAT_EQ(b->OriginX[1] - b->JitterX[1], 292.0f);
    // The random kink is taken off again to leave the bare step: from 290 by 2 to 292, and from
    // 215 by -3 to 212. Integer division cuts toward zero, so -25 / 8 is -3; rounding down would
    // give -4 and 211.
    EXPECT_FLOAT_EQ(b->OriginY[1] - b->JitterY[1], 212.0f);
}

TEST_F(LightningTest, BoltsFadeOutAtAnyTickLength) {
    for (const auto& schedule : kSchedules) {
        TLightning::Fire(At(0, 0), At(50, 50));
        const int ticks = TicksToEnd(TLightning::List, schedule);
        ASSERT_GT(ticks, 0);
        // A bolt starts at 0.9 and lasts 90 ticks, so it loses 0.01 a tick whatever the tick
        // length. The slack again allows for one longest tick.
        EXPECT_NEAR(GameTime(schedule, ticks), 90.0, 1.61);
    }
}

TEST_F(LightningTest, CrackleGoesThroughTheEffectVoices) {
    SoundLog log;
    plat::SetAudioLayerForTests(&log);
    SndGamePresents = std::make_shared<plat::SoundSample>();
    Muted = 0;
    struct Case {
        int32_t state;
        uint8_t muted;
        bool heard;
    };
    for (const Case c : {Case{STATE_PLAYING, 0, true}, Case{STATE_MENU, 0, false}, Case{STATE_PLAYING, 1, false}}) {
        GameState = c.state;
        Muted = c.muted;
        log.plays.clear();
        // Whether a bolt crackles depends on random numbers, so 30 bolts are run to their end,
        // enough for a sound with the seed from SetUp. In the silent cases the same number must
        // give none at all.
        for (int i = 0; i < 30; ++i) TLightning::Fire(At(10, 10), At(600, 300));
        while (!TLightning::List.Empty()) TLightning::UpdateAll();
        EXPECT_EQ(!log.plays.empty(), c.heard) << c.state << " muted " << int(c.muted);
        for (const auto& play : log.plays) {
            EXPECT_EQ(play.sound, SndGamePresents);
            ASSERT_TRUE(play.channel);
            // The crackle has to come on a channel of its own and not on the shared effects
            // channel, where it could cut off another sound.
            EXPECT_NE(play.channel, SharedSfxChannel);
        }
    }
    Muted = 0;
    // The log is a local variable and is gone before TearDown runs, so the audio layer has to let
    // go of it here.
    plat::SetAudioLayerForTests(nullptr);
}

TEST_F(LightningTest, FaintBoltsDrawNoCrackleNumber) {
    TLightning::Fire(At(10, 10), At(600, 300));
    auto b = TLightning::List.First();
    b->Transparency = 0.6f;
    // A reshape draws random kinks and would move the sequence by itself. With it held off, any
    // number used during the update could come from the crackle alone.
    b->Tick = 0.0f;  // no reshape on this tick
    plat::SeedRnd(31);
    const int32_t expected = irnd(0, 1000000);
    plat::SeedRnd(31);
    TLightning::UpdateAll();
    // If the update used no random number, the generator still stands right behind the seed and
    // returns the same value as before. One extra draw would shift it.
    EXPECT_EQ(irnd(0, 1000000), expected);
}

struct LineCase {
    const char* name;
    bool glow;
    int32_t res;
    int32_t enable;
    // Per segment: offset on both axes, line width and whether it is the core.
    std::vector<std::array<float, 3>> lines;
};

class LightningLines : public LightningTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LightningLines, SegmentsDrawCoreThenGreyAddedOn) {
    const LineCase& c = GetParam();
    BackbufferRes = c.res;
    BackbufferEnable = c.enable;
    TLightning::Fire(At(400, 300), At(100, 100));
    auto b = TLightning::List.First();
    b->Steps = 6;
    TLightning::UpdateAll();
    plat::ClearDrawRecords();
    c.glow ? TLightning::DrawAllGlow() : TLightning::DrawAll();
    const auto& records = plat::DrawRecords();
    const auto& calls = plat::gfx::RecordedDrawCalls();
    // Six steps make five segments, and a segment is drawn once for each entry of the form's list.
    // In the loop the quotient of the index picks the segment and the remainder the line within
    // it, so the order of entries in kThin and kThick counts.
    ASSERT_EQ(records.size(), 5 * c.lines.size());
    const auto shape = Segments(*b);
    for (size_t i = 0; i < records.size(); ++i) {
        const auto& want = c.lines[i % c.lines.size()];
        const auto& seg = shape[i / c.lines.size()];
        const DrawRecord& r = records[i];
        ASSERT_EQ(r.op, DrawRecord::Line);
        EXPECT_FLOAT_EQ(r.x, seg[0] + want[0]) << i;
        EXPECT_FLOAT_EQ(r.y, seg[1] + want[0]) << i;
        EXPECT_NEAR(r.x + r.w, seg[2] + want[0], 1e-3) << i;
        EXPECT_FLOAT_EQ(calls[i].lineWidth, want[1]) << i;
        EXPECT_EQ(Rgb(r), want[2] != 0 ? (std::array<int, 3>{0, 25, 155}) : (std::array<int, 3>{125, 125, 125}));
        EXPECT_NEAR(r.alpha, b->Transparency, 1e-6);
        EXPECT_EQ(r.blend, plat::BLEND_LIGHT);
    }
    ExpectStateRestored();
    int red, green, blue;
    plat::GetColor(red, green, blue);
    EXPECT_EQ((std::array<int, 3>{red, green, blue}), (std::array<int, 3>{255, 255, 255}));
}

const std::vector<std::array<float, 3>> kThin = {{0, 2.5f, 1}, {0, 3, 0}};
const std::vector<std::array<float, 3>> kThick = {{0.5f, 2, 1}, {-0.5f, 2, 1}, {-1, 3, 0}, {1, 3, 0}};

// The thick form needs all three conditions at once: the glow pass, the effects switched on and a
// texture finer than 256. The last case has a fine texture but the effects off, and so falls back
// to the thin form.
INSTANTIATE_TEST_SUITE_P(Forms, LightningLines,
                         ::testing::Values(LineCase{"Plain", false, 1024, 1, kThin},
                                           LineCase{"GlowFineTexture", true, 512, 1, kThick},
                                           LineCase{"GlowCoarseTexture", true, 256, 1, kThin},
                                           LineCase{"GlowEffectsOff", true, 1024, 0, kThin}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(LightningTest, OpenGlDrawsEveryBoltInOneLineBatch) {
    UseGL = 1;
    struct Case {
        bool glow;
        int32_t res;
        int vertsPerSegment;
        float width;
    };
    for (const Case c : {Case{false, 1024, 4, 2.5f}, Case{true, 512, 8, 3.5f}, Case{true, 256, 4, 2.5f}}) {
        BackbufferRes = c.res;
        TLightning::DestroyAll();
        for (int steps : {6, 9}) {
            TLightning::Fire(At(400, 300), At(100, 100));
            TLightning::List.Last()->Steps = steps;
        }
        TLightning::UpdateAll();
        plat::ClearDrawRecords();
        c.glow ? TLightning::DrawAllGlow() : TLightning::DrawAll();
        const auto& records = plat::DrawRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].op, DrawRecord::Batch);
        // Bolts of 6 and 9 steps have 5 and 8 segments, 13 together. A segment takes a core pair
        // and a grey pair, 4 vertices, or twice that in the thick form: 52 or 104 in one batch,
        // with a single line width for the whole of it.
        EXPECT_EQ(records[0].vertices, (5 + 8) * c.vertsPerSegment);
        EXPECT_EQ(records[0].blend, plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(plat::gfx::RecordedDrawCalls()[0].lineWidth, c.width);
        ExpectStateRestored();
    }
}

// The batch holds each segment's core pair, then its grey pair, shifted on
// both axes: once unshifted in the plain form, the core by -0.5 and +1 and
// the grey by -1 and +1 in the thick glow form; bolts follow each other.
TEST_F(LightningTest, OpenGlBatchShiftsEachSegmentByItsForm) {
    UseGL = 1;
    struct Case {
        bool glow;
        int32_t res;
        std::vector<float> shifts;  // core shifts, then grey shifts
    };
    const Case cases[] = {
        {false, 1024, {0.0f, 0.0f}},
        {true, 256, {0.0f, 0.0f}},
        {true, 512, {-0.5f, 1.0f, -1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.glow ? "glow" : "plain") + " at " + std::to_string(c.res));
        BackbufferRes = c.res;
        TLightning::DestroyAll();
        for (int steps : {4, 6}) {
            TLightning::Fire(At(400, 300), At(100, 100));
            TLightning::List.Last()->Steps = steps;
        }
        TLightning::UpdateAll();
        // The expected vertices come from the shapes after the update and before the drawing, in
        // the batch's own order: bolt, segment, shift, then the target end before the origin end.
        // Three and five segments with two shifts make 32 vertices, with four shifts 64.
        std::vector<std::array<float, 2>> want;
        TLightning::List.ForEach([&](const std::shared_ptr<TLightning>& bolt) {
            for (const auto& seg : Segments(*bolt))
                for (float d : c.shifts) {
                    want.push_back({seg[0] + d, seg[1] + d});
                    want.push_back({seg[2] + d, seg[3] + d});
                }
        });
        plat::ClearDrawRecords();
        c.glow ? TLightning::DrawAllGlow() : TLightning::DrawAll();
        const auto& calls = plat::gfx::RecordedDrawCalls();
        ASSERT_EQ(calls.size(), 1u);
        const auto& vertices = calls[0].vertices;
        ASSERT_EQ(vertices.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_FLOAT_EQ(vertices[i].x, want[i][0]) << "vertex " << i;
            EXPECT_FLOAT_EQ(vertices[i].y, want[i][1]) << "vertex " << i;
        }
    }
}

TEST_F(LightningTest, NoBoltsDrawNothingAndLeaveTheState) {
    // Blend and alpha are set to values the drawing code doesn't leave behind, so the checks can
    // tell an untouched state from one that was changed and reset to the defaults.
    plat::SetBlend(plat::BLEND_SHADE);
    plat::SetAlpha(0.3f);
    TLightning::DrawAll();
    TLightning::DrawAllGlow();
    EXPECT_TRUE(plat::DrawRecords().empty());
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_SHADE);
    EXPECT_FLOAT_EQ(plat::GetAlpha(), 0.3f);
}

// --- images and failures ------------------------------------------------------------

TEST_F(EffectsTest, MissingImageStopsTheProgram) {
    testsupport::TempDir dir;
    ASSERT_FALSE(testsupport::WriteGameArchive(dir.File("data.big"), {{"other.txt", testsupport::Bytes("x")}}).empty());
    const std::string saved = plat::BaseFolder();
    plat::SetBaseFolder(dir.Path());
    std::string message;
    // The handler throws where the program would otherwise stop, which brings the message back to
    // this test. It has to be in place before Init runs and is removed again afterwards.
    SetFatalErrorHandler([](const std::string& m) { throw std::runtime_error(m); });
    plat::ImagePtr kept = TFlash::Image;
    // Init skips images that are already loaded, so the slot is emptied to force a load. The kept
    // pointer goes back afterwards, since later tests in the suite draw with the same static
    // image.
    TFlash::Image.reset();
    try {
        TFlash::Init();
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    TFlash::Image = kept;
    SetFatalErrorHandler({});
    plat::SetBaseFolder(saved);
    EXPECT_EQ(message, ImageFailedMessage(DataPath("Graphics/brightflash.png")));
}

TEST_F(EffectsTest, BuiltArchiveHoldsEveryEffectImage) {
    const std::string archive = ZARNOK_DATA_BIG;
    if (!plat::FileExists(archive)) GTEST_SKIP() << "data.big has not been built yet";
    std::vector<plat::ImagePtr*> slots = {
        &TExplosion::ColorImage,    &TExplosion::GreyImage,     &TExplosion::BigImage, &TExplosion::ColorGlowImage,
        &TExplosion::GreyGlowImage, &TExplosion::BigGlowImage, &TFlash::Image,        &TFlash::DistortedImage,
        &TShockWave::Image,         &TShockWave::GreyImage};
    std::vector<plat::ImagePtr> kept;
    // Moving the pointers out empties the slots, so the Init calls below load from the built
    // archive and don't keep the fixture's pictures. The last loop moves them back by index, so
    // slots and kept must stay in the same order.
    for (plat::ImagePtr* slot : slots) kept.push_back(std::move(*slot));
    const std::string saved = plat::BaseFolder();
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    TExplosion::Init();
    TFlash::Init();
    TShockWave::Init();
    plat::SetBaseFolder(saved);
    EXPECT_EQ(TExplosion::ColorGlowImage->FrameCount(), 16);
    EXPECT_EQ(TExplosion::BigGlowImage->FrameCount(), 25);
    EXPECT_EQ(TExplosion::BigImage->width, 104);
    EXPECT_EQ(TShockWave::GreyImage->width, TShockWave::Image->width);
    for (size_t i = 0; i < slots.size(); ++i) *slots[i] = std::move(kept[i]);
}

}  // namespace
