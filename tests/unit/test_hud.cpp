// The HUD on the headless backend: the bomb icons following the stock, the
// fades near the ship and after the death, the frenzy meter, the one-time
// jingle roll, and the overlay texts with what each game state draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "world/bomb_hud.h"
#include "frontend/game_over.h"
#include "frontend/high_score.h"
#include "frontend/hud.h"
#include "frontend/overlay.h"
#include "shell/loaders.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "shell/game_state.h"
#include "app/prototypes.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/director.h"
#include "world/player_ship.h"
#include "tests/support/glyph_font.h"
#include "tests/support/headless_screen.h"

namespace {

// FakeNow is the clock the tests run on and is not reset between them, so time keeps rising across
// the suite. Tests set their times relative to it. Its high start puts the timestamps that SetUp
// sets to 0 far in the past.
int32_t FakeNow = 1000000;

// The HUD keeps its state in globals, so the fixture works at two levels. The screen, prototypes
// and key names are set up once for the suite, while SetUp puts the globals, the images and the
// score table back to known values before each test.
class HudTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1280, 768));
        CreatePrototypes();
        LoadInputNames();
    }
    static void TearDownTestSuite() {
        // The icons go before the prototypes and the graphics, so no icon is left in the static
        // list once those are shut down.
        TBombHud::List.Clear();
        ReleasePrototypes();
        plat::ShutdownGraphics();
    }

    void SetUp() override {
        plat::ResetInput();
        plat::SetClockSource([] { return FakeNow; });
        plat::SetVirtualResolution(1280, 768);
        VirtualWidth = ArenaWidth = 1280;
        VirtualHeight = ArenaHeight = 768;
        Delta = 1.0;
        GameState = STATE_PLAYING;
        ScoreScreen = 0;
        InputMethod = kInputKeyboard;
        Muted = 1;
        TBombHud::List.Clear();
        // Shown is a counter of its own, not the size of the list: it drops as soon as an icon
        // starts to vanish, while the icon stays listed until it has grown out. Clearing the list
        // therefore needs this reset as well.
        TBombHud::Shown = 0;
        TBombHud::Image = plat::CreateImage(28, 28, 1, plat::IMG_MASKED);
        ImgFrenzyMeter = plat::CreateImage(76, 7, 1, plat::IMG_MASKED);
        ImgFrenzyBar = plat::CreateImage(76, 7, 1, plat::IMG_MASKED);
        ScoreHudFade = BombHudFade = FrenzyHudFade = 0.0f;
        FrenzyMeterGreen = FrenzyMeterBlue = 255;
        FrenzyUntil = 0;
        FrenzyPoints = 0;
        FrenzyBar = 0;
        EnemyBudget = 100;
        HudUpdateTime = 0;
        Score = 0;
        // With Score at 0 the best score stays ahead, so drawing the HUD in the other tests does
        // not use up the one jingle roll.
        BestScore = 85000;
        Kills = 0;
        KilledBy = "Chaser";
        Highscore = std::make_shared<THighscore>();
        Highscore->FillBuiltIn();
        Player->Alive = 1;
        Player->Dying = 0;
        Player->HasBomb = 0;
        Player->X = 640;
        Player->Y = 400;
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        plat::SetClockSource(nullptr);
        TBombHud::List.Clear();
    }

    // One drawn frame of the HUD, 15 ms after the previous one.
    static void HudFrame() {
        // The clock moves before the draw, by just the 15 ms that a fade step needs. A number of
        // frames is therefore also a number of steps: HudFrames(200) gives 200 steps over 3000 ms.
        FakeNow += 15;
        DrawHud();
    }
    static void HudFrames(int n) {
        for (int i = 0; i < n; ++i) HudFrame();
    }
    // Finds the draws of one element by its image pointer. The records are copied, so a result
    // stays valid after ClearDrawRecords. Prepare records are left out because they would spoil
    // the counts.
    static std::vector<plat::DrawRecord> DrawsOf(const plat::Image* image) {
        std::vector<plat::DrawRecord> out;
        for (const plat::DrawRecord& r : plat::DrawRecords())
            if (r.image == image && r.op != plat::DrawRecord::Prepare) out.push_back(r);
        return out;
    }
    static std::vector<std::shared_ptr<TBombHud>> Icons() { return TBombHud::List.Snapshot(); }
};

}  // namespace

// --- the bomb icons ----------------------------------------------------------------------

TEST_F(HudTest, BombIconsFollowTheStockOneStepPerTick) {
    Player->HasBomb = 3;
    for (int tick = 1; tick <= 3; ++tick) {
        TBombHud::UpdateAll();
        EXPECT_EQ(TBombHud::Shown, tick);
        ASSERT_EQ(Icons().size(), static_cast<size_t>(tick));
        const auto icon = Icons().back();
        EXPECT_EQ(icon->ID, tick);
        // Slot 1 is the rightmost and each further one lies 40 to the left: 1243, 1203, 1163.
        EXPECT_FLOAT_EQ(icon->X, 1280 + 3 - 40 * tick);
        EXPECT_FLOAT_EQ(icon->Y, 768 - 34);
    }
    Player->HasBomb = 4;
    TBombHud::UpdateAll();
    EXPECT_EQ(TBombHud::Shown, 3) << "a fourth bomb adds no icon";
    EXPECT_EQ(Icons().size(), 3u);

    // Growing in: 0.06 per tick up to 1.3, then settled at alpha 0.97.
    for (int i = 0; i < 30; ++i) TBombHud::UpdateAll();
    // At 0.06 a tick, even growth from zero passes 1.3 after 22 ticks, so 30 are enough for the
    // newest icon too.
    for (const auto& icon : Icons()) {
        EXPECT_EQ(icon->Spawn, 0);
        EXPECT_FLOAT_EQ(icon->Alpha, 0.97f);
        // A lower bound, since the last step may overshoot: 22 steps from zero give 1.32.
        EXPECT_GE(icon->Scale, 1.3f);
    }

    // Two bombs used: one icon starts to vanish per tick, the rightmost
    // slots last.
    Player->HasBomb = 1;
    // Shown goes from 3 to 2 to 1 in these two ticks, but all three icons are still listed.
    // Disappear is a 0 or 1 flag, so its sum counts the ones growing out.
    TBombHud::UpdateAll();
    EXPECT_EQ(TBombHud::Shown, 2);
    TBombHud::UpdateAll();
    EXPECT_EQ(TBombHud::Shown, 1);
    int vanishing = 0;
    for (const auto& icon : Icons()) vanishing += icon->Disappear;
    EXPECT_EQ(vanishing, 2);
    for (int i = 0; i < 40; ++i) TBombHud::UpdateAll();
    ASSERT_EQ(Icons().size(), 1u) << "grown out icons leave the list";
    EXPECT_EQ(Icons()[0]->ID, 1);
}

TEST_F(HudTest, ABombGainedWhileAnIconGrowsOutTakesTheSameSlot) {
    Player->HasBomb = 1;
    for (int i = 0; i < 30; ++i) TBombHud::UpdateAll();
    Player->HasBomb = 0;
    TBombHud::UpdateAll();
    Player->HasBomb = 1;
    TBombHud::UpdateAll();
    const auto icons = Icons();
    // An ID names a slot, not a single icon. While the old icon grows out and its successor grows
    // in, both are listed with ID 1, the older one first.
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->Disappear, 1);
    EXPECT_EQ(icons[1]->Spawn, 1);
    EXPECT_EQ(icons[0]->ID, icons[1]->ID);
    EXPECT_FLOAT_EQ(icons[0]->X, icons[1]->X);
}

TEST_F(HudTest, AspectChangeRebuildsTheIconsAtTheNewWidth) {
    Player->HasBomb = 2;
    TBombHud::UpdateAll();
    TBombHud::UpdateAll();
    VirtualWidth = 1024;
    // AspectChange reads VirtualWidth, so the width must be set first. It drops both icons and
    // already makes the first step itself: one icon stands at 987 without another UpdateAll,
    // though the stock is still 2.
    TBombHud::AspectChange();
    ASSERT_EQ(Icons().size(), 1u) << "rebuilt one step at a time like any gain";
    EXPECT_FLOAT_EQ(Icons()[0]->X, 1024 + 3 - 40);
}

// --- fades, meter and best score ------------------------------------------------------

TEST_F(HudTest, ElementsFadeWhileTheShipFliesOverThemAndComeBack) {
    // Each case puts the ship over one element and names the fade that must move. For the bomb row
    // the position depends on the stock: two slots of 40 give the 80, so the ship is at x 1177.
    const struct {
        const char* name;
        float x, y;
        int bombs;
        float* fade;
    } cases[] = {
        {"score corner", 100, 50, 0, &ScoreHudFade},
        {"bomb row with two bombs", 1280 - 24 - 80 + 1, 768 - 72, 2, &BombHudFade},
        {"frenzy meter", 1280 - 239, 40, 0, &FrenzyHudFade},
    };
    for (const auto& c : cases) {
        ScoreHudFade = BombHudFade = FrenzyHudFade = 0.0f;
        Player->HasBomb = c.bombs;
        Player->X = c.x;
        Player->Y = c.y;
        HudFrames(200);
        EXPECT_NEAR(*c.fade, 0.7f, 0.01f) << c.name;
        // The other fades are compared exactly, as they must not have moved at all from the 0 set
        // above.
        for (float* other : {&ScoreHudFade, &BombHudFade, &FrenzyHudFade})
            if (other != c.fade) { EXPECT_EQ(*other, 0.0f) << c.name; }
        Player->X = 640;
        Player->Y = 400;
        HudFrames(300);
        EXPECT_NEAR(*c.fade, 0.0f, 0.001f) << c.name << ": back when the ship leaves";
    }
    // Frames closer than 15 ms apart make no step.
    Player->X = 100;
    Player->Y = 50;
    // DrawHud is called directly here, so FakeNow stands still and the second call finds no time
    // passed since the first.
    DrawHud();
    const float once = ScoreHudFade;
    DrawHud();
    EXPECT_EQ(ScoreHudFade, once);
}

TEST_F(HudTest, AfterTheDeathTheWholeHudFadesWithTheScore) {
    Player->HasBomb = 1;
    TBombHud::UpdateAll();
    for (int i = 0; i < 30; ++i) TBombHud::UpdateAll();
    // A marker value with two uses: the meter drawn after the death must follow the score's alpha
    // instead of this fade, and the fade itself must still be 0.5 at the end.
    FrenzyHudFade = 0.5f;
    Player->Alive = 0;
    // A float holds whole numbers exactly up to 16777216, far above FakeNow here, so the delay is
    // measured without rounding.
    DeathTime = static_cast<float>(FakeNow);
    HudFrames(18);  // 270 ms: not yet
    EXPECT_EQ(ScoreHudFade, 0.0f);
    plat::ClearDrawRecords();
    // This frame comes 285 ms after the death, which pins the start of the fade between 270 and
    // 285 ms.
    HudFrames(1);
    EXPECT_GT(ScoreHudFade, 0.0f);
    HudFrames(100);
    plat::ClearDrawRecords();
    HudFrame();
    const float scoreAlpha = 1.0f - ScoreHudFade;  // the best score is above the run's
    const auto meter = DrawsOf(ImgFrenzyMeter.get());
    const auto icons = DrawsOf(TBombHud::Image.get());
    ASSERT_EQ(meter.size(), 1u);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_NEAR(meter[0].alpha, scoreAlpha, 1e-5f);
    EXPECT_NEAR(icons[0].alpha, scoreAlpha, 1e-5f);
    EXPECT_EQ(FrenzyHudFade, 0.5f) << "a dead ship moves no other fade";
}

TEST_F(HudTest, FrenzyMeterTintAndBarWidth) {
    FrenzyBar = 8;
    HudFrame();
    auto bar = DrawsOf(ImgFrenzyBar.get());
    ASSERT_EQ(bar.size(), 1u);
    // The width is in image pixels before scaling: 33 pixels at scale 3 cover 99 units from x
    // 1040. The full 76 pixels would cover 228.
    EXPECT_FLOAT_EQ(bar[0].w, 33.0f);
    EXPECT_FLOAT_EQ(bar[0].scaleX, 3.0f);
    EXPECT_FLOAT_EQ(bar[0].x, 1280 - 240);

    // A meter beyond its end never reads past the bar image.
    FrenzyBar = 100;
    plat::ClearDrawRecords();
    HudFrame();
    bar = DrawsOf(ImgFrenzyBar.get());
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_FLOAT_EQ(bar[0].w, 76.0f);

    // During a frenzy the meter turns orange; afterwards it returns, the
    // truncation stopping it at 246.
    FrenzyUntil = FakeNow + 100000;
    // 300 frames take 4500 ms, well within the 100000 ms of the frenzy, so the tint has time to
    // settle while it lasts.
    HudFrames(300);
    EXPECT_EQ(FrenzyMeterGreen, 128);
    EXPECT_EQ(FrenzyMeterBlue, 0);
    plat::ClearDrawRecords();
    HudFrame();
    const auto meter = DrawsOf(ImgFrenzyMeter.get());
    ASSERT_EQ(meter.size(), 1u);
    EXPECT_EQ(meter[0].g, 128);
    EXPECT_EQ(meter[0].b, 0);
    FrenzyUntil = 0;
    HudFrames(300);
    // The two directions end differently: the way down reaches its target exactly, while the way
    // back stops 9 short of the 255 it started from.
    EXPECT_EQ(FrenzyMeterGreen, 246);
    EXPECT_EQ(FrenzyMeterBlue, 246);

    // A ready frenzy waiting for enemies pulses: it dips toward orange and
    // turns back once blue has reached 0.
    FrenzyPoints = 16;
    EnemyBudget = 10;
    FrenzyPulseTime = 0;
    // Blue swings back and forth, so its value after the last frame says little. The lowest value
    // seen shows that the dip went all the way down.
    int lowest = 255;
    for (int i = 0; i < 200; ++i) {
        HudFrame();
        lowest = std::min(lowest, FrenzyMeterBlue);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_GT(FrenzyPulseTime, 0);
}

// The roll happens once per process, not once per test. Any earlier test that draws the HUD with
// Score at or above BestScore would use it up and make this one fail.
TEST_F(HudTest, TheBestScoreJingleIsRolledOnceInTheProgramsLife) {
    HiscoreBopRequested = 0;
    Score = 1000;
    BestScore = 5000;
    // The fixed seed makes the result of the roll repeatable. Counting draws from a base taken
    // here also shows that the HUD takes no other random numbers in these frames.
    plat::SeedRnd(7);
    const uint64_t before = plat::RandDrawCount();
    HudFrames(5);
    EXPECT_EQ(plat::RandDrawCount(), before) << "no roll while the best score is ahead";
    EXPECT_EQ(HiscoreBopRequested, 0);
    Score = 5000;  // the run reaches the best score
    HudFrames(5);
    EXPECT_EQ(plat::RandDrawCount(), before + 1);
    EXPECT_EQ(HiscoreBopRequested, 1);
    Score = 2000000;
    HudFrames(5);
    EXPECT_EQ(plat::RandDrawCount(), before + 1) << "never rolled again";
}

TEST_F(HudTest, NothingButTheOriginOutsideThePostRunScoreScreen) {
    ScoreScreen = 3;
    Player->HasBomb = 1;
    // This puts an icon in the list, so the missing icon draws below are not due to an empty row.
    TBombHud::UpdateAll();
    HudFrames(3);
    EXPECT_TRUE(DrawsOf(ImgFrenzyMeter.get()).empty());
    EXPECT_TRUE(DrawsOf(TBombHud::Image.get()).empty());
}

// --- the overlay -----------------------------------------------------------------------

TEST_F(HudTest, OverlayTexts) {
    // KillLine and KillerLine take no arguments and read the globals Kills and KilledBy. A count
    // of 1 has a sentence of its own, while 0 shares the plural form.
    const struct {
        int32_t kills;
        const char* killer;
        const char* killLine;
        const char* killerLine;
    } cases[] = {
        {0, "EVADER", "You decompiled 0 invaders.", "An EVADER killed you."},
        {1, "Chaser", "You decompiled one lonely invader, how did that happen?", "A Chaser killed you."},
        {57, "asteroid", "You decompiled 57 invaders.", "An asteroid killed you."},
        {2, "Invader", "You decompiled 2 invaders.", "A Invader killed you."},
        {3, "Ufo", "You decompiled 3 invaders.", "An Ufo killed you."},
        {4, "orb", "You decompiled 4 invaders.", "An orb killed you."},
    };
    for (const auto& c : cases) {
        Kills = c.kills;
        KilledBy = c.killer;
        EXPECT_EQ(KillLine(), c.killLine);
        EXPECT_EQ(KillerLine(), c.killerLine);
    }

    Bindings[kBindShootBomb] = 32;  // Space
    const std::string keyForm = "Hit " + InputNames[32] + " to retry, or ESC For Menu!";
    // An empty name would go into the expected and the actual text alike, and the comparison would
    // pass without testing the name.
    ASSERT_FALSE(InputNames[32].empty());
    const struct {
        int32_t method;
        bool keyForm;
        std::string line;
    } retry[] = {
        {kInputKeyboard, false, keyForm},
        {kInputMouseRelative, false, keyForm},
        {kInputJoypad, false, "Hit Bomb Button to retry, or ESC For Menu!"},
        {kInputDualAnalog, false, "Hit Bomb Button to retry, or ESC For Menu!"},
        {kInputJoypad, true, keyForm},  // the summary shows the key form whatever the scheme
    };
    for (const auto& r : retry) {
        InputMethod = r.method;
        EXPECT_EQ(RetryLine(r.keyForm), r.line) << r.method;
    }
    // The width is a minimum: three digits gain five zeros, while nine digits pass through uncut.
    EXPECT_EQ(PadZeros("123", 8), "00000123");
    EXPECT_EQ(PadZeros("123456789", 8), "123456789");
}

// What the game-over state draws: nothing while the ship is still dying or
// while the name entry takes over, the texts over a dimmed screen otherwise.
TEST_F(HudTest, GameOverOverlayGivesWayToTheDeathAndTheNameEntry) {
    GameState = STATE_GAME_OVER;
    Player->Alive = 0;
    GameOverFade = 1.0f;
    // The built-in table decides what qualifies: 999999 does and 10 does not. The last case
    // repeats the second with another ScoreScreen, which alone brings the texts back.
    const struct {
        const char* name;
        int dying;
        int64_t score;
        int32_t scoreScreen;
        bool draws;
    } cases[] = {
        {"still dying", 1, 0, 0, false},
        {"qualifying score: the name entry draws", 0, 999999, 0, false},
        {"no qualifying score", 0, 10, 0, true},
        {"qualifying, but no name entry off the post-run screen", 0, 999999, 3, true},
    };
    for (const auto& c : cases) {
        Player->Dying = c.dying;
        Score = c.score;
        ScoreScreen = c.scoreScreen;
        plat::ClearDrawRecords();
        DrawOverlay();
        EXPECT_EQ(!plat::DrawRecords().empty(), c.draws) << c.name;
    }
}

// --- the local table after a run ---------------------------------------------------------

TEST_F(HudTest, TheTableAfterARunShowsTheNewRowInTheShipsColourMadeVivid) {
    const auto oldFont = MainFont;
    MainFont = testsupport::SquareGlyphFont();

    TPlayerShip::Color = {100, 110, 120};  // a dull colour: saturation is raised
    // The conversions hand over their results in globals, so the second call reads what the first
    // one left. The colour is copied into integers at once, before Render can overwrite those
    // globals.
    RgbToHsl(100, 110, 120);
    HslToRgb(HslHue, HslSaturation + 0.35f, HslLightness * 1.2f);
    const int vivid[3] = {static_cast<int>(RgbRed), static_cast<int>(RgbGreen), static_cast<int>(RgbBlue)};

    Highscore->Add(60000, "ACE", "S", 65, "t");
    // The rows are 30 apart, so ID 3 puts the new row 90 below the top, where the loop below looks
    // for it.
    ASSERT_EQ(Highscore->HighLightID, 3);
    GameOverFade = 0.5f;
    ScoreScreen = 0;
    const float top = 200.0f;
    plat::ClearDrawRecords();
    Highscore->Render(640.0f, top);
    MainFont = oldFont;

    int vividGlyphs = 0, rowGlyphs = 0;
    for (const plat::DrawRecord& r : plat::DrawRecords()) {
        if (r.op != plat::DrawRecord::SubImageRect) continue;
        EXPECT_FLOAT_EQ(r.alpha, 0.5f) << "the table fades in with the game-over screen";
        const bool isVivid = r.r == vivid[0] && r.g == vivid[1] && r.b == vivid[2];
        // The band is moved up by one unit but stays 30 high: with top at 200 it runs from 289 to
        // just under 319.
        const bool inRow3 = r.y >= top + 90.0f - 1.0f && r.y < top + 120.0f - 1.0f;
        // Checks both directions at once: a vivid glyph outside the row fails, and so does a glyph
        // of another colour inside it.
        EXPECT_EQ(isVivid, inRow3) << "glyph at y " << r.y;
        vividGlyphs += isVivid;
        rowGlyphs += inRow3;
    }
    // The 13 glyphs are all that the row draws, so the "S" and "t" passed to Add do not show up
    // here.
    EXPECT_EQ(vividGlyphs, 3 + 6 + 4) << "ACE, 60.000 and 1'05";
    EXPECT_EQ(rowGlyphs, vividGlyphs);

    // Seconds are padded to two digits, 65 being 1 minute and 5 seconds. Minutes do not roll over
    // into hours, and a negative time gives dashes.
    EXPECT_EQ(FormatPlayTime(65), "1'05");
    EXPECT_EQ(FormatPlayTime(3600), "60'00");
    EXPECT_EQ(FormatPlayTime(-1), "--'--");
}
