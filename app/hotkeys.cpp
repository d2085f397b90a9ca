#include "app/hotkeys.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "frontend/high_score.h"
#include "world/player_ship.h"
#include "world/world_types.h"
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
#include "world/boid.h"
#include "world/chaser.h"
#include "world/director.h"
#include "world/invader.h"
#include "world/effects/screen_shake.h"
#include "world/pestilent_invader.h"
#include "world/player_ship.h"
#include "world/thief.h"

int32_t ReselectGraphics = 0;

double PausedLogicRate = 0.0;
int64_t PauseStartTime = 0;
uint8_t MutedBeforePause = 0;

namespace {

constexpr const char* kNoFullScreenModeMessage =
    "The currently set windowed resolution is not\nsupported in full-screen mode.";

// Whether the platform currently reports the window inactive: set by its
// focus-lost event, cleared by focus regained.
bool g_platformSuspended = false;

// A menu key capture or the name entry owns the keyboard.
bool KeyboardTaken() { return TMainMenu::CaptureActive != 0 || NameEntryActive != 0; }

// --- the run timers the pause keeps ----------------------------------------

// How the pause keeps a clock time: an end time by the time it has left, a
// start time by its age; a timer that is not running is left alone.
enum class Kept {
    Age,                // a start time, always running
    AgeWhileSet,        // a start time; 0 while nothing runs
    LeftWhileSet,       // an end time; 0 while nothing runs
    LeftWhilePositive,  // an end time; -1 or 0 while nothing runs
};

// One clock time now live: the object that holds it (none for a module
// variable) and the time itself.
using ClockVisit = std::function<void(const std::shared_ptr<void>& owner, int32_t& clock)>;

struct PauseTimer {
    const char* name;
    Kept kept;
    // Visits every clock time of this timer now live: one for a run timer,
    // one per live enemy for an enemy's own.
    void (*each)(const ClockVisit& visit);
};

// A run timer kept in a module variable.
template <int32_t& Clock>
void OfRun(const ClockVisit& visit) {
    visit(nullptr, Clock);
}
// The ship's timer `Field`.
template <int32_t TPlayerShip::*Field>
void OfShip(const ClockVisit& visit) {
    if (Player) visit(Player, (*Player).*Field);
}
// The timer `Field` of every live enemy of type T.
template <class T, int32_t T::*Field>
void OfEveryLive(const ClockVisit& visit) {
    T::List.ForEach([&visit](const std::shared_ptr<T>& e) { visit(e, (*e).*Field); });
}

// Every run timer the pause keeps. All of them are absolute clock times, so
// a pause that did not keep one would end it (or age it) by its length.
const PauseTimer kPauseTimers[] = {
    {"level", Kept::Age, &OfRun<LevelUpTime>},
    {"cannon pickup", Kept::Age, &OfRun<TPlayerShip::LastCannonPickup>},
    // -1 (none) and 0 (ended, the speed not yet handed back) stay as they are.
    {"slow motion", Kept::LeftWhilePositive, &OfShip<&TPlayerShip::HasSlowmotion>},
    {"bouncy shots", Kept::LeftWhileSet, &OfShip<&TPlayerShip::HasBounce>},
    {"super shots", Kept::LeftWhileSet, &OfShip<&TPlayerShip::HasSuper>},
    // The stretch of movement that earns the mobility bonus is counted
    // without the pause, or a long enough pause would pay the bonus.
    {"movement stretch", Kept::AgeWhileSet, &OfShip<&TPlayerShip::MoveStartTime>},
    // The time protected by a bomb, as the game-over statistics count it.
    {"bomb protection", Kept::AgeWhileSet, &OfRun<InvincibleSince>},
    {"frenzy", Kept::LeftWhileSet, &OfRun<FrenzyUntil>},
    {"wipe-out cooldown", Kept::LeftWhileSet, &OfRun<WipeOutCooldownUntil>},
    // What the enemies do on the clock: a pause must not change it.
    {"thief's dodge run", Kept::LeftWhileSet, &OfEveryLive<TThief, &TThief::RunAway>},
    {"chaser's flat spin", Kept::LeftWhileSet, &OfEveryLive<TChaser, &TChaser::FlatSpin>},
    {"swarm scatter", Kept::LeftWhileSet, &OfRun<TBoid::ScatterUntil>},
    {"swarm cohesion pause", Kept::LeftWhileSet, &OfRun<TBoid::CohesionPauseUntil>},
    {"Pestilent invader's dodge", Kept::LeftWhileSet, &OfEveryLive<TPestilentInvader, &TPestilentInvader::Evading>},
    {"invader's dodge", Kept::AgeWhileSet, &OfEveryLive<TInvader, &TInvader::Evading>},
    {"panicer's panic", Kept::LeftWhileSet, &OfEveryLive<TInvader, &TInvader::Panic>},
    {"panic alarm", Kept::LeftWhileSet, &OfRun<TInvader::PanicUntil>},
};

bool Running(Kept kept, int32_t clock) {
    switch (kept) {
        case Kept::Age: return true;
        case Kept::LeftWhilePositive: return clock > 0;
        default: return clock != 0;
    }
}

// One clock time the pause put aside: what it had left, or its age.
struct KeptClock {
    std::weak_ptr<void> owner;  // the object that holds it, when one does
    bool owned = false;
    int32_t* clock = nullptr;
    int32_t atPause = 0;  // the clock time as the pause found it
    bool endTime = false;
    int32_t amount = 0;
};

// What the pause now in force has put aside; empty outside a pause.
std::vector<KeptClock> g_kept;

// Every running timer of the table is put aside as what it has left (or
// its age).
void KeepTimers(int32_t now) {
    g_kept.clear();
    for (const PauseTimer& t : kPauseTimers)
        t.each([&](const std::shared_ptr<void>& owner, int32_t& clock) {
            if (!Running(t.kept, clock)) return;
            KeptClock k;
            k.owner = owner;
            k.owned = owner != nullptr;
            k.clock = &clock;
            k.atPause = clock;
            k.endTime = t.kept == Kept::LeftWhileSet || t.kept == Kept::LeftWhilePositive;
            k.amount = k.endTime ? clock - now : now - clock;
            g_kept.push_back(std::move(k));
        });
}

// Every timer put aside runs on from the clock now, where it stood. One
// whose holder has gone meanwhile is forgotten, and one that changed
// meanwhile (the ticks left of the pass in which F10 paused still run) is
// left as it now is.
void GiveTimersBack(int32_t now) {
    for (const KeptClock& k : g_kept) {
        const std::shared_ptr<void> holder = k.owner.lock();
        if (k.owned && !holder) continue;
        if (*k.clock != k.atPause) continue;
        *k.clock = k.endTime ? now + k.amount : now - k.amount;
    }
    g_kept.clear();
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
    KeepTimers(now);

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
    GiveTimersBack(now);
    // The play time excludes the pause.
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

std::vector<std::string> PauseTimerNames() {
    std::vector<std::string> names;
    for (const PauseTimer& t : kPauseTimers) names.emplace_back(t.name);
    return names;
}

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
