#include "app/new_run.h"

#include <algorithm>
#include <vector>

#include "frontend/game_over.h"
#include "frontend/hud.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/score_server.h"
#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/fixed_rate.h"
#include "app/hotkeys.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "shell/game_state.h"
#include "frontend/high_score.h"
#include "world/effects/background.h"
#include "world/effects/game_of_life.h"
#include "world/effects/up_rising.h"
#include "world/effects/warm_up.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/seed.h"
#include "world/world_types.h"
#include "frontend/tree_logo.h"
#include "shell/colors.h"
#include "platform/graphics.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/director.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"


namespace {

constexpr int32_t kWipeOutGraceMs = 10500;
constexpr int32_t kFirstLevelDelayMs = 2500;
constexpr uint8_t kJoyPortsAtReset = 4;

// The bomb axis as the online score screen's retry saw it last: 1 = held.
// Every reset sets it, so that an axis held into the screen (through the
// game-over fade, say) starts a run only when pushed again.
uint8_t RetryAxisHeld = 1;

// Joysticks get their rest positions again; without one, a joypad input
// method falls back to the mouse for good.
void ResetInputDevices() {
    RetryAxisHeld = 1;
    if (JoyCount() > 0) {
        JoyControlDown(Bindings[kBindShootBomb], 1);
        for (uint8_t port = 0; port < kJoyPortsAtReset; ++port) InitJoystick(port);
    } else if (InputMethod == kInputJoypad || InputMethod == kInputDualAnalog) {
        InputMethod = kInputMouse;
        for (int row = 0; row <= kLastBindingRow; ++row) Bindings[row] = BindingTable[row][kInputMouse];
    }
}

// The game speed back to full and the tick clock restarted.
void ResetTiming() {
    FixedRateLogic->ResetFPS();
    FixedRateLogic->CalcMS();
    TargetLogicRate = kFullLogicRate;
    LogicRate = kFullLogicRate;
    FixedRateLogic->Init();
}

// The director's and the score's start values, then no input left over.
void ResetRunScore() {
    SpecialPatternQueued = 0;
    Kills = 0;
    Multiplier = 1;
    AnnouncedMultiplier = 1;
    EnemyBudget = 0;
    Level = 0;
    TickCount = 0;
    TScoreServer::SubmitState = 0;
    CannonPityPending = 0;
    KilledBy.clear();
    NearMissID.clear();
    NearMissCount = 0;
    BestKillAward = 0;
    Score = 0;
    if (Highscore) Highscore->HighLightID = -1;
    PauseStartTime = 0;
    ProximityMeter = 0.0f;
    DropLuckUntilTick = 0;
    DropLuck = 0;
    FlushKeys();
    FlushMouse();
}

void ResetHudAndFrenzy() {
    ScoreHudFade = 0.0f;
    BombHudFade = 0.0f;
    FrenzyHudFade = 0.0f;
    FrenzyPoints = 0;
    FrenzyUntil = 0;
    ScreenShake::ShakeStrength = 0.0f;
    SpeedBonus = SeedSpeedBonus;
    BombStepBackUntil = 0;
    TMusicPlayer::Resume();
}

void ResetRunStatistics() {
    OpeningWavePending = 1;
    DropLuckTicksGranted = 0;
    DropLuckRenew = 0;
    InvincibleTime = 0;
    InvincibleSince = 0;
    BombsUsed = 0;
    BombsCollected = 0;
    DeathCannonLevel = 0;
    CannonsCollected = 0;
    FrenziesTriggered = 0;
    FrenzyPointsEarned = 0;
    HitsTaken = 0;
    RunStats.clear();
}

}  // namespace

void ResetGame(uint8_t flag) {
    // The first run of the process draws every state of the world pass once
    // off screen before its arena appears, so that its first bomb and first
    // explosion cost what later ones do: what the title's frames have not
    // drawn of it yet. Not at start-up, where it would hold up the intro's
    // first frame.
    if (flag == 1) FinishWorldPassWarmUp();
    if (SeedChanged == 1) {
        SeedChanged = 0;
        ClearGameObjects(0);
        CollectWorldGarbage();
        ReCacheAll();
        CollectWorldGarbage();
    }
    CollectWorldGarbage();

    ResetInputDevices();

    GameOverInputFlushed = 0;
    NameEntryActive = 0;  // a name entry left unfinished does not outlive its run
    WipeOutCooldownUntil = plat::MilliSecs() + kWipeOutGraceMs;

    ResetWorldTypes(flag);

    GameOverFade = 0.0f;
    if (Player) {
        Player->Alive = 0;
        // The ship's reset keeps its volley times; a new run must not time its
        // first volley, or the long-shot award, from the last run's shots.
        Player->LastShotFired = 0;
        Player->PrevShotFired = 0;
    }

    ResetTiming();

    Highscore = THighscore::Load(HighscoreFile);

    ResetRunScore();

    if (GameOfLife) GameOfLife->Clear();
    TBackground::Reset();

    ResetHudAndFrenzy();
    ResetRunStatistics();

    LevelUpTime = plat::MilliSecs() + kFirstLevelDelayMs;
    CollectWorldGarbage();
}

void ReCacheAll() {
    ReCacheWorldTypes();

    for (const auto& font : {MainFont, PopupFont, ScoreFont, TitleFont})
        if (font) font->Precache();
    for (const plat::ImagePtr& image : {ImgCursor, ImgFrenzyBar, ImgFrenzyMeter})
        if (image) PrecacheImageFrames(*image);
}

void CheckRetryKey() {
    if (ControlPressed(Bindings[kBindShootBomb], RetryAxisHeld) == 0) return;
    TooltipText.clear();
    ClearGameObjects(0);
    ResetGame(1);
    if (Player) Player->Alive = 1;
    GameState = STATE_GET_READY;
    ScoreScreen = 0;
    PlaySfx(SndGameStart, static_cast<float>(ArenaWidth / 2), static_cast<float>(ArenaHeight / 2), 0, 0, 0);
}

namespace {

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

}  // namespace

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
    // The boxes, the rising rectangles and the grid pick new colours.
    ForgetBackdropColours();
    TMainMenu::Page = 1;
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

