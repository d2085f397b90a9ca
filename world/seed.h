// The core seed: the values a seed text derives, the special seeds and
// their switches, and applying a seed's values.
//
// A seed text's checksum seeds the one random generator; the first two draws
// give the seed's speed bonus and pace, then the generator is seeded with
// the checksum again and every generating step of the world draws from that
// fresh sequence, at start-up and after every seed change alike.
#pragma once

#include <cstdint>
#include <string>

extern float SeedSpeedBonus;  // the starting enemy speed bonus, -0.08 to 0.115
extern float SeedPace;        // the director's pace factor, 0.82 to 1.15
extern float SeedDifficulty;  // percent, shown as "SEED DIFFICULTY"
extern float BaseMultiplier;  // the seed's score factor, 0.125 to 1.75
extern uint8_t SeedChanged;   // 1 once a seed change regenerated the sprites
extern uint8_t PogoMode;      // the arena walls throw the ship back
// The special seed that flies the fixed classic ship (the hard seed), in
// ShiftString form like every special seed.
extern const char* FixedShipSeedShifted;
extern uint8_t NoExplosions;  // explosions run but are not drawn
// 1 when the ship flies two exhaust flames: the generation draws it, the
// backdrop seed clears it. The ship reads it as TPlayerShip::TwinExhaust.
extern uint8_t ShipTwinExhaust;

// Typed and adopted seeds are cleaned to this length.
constexpr int32_t kSeedMaxLength = 25;

// --- derivation -------------------------------------------------------------

// The sum of every character's code times (its 1-based position div 2), in
// unsigned 32-bit arithmetic: the first character weighs nothing.
uint32_t SeedChecksum(const std::string& seed);
// Seeds the generator with the checksum and draws the speed bonus, then the
// pace, as single-precision values.
void DrawSeedPacing(uint32_t checksum, float& speedBonus, float& pace);
// The difficulty in percent: a low pace and a high speed bonus make a hard
// seed (about 7.75 to 100).
float SeedDifficultyOf(float speedBonus, float pace);
// The score factor a difficulty earns.
float BaseMultiplierFor(float difficulty);

// What a seed text gives once applied, special seeds included.
struct SeedValues {
    uint32_t checksum = 0;
    float speedBonus = 0.0f;
    float pace = 0.0f;
    float difficulty = 0.0f;
    float multiplier = 0.0f;
};
// Derives the values of a seed text (draws from the shared generator).
SeedValues DeriveSeed(const std::string& seed);

// --- special seeds ---------------------------------------------------------

// The special roles a seed text plays.
struct SpecialSeedMatch {
    bool pogo = false;
    bool hard = false;
    bool harder = false;
    int32_t name = -1;  // which name seed, -1 none
    bool green = false;
    bool grey = false;
    bool backdrop = false;
    bool quiet = false;
};
SpecialSeedMatch MatchSpecialSeeds(const std::string& seed);
// The fixed player name of name seed `index` (0 to 2).
std::string SpecialSeedPlayerName(int32_t index);

// --- applying ---------------------------------------------------------------

// Start-up step 14: the checksum of RandomSeed seeds the generator, the two
// pacing values are drawn, and the generator is seeded with the checksum
// again for the generating steps.
void ApplyCoreSeed();
// Start-up step 25: SeedDifficulty and BaseMultiplier from the pacing
// values, then the special seeds take effect.
void DeriveSeedValues();

// The special seeds' effects on the colours: green, grey, then (in full) the
// backdrop seed; the first that matches decides and none leaves the normal
// colours. In full a green seed also takes the grid backdrop and the coarse
// glow target, which the display rebuilds at once when reopenDisplay is set.
void ApplyColorSeeds(const SpecialSeedMatch& match, bool full, bool reopenDisplay);
// The difficulty, pogo and name seeds; their sounds with playSounds.
void ApplyFeatureSeeds(const SpecialSeedMatch& match, bool playSounds);
