/*
 * Turns a seed text into a run's pacing, difficulty, score factor and special effects. A checksum
 * seeds the shared random generator, two draws give the speed bonus and the pace, and difficulty
 * and score factor follow from these by arithmetic. DeriveSeed returns the results for a given
 * text, while ApplyCoreSeed and then DeriveSeedValues write them to the globals for RandomSeed.
 * That order counts: DeriveSeedValues reads the pacing that ApplyCoreSeed drew, and a special seed
 * overwrites the difficulty only after the score factor is fixed.
 */
#include "world/seed.h"

#include <cmath>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"

float SeedSpeedBonus = 0.0f;
float SeedPace = 0.0f;
float SeedDifficulty = 0.0f;
float BaseMultiplier = 0.0f;
uint8_t SeedChanged = 0;
uint8_t PogoMode = 0;
uint8_t NoExplosions = 0;
uint8_t ShipTwinExhaust = 0;

namespace {

// The bounds of the two pacing draws, as single-precision values.
constexpr float kSpeedBonusLow = -0.08f;
// SeedDifficultyOf repeats these bounds as literals: 0.82, 0.08 and the width 0.195 = 0.115 +
// 0.08. A bound changed here has to change there too.
constexpr float kSpeedBonusHigh = 0.115f;
constexpr float kPaceLow = 0.82f;
constexpr float kPaceHigh = 1.15f;

// What the difficulty seeds force.
constexpr float kHardSpeedBonus = 0.42f;
constexpr float kHardDifficulty = 666.0f;
constexpr float kHarderSpeedBonus = 0.34f;
constexpr float kHarderDifficulty = 101.0f;

// Green seeds also pick the grid backdrop and a coarse glow target.
constexpr int32_t kGreenBackground = 3;
constexpr int32_t kGreenBackbufferRes = 256;
constexpr int32_t kBackdropSeedBackground = 6;

// The special seed texts, each kept shifted down by 3 (ShiftString with
// upper-casing): the plain texts never stand in the program.
const char* const kPogoSeeds[] = {"?LRK@V\035@>PQIB", "PMOFKD\035IL>ABA"};
const char kHardSeed[] = "KFDEQJ>OB";
const char kHarderSeed[] = "?ORQ>I";
const char* const kNameSeeds[] = {"E>II\035LC\035C>JB", "FK@LDKFQL", "TEL\035>J\035F"};
// Entry i is the name for kNameSeeds[i], so both tables keep the same order; their length of three
// is also fixed in MatchSpecialSeeds and SpecialSeedPlayerName.
const char* const kNameSeedPlayers[] = {"THE GREAT ZARNO", "MYSTERIOUS PILOT", "NOBODY"};
const char* const kGreenSeeds[] = {"DOBBK", "BJBO>IA", "MELPMELO", "QBOJFK>I", "O>A>O", "KFDEQ\035SFPFLK",
                                   "JLKL@EOLJB"};
const char* const kGreySeedPairs[][2] = {{"?I>@H", "TEFQB"}, {"PFISBO", "P@OBBK"}, {"LIA", "CFIJ"}};
const char kBackdropSeed[] = "MI>FK\035P>FIFKD";
const char kQuietSeed[] = "PFIBKQ";

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A special seed's sound, from the middle of the screen.
void PlaySeedSound(const plat::SoundSamplePtr& sound) {
    if (sound)
        PlaySfx(sound, static_cast<float>(VirtualWidth / 2), static_cast<float>(VirtualHeight / 2), 0, 0, 0);
}

}  // namespace

const char* FixedShipSeedShifted = kHardSeed;

// The weights run 0, 1, 1, 2, 2 and so on, so "ABC" gives 66 + 67 = 133, and so does "ACB". The
// step through unsigned char keeps bytes above 127 from counting as negative.
uint32_t SeedChecksum(const std::string& seed) {
    uint32_t sum = 0;
    for (size_t i = 0; i < seed.size(); ++i)
        sum += static_cast<uint32_t>(static_cast<unsigned char>(seed[i])) * static_cast<uint32_t>((i + 1) / 2);
    return sum;
}

void DrawSeedPacing(uint32_t checksum, float& speedBonus, float& pace) {
    plat::SeedRnd(static_cast<int32_t>(checksum));
    // The bonus has to be drawn before the pace; swapping the two would give existing seeds
    // different values.
    speedBonus = static_cast<float>(frnd(kSpeedBonusLow, kSpeedBonusHigh));
    pace = static_cast<float>(frnd(kPaceLow, kPaceHigh));
}

// Each of the three statements is worked out in double precision from the
// single-precision constants and stored as a single-precision value.
float SeedDifficultyOf(float speedBonus, float pace) {
    // Pace 0.82 with bonus 0.115 gives 100 + 200, and a third of that is 100. Pace 1.15 with bonus
    // -0.08 gives about 23.3 + 0, so about 7.75. The bonus weighs twice as much as the pace.
    float d = static_cast<float>(
        std::fabs(100.0 - (static_cast<double>(pace) - static_cast<double>(0.82f)) / static_cast<double>(0.43f) * 100.0));
    d = static_cast<float>(static_cast<double>(d) + (static_cast<double>(speedBonus) + static_cast<double>(0.08f)) /
                                                        static_cast<double>(0.195f) * 100.0 * 2.0);
    d = static_cast<float>(static_cast<double>(d) / 3.0);
    return d;
}

float BaseMultiplierFor(float difficulty) {
    // The bounds are inclusive: 65 still earns 1, anything just above it 1.25.
    if (difficulty <= 20.0f) return 0.125f;
    if (difficulty <= 30.0f) return 0.25f;
    if (difficulty <= 45.0f) return 0.5f;
    if (difficulty <= 55.0f) return 0.75f;
    if (difficulty <= 65.0f) return 1.0f;
    if (difficulty <= 85.0f) return 1.25f;
    if (difficulty <= 95.0f) return 1.5f;
    return 1.75f;
}

SeedValues DeriveSeed(const std::string& seed) {
    SeedValues v;
    v.checksum = SeedChecksum(seed);
    // This reseeds the shared generator and leaves it two draws on, so a caller in the middle of a
    // seeded sequence loses its place.
    DrawSeedPacing(v.checksum, v.speedBonus, v.pace);
    v.difficulty = SeedDifficultyOf(v.speedBonus, v.pace);
    v.multiplier = BaseMultiplierFor(v.difficulty);
    const SpecialSeedMatch match = MatchSpecialSeeds(seed);
    // The multiplier keeps the value earned by the drawn difficulty, just as in DeriveSeedValues.
    if (match.hard || match.harder) {
        v.speedBonus = match.hard ? kHardSpeedBonus : kHarderSpeedBonus;
        v.difficulty = match.hard ? kHardDifficulty : kHarderDifficulty;
    }
    return v;
}

SpecialSeedMatch MatchSpecialSeeds(const std::string& seed) {
    const std::string s = ShiftString(seed, 1, 0);
    SpecialSeedMatch m;
    for (const char* text : kPogoSeeds) m.pogo = m.pogo || s == text;
    m.hard = s == kHardSeed;
    m.harder = s == kHarderSeed;
    for (int32_t i = 0; i < 3; ++i)
        if (s == kNameSeeds[i]) m.name = i;
    for (const char* text : kGreenSeeds) m.green = m.green || s == text;
    // Both parts may stand anywhere in the text and in either order, unlike the whole-text matches
    // above.
    for (const auto& pair : kGreySeedPairs) m.grey = m.grey || (Contains(s, pair[0]) && Contains(s, pair[1]));
    m.backdrop = s == kBackdropSeed;
    m.quiet = Contains(s, kQuietSeed);
    return m;
}

std::string SpecialSeedPlayerName(int32_t index) {
    if (index < 0 || index > 2) return "";
    return kNameSeedPlayers[index];
}

void ApplyCoreSeed() {
    const uint32_t checksum = SeedChecksum(RandomSeed);
    DrawSeedPacing(checksum, SeedSpeedBonus, SeedPace);
    // Rewinds the sequence after the two pacing draws; without this the generating steps would
    // start at the third number.
    plat::SeedRnd(static_cast<int32_t>(checksum));
    ResetColorConversions();
}

void DeriveSeedValues() {
    SeedDifficulty = SeedDifficultyOf(SeedSpeedBonus, SeedPace);
    BaseMultiplier = BaseMultiplierFor(SeedDifficulty);
    const SpecialSeedMatch match = MatchSpecialSeeds(RandomSeed);
    if (match.quiet) NoExplosions = 1;
    ApplyFeatureSeeds(match, false);
    ApplyColorSeeds(match, true, false);
}

void ApplyColorSeeds(const SpecialSeedMatch& match, bool full, bool reopenDisplay) {
    if (match.green) {
        ColorMode = 1;
        if (full) {
            BackgroundType = kGreenBackground;
            BackbufferRes = kGreenBackbufferRes;
            if (reopenDisplay) GraphicsReinitRequested = 1;
        }
    } else if (match.grey) {
        ColorMode = 2;
    } else if (full && match.backdrop) {
        BackgroundType = kBackdropSeedBackground;
        ShipTwinExhaust = 0;
        ColorMode = 0;
    } else {
        // The backdrop seed also ends up here when full is off: only the colour mode is reset
        // then, and backdrop and exhaust stay as they are.
        ColorMode = 0;
    }
}


void ApplyFeatureSeeds(const SpecialSeedMatch& match, bool playSounds) {
    if (match.hard || match.harder) {
        SeedSpeedBonus = match.hard ? kHardSpeedBonus : kHarderSpeedBonus;
        SeedDifficulty = match.hard ? kHardDifficulty : kHarderDifficulty;
        if (playSounds) PlaySeedSound(SndEeShotty);
    }
    if (match.pogo) {
        PogoMode = 1;
        if (playSounds) PlaySeedSound(SndEeKeen);
    }
    if (match.name >= 0) PlayerName = SpecialSeedPlayerName(match.name);
}

