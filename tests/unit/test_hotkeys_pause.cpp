// Hotkeys, the pause and the application events on the headless backend:
// every run timer survives a pause as its remaining time, whichever way the
// pause is entered and left; the keys that the menu's key capture and the
// name entry take away; Esc on every screen; focus changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/hotkeys.h"
#include "app/main_loop.h"
#include "frontend/high_score.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "app/startup.h"
#include "frontend/game_over.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/score_server.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/display.h"
#include "shell/fade.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/boid.h"
#include "world/chaser.h"
#include "world/director.h"
#include "world/invader.h"
#include "world/pestilent_invader.h"
#include "world/thief.h"
#include "tests/support/headless_screen.h"

namespace {

// These are virtual-key codes as Windows numbers them. The letter keys equal their upper-case
// ASCII codes, so P is 80 and S is 83, and the left Alt key has a code of its own, 164.
constexpr int kEsc = 27, kP = 80, kS = 83, kF4 = 115, kF7 = 118, kF10 = 121, kF11 = 122, kLeftAlt = 164;

// Press and release both arrive before the code under test runs, so a test using this relies on
// the press being remembered until something reads it, not on the key being down. A test that
// needs a held key injects the press alone, as AltF4Quits does.
void Hit(int vk) {
    plat::InjectKey(vk, true);
    plat::InjectKey(vk, false);
}

// The code under test works on globals and static members, so the fixture puts them into a known
// state before a test and gives back the ones that hold a player, a score table, a clock or a
// pointer into the fixture. Tests drive it by injecting keys or posting events, calling one
// handler by hand, then reading the globals.
class HotkeysTest : public testsupport::HeadlessSuite<1024, 768> {
protected:
    void SetUp() override {
        // Time stands still unless a test adds to `now`, which makes the expected timer values
        // exact. The lambda holds a pointer to this fixture, so TearDown has to remove it before
        // the fixture is destroyed.
        plat::SetClockSource([this] { return now; });
        savedPlayer = Player;
        savedHighscore = Highscore;
        savedUseGL = UseGL;
        // Kept apart from SetUp because table-driven tests call it again between cases, where
        // saving the old globals a second time would overwrite them with this fixture's own
        // objects.
        Fresh();
    }
    // A run in play in a window, no screen holding the keyboard, no pause.
    void Fresh() {
        plat::ResetInput();
        // With 1024x768 as the one mode on offer, F10 can enter full screen at the size set below,
        // while a test that changes the size to 1000x700 gets a refusal.
        plat::SetHeadlessDisplayModes({{1024, 768, 32, 60}});
        VirtualWidth = ArenaWidth = 1024;
        VirtualHeight = ArenaHeight = 768;
        logic = TFixedRateLogic();
        logic.Create();
        logic.CalcMS();
        logic.Init();
        // The global points at a member of the fixture, which is why TearDown sets it back to
        // null.
        FixedRateLogic = &logic;
        Player = std::make_shared<TPlayerShip>();
        Player->Alive = 1;
        Highscore = std::make_shared<THighscore>();
        // No row of the table is highlighted. Row 0 is what lets S submit a run, so a test of that
        // key has to set the row itself.
        Highscore->HighLightID = -1;

        GameState = STATE_PLAYING;
        ScoreScreen = 0;
        QuitRequested = 0;
        GraphicsReinitRequested = 0;
        FullScreen = 0;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        Autofire = 0;
        Muted = 0;
        AppSuspended = 0;
        ReselectGraphics = 0;
        NameEntryActive = 0;
        // Step 5 is the value Esc leaves behind when it cuts the intro short, so the tests start
        // with the intro over.
        IntroStep = 5;
        TMainMenu::CaptureActive = 0;
        TMainMenu::Page = 1;
        TMainMenu::GfxModeError = 0;
        OnlineRequestPending = 0;
        ServerCancel = 0;
        TScoreServer::SubmitState = 0;
        LogicRate = TargetLogicRate = 200.0f;
    }
    void TearDown() override {
        // The enemy lists and swarm times are static and would otherwise carry enemies from one
        // test into the next.
        ClearEnemies();
        plat::UseDefaultHeadlessDisplayModes();
        plat::ResetInput();
        Player = savedPlayer;
        Highscore = savedHighscore;
        UseGL = savedUseGL;
        FixedRateLogic = nullptr;
        plat::SetClockSource(nullptr);
        FullScreen = 0;
    }

    // No enemy, and the swarm neither scattering nor pausing.
    static void ClearEnemies() {
        TThief::List.Clear();
        TChaser::List.Clear();
        TPestilentInvader::List.Clear();
        TInvader::List.Clear();
        TBoid::ScatterUntil = TBoid::CohesionPauseUntil = 0;
        TInvader::PanicUntil = 0;
    }

    // The start is far from zero because 0 means "not running" for these timers. Even the oldest
    // start time in the table, 9000 ms back, comes out as 991000 and cannot be mistaken for a
    // timer that is off.
    int32_t now = 1000000;
    TFixedRateLogic logic;
    std::shared_ptr<TPlayerShip> savedPlayer;
    std::shared_ptr<THighscore> savedHighscore;
    int32_t savedUseGL = 0;
};

// --- the pause keeps every timer ----------------------------------------------------

struct Way {
    const char* name;
    std::function<void()> go;
};

// A clock time of the run that the pause keeps: an end time keeps the time
// it has left, a start time its age. The enemies' own timers are those of a
// live enemy, made by `clock` with the others of its kind.
struct RunTimer {
    const char* name;
    bool endTime;       // an end time, else a start time
    int32_t amount;     // ms left (an end time) or ms old (a start time) at the pause
    // Returns a reference to the live variable, so the test can both set it and look at it after
    // the resume. For an enemy's timer every call creates another enemy, so call it once per round
    // and keep the address. A second call would hand back a fresh enemy's timer instead of the one
    // that went through the pause.
    std::function<int32_t&()> clock;
    const char* why = "";
};

// Callers in the timer table keep just a reference to one field and let the returned pointer go,
// so they count on the list to keep the enemy alive until ClearEnemies.
template <class T>
std::shared_ptr<T> LiveOne() {
    auto e = std::make_shared<T>();
    T::List.Add(e);
    return e;
}

const std::vector<RunTimer>& RunTimers() {
    // Built once, yet still right after Fresh replaces the player, because the lambdas look up
    // Player when they are called and not when the table is made.
    static const std::vector<RunTimer> timers = {
        {"frenzy", true, 3000, []() -> int32_t& { return FrenzyUntil; }},
        {"slow motion", true, 2500, []() -> int32_t& { return Player->HasSlowmotion; }},
        {"super shots", true, 4000, []() -> int32_t& { return Player->HasSuper; }},
        {"bouncy shots", true, 5000, []() -> int32_t& { return Player->HasBounce; }},
        {"wipe-out cooldown", true, 6000, []() -> int32_t& { return WipeOutCooldownUntil; }},
        {"level", false, 7000, []() -> int32_t& { return LevelUpTime; }},
        {"cannon pickup", false, 8000, []() -> int32_t& { return TPlayerShip::LastCannonPickup; }},
        {"movement stretch", false, 9000, []() -> int32_t& { return Player->MoveStartTime; },
         "the pause pays no mobility bonus"},
        {"bomb protection", false, 100, []() -> int32_t& { return InvincibleSince; },
         "the pause is no time protected by a bomb"},
        {"thief's dodge run", true, 850, []() -> int32_t& { return LiveOne<TThief>()->RunAway; },
         "a thief dodging the line of fire runs on"},
        {"chaser's flat spin", true, 670, []() -> int32_t& { return LiveOne<TChaser>()->FlatSpin; },
         "a chaser thrown off the shield spins on"},
        {"swarm scatter", true, 650, []() -> int32_t& { return TBoid::ScatterUntil; }},
        {"swarm cohesion pause", true, 725, []() -> int32_t& { return TBoid::CohesionPauseUntil; }},
        {"Pestilent invader's dodge", true, 375,
         []() -> int32_t& { return LiveOne<TPestilentInvader>()->Evading; }},
        {"invader's dodge", false, 200, []() -> int32_t& { return LiveOne<TInvader>()->Evading; },
         "an evader's dodge runs on"},
        {"panicer's panic", true, 1200, []() -> int32_t& { return LiveOne<TInvader>()->Panic; },
         "a panicer keeps panicking"},
        {"panic alarm", true, 100, []() -> int32_t& { return TInvader::PanicUntil; }},
    };
    return timers;
}

// The table above holds every timer the pause keeps, so that one the
// pause comes to keep is held by the test below as well.
TEST_F(HotkeysTest, TheTimerTableHoldsEveryTimerThePauseKeeps) {
    // The names must match those from PauseTimerNames letter for letter. Both lists are sorted
    // because their order does not matter, and they stay vectors so that a name entered twice on
    // one side shows up as a difference.
    std::vector<std::string> held;
    for (const RunTimer& t : RunTimers()) held.emplace_back(t.name);
    std::vector<std::string> kept = PauseTimerNames();
    std::sort(held.begin(), held.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(held, kept);
}

// Three tick rates, three ways in and two ways out make 18 rounds. Each round sets up its own
// state, since the one before may have left full screen on, the clock moved and enemies in the
// lists.
TEST_F(HotkeysTest, EveryRunTimerKeepsItsTimeLeftOverAPause) {
    const Way ins[] = {
        {"P", [] { Hit(kP); HandlePauseKey(); }},
        {"F10", [] { Hit(kF10); HandleHotkeys(); }},
        {"focus loss", [] { plat::PostAppEvent(plat::AppEvent::Suspend); HandleAppEvents(); }},
    };
    const Way outs[] = {
        {"P", [] { Hit(kP); HandlePauseKey(); }},
        {"Esc", [] { Hit(kEsc); HandlePauseKey(); }},
    };
    // The tick rate at the pause: full speed, the slow motion's and one on
    // the way between them.
    for (float rate : {200.0f, 30.0f, 117.5f})
    for (const Way& in : ins) {
        for (const Way& out : outs) {
            const std::string name = std::string(in.name) + " then " + out.name + " at " + std::to_string(rate);
            GameState = STATE_PLAYING;
            // An F10 round switches to full screen, and without this reset the next F10 round
            // would start from there and switch back to the window instead.
            FullScreen = 0;
            AppSuspended = 0;
            Muted = 0;
            logic.SetFPS(rate);
            logic.CalcMS();
            Player->Invincible = 1;
            // Has to come before the table's clocks are called: they add one enemy per enemy
            // timer, and those of the previous round would still be listed.
            ClearEnemies();
            // Every timer running, the enemies' own on a live enemy of each kind.
            std::vector<int32_t*> clocks;
            for (const RunTimer& t : RunTimers()) {
                int32_t& clock = t.clock();
                // With now at 1000000, frenzy ends at 1003000 and the level began at 993000. After
                // a pause of 20000 ms they must read 1023000 and 1013000, which is again 3000 ms
                // left and 7000 ms old.
                clock = t.endTime ? now + t.amount : now - t.amount;
                clocks.push_back(&clock);
            }
            // A float holds whole numbers exactly up to 16777216. The clock reaches 1360000 at
            // most over the 18 rounds, so adding the 20000 ms of the pause loses nothing.
            RunStartTime = static_cast<float>(now - 10000);
            const float runStart = RunStartTime;

            in.go();
            ASSERT_EQ(GameState, STATE_PAUSED) << name;
            EXPECT_FLOAT_EQ(logic.Framerate, 0.0f) << name;
            EXPECT_EQ(Muted, 1) << name;

            // Longer than the largest amount in the table, 9000 ms, so an end time that was not
            // moved along would already have passed at the resume.
            now += 20000;
            // Of the three ways in, focus loss is the one that suspends the application, so the
            // other rounds skip this step.
            if (AppSuspended == 1) {
                // Focus comes back first; the game stays paused.
                plat::PostAppEvent(plat::AppEvent::Resume);
                HandleAppEvents();
                ASSERT_EQ(GameState, STATE_PAUSED) << name;
            }
            out.go();
            ASSERT_EQ(GameState, STATE_PLAYING) << name;
            // The addresses were collected in table order, so index i pairs a clock with its
            // entry. The entry's `clock` is not called again here, as that would create new
            // enemies.
            for (size_t i = 0; i < clocks.size(); ++i) {
                const RunTimer& t = RunTimers()[i];
                EXPECT_EQ(*clocks[i], t.endTime ? now + t.amount : now - t.amount)
                    << name << ": " << t.name << " " << t.why;
            }
            EXPECT_FLOAT_EQ(RunStartTime, runStart + 20000.0f) << name;
            EXPECT_FLOAT_EQ(logic.Framerate, rate) << name;
            EXPECT_EQ(Muted, 0) << name;
            EXPECT_EQ(Player->Invincible, 0) << name << ": a bomb's protection ends with the pause";
        }
    }
    FullScreen = 0;
}

TEST_F(HotkeysTest, TimersThatDoNotRunStayOffOverAPause) {
    // Both -1 and 0 are values of a slow motion that is not running, and each must come back
    // unchanged. Adding the pause to them blindly would turn -1 into 19999, a timer that looks as
    // if it were running.
    for (int32_t slowmotion : {-1, 0}) {
        GameState = STATE_PLAYING;
        Player->HasSlowmotion = slowmotion;
        Player->HasSuper = 0;
        Player->HasBounce = 0;
        Player->MoveStartTime = 0;
        InvincibleSince = 0;
        FrenzyUntil = 0;
        WipeOutCooldownUntil = 0;
        ClearEnemies();
        // Nothing sets the timers of these new enemies. The checks after the pause take it that
        // they start at 0, which is also the value for "off".
        auto thief = LiveOne<TThief>();
        auto chaser = LiveOne<TChaser>();
        auto pestilent = LiveOne<TPestilentInvader>();
        auto invader = LiveOne<TInvader>();
        Hit(kP);
        HandlePauseKey();
        now += 20000;
        Hit(kP);
        HandlePauseKey();
        EXPECT_EQ(Player->HasSlowmotion, slowmotion);
        EXPECT_EQ(Player->HasSuper, 0);
        EXPECT_EQ(Player->HasBounce, 0);
        EXPECT_EQ(FrenzyUntil, 0);
        EXPECT_EQ(WipeOutCooldownUntil, 0);
        EXPECT_EQ(Player->MoveStartTime, 0) << "standing still stays standing still";
        EXPECT_EQ(InvincibleSince, 0);
        EXPECT_EQ(thief->RunAway, 0);
        EXPECT_EQ(chaser->FlatSpin, 0);
        EXPECT_EQ(TBoid::ScatterUntil, 0);
        EXPECT_EQ(TBoid::CohesionPauseUntil, 0);
        EXPECT_EQ(pestilent->Evading, 0);
        EXPECT_EQ(invader->Evading, 0);
        EXPECT_EQ(invader->Panic, 0);
        EXPECT_EQ(TInvader::PanicUntil, 0);
    }
    // A second pause does not bring back what the first kept.
    FrenzyUntil = now + 3000;
    Hit(kP);
    HandlePauseKey();
    Hit(kP);
    HandlePauseKey();
    // Ended by hand after the first resume, so the second pause finds no frenzy to keep. Had the
    // 3000 ms of the first pause been left stored, the second resume would start the frenzy again.
    FrenzyUntil = 0;
    Hit(kP);
    HandlePauseKey();
    Hit(kP);
    HandlePauseKey();
    EXPECT_EQ(FrenzyUntil, 0);
    // A tick left of the pass in which F10 paused ends the frenzy and a
    // thief's run: the resume brings neither back.
    FrenzyUntil = now + 3000;
    auto thief = LiveOne<TThief>();
    thief->RunAway = now + 850;
    Hit(kF10);
    HandleHotkeys();
    ASSERT_EQ(GameState, STATE_PAUSED);
    // These two lines play the part of the leftover tick. What the pause kept may therefore go
    // back only to a timer that still runs at the resume, so the resume has to look at the timer's
    // present value as well.
    FrenzyUntil = 0;
    thief->RunAway = 0;
    now += 20000;
    Hit(kP);
    HandlePauseKey();
    EXPECT_EQ(FrenzyUntil, 0);
    EXPECT_EQ(thief->RunAway, 0);
}

TEST_F(HotkeysTest, MuteChosenDuringThePauseIsKeptAtResume) {
    for (uint8_t before : {0, 1}) {
        for (bool press : {false, true}) {
            GameState = STATE_PLAYING;
            Muted = before;
            Hit(kP);
            HandlePauseKey();
            EXPECT_EQ(Muted, 1);
            if (press) {
                // In the pause F11 changes the setting that is waiting for the resume, while Muted
                // itself stays 1.
                Hit(kF11);
                HandlePauseKey();  // the hotkeys run once per frame in the pause
                EXPECT_EQ(Muted, 1) << "the pause stays silent";
            }
            Hit(kP);
            HandlePauseKey();
            // Starting with sound on (0), a press of F11 gives 1 - 0 = 1, so play resumes muted.
            // Starting muted gives 1 - 1 = 0, so the sound comes back. Without the press the old
            // value returns.
            EXPECT_EQ(Muted, press ? 1 - before : before) << int(before) << " " << press;
        }
    }
}

TEST_F(HotkeysTest, EscInThePauseResumesPlayAndNeverReturnsToTheMenu) {
    Hit(kP);
    HandlePauseKey();
    ASSERT_EQ(GameState, STATE_PAUSED);
    // A tick that still runs in the pause leaves Esc for the pause key.
    Hit(kEsc);
    // In play this same call would take Esc and abandon the run. Here it must also leave the press
    // unread, because the HandlePauseKey call below gets no new press and still has to find it.
    HandleHotkeys();
    EXPECT_EQ(GameState, STATE_PAUSED);
    HandlePauseKey();
    EXPECT_EQ(GameState, STATE_PLAYING);
    // Abandoning a run clears Alive, so this tells a resumed run from one that was dropped and
    // merely ended up in the playing state.
    EXPECT_EQ(Player->Alive, 1);
}

TEST_F(HotkeysTest, GetReadyIgnoresPAndF10ReopensWithoutPausing) {
    GameState = STATE_GET_READY;
    Hit(kP);
    HandlePauseKey();
    EXPECT_EQ(GameState, STATE_GET_READY);
    // The press is spent: play that begins now is not paused by it.
    GameState = STATE_PLAYING;
    // No key is injected here, so a pause could come only from the P pressed during the get-ready
    // screen.
    HandlePauseKey();
    EXPECT_EQ(GameState, STATE_PLAYING);

    GameState = STATE_GET_READY;
    Hit(kF10);
    HandleHotkeys();
    EXPECT_EQ(GameState, STATE_GET_READY);
    EXPECT_EQ(GraphicsReinitRequested, 1);
    EXPECT_EQ(FullScreen, 1);
}

TEST_F(HotkeysTest, F10TowardAnUnofferedFullScreenStaysInTheWindow) {
    // Not among the offered modes, so the switch is refused. The display is still re-opened and
    // the game still pauses, just as for a switch that succeeds.
    ScreenWidth = 1000;
    ScreenHeight = 700;
    Hit(kF10);
    HandleHotkeys();
    EXPECT_EQ(FullScreen, 0);
    EXPECT_EQ(GraphicsReinitRequested, 1);
    EXPECT_EQ(GameState, STATE_PAUSED);
    // Back from full screen always works.
    FullScreen = 1;
    // Cleared so that the check below sees the request of this second press. The size is still one
    // that full screen does not offer, which must not matter on the way back, and the game is
    // already paused.
    GraphicsReinitRequested = 0;
    Hit(kF10);
    HandleHotkeys();
    EXPECT_EQ(FullScreen, 0);
    EXPECT_EQ(GraphicsReinitRequested, 1);
}

// --- what the key capture and the name entry take away ------------------------------

TEST_F(HotkeysTest, CaptureAndNameEntryKeepTheHotkeysAway) {
    const struct {
        const char* name;
        int key;
        int32_t state;
        std::function<void()> press;       // delivers the key to the code under test
        std::function<bool()> acted;       // whether the key did its job
    } keys[] = {
        {"F7", kF7, STATE_PLAYING, [] { HandleHotkeys(); }, [] { return Autofire == 1; }},
        {"F11", kF11, STATE_PLAYING, [] { HandleHotkeys(); }, [] { return Muted == 1; }},
        {"F10", kF10, STATE_PLAYING, [] { HandleHotkeys(); }, [] { return GraphicsReinitRequested == 1; }},
        {"P", kP, STATE_PLAYING, [] { HandlePauseKey(); }, [] { return GameState == STATE_PAUSED; }},
    };
    const struct {
        const char* name;
        uint8_t capture, nameEntry;
    } gates[] = {{"free", 0, 0}, {"key capture", 1, 0}, {"name entry", 0, 1}};
    for (const auto& k : keys) {
        for (const auto& g : gates) {
            // A key that did its job leaves Autofire, Muted or the game state changed, and a
            // blocked one leaves its press waiting. Either would decide the next case before its
            // own key is handled.
            Fresh();
            GameState = k.state;
            TMainMenu::CaptureActive = g.capture;
            NameEntryActive = g.nameEntry;
            Hit(k.key);
            k.press();
            const bool free = g.capture == 0 && g.nameEntry == 0;
            EXPECT_EQ(k.acted(), free) << k.name << " with " << g.name;
            if (!free) {
                // A blocked handler must not even read the key, since reading uses the press up
                // and the key capture or name entry could then no longer receive it.
                EXPECT_EQ(KeyHit(k.key), 1) << k.name << " with " << g.name << ": the press stays unread";
            }
        }
    }
}

TEST_F(HotkeysTest, SSubmitsOnlyARunThatTopsTheTable) {
    // Row 0 is the top of the table, row 1 a lower place and -1 no place at all. The last case has
    // the top row but a name still being typed, when S may be a letter of that name.
    const struct {
        int32_t row;
        uint8_t nameEntry;
    } cases[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}};
    for (const auto& c : cases) {
        Fresh();
        GameState = STATE_SUMMARY;
        Highscore->HighLightID = c.row;
        NameEntryActive = c.nameEntry;
        Hit(kS);
        HandleHotkeys();
        if (c.row == 0 && c.nameEntry == 0) {
            EXPECT_EQ(GameState, STATE_SCORES);
            EXPECT_EQ(ScoreScreen, 5);
            EXPECT_EQ(OnlineRequestPending, 1);
            EXPECT_EQ(TScoreServer::SubmitState, 1);
            EXPECT_EQ(TScoreServer::FetchAllowed, 0);
            EXPECT_EQ(TScoreServer::Monthly, 0);
        } else {
            EXPECT_EQ(GameState, STATE_SUMMARY) << c.row << " " << int(c.nameEntry);
            EXPECT_EQ(OnlineRequestPending, 0);
        }
        if (c.nameEntry == 1) {
            EXPECT_EQ(KeyHit(kS), 1) << "the press stays unread";
        }
    }
}

// --- Esc ----------------------------------------------------------------------------

TEST_F(HotkeysTest, EscCancelsAKeyCaptureAndNothingElse) {
    GameState = STATE_MENU;
    TMainMenu::Page = 7;
    InputMethod = kInputKeyboard;
    TMainMenu::CaptureActive = 1;
    TMainMenu::CaptureRow = 3;
    TMainMenu::CaptureOldCode = 37;
    // While a capture runs, both the active bindings and the stored table hold a placeholder for
    // the row. The real code, 37, survives only in CaptureOldCode, and Esc has to write it back to
    // both places.
    Bindings[3] = kControlCapturing;
    BindingTable[3][kInputKeyboard] = kControlCapturing;
    // These presses are already waiting when Esc ends the capture. The handlers must not take the
    // capture as over within the same pass and then act on F7, F10 or F11.
    for (int key : {kF7, kF10, kF11, kP}) Hit(key);
    Hit(kEsc);
    HandleHotkeys();
    HandlePauseKey();
    EXPECT_EQ(Bindings[3], 37);
    EXPECT_EQ(BindingTable[3][kInputKeyboard], 37);
    EXPECT_EQ(TMainMenu::CaptureActive, 0);
    EXPECT_EQ(TMainMenu::Page, 7);
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(Autofire, 0);
    EXPECT_EQ(Muted, 0);
    EXPECT_EQ(GraphicsReinitRequested, 0);
    // The fixture does not restore the bindings, so the row is cleared by hand.
    Bindings[3] = 0;
    BindingTable[3][kInputKeyboard] = 0;
}

TEST_F(HotkeysTest, EscOnTheMenuStepsBackThenQuits) {
    Muted = 1;
    GameState = STATE_MENU;
    // One Esc does one thing. With an error showing on page 5 it clears the error and stays there,
    // the next case shows page 5 without an error going back to page 1, and Esc on page 1 quits.
    const struct {
        int32_t page, error;
        int32_t pageAfter, errorAfter, quit;
    } cases[] = {
        {4, 0, 1, 0, 0}, {5, 1, 5, 0, 0}, {9, 1, 9, 0, 0}, {5, 0, 1, 0, 0}, {1, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        QuitRequested = 0;
        TMainMenu::Page = c.page;
        TMainMenu::GfxModeError = c.error;
        Hit(kEsc);
        HandleHotkeys();
        EXPECT_EQ(TMainMenu::Page, c.pageAfter) << c.page << " " << c.error;
        EXPECT_EQ(TMainMenu::GfxModeError, c.errorAfter) << c.page << " " << c.error;
        EXPECT_EQ(QuitRequested, c.quit) << c.page << " " << c.error;
        EXPECT_EQ(GameState, STATE_MENU);
    }
}

TEST_F(HotkeysTest, EscOutOfTheNameEntryGivesTheHotkeysBack) {
    GameState = STATE_SCORES;
    ScoreScreen = 0;
    NameEntryActive = 1;
    Player->Alive = 0;
    Hit(kEsc);
    HandleHotkeys();
    ASSERT_EQ(GameState, STATE_MENU);
    // The flag has to fall together with the screen. Left at 1 it would go on blocking F7 here and
    // P in the next run, which the rest of the test tries out.
    EXPECT_EQ(NameEntryActive, 0);

    // On the menu F7 works again ...
    Hit(kF7);
    HandleHotkeys();
    EXPECT_EQ(Autofire, 1);
    // ... and P pauses the next run.
    GameState = STATE_PLAYING;
    Player->Alive = 1;
    Hit(kP);
    HandlePauseKey();
    EXPECT_EQ(GameState, STATE_PAUSED);
    Hit(kP);
    HandlePauseKey();
    Autofire = 0;
}

TEST_F(HotkeysTest, EscAbandonsTheRunFromEveryScreenAroundIt) {
    Muted = 1;
    for (int32_t state : {STATE_PLAYING, STATE_GET_READY, STATE_GAME_OVER, STATE_SCORES, STATE_SUMMARY, STATE_HELP}) {
        GameState = state;
        NameEntryActive = state == STATE_SCORES ? 1 : 0;  // Esc works in the name entry too
        Player->Alive = 1;
        Player->Dying = 1;
        Score = 12345;
        // This is the slow motion's tick rate. Both the current and the target rate must return to
        // 200, or the speed would stay at, or drift back to, that of the abandoned run.
        LogicRate = TargetLogicRate = 30.0f;
        OnlineRequestPending = 1;
        ServerCancel = 0;
        Hit(kEsc);
        HandleHotkeys();
        EXPECT_EQ(GameState, STATE_MENU) << state;
        EXPECT_EQ(Player->Alive, 0) << state;
        EXPECT_EQ(Player->Dying, 0) << state;
        EXPECT_EQ(Score, 0) << state;
        EXPECT_FLOAT_EQ(LogicRate, 200.0f) << state;
        EXPECT_FLOAT_EQ(TargetLogicRate, 200.0f) << state;
        EXPECT_EQ(OnlineRequestPending, 0) << state;
        EXPECT_EQ(ServerCancel, 1) << state << ": the exchange is cancelled";
    }
}

TEST_F(HotkeysTest, EscCutsTheIntroShort) {
    Muted = 1;
    GameState = STATE_INTRO;
    IntroStep = 2;
    // The three fades belong to the intro and are created here because the intro itself does not
    // run in this test. Esc is expected to turn two of them into fade-outs and start their timers.
    LogoFade = TFade::CreateColorFade(10, 10, 10);
    PresentsFade = TFade::CreateColorFade(10, 10, 10);
    TitleFade = TFade::CreateColorFade(10, 10, 10);
    Player->Alive = 0;
    Score = 0;
    Hit(kEsc);
    HandleHotkeys();
    EXPECT_EQ(IntroStep, 5);
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(LogoFade->FadeType, TFade::kFadeOut);
    EXPECT_EQ(PresentsFade->FadeType, TFade::kFadeOut);
    EXPECT_EQ(LogoFade->AlphaTimer.Start, 1);
    EXPECT_EQ(TitleFade->AlphaTimer.Start, 1);
    // The fades are globals, so they are released here instead of outliving the test.
    LogoFade.reset();
    PresentsFade.reset();
    TitleFade.reset();
}

TEST_F(HotkeysTest, AltF4Quits) {
    // Neither key is released, because the combination needs Alt to be down when F4 arrives. Alt
    // alone must not quit, and ResetInput in TearDown lets both keys go.
    plat::InjectKey(kLeftAlt, true);
    HandleHotkeys();
    EXPECT_EQ(QuitRequested, 0);
    plat::InjectKey(kF4, true);
    HandleHotkeys();
    EXPECT_EQ(QuitRequested, 1);
}

// --- application events ---------------------------------------------------------------

TEST_F(HotkeysTest, LosingFocusPausesOnlyAGameInPlay) {
    for (int32_t state : {STATE_MENU, STATE_GAME_OVER, STATE_SUMMARY, STATE_SCORES, STATE_PLAYING}) {
        GameState = state;
        Muted = 0;
        AppSuspended = 0;
        plat::PostAppEvent(plat::AppEvent::Suspend);
        HandleAppEvents();
        EXPECT_EQ(AppSuspended, 1);
        EXPECT_EQ(ReselectGraphics, 1);
        EXPECT_EQ(GameState, state == STATE_PLAYING ? STATE_PAUSED : state);
        EXPECT_EQ(Muted, state == STATE_PLAYING ? 1 : 0);

        // Cleared between the two events so that the check below credits the request to the resume
        // and not to something earlier.
        GraphicsReinitRequested = 0;
        UseGL = 1;
        plat::PostAppEvent(plat::AppEvent::Resume);
        HandleAppEvents();
        EXPECT_EQ(AppSuspended, 0);
        EXPECT_EQ(ReselectGraphics, 0);
        EXPECT_EQ(GraphicsReinitRequested, 1) << "a window is re-opened";
        EXPECT_EQ(GameState, state == STATE_PLAYING ? STATE_PAUSED : state) << "the player resumes by hand";
    }
    // In full screen the display is not re-opened.
    FullScreen = 1;
    GameState = STATE_MENU;
    plat::PostAppEvent(plat::AppEvent::Suspend);
    HandleAppEvents();
    GraphicsReinitRequested = 0;
    plat::PostAppEvent(plat::AppEvent::Resume);
    HandleAppEvents();
    EXPECT_EQ(GraphicsReinitRequested, 0);
}

TEST_F(HotkeysTest, CloseRequestQuitsAndOneEventIsTakenPerPass) {
    // The two events wait in the order they were posted. The first pass takes just the mouse
    // event, so the quit shows up only after the second call.
    plat::PostAppEvent(plat::AppEvent::MouseLeave);
    plat::PostAppEvent(plat::AppEvent::Terminate);
    HandleAppEvents();
    EXPECT_EQ(QuitRequested, 0);
    HandleAppEvents();
    EXPECT_EQ(QuitRequested, 1);
}

TEST_F(HotkeysTest, PauseGameActsOnlyInPlay) {
    for (int32_t state : {STATE_GET_READY, STATE_MENU, STATE_GAME_OVER}) {
        GameState = state;
        PauseGame();
        EXPECT_EQ(GameState, state);
        // A pause sets the frame rate to 0, so a rate still at 200 shows that the call left the
        // clockwork alone as well as the state.
        EXPECT_FLOAT_EQ(logic.Framerate, 200.0f);
    }
    GameState = STATE_PLAYING;
    PauseGame();
    EXPECT_EQ(GameState, STATE_PAUSED);
}

// --- any key -----------------------------------------------------------------------

TEST_F(HotkeysTest, AnyKeyHitStopsAtTheLowestCodeHit) {
    EXPECT_EQ(AnyKeyHit(), 0);
    Hit(65);
    Hit(70);
    // The search goes up through the codes and uses up the press it finds, so 65 is spent while 70
    // is still there to be read.
    EXPECT_EQ(AnyKeyHit(), 1);
    EXPECT_EQ(KeyHit(65), 0);
    EXPECT_EQ(KeyHit(70), 1);

    // Depends on the reads above: the last waiting press, 70, was used up by KeyHit, so nothing is
    // left until the mouse buttons are injected. They follow the same rule, with button 2 spent
    // and button 3 kept.
    EXPECT_EQ(AnyInputHit(), 0);
    plat::InjectMouseButton(2, true);
    plat::InjectMouseButton(2, false);
    plat::InjectMouseButton(3, true);
    plat::InjectMouseButton(3, false);
    EXPECT_EQ(AnyInputHit(), 1);
    EXPECT_EQ(MouseHit(2), 0);
    EXPECT_EQ(MouseHit(3), 1);
}

}  // namespace
