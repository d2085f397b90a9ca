// The wave director on a fake clock: the score bands with their luck,
// breathers, spawn delays and caps; the budget; the level clock; the spawn
// schedule and its draws; the opening wave and the refill; the cannon pity;
// the multiplier, the frenzy and the wipe-out bonus.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/new_run.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "app/startup.h"
#include "platform/core/clock.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "tests/support/scripted_random.h"
#include "world/director.h"
#include "world/effects/score_register.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/spawn_queue.h"

namespace {

// The fake clock's first reading, in milliseconds. It is far from zero because several director
// times use 0 or -1 for "not set", and because tests place times as much as 100000 ms before it,
// which must stay positive.
constexpr int32_t kStart = 1000000;
// A tick on which no spawn rule is due.
constexpr int32_t kQuietTick = 1;

// The director keeps its state in globals, so a test writes its inputs there, calls UpdateDirector
// once per simulated tick and reads the results back. Neither the clock nor the tick count moves
// by itself: a test advances `now` or sets TickCount when it wants time to pass. Fresh can be
// called again inside a loop, so that one table row does not leak into the next; loops that skip
// it carry state over and set each input they depend on.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads the member `now` through `this`, so a plain `now += 1` in a test moves
        // the clock the director sees.
        plat::SetClockSource([this] { return now; });
        // Fresh replaces the global Player, so the old pointer has to be saved before the first
        // call and is put back in TearDown.
        savedPlayer = Player;
        Fresh();
    }
    // Every input of the director at its quiet start value: a live ship in
    // play, no power-up yet, a tick without spawn rules, no wipe-out soon.
    void Fresh() {
        InitMultiplierThresholds();
        VirtualWidth = ArenaWidth = 1024;
        VirtualHeight = ArenaHeight = 768;
        Widescreen = 0;
        Muted = 1;
        Delta = 1.0;
        GameState = STATE_PLAYING;
        RandomSeed = "PLAIN";
        // 50 lies between the seeds that tilt the budget: 30 and below raises it, 74 and above
        // lowers it. With this value EnemyBudget equals the number of live invaders.
        SeedDifficulty = 50.0f;
        SeedPace = 1.0f;
        BaseMultiplier = 1.0f;
        Player = std::make_shared<TPlayerShip>();
        Player->Alive = 1;
        Player->X = 512;
        Player->Y = 384;
        Player->HasShot = 3;  // no cannon pity unless a test asks for it
        Player->HasSlowmotion = -1;
        Player->ShotInterval = 175;
        // -1 stands for no power-up so far, which leaves the luck bias at 0. A real time here
        // shifts every luck value: by -36 at an age of 1 s and by -28 at 7 s.
        TPowerUp::LastSpawnTime = -1;
        TPowerUp::FieldCount = 0;
        ClearLists();

        TickCount = kQuietTick;
        Score = 0;
        Kills = 0;
        Multiplier = AnnouncedMultiplier = 1;
        FrenzyPoints = 0;
        FrenzyUntil = 0;
        FrenzyBar = 0.0;
        FrenziesTriggered = 0;
        FrenzyPointsEarned = 0;
        WipeOutCooldownUntil = now + 100000;  // no bonus and no refill
        Level = 0;
        // Zero time has passed on the level clock, and even level 0 needs more than that to rise,
        // so a single update leaves Level alone unless a test moves this back.
        LevelUpTime = now;
        EnemyBudget = 0;
        // This and kUnsetLuck below are markers rather than start values: if they are still there
        // after an update, no rule assigned the field.
        SpawnDelay = kUnsetDelay;
        ProximityMeter = 0.0f;
        DropLuck = kUnsetLuck;
        DropLuckUntilTick = 0;
        DropLuckTicksGranted = 0;
        DropLuckRenew = 0;
        CannonPityPending = 0;
        SpeedBonus = 0.0f;
        OpeningWavePending = 0;
        SpecialPatternQueued = 0;
    }
    void TearDown() override {
        ClearLists();
        Player = savedPlayer;
        // The clock lambda holds `this`, so it must be removed before the fixture is destroyed, or
        // a later clock read would go through a dangling pointer.
        plat::SetClockSource(nullptr);
    }
    static void ClearLists() {
        TInvader::List.Clear();
        TSpawnQueue::List.Clear();
        TScoreRegister::List.Clear();
    }
    // n live invaders: a budget of n at an ordinary seed.
    static void Enemies(int n) {
        // The list is emptied first, so n is the exact count and not an addition. That lets a test
        // call this again to shrink or grow the arena between two updates.
        TInvader::List.Clear();
        for (int i = 0; i < n; ++i) TInvader::List.Add(std::make_shared<TInvader>());
    }
    // Matches a part of the text, so "MULTIPLIER" finds an announcement of whatever level, while a
    // full text pins down one message.
    static bool Fired(const std::string& text) {
        for (const auto& s : TScoreRegister::List.Snapshot())
            if (s->Text.find(text) != std::string::npos) return true;
        return false;
    }

    // Values that no row in the tables expects from a rule, so they cannot be mistaken for a
    // result.
    static constexpr int32_t kUnsetDelay = 777;
    static constexpr int32_t kUnsetLuck = 99;
    int32_t now = kStart;
    std::shared_ptr<TPlayerShip> savedPlayer;
};

// --- the score bands -------------------------------------------------------------

TEST_F(DirectorTest, ScoreBandsSetLuckDelayBreathersAndCaps) {
    // Each row is one update from a fresh state. Take "B4 luck 2, breather, long delay": meter 60
    // and budget 61 start a breather, so the end tick is 1 + 4500 = 4501 and the meter cools by 27
    // to 33. That is under the 45 luck 3 needs but over the 29 of luck 2, hence luck 3 as a
    // number, and over 17, hence the long delay of 190.
    const struct {
        const char* name;
        float base;
        int64_t score;
        float meter;
        int budget;
        int32_t level;
        int32_t tick, untilTick;  // untilTick: a breather that ran before
        int32_t lastPowerUpAge;   // -1: no power-up yet
        // expected
        int32_t luck, delay, untilAfter, levelAfter;
        float meterAfter;
    } cases[] = {
        // B1 (score below 35000 s)
        {"B1 luck 1", 1.0f, 1000, 10, 26, 5, 1, 0, -1, 5, 180, 0, 4, 10},
        {"B1 luck 2, meter above 11: long delay", 1.0f, 1000, 20, 31, 1, 1, 0, -1, 6, 240, 0, 1, 20},
        {"B1 breather cools the meter before the delay reads it", 1.0f, 1000, 26, 31, 1, 1, 0, -1, 6, 180, 3851, 1,
         10},
        {"B1 luck 3 after the breather", 1.0f, 1000, 50, 36, 1, 1, 0, -1, 11, 240, 3851, 1, 34},
        {"B1 bad luck", 1.0f, 1000, -20, 10, 1, 1, 0, -1, -5, 180, 0, 1, -20},
        {"B1 crowd starts a breather", 1.0f, 1000, 0, 41, 1, 1, 0, -1, kUnsetLuck, 180, 2951, 1, 0},
        {"B1 breather lapses", 1.0f, 1000, 30, 10, 1, 50, 40, -1, 1, 180, 0, 1, 0},
        {"B1 with a power-up 1 s ago", 1.0f, 1000, 10, 26, 1, 1, 0, 1000, -31, 180, 0, 1, 10},
        {"B1 with a power-up 7 s ago", 1.0f, 1000, 10, 26, 1, 1, 0, 7000, -23, 180, 0, 1, 10},
        // Scaled bounds: s = 0.3 at base 0.125, 1.125 at base 1.75.
        {"base 0.125, 10499: B1 caps at 4", 0.125f, 10499, 0, 10, 7, 1, 0, -1, kUnsetLuck, 180, 0, 4, 0},
        {"base 0.125, 10500 exactly: no band", 0.125f, 10500, 10, 31, 7, 1, 0, -1, kUnsetLuck, kUnsetDelay, 0, 7,
         10},
        {"base 0.125, 10501: B2 luck 1, cap 6", 0.125f, 10501, 10, 31, 7, 1, 0, -1, 4, 170, 0, 6, 10},
        {"base 1.75, 39375 exactly: no band", 1.75f, 39375, 10, 31, 1, 1, 0, -1, kUnsetLuck, kUnsetDelay, 0, 1, 10},
        {"base 1.75, 39376: B2", 1.75f, 39376, 10, 31, 1, 1, 0, -1, 4, 170, 0, 1, 10},
        {"base 0.25, 20000: B2 luck 2", 0.25f, 20000, 17, 41, 1, 1, 0, -1, 5, 220, 0, 1, 17},
        {"base 0.5, 30000: B2 bad luck", 0.5f, 30000, -11, 40, 1, 1, 0, -1, -6, 170, 0, 1, -11},
        {"base 0.75, 40000: B2 lapse", 0.75f, 40000, 5, 10, 1, 50, 40, -1, 1, 170, 0, 1, 0},
        {"base 1.25, 40000: B2 crowd", 1.25f, 40000, 0, 43, 1, 1, 0, -1, kUnsetLuck, 170, 2751, 1, 0},
        // B3
        {"B3 luck 1, no cap", 1.0f, 300000, 16, 31, 7, 1, 0, -1, 3, 190, 0, 7, 16},
        {"B3 lapse keeps the bias", 1.0f, 300000, 5, 10, 7, 50, 40, -1, 0, 140, 0, 7, 0},
        {"B3 bad luck", 1.5f, 330000, -11, 45, 7, 1, 0, -1, -9, 140, 0, 7, -11},
        // B4 raises a low level on entry
        {"B4 entry raises the level to 7", 1.0f, 700000, 0, 10, 2, 1, 0, -1, kUnsetLuck, 120, 0, 7, 0},
        {"B4 luck 2, breather, long delay", 1.0f, 700000, 60, 61, 8, 1, 0, -1, 3, 190, 4501, 8, 33},
        // B5: a tenth of B4's lower bound, so B4's upper bound lands here
        {"B5 takes 1550000 exactly", 1.0f, 1550000, 20, 36, 8, 1, 0, -1, 1, 180, 0, 8, 20},
        {"B5 takes 275000 exactly", 1.0f, 275000, 20, 36, 8, 1, 0, -1, 1, 180, 0, 8, 20},
        {"B5 bad luck", 1.0f, 2000000, -9, 53, 8, 1, 0, -1, -10, 90, 0, 8, -9},
        // B6
        {"B6 luck 1, delay 90", 1.0f, 2200000, 26, 36, 9, 1, 0, -1, 1, 90, 0, 9, 26},
        {"B6 lapse one below the bias", 1.0f, 2200000, 0, 10, 9, 50, 40, -1, -1, 90, 0, 9, 0},
        {"B6 crowd below 3520000", 1.0f, 2200000, 0, 57, 9, 1, 0, -1, kUnsetLuck, 90, 3401, 9, 0},
        {"B6 above 3520000: no delay, crowd needs 65", 1.0f, 3600000, 0, 57, 9, 1, 0, -1, kUnsetLuck, 0, 0, 9, 0},
        {"B6 above 3520000: crowd", 1.0f, 3600000, 0, 65, 9, 1, 0, -1, kUnsetLuck, 0, 2651, 9, 0},
        {"B6 bad luck", 1.0f, 2200000, -9, 54, 9, 1, 0, -1, -12, 90, 0, 9, -9},
        {"exactly 2100000: no band", 1.0f, 2100000, 26, 36, 9, 1, 0, -1, kUnsetLuck, kUnsetDelay, 0, 9, 26},
    };
    for (const auto& c : cases) {
        // Puts the markers back and empties the lists, so a row that expects "no band" really sees
        // untouched values and not those of the row before.
        Fresh();
        BaseMultiplier = c.base;
        Score = c.score;
        ProximityMeter = c.meter;
        Enemies(c.budget);
        Level = c.level;
        TickCount = c.tick;
        DropLuckUntilTick = c.untilTick;
        // The age is turned into a time only here, after Fresh has set -1, so rows with an age of
        // -1 keep the "no power-up yet" state.
        if (c.lastPowerUpAge >= 0) TPowerUp::LastSpawnTime = now - c.lastPowerUpAge;
        ScriptedRandom rnd;  // any group queued would show as a draw
        UpdateDirector();
        EXPECT_EQ(DropLuck, c.luck) << c.name;
        EXPECT_EQ(SpawnDelay, c.delay) << c.name;
        EXPECT_EQ(DropLuckUntilTick, c.untilAfter) << c.name;
        EXPECT_EQ(Level, c.levelAfter) << c.name;
        EXPECT_FLOAT_EQ(ProximityMeter, c.meterAfter) << c.name;
        EXPECT_EQ(rnd.Used(), 0u) << c.name;
    }
}

// Every cell of the band table, probed just past its bound and on it, at
// every base multiplier (each with its score scale) and a luck bias of -28.
TEST_F(DirectorTest, EveryBandCellAtEveryBaseMultiplier) {
    // A rule needs both of its conditions. The luck rules want meter and budget strictly above the
    // bounds, bad luck wants both strictly below. The offset is added to the bias from the last
    // power-up.
    struct Rule {
        float meter;
        int budget;
        int offset;
    };
    // What a breather does when it starts: `ticks` is added to the current tick to give its end,
    // `drop` is taken off the meter, and `levelDelay` is the number of milliseconds the level
    // clock is pushed past now.
    struct Breather {
        float meter;
        int budget;
        int32_t ticks;
        float drop;
        int32_t levelDelay;
    };
    // The expected table, written out independently of the director's own. A changed bound or
    // offset there has to be changed here too. Scores are unscaled and get multiplied by the scale
    // of each base multiplier, so they must stay inside their band at all eight.
    const struct Band {
        const char* name;
        int64_t score;  // a score inside the band, unscaled
        int lapse;
        Rule luck1, luck2;
        Breather breather;
        Rule luck3, bad;
        int crowd;
        int32_t crowdTicks;
        float delayMeter;
        int32_t delayHigh, delayLow;
        int32_t cap;  // -1 none
    } bands[] = {
        {"B1", 1000, 1, {8, 25, 5}, {16, 30, 6}, {25, 30, 3850, 16, 1450}, {32, 35, 11}, {-10, 34, -5}, 40, 2950, 11,
         240, 180, 4},
        {"B2", 100000, 1, {8, 30, 4}, {16, 40, 5}, {28, 35, 3800, 17, 1650}, {35, 65, 10}, {-10, 45, -6}, 42, 2750, 12,
         220, 170, 6},
        {"B3", 400000, 0, {15, 30, 3}, {25, 40, 4}, {30, 42, 4625, 20, 1550}, {40, 55, 10}, {-10, 60, -9}, 46, 2705,
         15, 190, 140, -1},
        {"B4", 1000000, 0, {18, 30, 1}, {29, 40, 3}, {35, 47, 4500, 27, 1350}, {45, 60, 8}, {-8, 68, -10}, 50, 2650,
         17, 190, 120, -1},
        {"B5", 1800000, 0, {19, 35, 1}, {29, 40, 2}, {40, 50, 4200, 32, 1150}, {45, 65, 7}, {-8, 70, -10}, 54, 2350,
         17, 180, 90, -1},
        // Below 3520000 s: crowd 56 for 3400 ticks, delay 90 whatever the meter.
        {"B6", 2500000, -1, {25, 35, 1}, {40, 44, 2}, {60, 54, 4100, 38, 1050}, {68, 54, 6}, {-8, 55, -12}, 56, 3400,
         1e9f, 90, 90, -1},
    };
    // Each base multiplier with the factor it applies to the score bounds. The B1 bound of 35000,
    // for example, becomes 10500 at base 0.125 and 39375 at base 1.75.
    const struct {
        float base, scale;
    } bases[] = {{0.125f, 0.3f}, {0.25f, 0.5f}, {0.5f, 0.75f}, {0.75f, 0.95f},
                 {1.0f, 1.0f},   {1.25f, 1.0f}, {1.5f, 1.125f}, {1.75f, 1.125f}};
    // The bias that follows from the power-up 7000 ms ago set in every probe. A bias other than 0
    // shows that each rule adds its offset to it: B1 luck 1 gives -28 + 5 = -23.
    constexpr int b = -28;

    for (const auto& base : bases) {
        for (const Band& band : bands) {
            const std::string where = std::string(band.name) + " at base " + std::to_string(base.base);
            // One tick of the band with the given meter, budget and level.
            auto run = [&](float meter, int budget, int32_t level = 7) {
                // Each probe starts over, so the marker in DropLuck is back and a probe on a bound
                // can tell "not assigned" from "assigned the same value again".
                Fresh();
                BaseMultiplier = base.base;
                Score = static_cast<int64_t>(static_cast<float>(band.score) * base.scale);
                TPowerUp::LastSpawnTime = now - 7000;
                ProximityMeter = meter;
                Enemies(budget);
                Level = band.name == std::string("B4") ? std::max(level, 7) : level;
                UpdateDirector();
            };
            // Luck 1 and 2: past both bounds they assign; on either bound not.
            run(band.luck1.meter + 0.5f, band.luck1.budget + 1);
            EXPECT_EQ(DropLuck, b + band.luck1.offset) << where << " luck 1";
            // The same probe with the meter exactly on its bound. The budget still passes, so only
            // a strict comparison of the meter leaves the marker in place.
            run(band.luck1.meter, band.luck1.budget + 1);
            EXPECT_EQ(DropLuck, kUnsetLuck) << where << " luck 1, meter on its bound";
            run(band.luck1.meter + 0.5f, band.luck1.budget);
            EXPECT_EQ(DropLuck, kUnsetLuck) << where << " luck 1, budget on its bound";
            run(band.luck2.meter + 0.5f, band.luck2.budget + 1);
            EXPECT_EQ(DropLuck, b + band.luck2.offset) << where << " luck 2";
            // The rules run in order and a later match overwrites an earlier one. In B1, meter 16
            // with budget 31 is not above luck 2's bound of 16 but is above luck 1's bound of 8,
            // so luck 1's value of -23 is what remains.
            run(band.luck2.meter, band.luck2.budget + 1);
            EXPECT_EQ(DropLuck, b + band.luck1.offset) << where << " luck 2 on its bound leaves luck 1";

            // The breather: its ticks, the cooled meter, the held-back level clock.
            run(band.breather.meter + 0.5f, band.breather.budget + 1);
            EXPECT_EQ(DropLuckUntilTick, kQuietTick + band.breather.ticks) << where << " breather";
            EXPECT_EQ(DropLuckTicksGranted, band.breather.ticks) << where << " breather";
            EXPECT_FLOAT_EQ(ProximityMeter, band.breather.meter + 0.5f - band.breather.drop) << where << " breather";
            EXPECT_EQ(LevelUpTime, now + band.breather.levelDelay) << where << " breather";
            // On the meter bound no breather starts, so the end tick keeps the 0 that Fresh wrote.
            run(band.breather.meter, band.breather.budget + 1);
            EXPECT_EQ(DropLuckUntilTick, 0) << where << " breather on its bound";

            // Luck 3 reads the meter the breather has cooled.
            const float luck3Meter = band.luck3.meter + 0.5f + band.breather.drop;
            // The breather runs before luck 3 is judged, so its drop is added in advance. In B1
            // the meter starts at 32 + 0.5 + 16 = 48.5, cools to 32.5 and just passes the bound of
            // 32.
            run(luck3Meter, band.luck3.budget + 1);
            EXPECT_EQ(DropLuck, b + band.luck3.offset) << where << " luck 3";
            // Half a point less cools to exactly the bound. Luck 3 then does not match, and the
            // value luck 2 assigned stands.
            run(luck3Meter - 0.5f, band.luck3.budget + 1);
            EXPECT_EQ(DropLuck, b + band.luck2.offset) << where << " luck 3 on its bound leaves luck 2";

            // Bad luck below both bounds.
            run(band.bad.meter - 0.5f, band.bad.budget - 1);
            EXPECT_EQ(DropLuck, b + band.bad.offset) << where << " bad luck";
            run(band.bad.meter, band.bad.budget - 1);
            EXPECT_EQ(DropLuck, kUnsetLuck) << where << " bad luck on its bound";
            run(band.bad.meter - 0.5f, band.bad.budget);
            EXPECT_EQ(DropLuck, kUnsetLuck) << where << " bad luck on its budget bound";

            // The crowd breather, renewed once.
            run(0, band.crowd + 1);
            EXPECT_EQ(DropLuckUntilTick, kQuietTick + band.crowdTicks) << where << " crowd";
            EXPECT_EQ(DropLuckRenew, 1) << where << " crowd";
            // A meter of 0 keeps the luck rules, the bad luck rule and the meter breather out of
            // it, so only the budget decides whether the crowd breather starts.
            run(0, band.crowd);
            EXPECT_EQ(DropLuckUntilTick, 0) << where << " crowd on its bound";

            // The spawn delay by the meter.
            run(band.delayMeter + 0.5f, 1);
            EXPECT_EQ(SpawnDelay, band.delayHigh) << where << " delay";
            // 1e9 in the table means the delay has no meter bound. For that band the second probe
            // uses 0, so the same delay is expected at a huge meter and at none. The budget of 1
            // keeps the breathers from cooling the meter first.
            run(band.delayMeter == 1e9f ? 0.0f : band.delayMeter, 1);
            EXPECT_EQ(SpawnDelay, band.delayLow) << where << " delay on its bound";

            // A lapsing breather resets the meter and sets the band's luck.
            Fresh();
            // Set up by hand and not through `run`, which would call Fresh and wipe out the tick
            // and the breather end this case depends on.
            BaseMultiplier = base.base;
            Score = static_cast<int64_t>(static_cast<float>(band.score) * base.scale);
            TPowerUp::LastSpawnTime = now - 7000;
            Level = 7;
            Enemies(1);
            ProximityMeter = 5;
            TickCount = 50;
            // The end tick lies one before the current tick, so the breather is over but its end
            // has not been handled yet. A value of 0 would mean there was none.
            DropLuckUntilTick = 49;
            UpdateDirector();
            EXPECT_EQ(DropLuck, b + band.lapse) << where << " lapse";
            EXPECT_EQ(DropLuckUntilTick, 0) << where << " lapse";
            EXPECT_FLOAT_EQ(ProximityMeter, 0.0f) << where << " lapse";

            // The level cap.
            run(0, 1, 9);
            // Level 9 goes in above both caps, so B1 brings it down to 4 and B2 to 6. B3 to B6
            // have no cap and leave it, and the entry level of 7 in B4 only lifts lower ones.
            EXPECT_EQ(Level, band.cap < 0 ? 9 : band.cap) << where << " cap";
        }
    }
}

TEST_F(DirectorTest, BreatherGrantsTicksAndHoldsTheLevelClockBack) {
    // Just past B1's breather bounds of 25 for the meter and 30 for the budget. The level clock
    // then starts 1450 ms in the future, so the next level comes that much later.
    ProximityMeter = 26;
    Enemies(31);
    UpdateDirector();
    EXPECT_EQ(DropLuckTicksGranted, 3850);
    EXPECT_EQ(LevelUpTime, now + 1450);
}

TEST_F(DirectorTest, CrowdBreatherIsRenewedOnceWhenItEnds) {
    // One more than the 40 at which B1 still stays calm. The breather runs from tick 1 to tick
    // 2951.
    Enemies(41);
    UpdateDirector();
    EXPECT_EQ(DropLuckRenew, 1);
    // It lapses at a tick past its end: the same tick renews it for 1000.
    Enemies(10);
    // The first tick past the end at 2951. With the arena now down to 10 the crowd rule cannot
    // start a breather of its own, so the new 1000 ticks can only come from the renewal, which
    // uses up DropLuckRenew.
    TickCount = 2952;
    UpdateDirector();
    EXPECT_EQ(DropLuckRenew, 0);
    EXPECT_EQ(DropLuckUntilTick, 2952 + 1000);
    EXPECT_EQ(DropLuckTicksGranted, 1000);
}

TEST_F(DirectorTest, TooManyBreathersMakeTheLevelClockCatchUp) {
    Enemies(10);
    // A total of granted ticks large enough to trigger the correction. The director then clears
    // the total, brings the breather's end from 3000 to 1500, sets the meter to -1 and moves the
    // level clock 19050 ms back, so that the next level is closer. LevelUpTime would read `now` if
    // the level had risen in the same update; the running breather prevents that.
    DropLuckTicksGranted = 22000;
    DropLuckUntilTick = 3000;
    UpdateDirector();
    EXPECT_EQ(DropLuckTicksGranted, 0);
    EXPECT_EQ(DropLuckUntilTick, 1500);
    EXPECT_FLOAT_EQ(ProximityMeter, -1.0f);
    EXPECT_EQ(LevelUpTime, now - 19050);
}

TEST_F(DirectorTest, BudgetIsTiltedByScreenShapeAndSeed) {
    // The tilts apply in sequence, each to the result of the one before. On a wide screen above
    // 35000 points, 12 enemies count as 8, and at difficulty 80 that 8 drops by 5 to 3. Starting
    // from 10, the wide screen gives 6, which is too few for the hard seed to reduce again. Small
    // arenas are left alone too: 5 stays 5 on a wide screen and on an easy seed, while 6 on an
    // easy seed becomes 12.
    const struct {
        int32_t wide;
        int64_t score;
        float difficulty;
        int live, budget;
    } cases[] = {
        {0, 40000, 50, 10, 10}, {1, 40000, 50, 10, 6},  {1, 35000, 50, 10, 10}, {1, 40000, 50, 5, 5},
        {1, 40000, 80, 10, 6},  {1, 40000, 80, 12, 3},  {0, 0, 74, 8, 3},       {0, 0, 73, 8, 8},
        {0, 0, 30, 6, 12},      {0, 0, 30, 5, 5},       {0, 0, 31, 6, 6},
    };
    // No Fresh here: the budget is measured anew on every update from the four inputs set below,
    // so what earlier rows left behind does not matter.
    for (const auto& c : cases) {
        Widescreen = c.wide;
        Score = c.score;
        SeedDifficulty = c.difficulty;
        Enemies(c.live);
        UpdateDirector();
        EXPECT_EQ(EnemyBudget, c.budget) << c.wide << " " << c.score << " " << c.difficulty << " " << c.live;
    }
}

TEST_F(DirectorTest, HardSeedsShortenTheSpawnDelay) {
    SeedDifficulty = 79.0f;
    Enemies(10);
    UpdateDirector();
    // A meter of 0 gives B1's short delay of 180, and the hard seed takes 35 off it.
    EXPECT_EQ(SpawnDelay, 180 - 35);
}

TEST_F(DirectorTest, IntroAndPauseOnlyMeasureTheBudget) {
    for (int32_t state : {STATE_INTRO, STATE_PAUSED}) {
        Fresh();
        GameState = state;
        Enemies(3);
        // This and the next two inputs are bait. In play, the old level clock would raise the
        // level, the pending wave would draw random numbers and the expired frenzy would be ended.
        // All of them must come through unchanged, while the budget still becomes 3.
        LevelUpTime = now - 100000;
        OpeningWavePending = 1;
        FrenzyUntil = now - 1;
        ScriptedRandom rnd;
        UpdateDirector();
        EXPECT_EQ(EnemyBudget, 3) << state;
        EXPECT_EQ(Level, 0) << state;
        EXPECT_EQ(SpawnDelay, kUnsetDelay) << state;
        EXPECT_EQ(FrenzyUntil, now - 1) << state;
        EXPECT_EQ(rnd.Used(), 0u) << state;
    }
}

// --- the level clock ---------------------------------------------------------------

TEST_F(DirectorTest, LevelRisesAfterItsPeriodTimesThePace) {
    // The period is the level times a step that shrinks in stages: 11010 ms at levels 1 and 3,
    // 4850 at 4 and 5, 3100 at 6 and 13, 2760 at 14 and 16. It is multiplied by the pace and must
    // be exceeded, not just reached. At level 3 and pace 0.82 that is 33030 * 0.82 = 27084.6, so
    // 27084 is too early and 27085 is enough.
    const struct {
        int32_t level;
        float pace;
        int32_t elapsed;
        bool rises;
    } cases[] = {
        {0, 1.0f, 0, false},         {0, 1.0f, 1, true},          // level 0 rises at the first tick after its time
        {1, 1.0f, 11010, false},     {1, 1.0f, 11011, true},      {3, 1.0f, 33031, true},
        {3, 0.82f, 27084, false},    {3, 0.82f, 27085, true},     {4, 1.0f, 19400, false},
        {4, 1.0f, 19401, true},      {5, 1.15f, 27887, false},    {5, 1.15f, 27888, true},
        {6, 1.0f, 18600, false},     {6, 1.0f, 18601, true},      {13, 1.0f, 40301, true},
        {14, 1.0f, 38640, false},    {14, 1.0f, 38641, true},     {16, 1.0f, 44161, true},
    };
    for (const auto& c : cases) {
        Fresh();
        Score = 300000;  // a band without a level cap or entry level
        Level = c.level;
        SeedPace = c.pace;
        LevelUpTime = now - c.elapsed;
        // Something other than 0, so that the check below can see a level rise clear it.
        DropLuckTicksGranted = 500;
        UpdateDirector();
        EXPECT_EQ(Level, c.rises ? c.level + 1 : c.level) << c.level << " " << c.pace << " " << c.elapsed;
        if (c.rises) {
            EXPECT_EQ(LevelUpTime, now);
            EXPECT_EQ(DropLuckTicksGranted, 0);
        }
    }
}

TEST_F(DirectorTest, BreatherStopsTheLevelClockUntilItsLongLimit) {
    Score = 300000;
    Level = 1;
    Enemies(10);
    const struct {
        int32_t elapsed;
        bool rises;
    } cases[] = {{30000, false}, {39500, false}, {39501, true}};
    // Without a breather, level 1 would rise after 11010 ms, so 30000 shows the clock being held.
    // The hold ends once more than 39500 ms have passed, even though the breather itself goes on.
    for (const auto& c : cases) {
        Level = 1;
        LevelUpTime = now - c.elapsed;
        DropLuckUntilTick = TickCount + 1000;
        ScriptedRandom rnd;
        UpdateDirector();
        EXPECT_EQ(Level, c.rises ? 2 : 1) << c.elapsed;
        EXPECT_EQ(rnd.Used(), 0u);  // nothing is queued while the breather runs
        EXPECT_EQ(DropLuckUntilTick, TickCount + 1000);
    }
    // An empty arena takes 5 ticks off the breather every tick.
    Enemies(0);
    // Two updates at 5 ticks each bring 1000 down to 990. The long cooldown from Fresh keeps the
    // wipe-out bonus and the refill away from the empty arena.
    DropLuckUntilTick = TickCount + 1000;
    UpdateDirector();
    UpdateDirector();
    EXPECT_EQ(DropLuckUntilTick, TickCount + 990);
}

TEST_F(DirectorTest, TopLevelStepsTheSpeedBonusInstead) {
    // The ceiling is tested before the step is added: 0.3 is below 0.325 and still gets the full
    // step to 0.3325, while exactly 0.325 gets nothing.
    const struct {
        int64_t score;
        float bonus, bonusAfter;
    } cases[] = {
        {3158766, 0.0f, 0.0325f},
        {3158766, 0.3f, 0.3325f},
        {3158766, 0.325f, 0.325f},  // at its ceiling
        {3158765, 0.0f, 0.0f},      // not above the bound
    };
    for (const auto& c : cases) {
        Score = c.score;
        Level = 17;
        SpeedBonus = c.bonus;
        // One millisecond past the period of level 17, 2760 * 17 = 46920 ms. The clock restarts in
        // every row, including those where the bonus does not move.
        LevelUpTime = now - 2760 * 17 - 1;
        UpdateDirector();
        EXPECT_EQ(Level, 17);
        EXPECT_FLOAT_EQ(SpeedBonus, c.bonusAfter) << c.score << " " << c.bonus;
        EXPECT_EQ(LevelUpTime, now);
    }
    // Within the period nothing changes.
    Score = 3158766;
    SpeedBonus = 0.0f;
    LevelUpTime = now - 100;
    UpdateDirector();
    EXPECT_FLOAT_EQ(SpeedBonus, 0.0f);
    EXPECT_EQ(LevelUpTime, now - 100);
}

TEST_F(DirectorTest, DestroyedShipHoldsTheLevelAtThree) {
    Score = 300000;
    // The live ship comes first as the control: level 9 stays, so the drop to 3 in the second
    // round is due to Alive alone.
    for (int32_t alive : {1, 0}) {
        Player->Alive = alive;
        Level = 9;
        UpdateDirector();
        EXPECT_EQ(Level, alive ? 9 : 3);
    }
    // ... but not while a breather returns early.
    Level = 9;
    // The ship is still destroyed here, since the loop ended with Alive at 0. A running breather
    // leaves the update before the limit of 3 is applied.
    Enemies(10);
    DropLuckUntilTick = TickCount + 100;
    UpdateDirector();
    EXPECT_EQ(Level, 9);
}

// --- the spawn schedule ---------------------------------------------------------

struct Group {
    int32_t codeLow, codeHigh, code;  // the code's draw and its result
    int32_t formationLow, formationHigh, formation;  // 0 or 1
    // How many entries the group queues, and the upper bound in milliseconds of each entry's delay
    // draw, with the current spawn delay already included.
    int32_t count, maxDelay;
};

// Scripts one group's draws: code, formation, then its placement with every
// position at its lower bound and every delay at maxDelay.
void ScriptGroup(ScriptedRandom& rnd, const Group& g) {
    // The order of the draws is part of what is tested: code first, then formation. The upper
    // bound of both depends on the level, so a rule that draws with other bounds does not fit the
    // script.
    rnd.Int(g.codeLow, g.codeHigh, g.code).Int(g.formationLow, g.formationHigh, g.formation);
    // One corner for the whole group takes a single draw before the entries. With a corner for
    // each, the draw moves into the loop and is repeated per entry.
    if (g.formation == FORMATION_ONE_CORNER) rnd.Lowest();
    for (int i = 0; i < g.count; ++i) {
        if (g.formation == FORMATION_CORNER_EACH) rnd.Lowest();
        rnd.Lowest(2).Highest();
    }
}

TEST_F(DirectorTest, SpawnRulesQueueTheirGroupsOnTheirTicks) {
    // The single is due at ticks 33, 396 and 792, but only in even stretches of 380 ticks: 33 /
    // 380 is 0, 396 / 380 is 1 and drops it, 792 / 380 is 2 and brings it back. Delays include the
    // spawn delay of the band, set earlier in the same update: below 35000 points 180 + 500 = 680,
    // and at 4300000 points, where the delay is 0, the bare 450.
    const struct {
        const char* name;
        int32_t tick, level;
        int64_t score;
        std::vector<Group> groups;
    } cases[] = {
        {"tick 0 below 4200000: five groups, delay base 180",
         0,
         3,
         0,
         {{0, 2, 2, 0, 2, 0, 1, 680},
          {0, 3, 3, 0, 2, 0, 4, 680},
          {0, 2, 1, 0, 2, 1, 6, 1080},
          {0, 3, 3, 0, 2, 0, 8, 1380},
          {0, 3, 0, 0, 2, 1, 10, 1680}}},
        {"tick 33: the single", 33, 2, 0, {{0, 1, 1, 0, 1, 1, 1, 680}}},
        {"tick 396: an odd stretch of 380", 396, 2, 0, {}},
        {"tick 792: even again", 792, 2, 0, {{0, 1, 0, 0, 1, 0, 1, 680}}},
        {"tick 6666: the twelve", 6666, 3, 0, {{1, 3, 3, 1, 2, 1, 12, 1980}}},
        {"tick 13332: twelve, then fourteen", 13332, 4, 0, {{1, 4, 4, 1, 3, 1, 12, 1980}, {1, 3, 2, 1, 3, 1, 14, 1980}}},
        {"tick 0 above 4200000: larger groups, no delay base",
         0,
         5,
         4300000,
         {{0, 4, 4, 0, 4, 0, 3, 450},
          {0, 4, 2, 0, 4, 1, 6, 500},
          {0, 4, 3, 0, 4, 0, 8, 750},
          {0, 5, 5, 0, 4, 0, 8, 1200},
          {0, 5, 1, 0, 4, 1, 10, 1500}}},
    };
    for (const auto& c : cases) {
        Fresh();
        TickCount = c.tick;
        Level = c.level;
        Score = c.score;
        // A small crowd keeps the arena from counting as empty and stays under the budgets of the
        // breathers, so the only draws are those of the spawn rules.
        Enemies(10);
        ScriptedRandom rnd;
        for (const Group& g : c.groups) ScriptGroup(rnd, g);
        UpdateDirector();
        // Nothing pending means every scripted draw was taken, and no overrun means none was made
        // beyond them. Together they fix the number of draws exactly.
        EXPECT_EQ(rnd.Pending(), 0u) << c.name;
        EXPECT_EQ(rnd.Overrun(), 0u) << c.name;
        const auto entries = TSpawnQueue::List.Snapshot();
        size_t i = 0;
        for (const Group& g : c.groups) {
            for (int k = 0; k < g.count; ++k, ++i) {
                // Stops the test before the index below could run past the end when too few
                // entries were queued.
                ASSERT_LT(i, entries.size()) << c.name;
                EXPECT_EQ(entries[i]->SpawnType, g.code) << c.name;
                // With each position at its lower bound the two formations differ in X, 1 against
                // 5, which tells which placement was used.
                EXPECT_FLOAT_EQ(entries[i]->X, g.formation == FORMATION_ONE_CORNER ? 1.0f : 5.0f) << c.name;
                // Interval holds a point on the clock and not a duration, so `now` is subtracted
                // to get the delay back.
                EXPECT_EQ(entries[i]->Interval - now, g.maxDelay) << c.name;
            }
        }
        EXPECT_EQ(entries.size(), i) << c.name;
    }
}

TEST_F(DirectorTest, OpeningWaveQueuesTwentyFiveCallsOnce) {
    // At level 0 each call draws code irnd(0, 0) and formation irnd(0, -1):
    // -1 queues nothing, 0 queues a pair in one corner.
    OpeningWavePending = 1;
    ScriptedRandom rnd;
    for (int call = 0; call < 25; ++call) {
        rnd.Lowest();  // the code
        // Both outcomes of the formation draw are covered: 12 calls queue nothing and the other 13
        // queue a pair each, which makes the 26 entries counted below.
        if (call < 12) {
            rnd.Lowest();  // formation -1
        } else {
            rnd.Highest();  // formation 0
            rnd.Lowest();   // its corner
            for (int k = 0; k < 2; ++k) rnd.Lowest(2).Highest();
        }
    }
    UpdateDirector();
    EXPECT_EQ(rnd.Pending(), 0u);
    EXPECT_EQ(rnd.Overrun(), 0u);
    EXPECT_EQ(OpeningWavePending, 0);
    EXPECT_EQ(TSpawnQueue::List.Count(), 26u);
    EXPECT_EQ(TSpawnQueue::List.First()->Interval, now + 500);

    // The queue is emptied by hand so that a second update would show a repeated wave. The cleared
    // OpeningWavePending is what prevents one.
    TSpawnQueue::List.Clear();
    UpdateDirector();
    EXPECT_TRUE(TSpawnQueue::List.Empty());
}

TEST_F(DirectorTest, OpeningWaveWaitsForALiveShipAndACalmArena) {
    // Each row breaks one condition only: a destroyed ship, level 3, or 25 enemies. The flag has
    // to stay 1, so that the wave is postponed and not lost.
    const struct {
        int32_t alive, level, live;
    } cases[] = {{0, 0, 0}, {1, 3, 0}, {1, 0, 25}};
    for (const auto& c : cases) {
        Fresh();
        OpeningWavePending = 1;
        Player->Alive = c.alive;
        Level = c.level;
        Enemies(c.live);
        UpdateDirector();
        EXPECT_EQ(OpeningWavePending, 1) << c.alive << " " << c.level << " " << c.live;
    }
}

TEST_F(DirectorTest, EmptyArenaIsRefilledNearTheEndOfTheCooldown) {
    // The refill needs less than 5000 ms of cooldown left, so exactly 5000 still queues nothing,
    // and it needs a live ship.
    const struct {
        int32_t cooldownLeft;
        int32_t alive;
        size_t queued;
    } cases[] = {{6000, 1, 0}, {5000, 1, 0}, {4999, 1, 8}, {4999, 0, 0}};
    for (const auto& c : cases) {
        Fresh();
        Level = 2;
        Player->Alive = c.alive;
        WipeOutCooldownUntil = now + c.cooldownLeft;
        ScriptedRandom rnd;
        rnd.Int(0, 2, 1).Int(0, 1, 0);  // code 1 in one corner
        // The two draws above fix code and formation; the rest are answered with their upper
        // bound. That is why the delay below is the largest possible one, 700 on top of the band's
        // 180.
        rnd.Fill(true);
        UpdateDirector();
        EXPECT_EQ(TSpawnQueue::List.Count(), c.queued) << c.cooldownLeft << " " << c.alive;
        if (c.queued != 0) {
            EXPECT_EQ(TSpawnQueue::List.First()->SpawnType, 1);
            EXPECT_EQ(TSpawnQueue::List.First()->Interval - now, 180 + 700);
        }
    }
}

TEST_F(DirectorTest, SpecialSeedOpensWithARockStormOncePerRun) {
    RandomSeed = "rockfall";
    // An entry that is already waiting. The storm must throw it out: 16 entries are expected
    // afterwards, and each one is an asteroid.
    TSpawnQueue::Add(FORMATION_ANYWHERE, SPAWN_SPINNER, 3, 100);
    GameState = STATE_GET_READY;
    UpdateDirector();
    EXPECT_EQ(SpecialPatternQueued, 0);

    GameState = STATE_PLAYING;
    // With an empty arena a running breather loses 5 ticks per update, which would disturb the
    // exact end tick expected below.
    Enemies(10);
    UpdateDirector();
    EXPECT_EQ(SpecialPatternQueued, 1);
    EXPECT_EQ(DropLuckUntilTick, kQuietTick + 8000);
    const auto entries = TSpawnQueue::List.Snapshot();
    ASSERT_EQ(entries.size(), 16u);
    for (const auto& e : entries) {
        EXPECT_EQ(e->SpawnType, SPAWN_ASTEROID);
        EXPECT_LE(e->Interval - now, 100);
    }
    // SpecialPatternQueued is now 1, so a second update with the same seed must not add another
    // storm.
    UpdateDirector();
    EXPECT_EQ(TSpawnQueue::List.Count(), 16u);
}

// --- cannon pity -------------------------------------------------------------------

TEST_F(DirectorTest, CannonPityFavoursAShipShortOfCannons) {
    // The early window helps a ship without a cannon, the late one also a ship with one. With a
    // power-up on the field there is no help. A base below 1 moves the start of the early window
    // down, so 20000 points are inside it at base 0.5 but not at 1.0. Early help also cuts the 180
    // delay, to 160 when scaled and to 140 otherwise; late help keeps the band's 120.
    const struct {
        const char* name;
        float base;
        int64_t score;
        int32_t cannons, fieldCount;
        int32_t pending, luck, delay;
    } cases[] = {
        {"scaled early window", 0.5f, 20000, 0, 0, 1, 15, 160},
        {"scaled: a cannon already", 0.5f, 20000, 1, 0, 0, kUnsetLuck, 180},
        {"a power-up on the field", 0.5f, 20000, 0, 1, 0, kUnsetLuck, 180},
        {"unscaled: below the window", 1.0f, 20000, 0, 0, 0, kUnsetLuck, 180},
        {"unscaled early window", 1.0f, 23000, 0, 0, 1, 16, 140},
        {"unscaled late window", 1.0f, 800000, 1, 0, 1, 11, 120},
        {"scaled late window", 0.75f, 800000, 1, 0, 1, 10, 120},
        {"late window, two cannons", 1.0f, 800000, 2, 0, 0, kUnsetLuck, 120},
    };
    for (const auto& c : cases) {
        Fresh();
        BaseMultiplier = c.base;
        Score = c.score;
        Player->HasShot = c.cannons;
        TPowerUp::FieldCount = c.fieldCount;
        Enemies(10);
        Level = 7;
        UpdateDirector();
        EXPECT_EQ(CannonPityPending, c.pending) << c.name;
        EXPECT_EQ(DropLuck, c.luck) << c.name;
        EXPECT_EQ(SpawnDelay, c.delay) << c.name;
    }
}

// --- multiplier, frenzy and wipe-out ------------------------------------------------

TEST_F(DirectorTest, MultiplierRisesOneLevelPerTickAndIsAnnouncedNextTick) {
    // The kill count must be above the threshold: 75 leaves the multiplier at 1, 76 raises it. A
    // huge count still gives one step per update, and 18 is the top.
    const struct {
        int32_t multiplier, kills, after;
    } cases[] = {{1, 75, 1}, {1, 76, 2}, {1, 100000, 2}, {3, 276, 4}, {17, 11400, 17}, {17, 11401, 18},
                 {18, 1000000, 18}};
    for (const auto& c : cases) {
        Fresh();
        Enemies(10);
        Multiplier = AnnouncedMultiplier = c.multiplier;
        Kills = c.kills;
        UpdateDirector();
        EXPECT_EQ(Multiplier, c.after) << c.multiplier << " " << c.kills;
        EXPECT_EQ(AnnouncedMultiplier, c.multiplier);
        EXPECT_FALSE(Fired("MULTIPLIER"));
        // The second update announces the level reached in the first and only then looks at the
        // kills again. With 100000 kills Multiplier moves on to 3 here, yet the announced value is
        // 2.
        UpdateDirector();
        EXPECT_EQ(AnnouncedMultiplier, c.after);
        EXPECT_EQ(Fired("MULTIPLIER " + std::to_string(c.after) + "X!"), c.after != c.multiplier);
    }
}

TEST_F(DirectorTest, FrenzyStartsWithEnoughPointsInABusyArena) {
    // A frenzy needs at least 16 points and a budget of at least 28. Starting it costs 17 points
    // but never goes below 0, so 16 and 17 both leave 0 and 20 leaves 3. The shot interval drops
    // by 75 for its duration: 175 becomes 100 and 95 becomes 20.
    const struct {
        int32_t points, budget, interval;
        bool starts;
        int32_t pointsAfter, intervalDuring;
    } cases[] = {
        {16, 27, 175, false, 16, 175}, {15, 40, 175, false, 15, 175}, {16, 28, 175, true, 0, 100},
        {17, 28, 175, true, 0, 100},   {18, 28, 175, true, 1, 100},   {20, 28, 95, true, 3, 20},
    };
    for (const auto& c : cases) {
        Fresh();
        FrenzyPoints = c.points;
        Enemies(c.budget);
        Player->ShotInterval = c.interval;
        UpdateDirector();
        EXPECT_EQ(FrenzyUntil != 0, c.starts) << c.points << " " << c.budget;
        EXPECT_EQ(FrenzyPoints, c.pointsAfter) << c.points << " " << c.budget;
        EXPECT_EQ(Player->ShotInterval, c.intervalDuring) << c.points << " " << c.budget;
        EXPECT_EQ(FrenziesTriggered, c.starts ? 1 : 0);
        EXPECT_EQ(Fired("DOUBLE SCORE FRENZY!"), c.starts);
        if (!c.starts) continue;
        EXPECT_EQ(FrenzyUntil, now + 7750);
        EXPECT_EQ(Player->HasSlowmotion, now + 7750);
        // The meter starts one above the old points and runs down.
        EXPECT_NEAR(FrenzyBar, c.points + 1 - 0.05, 1e-9);

        // The frenzy ends on time and gives the interval back.
        now += 7749;
        // One millisecond before the end the frenzy still runs. At exactly 7750 it is over, so
        // here reaching the time is enough.
        UpdateDirector();
        EXPECT_NE(FrenzyUntil, 0);
        now += 1;
        UpdateDirector();
        EXPECT_EQ(FrenzyUntil, 0);
        EXPECT_EQ(Player->ShotInterval, c.interval);
        EXPECT_DOUBLE_EQ(FrenzyBar, c.pointsAfter + 1);
    }
}

TEST_F(DirectorTest, FrenzyLengthensARunningSlowMotion) {
    FrenzyPoints = 16;
    Enemies(28);
    Player->HasSlowmotion = now + 1000;
    UpdateDirector();
    // Slow motion that is already running is extended from its own end, to now + 8750. Without
    // one, the -1 from Fresh, it would start from now.
    EXPECT_EQ(Player->HasSlowmotion, now + 1000 + 7750);
}

TEST_F(DirectorTest, FrenzyMeterFollowsThePointsOutsideAFrenzy) {
    Enemies(10);
    // Outside a frenzy the meter copies the points and stops at 16. The 10 enemies are too few to
    // start a frenzy, even at 40 points.
    for (int32_t points : {0, 5, 16, 40}) {
        FrenzyPoints = points;
        UpdateDirector();
        EXPECT_DOUBLE_EQ(FrenzyBar, points > 16 ? 16.0 : points);
    }
    // During one it runs down toward the points by 0.05 per whole tick.
    FrenzyUntil = now + 5000;
    FrenzyPoints = 2;
    FrenzyBar = 3.0;
    // Half a tick, so the meter loses 0.025 and goes from 3.0 to 2.975. This keeps the run-down
    // independent of the frame rate.
    Delta = 0.5;
    UpdateDirector();
    EXPECT_DOUBLE_EQ(FrenzyBar, 2.975);
    // Already below the 2 points, so there is nothing to run down. During a frenzy the meter is
    // not pulled up to the points either.
    FrenzyBar = 1.0;
    UpdateDirector();
    EXPECT_DOUBLE_EQ(FrenzyBar, 1.0);
}

TEST_F(DirectorTest, WipeOutBonusOnlyForAnArenaClearedInPlay) {
    enum Cooldown { kNone, kEndedAMsAgo, kEndsNow };
    // The award is 1500 times the multiplier times the base: 1500 * 4 * 0.125 = 750, and 1500 * 1
    // * 0.25 = 375, which is not rounded to tens. Each row without an award breaks a single
    // condition.
    const struct {
        const char* name;
        int32_t alive, state;
        Cooldown cooldown;
        int live;
        float base;
        int32_t multiplier;
        int64_t award;
    } cases[] = {
        {"multiplier 4, base 1.0", 1, STATE_PLAYING, kNone, 0, 1.0f, 4, 6000},
        {"multiplier 4, base 0.125", 1, STATE_PLAYING, kNone, 0, 0.125f, 4, 750},
        {"multiplier 1, base 0.25: a final 5 stays", 1, STATE_PLAYING, kNone, 0, 0.25f, 1, 375},
        {"cooldown just over", 1, STATE_PLAYING, kEndedAMsAgo, 0, 1.0f, 1, 1500},
        {"cooldown ends at this very ms: not yet", 1, STATE_PLAYING, kEndsNow, 0, 1.0f, 1, 0},
        {"dead ship", 0, STATE_PLAYING, kNone, 0, 1.0f, 1, 0},
        {"game over", 1, STATE_GAME_OVER, kNone, 0, 1.0f, 1, 0},
        {"get ready", 1, STATE_GET_READY, kNone, 0, 1.0f, 1, 0},
        {"menu", 1, STATE_MENU, kNone, 0, 1.0f, 1, 0},
        {"enemies left", 1, STATE_PLAYING, kNone, 1, 1.0f, 1, 0},
    };
    for (const auto& c : cases) {
        Fresh();
        Player->Alive = c.alive;
        GameState = c.state;
        // 0 means that no cooldown was ever set. A cooldown has to lie strictly in the past, so
        // `now - 1` allows the bonus and `now` does not.
        WipeOutCooldownUntil = c.cooldown == kNone ? 0 : c.cooldown == kEndedAMsAgo ? now - 1 : now;
        Enemies(c.live);
        BaseMultiplier = c.base;
        // Both are set alike so that no multiplier announcement is due.
        Multiplier = AnnouncedMultiplier = c.multiplier;
        UpdateDirector();
        EXPECT_EQ(Score, c.award) << c.name;
        EXPECT_EQ(Fired("WIPE-OUT BONUS!"), c.award != 0) << c.name;
        if (c.award != 0) {
            EXPECT_EQ(WipeOutCooldownUntil, now + 15500) << c.name;
            EXPECT_EQ(FrenzyPoints, 2) << c.name;
            EXPECT_EQ(FrenzyPointsEarned, 4) << c.name;
        } else if (c.cooldown == kNone) {
            // Checked only where the cooldown began at 0, since the other rows put a time there
            // themselves.
            EXPECT_EQ(WipeOutCooldownUntil, 0) << c.name << ": no cooldown started";
        }
    }
}

TEST_F(DirectorTest, NoWipeOutBonusInTheFirstTenAndAHalfSeconds) {
    // The end is fixed before `now` moves, so the first update lands exactly on it and gives
    // nothing. One millisecond later the empty arena earns the plain 1500.
    WipeOutCooldownUntil = now + 10500;
    now += 10500;
    UpdateDirector();
    EXPECT_EQ(Score, 0);
    now += 1;
    UpdateDirector();
    EXPECT_EQ(Score, 1500);
}

}  // namespace
