/*
 * Keeps the run's score, pacing and statistics as plain globals that other parts of the game read
 * and write directly. AwardScore moves the score, its on-screen text and the frenzy points in one
 * step, and CountKill pairs the kill total with an observer callback. The multiplier thresholds
 * hold zeros until InitMultiplierThresholds has filled them.
 */
#include "world/run_state.h"

#include <utility>

#include "shell/text.h"
#include "world/effects/score_register.h"
#include "world/seed.h"

int64_t Score = 0;
int32_t Kills = 0;
int32_t BestKillAward = 0;
int32_t Multiplier = 1;
int32_t AnnouncedMultiplier = 1;
int32_t FrenzyPoints = 0;
int32_t FrenzyUntil = 0;
double FrenzyBar = 0.0;
int32_t WipeOutCooldownUntil = 0;
int32_t MultiplierThresholds[kMultiplierThresholdCount] = {};

int32_t Level = 0;
int32_t LevelUpTime = 0;
int32_t EnemyBudget = 0;
int32_t SpawnDelay = 0;
float ProximityMeter = 0.0f;
int32_t DropLuck = 0;
int32_t DropLuckUntilTick = 0;
int32_t DropLuckTicksGranted = 0;
int32_t DropLuckRenew = 0;
int32_t CannonPityPending = 0;
float SpeedBonus = 0.0f;
int32_t OpeningWavePending = 1;
uint8_t SpecialPatternQueued = 0;
int32_t BombStepBackUntil = 0;

std::string KilledBy;
std::string NearMissID;
int32_t NearMissCount = 0;

int32_t InvincibleTime = 0;
int32_t InvincibleSince = 0;
int32_t BombsUsed = 0;
int32_t BombsCollected = 0;
int32_t CannonsCollected = 0;
int32_t FrenziesTriggered = 0;
int32_t FrenzyPointsEarned = 0;

namespace {

KillObserver g_killObserver;

}  // namespace

void InitMultiplierThresholds() {
    static const int32_t kThresholds[kMultiplierThresholdCount] = {
        35, 75, 145, 275, 465, 720, 945, 1260, 1585, 2120, 2860, 3500, 4360, 5095, 6105, 7310, 8820, 11400, 15250, 23200};
    for (int i = 0; i < kMultiplierThresholdCount; ++i) MultiplierThresholds[i] = kThresholds[i];
}

void AwardScore(int32_t points, ScoreTextAt at, int32_t shown, const std::string& text, ScoreTextStyle style,
                int32_t frenzyPoints) {
    Score += points;
    // The frenzy flag is taken before this award's own frenzy points are added, and adding them
    // does not start a frenzy here.
    TScoreRegister::Fire(at.x, at.y, shown, text, style, FrenzyUntil != 0);
    FrenzyPoints += frenzyPoints;
    FrenzyPointsEarned += 2 * frenzyPoints;
}

int32_t ScaledAward(int32_t base) {
    // With Multiplier 3 and BaseMultiplier 1.25, a base of 15 gives 56.25, cut to 56 and rounded
    // to 60.
    return RoundScoreValue(static_cast<int32_t>(static_cast<float>(base * Multiplier) * BaseMultiplier));
}

void CountKill(const TObject& enemy, KillCause cause) {
    Kills += 1;
    // The observer runs after the count, so it already sees the new total; calling an empty
    // std::function would throw.
    if (g_killObserver) g_killObserver(enemy, cause);
}

void SetKillObserver(KillObserver observer) { g_killObserver = std::move(observer); }
