// The run's score, the pacing state and the run statistics: the enemies,
// the ship and the power-ups read and raise them, the director (world/
// director.h) paces the waves by them, and the new run clears them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TObject;
enum class ScoreTextStyle : int32_t;  // world/effects/score_register.h

// --- the run score ---------------------------------------------------------

extern int64_t Score;
extern int32_t Kills;                // enemies destroyed in the run
extern int32_t BestKillAward;        // largest single kill award of the run
extern int32_t Multiplier;           // score multiplier level 1 to 18
extern int32_t AnnouncedMultiplier;  // multiplier level last announced
extern int32_t FrenzyPoints;         // points toward a frenzy; 16 start one
extern int32_t FrenzyUntil;  // end time (ms) of the running frenzy; 0 = none
extern double FrenzyBar;     // the frenzy meter's fill, 0 to 16
extern int32_t WipeOutCooldownUntil;  // no wipe-out bonus before this time (ms); 0 = none
// Kill counts of the multiplier rises: a rise from level m needs more kills
// than entry m.
constexpr int kMultiplierThresholdCount = 20;
constexpr int32_t kTopMultiplier = 18;
extern int32_t MultiplierThresholds[kMultiplierThresholdCount];
// Fills the 20 kill thresholds of the multiplier levels.
void InitMultiplierThresholds();

// Where a score text shows: a point of the virtual screen in whole pixels.
// The calls name it, so that it is not taken for the points beside it.
struct ScoreTextAt {
    explicit ScoreTextAt(int32_t atX, int32_t atY) : x(atX), y(atY) {}
    int32_t x;
    int32_t y;
};
// Every rise of the score goes through here: `points` join the score, a
// score text shows `shown` at `at` with `text` in `style` (see
// TScoreRegister::Fire; a kill award in a frenzy shows in orange), and
// `frenzyPoints` go toward a frenzy (the run statistic counts them twice).
void AwardScore(int32_t points, ScoreTextAt at, int32_t shown, const std::string& text, ScoreTextStyle style,
                int32_t frenzyPoints);
// A bonus or kill worth `base` at the present multipliers: base x Multiplier
// x BaseMultiplier, truncated, then rounded up to the next ten.
int32_t ScaledAward(int32_t base);

// What took an enemy out: a shot, the shielded ship ramming it, a bomb wave.
enum class KillCause : uint8_t { Shot, Shield, Bomb };
// Every enemy kill goes through here: one more in Kills, and the kill
// observer, when one is set, hears which enemy died and by what.
void CountKill(const TObject& enemy, KillCause cause);
using KillObserver = std::function<void(const TObject& enemy, KillCause cause)>;
void SetKillObserver(KillObserver observer);

// --- pacing ------------------------------------------------------------------

extern int32_t Level;                 // difficulty level 0 to 17
extern int32_t LevelUpTime;           // time (ms) of the last level change
extern int32_t EnemyBudget;           // weighted count of live enemies, adjusted
extern int32_t SpawnDelay;            // base of the longest delay of a queued group (ms)
extern float ProximityMeter;          // risk meter of enemies close to the ship
extern int32_t DropLuck;              // offset of every enemy's power-up roll
extern int32_t DropLuckUntilTick;     // tick the running breather ends; 0 = none
extern int32_t DropLuckTicksGranted;  // breather ticks granted since the last level change
extern int32_t DropLuckRenew;         // 1 = one more breather of 1000 ticks when this one ends
extern int32_t CannonPityPending;     // 1 = the next power-up becomes a cannon upgrade
extern float SpeedBonus;              // enters every enemy's top speed at its spawn
extern int32_t OpeningWavePending;    // 1 until the opening wave is queued
extern uint8_t SpecialPatternQueued;  // 1 once the special seed's opening pattern was queued
extern int32_t BombStepBackUntil;     // no level step-back by a bomb before this time (ms)

// --- near misses and the killer --------------------------------------------------

extern std::string KilledBy;    // killer name of the enemy that destroyed the ship
extern std::string NearMissID;  // the enemy that opened the near-miss window; "" = none
// Ticks counted in the open near-miss window, all enemies together (the
// enemies count it; the new run clears it with NearMissID).
extern int32_t NearMissCount;
// Enemies closer than this (px) to the live ship fill the proximity meter.
constexpr float ProximityRange = 91.0f;

// --- run statistics (the game-over screen and score submissions show them) --------
// The ship's own (HitsTaken, DeathCannonLevel, ...) are in world/player_ship.h.

extern int32_t InvincibleTime;      // total ms of bomb invincibility
extern int32_t InvincibleSince;     // start (ms) of the running invincibility; 0 = none
extern int32_t BombsUsed;           // bombs released
extern int32_t BombsCollected;      // bomb power-ups collected
extern int32_t CannonsCollected;    // cannon upgrades collected
extern int32_t FrenziesTriggered;   // frenzies started
extern int32_t FrenzyPointsEarned;  // 2 per frenzy point earned

constexpr int32_t kTopLevel = 17;
