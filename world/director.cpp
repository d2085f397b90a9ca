#include "world/director.h"

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/effects/score_register.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/run_state.h"
#include "world/seed.h"
#include "world/spawn_queue.h"
#include "world/world_types.h"

namespace {

// The seed that opens the run with a rock storm, in the stored (shifted) form.
const char kOpeningPatternSeed[] = "OL@HC>II";

constexpr int32_t kFrenzyLengthMs = 7750;
constexpr int32_t kFrenzyShotSpeedUpMs = 75;
constexpr int32_t kFrenzyStartPoints = 16;
constexpr int32_t kFrenzyStartBudget = 28;
constexpr int32_t kFrenzyPointsSpent = 17;
constexpr double kFrenzyBarFull = 16.0;
constexpr double kFrenzyBarRunDown = 0.05;
constexpr int32_t kWipeOutCooldownMs = 15500;
constexpr int32_t kDeadShipTopLevel = 3;

// A luck rule of a score band: with the meter above (below, for the bad-luck
// rule) `meter` and the budget above (below) `budget`, DropLuck becomes the
// bias plus `offset`.
struct LuckRule {
    float meter;
    int32_t budget;
    int32_t offset;
};

// The breather rule: a pause in the spawning of `ticks` ticks that also
// cools the meter and holds the level clock back.
struct BreatherRule {
    float meter;
    int32_t budget;
    int32_t ticks;
    float meterDrop;
    int32_t levelDelayMs;
};

// The order a band runs its rules in.
enum class BandOrder {
    CrowdLast,   // lapse, luck 1, luck 2, breather, luck 3, bad luck, crowd, delay, cap
    CrowdEarly,  // lapse, luck 1, luck 2, breather, crowd, luck 3, bad luck, delay
    DelayEarly,  // lapse, luck 1, luck 2, breather, crowd, delay, luck 3, bad luck
};

// One score band of the pacing rules. Score bounds are unscaled; a bound of
// 0 is open.
struct ScoreBand {
    float above;  // the score must be above this (times the scale); 0 = no lower bound
    float below;  // ... and below this; 0 = no upper bound
    int32_t lapseOffset;
    LuckRule luck1, luck2;
    BreatherRule breather;
    LuckRule luck3, badLuck;
    int32_t crowdBudget, crowdTicks;
    float delayMeter;
    int32_t delayHigh, delayLow;
    int32_t levelCap;  // -1 = none
    int32_t entryLevel;  // on entry a lower level is raised to this; -1 = none
    BandOrder order;
};

// The last band's crowd and spawn delay change once more at this score.
constexpr float kLateBandScore = 3520000.0f;
constexpr int32_t kLateCrowdBudget = 64, kLateCrowdTicks = 2650;

const ScoreBand kBands[] = {
    // B1
    {0.0f, 35000.0f, 1, {8, 25, 5}, {16, 30, 6}, {25, 30, 3850, 16, 1450}, {32, 35, 11}, {-10, 34, -5}, 40, 2950,
     11, 240, 180, 4, -1, BandOrder::CrowdLast},
    // B2
    {35000.0f, 275000.0f, 1, {8, 30, 4}, {16, 40, 5}, {28, 35, 3800, 17, 1650}, {35, 65, 10}, {-10, 45, -6}, 42,
     2750, 12, 220, 170, 6, -1, BandOrder::CrowdLast},
    // B3
    {275000.0f, 645000.0f, 0, {15, 30, 3}, {25, 40, 4}, {30, 42, 4625, 20, 1550}, {40, 55, 10}, {-10, 60, -9}, 46,
     2705, 15, 190, 140, -1, -1, BandOrder::CrowdLast},
    // B4
    {645000.0f, 1550000.0f, 0, {18, 30, 1}, {29, 40, 3}, {35, 47, 4500, 27, 1350}, {45, 60, 8}, {-8, 68, -10}, 50,
     2650, 17, 190, 120, -1, 7, BandOrder::CrowdEarly},
    // B5: its lower bound is a tenth of the one before, so the exact bounds
    // of B3 and B4 and everything from B4's upper bound land here.
    {155000.0f, 2100000.0f, 0, {19, 35, 1}, {29, 40, 2}, {40, 50, 4200, 32, 1150}, {45, 65, 7}, {-8, 70, -10}, 54,
     2350, 17, 180, 90, -1, -1, BandOrder::CrowdEarly},
    // B6: crowd and delay depend on the score again (kLateBandScore).
    {2100000.0f, 0.0f, -1, {25, 35, 1}, {40, 44, 2}, {60, 54, 4100, 38, 1050}, {68, 54, 6}, {-8, 55, -12}, 56, 3400,
     0, 90, 0, -1, -1, BandOrder::DelayEarly},
};

// Everything one tick of the director works with.
struct Tick {
    int32_t now;
    int32_t tick;
    float score;  // the run's score in single precision, as the bounds are
    float scale;
    int32_t bias;
};

bool BandHolds(const ScoreBand& band, const Tick& t) {
    if (band.above != 0.0f && !(t.score > band.above * t.scale)) return false;
    if (band.below != 0.0f && !(t.score < band.below * t.scale)) return false;
    return true;
}

void ApplyLuck(const LuckRule& rule, const Tick& t) {
    if (ProximityMeter > rule.meter && EnemyBudget > rule.budget) DropLuck = t.bias + rule.offset;
}

void ApplyBadLuck(const LuckRule& rule, const Tick& t) {
    if (ProximityMeter < rule.meter && EnemyBudget < rule.budget) DropLuck = t.bias + rule.offset;
}

void ApplyBreather(const BreatherRule& rule, const Tick& t) {
    if (!(ProximityMeter > rule.meter && EnemyBudget > rule.budget)) return;
    DropLuckUntilTick = t.tick + rule.ticks;
    DropLuckTicksGranted += rule.ticks;
    ProximityMeter -= rule.meterDrop;
    LevelUpTime += rule.levelDelayMs;
}

// A crowded arena without a breather gets one, and one more after it.
void ApplyCrowd(const ScoreBand& band, const Tick& t) {
    int32_t budget = band.crowdBudget, ticks = band.crowdTicks;
    if (band.order == BandOrder::DelayEarly && !(t.score < kLateBandScore * t.scale)) {
        budget = kLateCrowdBudget;
        ticks = kLateCrowdTicks;
    }
    if (EnemyBudget > budget && DropLuckUntilTick == 0) {
        DropLuckUntilTick = t.tick + ticks;
        DropLuckRenew = 1;
    }
}

void ApplySpawnDelay(const ScoreBand& band, const Tick& t) {
    if (band.order == BandOrder::DelayEarly) {
        SpawnDelay = t.score < kLateBandScore * t.scale ? band.delayHigh : band.delayLow;
        return;
    }
    SpawnDelay = ProximityMeter > band.delayMeter ? band.delayHigh : band.delayLow;
}

// The rules of the band the score is in, in that band's order.
void RunScoreBand(const ScoreBand& band, const Tick& t) {
    if (band.entryLevel >= 0 && Level < band.entryLevel) {
        Level = band.entryLevel;
        LevelUpTime = t.now;
    }
    // The running breather lapses.
    if (DropLuckUntilTick != 0 && t.tick > DropLuckUntilTick) {
        ProximityMeter = 0.0f;
        DropLuckUntilTick = 0;
        DropLuck = t.bias + band.lapseOffset;
    }
    ApplyLuck(band.luck1, t);
    ApplyLuck(band.luck2, t);
    ApplyBreather(band.breather, t);
    switch (band.order) {
        case BandOrder::CrowdLast:
            ApplyLuck(band.luck3, t);
            ApplyBadLuck(band.badLuck, t);
            ApplyCrowd(band, t);
            ApplySpawnDelay(band, t);
            if (band.levelCap >= 0 && Level > band.levelCap) Level = band.levelCap;
            break;
        case BandOrder::CrowdEarly:
            ApplyCrowd(band, t);
            ApplyLuck(band.luck3, t);
            ApplyBadLuck(band.badLuck, t);
            ApplySpawnDelay(band, t);
            break;
        case BandOrder::DelayEarly:
            ApplyCrowd(band, t);
            ApplySpawnDelay(band, t);
            ApplyLuck(band.luck3, t);
            ApplyBadLuck(band.badLuck, t);
            break;
    }
}

// Budget as the pacing sees it: the live enemies, weighted, and tilted by
// the screen shape and the seed.
void MeasureBudget() {
    EnemyBudget = CountActiveEnemies();
    if (Widescreen != 0 && EnemyBudget > 5 && Score > 35000) EnemyBudget -= 4;
    if (SeedDifficulty > 73.0f && EnemyBudget > 7) EnemyBudget -= 5;
    if (SeedDifficulty < 31.0f && EnemyBudget > 5) EnemyBudget += 6;
}

// Power-ups that came recently make the next drops less likely.
int32_t LuckBias(int32_t now) {
    if (GameState != STATE_PLAYING || TPowerUp::LastSpawnTime == -1) return 0;
    const int32_t age = now - TPowerUp::LastSpawnTime;
    if (age < 6250) return -36;
    if (age < 9500) return -28;
    return 0;
}

bool ShipAlive() { return Player && Player->Alive == 1; }

// A ship without extra cannons (or with fewer than two, later in the run)
// gets its next power-up made a cannon upgrade.
void CannonPity(Tick& t) {
    if (TPowerUp::FieldCount != 0) return;
    const int32_t cannons = Player ? Player->HasShot : 0;
    const bool scaled = BaseMultiplier < 1.0f;
    const float s = scaled ? t.scale : 1.0f;
    if (t.score > 22897.0f * s && t.score < 153897.0f * s && cannons < 1) {
        t.bias += scaled ? 15 : 16;
        DropLuck = t.bias;
        CannonPityPending = 1;
        SpawnDelay = scaled ? 160 : 140;
    } else if (t.score > 736214.0f * s && t.score < 983897.0f * s && cannons < 2) {
        CannonPityPending = 1;
        t.bias += scaled ? 10 : 11;
        DropLuck = t.bias;
    }
}

// Announces a new multiplier level (raised in an earlier tick).
void AnnounceMultiplier() {
    if (Multiplier == AnnouncedMultiplier) return;
    TScoreRegister::Fire(VirtualWidth / 2, VirtualHeight / 2 - 10, 0, "MULTIPLIER " + std::to_string(Multiplier) + "X!",
                         ScoreTextStyle::Announcement);
    AnnouncedMultiplier = Multiplier;
    PlaySfx(SndGameMultiplier, static_cast<float>(VirtualWidth / 2), static_cast<float>(VirtualHeight / 2), 0, 1, 0);
}

// Enough frenzy points in a busy arena: double score, slow motion and a
// faster cannon for a while.
void StartFrenzy(int32_t now) {
    if (FrenzyUntil != 0 || FrenzyPoints < kFrenzyStartPoints || EnemyBudget < kFrenzyStartBudget) return;
    TScoreRegister::Fire(VirtualWidth / 2, VirtualHeight / 2 - 10, 0, "DOUBLE SCORE FRENZY!",
                         ScoreTextStyle::Announcement);
    FrenzyUntil = now + kFrenzyLengthMs;
    if (Player) {
        if (Player->HasSlowmotion > 0)
            Player->HasSlowmotion += kFrenzyLengthMs;
        else
            Player->HasSlowmotion = now + kFrenzyLengthMs;
        Player->ShotInterval -= kFrenzyShotSpeedUpMs;
    }
    FrenzyBar = FrenzyPoints + 1;
    FrenzyPoints = FrenzyPoints > kFrenzyPointsSpent ? FrenzyPoints - kFrenzyPointsSpent : 0;
    FrenziesTriggered += 1;
    PlaySfx(SndGameFrenzy, static_cast<float>(ArenaWidth / 2), static_cast<float>(ArenaHeight / 2), 0, 1, 0);
}

// The meter follows the points outside a frenzy and runs down during one;
// the frenzy ends on time and gives the cannon its interval back.
void FrenzyMeterAndEnd(int32_t now) {
    if (FrenzyUntil == 0) {
        FrenzyBar = FrenzyPoints > kFrenzyBarFull ? kFrenzyBarFull : FrenzyPoints;
    } else if (FrenzyBar > FrenzyPoints) {
        FrenzyBar -= kFrenzyBarRunDown * Delta;
    }
    if (FrenzyUntil != 0 && now >= FrenzyUntil) {
        FrenzyUntil = 0;
        if (Player) Player->ShotInterval += kFrenzyShotSpeedUpMs;
        FrenzyBar = FrenzyPoints + 1;
    }
}

void RaiseMultiplier() {
    if (Multiplier < kTopMultiplier && Kills > MultiplierThresholds[Multiplier]) Multiplier += 1;
}

// Clearing the arena in play, once the cooldown is over, pays a bonus.
void WipeOut(int32_t now) {
    if (WipeOutCooldownUntil != 0 && now > WipeOutCooldownUntil) WipeOutCooldownUntil = 0;
    if (EnemyBudget > 0 || WipeOutCooldownUntil != 0 || !ShipAlive() || GameState != STATE_PLAYING) return;
    const int32_t award = ScaledAward(1500);
    AwardScore(award, ScoreTextAt(Trunc(Player->X), Trunc(Player->Y - 34)), award, "WIPE-OUT BONUS!",
               ScoreTextStyle::NamedBonus, 2);
    WipeOutCooldownUntil = now + kWipeOutCooldownMs;
}

// Level clock: the level rises once its period (stretched by the seed's
// pace) has passed, only after long breathers; level 17 steps the speed
// bonus instead.
void LevelClock(const Tick& t) {
    const float e = static_cast<float>(t.now - LevelUpTime);
    if (DropLuckUntilTick == 0 || e > 39500.0f * SeedPace) {
        const int32_t k = Level < 4 ? 11010 : Level < 6 ? 4850 : Level < 14 ? 3100 : 2760;
        if (e > static_cast<float>(k) * SeedPace * static_cast<float>(Level)) {
            Level += 1;
            LevelUpTime = t.now;
            DropLuckTicksGranted = 0;
        }
    }
    if (Level > kTopLevel) {
        Level = kTopLevel;
        if (t.score > 3158765.0f * t.scale && SpeedBonus < 0.325f) SpeedBonus += 0.0325f;
        LevelUpTime = t.now;
    }
}

// One group: its spawn code is drawn before its formation.
void Queue(int32_t formationTop, int32_t codeLow, int32_t codeTop, int32_t count, int32_t maxDelay,
           int32_t formationLow = 0) {
    const int32_t code = irnd(codeLow, codeTop);
    const int32_t formation = irnd(formationLow, formationTop);
    TSpawnQueue::Add(formation, code, count, maxDelay);
}

// The groups due on this tick; level L allows codes up to L - 1 or L.
void SpawnRules(const Tick& t) {
    const int32_t tick = t.tick, l = Level;
    const bool everyOther380 = (tick / 380) % 2 == 0 && tick % 33 == 0;
    if (t.score > 4200000.0f * t.scale) {
        if (everyOther380) Queue(l - 1, 0, l - 1, 3, SpawnDelay + 450);
        if (tick % 999 == 0) Queue(l - 1, 0, l - 1, 6, SpawnDelay + 500);
        if (tick % 777 == 0) Queue(l - 1, 0, l - 1, 8, SpawnDelay + 750);
    } else {
        if (everyOther380) Queue(l - 1, 0, l - 1, 1, SpawnDelay + 500);
        if (tick % 999 == 0) Queue(l - 1, 0, l, 4, SpawnDelay + 500);
        if (tick % 777 == 0) Queue(l - 1, 0, l - 1, 6, SpawnDelay + 900);
    }
    if (tick % 2850 == 0) Queue(l - 1, 0, l, 8, SpawnDelay + 1200);
    if (tick % 4900 == 0) Queue(l - 1, 0, l, 10, SpawnDelay + 1500);
    if ((tick / 4000) % 2 == 1 && tick % 3333 == 0) Queue(l - 1, 1, l, 12, SpawnDelay + 1800, 1);
    if ((tick / 8000) % 2 == 1 && tick % 6666 == 0) Queue(l - 1, 1, l - 1, 14, SpawnDelay + 1800, 1);
}

}  // namespace

float DirectorScoreScale(float baseMultiplier) {
    if (baseMultiplier <= 0.125f) return 0.3f;
    if (baseMultiplier <= 0.25f) return 0.5f;
    if (baseMultiplier <= 0.5f) return 0.75f;
    if (baseMultiplier <= 0.75f) return 0.95f;
    if (baseMultiplier <= 1.25f) return 1.0f;
    return 1.125f;
}

bool OpeningPatternSeed(const std::string& seed) { return ShiftString(seed, 1, 0) == kOpeningPatternSeed; }

void UpdateDirector() {
    Tick t;
    t.now = plat::MilliSecs();
    t.tick = TickCount;
    t.score = static_cast<float>(Score);
    t.scale = DirectorScoreScale(BaseMultiplier);

    // Budget and luck bias; the intro needs no more. Nor does the
    // pause: when F10 pauses in the middle of a pass, the rest of its ticks
    // must not move the timers the pause has just put aside.
    MeasureBudget();
    t.bias = LuckBias(t.now);
    if (GameState == STATE_INTRO || GameState == STATE_PAUSED) return;

    // The special seed's opening storm, once per run.
    if (GameState == STATE_PLAYING && SpecialPatternQueued == 0 && OpeningPatternSeed(RandomSeed)) {
        TSpawnQueue::Empty();
        TSpawnQueue::Add(FORMATION_ANYWHERE, SPAWN_ASTEROID, 16, 100);
        DropLuckUntilTick = t.tick + 8000;
        SpecialPatternQueued = 1;
    }

    // The score band's rules, the hard seeds' quicker groups, the
    // breather renewal and the cannon pity.
    for (const ScoreBand& band : kBands) {
        if (!BandHolds(band, t)) continue;
        RunScoreBand(band, t);
        break;
    }
    if (SeedDifficulty > 78.0f) SpawnDelay -= 35;
    if (DropLuckUntilTick == 0 && DropLuckRenew == 1) {
        DropLuckRenew = 0;
        DropLuckUntilTick = t.tick + 1000;
        DropLuckTicksGranted += 1000;
    }
    CannonPity(t);

    // Multiplier, frenzy and wipe-out.
    AnnounceMultiplier();
    StartFrenzy(t.now);
    FrenzyMeterAndEnd(t.now);
    RaiseMultiplier();
    WipeOut(t.now);

    // Too many breathers since the last level: the level clock catches up
    // and the running breather ends.
    if (DropLuckTicksGranted >= 22000 && DropLuckUntilTick != 0) {
        LevelUpTime -= 19050;
        DropLuckUntilTick /= 2;
        DropLuckTicksGranted = 0;
        ProximityMeter = -1.0f;
    }
    // An empty arena near the end of the wipe-out cooldown wants refilling.
    const bool refill = EnemyBudget <= 0 && t.now - WipeOutCooldownUntil > -5000;

    // Level clock, breather gate, the dead ship's level cap.
    LevelClock(t);
    if (DropLuckUntilTick > t.tick) {
        if (EnemyBudget <= 0) DropLuckUntilTick -= 5;
        return;
    }
    if (!ShipAlive() && Level > kDeadShipTopLevel) Level = kDeadShipTopLevel;

    // The groups of this tick, the opening wave and the refill.
    SpawnRules(t);
    if (ShipAlive() && Level < 3 && EnemyBudget < 25 && OpeningWavePending == 1) {
        for (int i = 0; i < 25; ++i) Queue(Level - 1, 0, Level, 2, 500);
        OpeningWavePending = 0;
    }
    if (ShipAlive() && refill && EnemyBudget <= 0) Queue(Level - 1, 0, Level, 8, SpawnDelay + 700);
}

