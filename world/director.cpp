#include "world/director.h"

int64_t Score = 0;
int32_t Kills = 0;
int32_t BestKillAward = 0;
int32_t Multiplier = 1;
int32_t AnnouncedMultiplier = 1;
int32_t FrenzyPoints = 0;
int32_t FrenzyUntil = 0;
double FrenzyBar = 0.0;
int32_t WipeOutCooldownUntil = 0;

int32_t Level = 0;
int32_t LevelUpTime = 0;
int32_t EnemyBudget = 0;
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

int32_t InvincibleTime = 0;
int32_t InvincibleSince = 0;
int32_t BombsUsed = 0;
int32_t BombsCollected = 0;
int32_t CannonsCollected = 0;
int32_t FrenziesTriggered = 0;
int32_t FrenzyPointsEarned = 0;

void UpdateDirector() {}

void InitMultiplierThresholds() {}
