#include "frontend/seed_entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "frontend/intro.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/hotkeys.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "shell/main_loop.h"
#include "shell/new_run.h"
#include "shell/prototypes.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/startup.h"
#include "shell/text.h"

float SeedSpeedBonus = 0.0f;
float SeedPace = 0.0f;
float SeedDifficulty = 0.0f;
float BaseMultiplier = 0.0f;
uint8_t SeedChanged = 0;
uint8_t PogoMode = 0;
uint8_t NoExplosions = 0;

namespace {

// The bounds of the two pacing draws, as single-precision values.
constexpr float kSpeedBonusLow = -0.08f;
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

// Virtual-key codes the seed screen reads.
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyF4 = 115;
constexpr int kKeyLeftAlt = 164;
constexpr int kKeyRightAlt = 165;

// The special seed texts, each kept shifted down by 3 (ShiftString with
// upper-casing): the plain texts never stand in the program.
const char* const kPogoSeeds[] = {"?LRK@V\035@>PQIB", "PMOFKD\035IL>ABA"};
const char kHardSeed[] = "KFDEQJ>OB";
const char kHarderSeed[] = "?ORQ>I";
const char* const kNameSeeds[] = {"E>II\035LC\035C>JB", "FK@LDKFQL", "TEL\035>J\035F"};
const char* const kNameSeedPlayers[] = {"THE GREAT ZARNO", "MYSTERIOUS PILOT", "NOBODY"};
const char* const kGreenSeeds[] = {"DOBBK", "BJBO>IA", "MELPMELO", "QBOJFK>I", "O>A>O", "KFDEQ\035SFPFLK",
                                   "JLKL@EOLJB"};
const char* const kGreySeedPairs[][2] = {{"?I>@H", "TEFQB"}, {"PFISBO", "P@OBBK"}, {"LIA", "CFIJ"}};
const char kBackdropSeed[] = "MI>FK\035P>FIFKD";
const char kQuietSeed[] = "PFIBKQ";

SeedScreenFrameHook g_frameHook;
SeedScreenEndHandler g_endHandler;

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The colour tests: green, grey, then (in full) the backdrop seed; the first
// that matches decides and none leaves the normal colours. In full a green
// seed also takes the grid backdrop and the coarse glow target, which the
// display rebuilds at once when reopenDisplay is set.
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
        TPlayerShip::TwinExhaust = 0;
        ColorMode = 0;
    } else {
        ColorMode = 0;
    }
}

// A special seed's sound, from the middle of the screen.
void PlaySeedSound(const plat::SoundSamplePtr& sound) {
    if (sound)
        PlaySfx(sound, static_cast<float>(VirtualWidth / 2), static_cast<float>(VirtualHeight / 2), 0, 0, 0);
}

// The difficulty, pogo and name seeds.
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

// Ends the program at once from the first-run seed screen, saving nothing.
[[noreturn]] void EndProgramAtOnce() { EndWithoutSaving(g_endHandler); }

bool AltF4Held() { return (KeyDown(kKeyLeftAlt) || KeyDown(kKeyRightAlt)) && KeyDown(kKeyF4); }

// Draws one frame of the seed screen, the text field taking the keys typed.
void DrawSeedScreen(int32_t firstRun, std::string& working) {
    const float x = static_cast<float>(VirtualWidth / 2);
    const float y = static_cast<float>(VirtualHeight / 2);

    plat::Cls();
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
    plat::SetScale(2.0f, 2.0f);
    DrawTextCentered(firstRun == 1 ? "SPECIFY A CORE-SEED" : "YOUR CURRENT CORE-SEED", x, y - 290.0f);

    SetGameColor(200, 200, 10);
    plat::SetScale(1.0f, 1.0f);
    DrawTextCentered("THIS IS NOT YOUR PLAYER NAME", x, y - 240.0f);

    SetGameColor(255, 255, 255);
    TypeText(x, y - 70.0f, working, kSeedFieldLength);

    plat::SetScale(0.75f, 0.75f);
    const SeedPreview preview = PreviewSeed(working);
    plat::SetAlpha(preview.difficultyAlpha);
    DrawTextCentered(preview.difficulty, x, y);
    plat::SetAlpha(preview.multiplierAlpha);
    DrawTextCentered(preview.multiplier, x, y + 30.0f);

    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(0.65f);
    DrawTextCentered("ENTER WHATEVER YOU WANT. YOUR SEED WILL BE USED TO", x, y + 120.0f);
    DrawTextCentered("DETERMINE THE LOOK AND BEHAVIOUR OF THIS GAME.", x, y + 150.0f);

    plat::SetScale(0.75f, 0.75f);
    plat::SetAlpha(0.5f);
    SetGameColor(195, 195, 195);
    DrawTextCentered("SUBMITTING YOUR SCORE ONLINE MAKES THIS SEED VISIBLE TO OTHERS!", x, y + 240.0f);
    DrawTextCentered("ENTER NO TEXT TO GENERATE A RANDOM CORE-SEED.", x, y + 270.0f);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
    plat::SetScale(1.0f, 1.0f);
}

// The seed screen's own loop of frames. Returns the cleaned seed chosen with
// Enter, or RandomSeed unchanged after Esc or a close on the menu's screen.
std::string RunSeedScreen(int32_t firstRun) {
    std::string working = RandomSeed;
    for (int32_t frame = 0;; ++frame) {
        if (g_frameHook) g_frameHook(frame);
        HandleAppEvents();
        const bool closeRequested = QuitRequested != 0;

        DrawSeedScreen(firstRun, working);

        if (KeyHit(kKeyEscape)) {
            if (firstRun == 1) {
                QuitRequested = 1;
                EndProgramAtOnce();
            }
            return RandomSeed;
        }
        if (closeRequested || AltF4Held()) {
            if (firstRun == 1) EndProgramAtOnce();
            QuitRequested = 1;
            return RandomSeed;  // a half-typed seed is dropped, never applied or saved
        }
        if (KeyHit(kKeyEnter)) {
            std::string chosen = SanitizeName(working, kSeedMaxLength, 0);
            if (chosen.empty()) chosen = RandomSeedText();
            return chosen;
        }
        plat::Flip(0);
    }
}

// Applying a seed at start-up: only what the loading screen needs and the
// switches that must hold while the world is generated; start-up seeds,
// generates and derives the rest itself.
void ApplySeedAtStartup(bool screenShown) {
    const SpecialSeedMatch match = MatchSpecialSeeds(RandomSeed);
    if (match.quiet) NoExplosions = 1;
    ApplyCoreSeed();
    ApplyFeatureSeeds(match, screenShown);
    ApplyColorSeeds(match, false, false);
    TInvader::Generate(1);
}

// The "Re-Seeding..." notice with the new seed's first invader.
void DrawReSeedingScreen() {
    plat::Cls();
    SetGameColor(255, 255, 255);
    TInvader::Preview(static_cast<float>(VirtualWidth / 2 - 105), static_cast<float>(VirtualHeight / 2), 1);
    if (MainFont)
        MainFont->Draw("Re-Seeding...", static_cast<float>(VirtualWidth / 2 + 20),
                       static_cast<float>(VirtualHeight / 2 - 15));
    plat::Flip(0);
    plat::Delay(175);
}

// A seed change from the menu or a score screen: the whole world is
// generated again with the draws of start-up, in start-up's order, and the
// game returns to the menu.
void ReSeedWorld() {
    const SpecialSeedMatch match = MatchSpecialSeeds(RandomSeed);
    if (match.quiet) NoExplosions = 1;
    ApplyCoreSeed();
    SeededStepDone("core seed");
    ClearGameObjects(1);

    ApplyColorSeeds(match, true, true);

    TInvader::Generate(1);
    SeededStepDone("TInvader.Generate(1)");
    SeedChanged = 1;
    GameState = STATE_MENU;
    FlushMouse();
    FlushKeys();

    DrawReSeedingScreen();

    TreeLogo::Render(1);
    SeededStepDone("TreeLogo.Render(1)");
    GenerateSeededWorld(0);

    SeedDifficulty = SeedDifficultyOf(SeedSpeedBonus, SeedPace);
    ResetGame(0);
    TUpRising::WarmUp();
    BaseMultiplier = BaseMultiplierFor(SeedDifficulty);

    ApplyFeatureSeeds(match, true);
    ApplyColorSeeds(match, true, true);
}

}  // namespace

const char* FixedShipSeedShifted = kHardSeed;

uint32_t SeedChecksum(const std::string& seed) {
    uint32_t sum = 0;
    for (size_t i = 0; i < seed.size(); ++i)
        sum += static_cast<uint32_t>(static_cast<unsigned char>(seed[i])) * static_cast<uint32_t>((i + 1) / 2);
    return sum;
}

void DrawSeedPacing(uint32_t checksum, float& speedBonus, float& pace) {
    plat::SeedRnd(static_cast<int32_t>(checksum));
    speedBonus = static_cast<float>(frnd(kSpeedBonusLow, kSpeedBonusHigh));
    pace = static_cast<float>(frnd(kPaceLow, kPaceHigh));
}

// Each of the three statements is worked out in double precision from the
// single-precision constants and stored as a single-precision value.
float SeedDifficultyOf(float speedBonus, float pace) {
    float d = static_cast<float>(
        std::fabs(100.0 - (static_cast<double>(pace) - static_cast<double>(0.82f)) / static_cast<double>(0.43f) * 100.0));
    d = static_cast<float>(static_cast<double>(d) + (static_cast<double>(speedBonus) + static_cast<double>(0.08f)) /
                                                        static_cast<double>(0.195f) * 100.0 * 2.0);
    d = static_cast<float>(static_cast<double>(d) / 3.0);
    return d;
}

float BaseMultiplierFor(float difficulty) {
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
    DrawSeedPacing(v.checksum, v.speedBonus, v.pace);
    v.difficulty = SeedDifficultyOf(v.speedBonus, v.pace);
    v.multiplier = BaseMultiplierFor(v.difficulty);
    const SpecialSeedMatch match = MatchSpecialSeeds(seed);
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

SeedPreview PreviewSeed(const std::string& working) {
    SeedPreview p;
    const std::string seed = SanitizeName(working, kSeedMaxLength, 0);
    if (seed.empty()) {
        p.difficulty = "SEED DIFFICULTY : --.-%";
        p.difficultyAlpha = 0.35f;
        p.multiplier = "BASE MULTIPLIER : -.--";
        p.multiplierAlpha = 0.2f;
        return p;
    }
    const SeedValues v = DeriveSeed(seed);
    const int32_t places = v.multiplier > 0.122f && v.multiplier < 0.127f ? 3 : 2;
    p.difficulty = "SEED DIFFICULTY : " + FormatDecimal(v.difficulty, 1) + "%";
    p.difficultyAlpha = 0.7f;
    p.multiplier = "BASE MULTIPLIER : x" + FormatDecimal(v.multiplier, places);
    p.multiplierAlpha = 0.45f;
    return p;
}

std::string RandomSeedText() {
    plat::SeedRnd(plat::MilliSecs() / 2);
    const int32_t n = static_cast<int32_t>(frnd(3, 15));
    std::string text;
    for (int32_t i = 0; i < n; ++i) text.push_back(static_cast<char>(irnd(65, 90)));
    return text;
}

void SetSeedScreenTestHooks(SeedScreenFrameHook frameHook, SeedScreenEndHandler endHandler) {
    g_frameHook = std::move(frameHook);
    g_endHandler = std::move(endHandler);
}

int32_t EnterSeed(int32_t firstRun, int32_t adopt) {
    bool screenShown = false;
    if ((RandomSeed.empty() || firstRun == 0) && adopt == 0) {
        screenShown = true;
        const std::string chosen = RunSeedScreen(firstRun);
        if (chosen == RandomSeed && firstRun == 0) {
            plat::Cls();
            FlushKeys();
            FlushMouse();
            return 0;
        }
        RandomSeed = chosen;
    } else if (adopt != 0) {
        RandomSeed = SanitizeName(RandomSeed, kSeedMaxLength, 0);
    }

    // The seed's switches start from off; a cancelled screen keeps them.
    PogoMode = 0;
    NoExplosions = 0;
    if (firstRun == 1)
        ApplySeedAtStartup(screenShown);
    else
        ReSeedWorld();
    return 0;
}
