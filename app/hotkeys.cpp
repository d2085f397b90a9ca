#include "app/hotkeys.h"

#include <mutex>

#include "app/main_loop.h"
#include "frontend/high_score.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "app/startup.h"
#include "frontend/game_over.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/score_screens.h"
#include "frontend/score_server.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/display.h"
#include "shell/fade.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/keys.h"
#include "world/director.h"
#include "world/effects/screen_shake.h"

int32_t ReselectGraphics = 0;

double PausedLogicRate = 0.0;
int64_t PauseStartTime = 0;
int32_t PausedLevelAge = 0;
int32_t PausedCannonPickupAge = 0;
int32_t PausedMoveAge = 0;
int32_t PausedInvincibleAge = 0;
int32_t PausedSlowmotionLeft = 0;
int32_t PausedBounceLeft = 0;
int32_t PausedSuperLeft = 0;
int32_t PausedFrenzyLeft = 0;
int32_t PausedWipeOutCooldownLeft = 0;
uint8_t MutedBeforePause = 0;

namespace {

constexpr const char* kNoFullScreenModeMessage =
    "The currently set windowed resolution is not\nsupported in full-screen mode.";

// Whether the platform currently reports the window inactive: set by its
// focus-lost event, cleared by focus regained.
bool g_platformSuspended = false;

// A menu key capture or the name entry owns the keyboard.
bool KeyboardTaken() { return TMainMenu::CaptureActive != 0 || NameEntryActive != 0; }

// The part of a timer still to run, kept over the pause.
int32_t LeftOf(int32_t endTime, int32_t now) { return endTime - now; }

// The age of a start time that is 0 while nothing runs; 0 when none runs.
int32_t AgeOf(int32_t startTime, int32_t now) { return startTime == 0 ? 0 : now - startTime; }

// Gives a kept age back relative to the clock, and forgets it.
void RestoreAge(int32_t& startTime, int32_t& age, int32_t now) {
    if (startTime != 0) startTime = now - age;
    age = 0;
}

// Gives a kept remainder back relative to the clock, and forgets it.
void RestoreLeft(int32_t& endTime, int32_t& left, int32_t now) {
    if (left == 0) return;
    endTime = now + left;
    left = 0;
}

// The one way into the pause: the tick rate goes to 0 and every run timer
// is kept as the time it had left.
void EnterPause() {
    PausedLogicRate = FixedRateLogic ? FixedRateLogic->Framerate : 0.0;
    if (FixedRateLogic) {
        FixedRateLogic->SetFPS(0);
        FixedRateLogic->CalcMS();
    }
    GameState = STATE_PAUSED;
    const int32_t now = plat::MilliSecs();
    PauseStartTime = now;

    PausedLevelAge = now - LevelUpTime;
    PausedCannonPickupAge = now - TPlayerShip::LastCannonPickup;
    if (Player) {
        // Only a running slow motion has time left: -1 (none) and 0 (ended,
        // speed not yet handed back) stay as they are.
        if (Player->HasSlowmotion > 0) PausedSlowmotionLeft = LeftOf(Player->HasSlowmotion, now);
        if (Player->HasBounce != 0) PausedBounceLeft = LeftOf(Player->HasBounce, now);
        if (Player->HasSuper != 0) PausedSuperLeft = LeftOf(Player->HasSuper, now);
        // The stretch of movement that earns the mobility bonus is counted
        // without the pause, or a long enough pause would pay the bonus.
        PausedMoveAge = AgeOf(Player->MoveStartTime, now);
    }
    // The time protected by a bomb, as the game-over statistics count it.
    PausedInvincibleAge = AgeOf(InvincibleSince, now);
    if (FrenzyUntil != 0) PausedFrenzyLeft = LeftOf(FrenzyUntil, now);
    if (WipeOutCooldownUntil != 0) PausedWipeOutCooldownLeft = LeftOf(WipeOutCooldownUntil, now);

    MutedBeforePause = Muted;
    Muted = 1;
}

// The one way out of the pause (P or Esc): every timer resumes where it was.
void LeavePause() {
    plat::HideMouse();
    Muted = MutedBeforePause;
    if (FixedRateLogic) {
        FixedRateLogic->SetFPS(static_cast<float>(PausedLogicRate));
        FixedRateLogic->CalcMS();
    }
    FlushKeys();
    FlushMouse();
    FlushJoy();
    if (Player) Player->Invincible = 0;  // a bomb's protection ends with the pause
    GameState = STATE_PLAYING;

    const int32_t now = plat::MilliSecs();
    LevelUpTime = now - PausedLevelAge;
    TPlayerShip::LastCannonPickup = now - PausedCannonPickupAge;
    if (Player) {
        RestoreLeft(Player->HasSlowmotion, PausedSlowmotionLeft, now);
        RestoreLeft(Player->HasSuper, PausedSuperLeft, now);
        RestoreLeft(Player->HasBounce, PausedBounceLeft, now);
        RestoreAge(Player->MoveStartTime, PausedMoveAge, now);
    }
    RestoreAge(InvincibleSince, PausedInvincibleAge, now);
    RestoreLeft(FrenzyUntil, PausedFrenzyLeft, now);
    RestoreLeft(WipeOutCooldownUntil, PausedWipeOutCooldownLeft, now);
    RunStartTime = RunStartTime + static_cast<float>(now - PauseStartTime);
}

// F10: between the window and the full screen; a run in play pauses first.
void ToggleFullScreen() {
    const bool inRun = GameState == STATE_PLAYING || GameState == STATE_GET_READY;
    if (FullScreen == 0) {
        if (inRun) PauseGame();
        if (plat::DisplayModeExists(ScreenWidth, ScreenHeight, 32))
            FullScreen = 1;
        else
            plat::Notify(kNoFullScreenModeMessage, true);
    } else {
        FullScreen = 0;
        if (inRun) PauseGame();
    }
    GraphicsReinitRequested = 1;
}

// Esc on the menu: cancels a key capture, steps back to the first page, or
// ends the program from there.
void EscapeOnMenu() {
    if (TMainMenu::CaptureActive != 0) {
        const int32_t row = TMainMenu::CaptureRow;
        if (row >= 0 && row < kBindingRows) {
            Bindings[row] = TMainMenu::CaptureOldCode;
            if (InputMethod >= 0 && InputMethod < kBindingColumns)
                BindingTable[row][InputMethod] = TMainMenu::CaptureOldCode;
        }
        TMainMenu::CaptureActive = 0;
        TMainMenu::UpdateOptionStates();
        FlushKeys();
        FlushMouse();
        return;
    }
    if (TMainMenu::Page > 1) {
        PlaySfx(SndMenuNo, static_cast<float>(VirtualWidth / 2), static_cast<float>(VirtualHeight / 2), 0, 0, 0);
        if (TMainMenu::GfxModeError == 1 && (TMainMenu::Page == 5 || TMainMenu::Page == 9))
            TMainMenu::GfxModeError = 0;
        else
            TMainMenu::Page = 1;
        FlushKeys();
        FlushMouse();
        return;
    }
    QuitRequested = 1;
}

// A fade whose timer started at 1 ms counts as long finished.
void ExpireFade(const std::shared_ptr<TFade>& fade) {
    if (!fade) return;
    fade->AlphaTimer.Start = 1;
    fade->AlphaTimer.TimeOut = 1;
}

// Esc anywhere but the menu: cuts the intro short, or abandons the run for
// the menu.
void EscapeElsewhere() {
    PlaySfx(SndMenuNo, static_cast<float>(VirtualWidth / 2), static_cast<float>(VirtualHeight / 2), 1, 0, 0);
    if (IntroStep < 5) {
        if (LogoFade) LogoFade->ConvertToFadeOut();
        ExpireFade(LogoFade);
        IntroStep = 5;
        ExpireFade(TitleFade);
        GameState = STATE_MENU;
        if (PresentsFade) PresentsFade->ConvertToFadeOut();
        FlushMouse();
        FlushKeys();
        return;
    }
    NameEntryActive = 0;  // Esc out of the name entry ends it
    ReturnToMenu();
}

void Escape() {
    if (OnlineRequestPending == 1) CancelScoreExchange();
    TooltipText.clear();
    ScreenShake::ShakeStrength = 0.0f;
    TMusicPlayer::Resume();
    if (GameState == STATE_MENU)
        EscapeOnMenu();
    else
        EscapeElsewhere();
}

}  // namespace

void HandleHotkeys() {
    UpdateVirtualCursor();

    if ((KeyDown(kKeyLeftAlt) || KeyDown(kKeyRightAlt)) && KeyDown(kKeyF4)) QuitRequested = 1;

    // S on the summary submits a run that tops the local table.
    if (GameState == STATE_SUMMARY && Highscore && Highscore->HighLightID == 0 && NameEntryActive == 0 &&
        KeyHit(kKeyS)) {
        ScoreScreen = 5;
        GameState = STATE_SCORES;
        TScoreServer::RequestExchange(0);
        TScoreServer::SubmitState = 1;
    }

    if (!KeyboardTaken()) {
        if (KeyHit(kKeyF7)) Autofire = 1 - Autofire;
        if (KeyHit(kKeyF10)) ToggleFullScreen();
        if (KeyHit(kKeyF11)) {
            // In the pause the sound is off anyway: the choice is what the
            // resume gives back.
            if (GameState == STATE_PAUSED)
                MutedBeforePause = static_cast<uint8_t>(1 - MutedBeforePause);
            else
                Muted = static_cast<uint8_t>(1 - Muted);
        }
    }

    // In the pause Esc resumes play, which is the pause key's business; a
    // tick that runs after F10 paused in mid-pass must not read it.
    if (GameState != STATE_PAUSED && KeyHit(kKeyEsc)) Escape();
}

void HandlePauseKey() {
    if (GameState == STATE_PAUSED && KeyHit(kKeyEsc)) LeavePause();
    if (GameState == STATE_PAUSED) HandleHotkeys();
    if (KeyboardTaken() || !KeyHit(kKeyP)) return;
    if (GameState == STATE_PAUSED) {
        LeavePause();
    } else if (GameState == STATE_PLAYING) {
        if (FullScreen == 0) plat::ShowMouse();
        EnterPause();
    }
}

void PauseGame() {
    if (GameState != STATE_PLAYING) return;
    EnterPause();
    FlushKeys();
    FlushMouse();
    FlushJoy();
}

void HandleAppEvents() {
    // One queued event per pass; focus events also set the state the
    // platform reports.
    const plat::AppEvent event = plat::PollAppEvent();
    if (event == plat::AppEvent::Suspend) g_platformSuspended = true;
    if (event == plat::AppEvent::Resume) g_platformSuspended = false;

    if (g_platformSuspended && AppSuspended == 0) {
        AppSuspended = 1;
        if (GameState == STATE_MENU) CenterMouse();
        if (GameState == STATE_PLAYING) {
            if (FullScreen == 0) plat::ShowMouse();
            EnterPause();
        }
    }
    if (!g_platformSuspended && AppSuspended == 1) {
        // The graphics object stays selected on this platform; only the
        // request to select it again is answered.
        if (UseGL == 1 && ReselectGraphics == 1) ReselectGraphics = 0;
        if (FullScreen == 0) GraphicsReinitRequested = 1;
        // No burst of ticks for the time away.
        if (FixedRateLogic) {
            FixedRateLogic->CalcMS();
            FixedRateLogic->Init();
        }
        AppSuspended = 0;
        FlushMouse();
        FlushKeys();
    }
    if (event == plat::AppEvent::Terminate) QuitRequested = 1;

    switch (event) {
        case plat::AppEvent::MouseLeave:
            plat::ShowMouse();
            break;
        case plat::AppEvent::MouseEnter:
            if (GameState != STATE_PAUSED) CenterMouse();
            break;
        case plat::AppEvent::Suspend:
            ReselectGraphics = 1;
            break;
        default:
            break;
    }
}
