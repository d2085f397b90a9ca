// The core seed: the values a seed text derives, the special seeds, the
// seed-entry screen, and applying a seed at start-up or from a menu.
//
// A seed text's checksum seeds the one random generator; the first two draws
// give the seed's speed bonus and pace, then the generator is seeded with
// the checksum again and every generating step of the world draws from that
// fresh sequence, at start-up and after every seed change alike.
#pragma once

#include <cstdint>
#include <functional>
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

// Typed and adopted seeds are cleaned to this length.
constexpr int32_t kSeedMaxLength = 25;
// The seed screen's text field takes characters while the text is at most
// this long.
constexpr int32_t kSeedFieldLength = 24;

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

// The one seed operation. firstRun is 1 only at start-up; adopt is 1 when a
// score screen has put the chosen text into RandomSeed already. The seed
// screen runs when (RandomSeed is empty or firstRun is 0) and adopt is 0.
// A new seed is cleaned, stored in RandomSeed and applied: at start-up for
// the loading screen (start-up then generates the world itself), otherwise
// the whole world is regenerated in start-up's order and the game returns to
// the menu. Returns 0.
int32_t EnterSeed(int32_t firstRun, int32_t adopt);

// --- the seed screen's pieces ------------------------------------------------

// The two preview lines under the text field and their alphas.
struct SeedPreview {
    std::string difficulty;
    float difficultyAlpha = 0.0f;
    std::string multiplier;
    float multiplierAlpha = 0.0f;
};
// The preview of the text being typed: the values the cleaned text will
// really have once applied (draws from the shared generator).
SeedPreview PreviewSeed(const std::string& working);
// A random seed of 3 to 14 letters, the generator seeded from the clock.
std::string RandomSeedText();

// Tests drive the seed screen: frameHook runs at the start of every frame of
// the screen with the frame's number; endHandler replaces ending the program
// at once (Esc or a close on the first-run screen) and must not return (a
// test's throws). Empty functions restore the real behaviour.
using SeedScreenFrameHook = std::function<void(int32_t frame)>;
using SeedScreenEndHandler = std::function<void()>;
void SetSeedScreenTestHooks(SeedScreenFrameHook frameHook, SeedScreenEndHandler endHandler);
