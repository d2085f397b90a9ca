#include "app/main_loop.h"
#include "app/launch_timing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/hud.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/music.h"
#include "frontend/overlay.h"
#include "frontend/score_server.h"
#include "frontend/title.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/kept_layer.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "app/hotkeys.h"
#include "shell/frame_pacing.h"
#include "shell/loop_report.h"
#include "shell/virtual_screen.h"
#include "shell/input.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/director.h"
#include "world/effects/warm_up.h"
#include "world/effects/world_pass.h"

namespace {

// The get-ready countdown: play begins once 1000 ms of state 2 were drawn.
void GetReadyTimer() {
    const int32_t now = plat::MilliSecs();
    if (GetReadyStartTime == 0) {
        GetReadyStartTime = now;
        // Also the run's start until play begins, so a death during get-ready
        // still has a sane run time.
        RunStartTime = static_cast<float>(now);
    }
    if (now - GetReadyStartTime > 1000) {
        GameState = STATE_PLAYING;
        RunStartTime = static_cast<float>(plat::MilliSecs());
        GetReadyStartTime = 0;
    }
}

// One tick with the given step, counted unless the game is paused.
void RunTick(float step) {
    FixedRateLogic->SetDelta(step);
    UpdateState();
    if (GameState != STATE_PAUSED) ++TickCount;
}

void PutBackLeftFrame();

// F8 is read only in passes that draw. The frame is grabbed before it is
// shown (the back buffer is undefined after the swap) and written after.
bool GrabScreenshotOnF8() {
    if (TMainMenu::CaptureActive != 0 || !ScreenshotKeyHit()) return false;
    PutBackLeftFrame();
    GrabScreenshot();
    return true;
}

// The steps of a tick while the score exchange's worker runs, whatever the
// state: no state step and no cursor colour. The menu's update comes first:
// during a top-list exchange it discards the key hits before the hotkeys
// see them, so Esc cancels only a ranking.
void WaitingSteps() {
    UpdateTitle();
    UpdateHelpPages();
    UpdateGameSpeed();
    HandleHotkeys();
    UpdateDirector();
    UpdateWorld();
}

void WaitingTick(float step) {
    FixedRateLogic->SetDelta(step);
    if (GameState != STATE_PAUSED) ++TickCount;
    WaitingSteps();
}

// One tick of a pass: from the tick in which the exchange's worker started
// until the pass that finishes the exchange, every tick is a waiting tick.
void Tick(float step) {
    if (TScoreServer::WorkerRunning())
        WaitingTick(step);
    else
        RunTick(step);
}

// The pause's world: no tick moves it, so the pause's first frame draws it
// and keeps the picture, and the frames after show that picture again under
// the live HUD, overlay and cursor. Those three are a kept layer over it:
// while they draw what they drew the frame before, the whole picture is put
// back in one draw, or, in the main loop, left on the window as it is
// without a flip. Kept while the pause lasts and the window keeps its size;
// a backend that keeps no pixels draws it all each frame.
struct FrozenWorld {
    plat::ImagePtr picture;
    int width = 0, height = 0;
    plat::KeptLayer overWorld;
    unsigned windowLosses = 0;  // as of the last frame put on the window
    bool frameLeft = false;     // this frame was left on the window unflipped

    void Forget() {
        picture = nullptr;
        width = height = 0;
        overWorld.Forget();
        frameLeft = false;
    }
};
FrozenWorld g_frozenWorld;
int32_t g_lastDrawnState = -1;

void DrawPausedFrame(bool pausedBefore, bool mayLeaveShownFrame) {
    FrozenWorld& frozen = g_frozenWorld;
    frozen.frameLeft = false;
    const bool kept = pausedBefore && frozen.picture && frozen.width == plat::GraphicsWidth() &&
                      frozen.height == plat::GraphicsHeight();
    if (!kept) {
        frozen.Forget();
        RunLoopStep("DrawWorld", DrawWorld);
        frozen.picture = plat::KeepFrame();
        frozen.width = plat::GraphicsWidth();
        frozen.height = plat::GraphicsHeight();
    }
    if (frozen.picture) frozen.overWorld.Begin(kept ? frozen.picture : nullptr);
    RunLoopStep("DrawHud", DrawHud);
    RunLoopStep("DrawOverlay", DrawOverlay);
    RunLoopStep("UpdateMusic", UpdateMusic);
    RunLoopStep("DrawCursor", DrawCursor);
    if (!frozen.picture) return;
    const unsigned losses = plat::WindowLosses();
    const bool mayLeave = kept && mayLeaveShownFrame && losses == frozen.windowLosses;
    frozen.windowLosses = losses;
    if (kept)
        RunLoopStep("ShowFrozenWorld", [&frozen, mayLeave] { frozen.frameLeft = frozen.overWorld.End(mayLeave); });
    else
        frozen.overWorld.End();
}

// A pause frame left on the window goes on the back buffer after all, for
// whatever reads or shows it.
void PutBackLeftFrame() {
    if (!g_frozenWorld.frameLeft) return;
    g_frozenWorld.overWorld.PutBack();
    g_frozenWorld.frameLeft = false;
}

void DrawFrame(bool mayLeaveShownFrame);

}  // namespace

void UpdateState() {
    switch (GameState) {
        case STATE_MENU:
            RunLoopStep("UpdateTitle", UpdateTitle);
            break;
        case STATE_SCORES:
            RunLoopStep("TScoreServer.Update", [] { TScoreServer::Update(); });
            // The exchange has started: the rest of the tick is a waiting
            // tick's.
            if (TScoreServer::WorkerRunning()) {
                WaitingSteps();
                return;
            }
            break;
        case STATE_HELP:
            RunLoopStep("UpdateHelpPages", UpdateHelpPages);
            break;
        default:
            break;
    }
    RunLoopStep("UpdateGameSpeed", UpdateGameSpeed);
    RunLoopStep("HandleHotkeys", HandleHotkeys);
    RunLoopStep("UpdateDirector", UpdateDirector);
    RunLoopStep("UpdateWorld", UpdateWorld);
    if (CursorType > 6 && GameState != STATE_PAUSED) CycleCursorColor(Delta);
}

void DrawState() { DrawFrame(false); }

namespace {

// DrawState's frame; the main loop's own may be left on the window as it is
// when it would show the same picture as the frame before.
void DrawFrame(bool mayLeaveShownFrame) {
    const bool pausedBefore = g_lastDrawnState == STATE_PAUSED;
    g_lastDrawnState = GameState;
    if (GameState != STATE_PAUSED) g_frozenWorld.Forget();
    switch (GameState) {
        case STATE_INTRO:
            RunLoopStep("DrawOverlay", DrawOverlay);
            RunLoopStep("RunIntro", RunIntro);
            break;
        case STATE_MENU:
            RunLoopStep("UpdateMusic", UpdateMusic);
            RunLoopStep("DrawWorld", DrawWorld);
            RunLoopStep("DrawOverlay", DrawOverlay);
            RunLoopStep("DrawTitle", DrawTitle);
            break;
        case STATE_GET_READY:
            RunLoopStep("GetReadyTimer", GetReadyTimer);
            RunLoopStep("DrawWorld", DrawWorld);
            RunLoopStep("DrawHud", DrawHud);
            RunLoopStep("DrawOverlay", DrawOverlay);
            break;
        case STATE_PLAYING:
            RunLoopStep("DrawWorld", DrawWorld);
            RunLoopStep("DrawHud", DrawHud);
            RunLoopStep("UpdateMusic", UpdateMusic);
            break;
        case STATE_PAUSED:
            // The cursor is part of the layer over the frozen world.
            DrawPausedFrame(pausedBefore, mayLeaveShownFrame);
            return;
        case STATE_GAME_OVER:
        case STATE_SCORES:
        case STATE_SUMMARY:
            RunLoopStep("DrawWorld", DrawWorld);
            RunLoopStep("DrawOverlay", DrawOverlay);
            RunLoopStep("UpdateMusic", UpdateMusic);
            RunLoopStep("UpdateGameOver", UpdateGameOver);
            break;
        case STATE_HELP:
            RunLoopStep("DrawWorld", DrawWorld);
            RunLoopStep("DrawOverlay", DrawOverlay);
            RunLoopStep("DrawHelpPages", DrawHelpPages);
            RunLoopStep("UpdateMusic", UpdateMusic);
            break;
        default:
            break;
    }
    if (GameState == STATE_INTRO) return;
    const bool mouseControl = InputMethod == 1 || InputMethod == 2;
    if (mouseControl || (GameState != STATE_PLAYING && GameState != STATE_GET_READY))
        RunLoopStep("DrawCursor", DrawCursor);
}

}  // namespace

int PassSleepMs() { return FrameDelayMs(); }

namespace {

// Whole-program tests follow a run by these lines: each game state reached
// and each new kill count, as of a shown frame.
void ReportStateAndKills() {
    static int state = STATE_INTRO - 1;
    static int32_t kills = -1;
    if (GameState != state) {
        state = GameState;
        ReportTestLine("state " + std::to_string(state));
    }
    if (Kills != kills) {
        kills = Kills;
        ReportTestLine("kills " + std::to_string(kills));
    }
}

// How long the end of the program waits for a cancelled worker to end.
constexpr int kQuitJoinMs = 2000;

// One pass of the loop. While the score exchange's worker runs the pass is
// a waiting pass: waiting ticks, its own short sleep, a frame drawn whatever
// SkipDraw says, and a graphics re-initialisation left to the pass that
// finishes the exchange (which draws nothing).
void RunPass() {
    SkipDraw = 0;
    const bool waiting = TScoreServer::PollExchange();
    HandleAppEvents();
    // The title's frames warm the world pass up a step each (the frame
    // clears what it drew), so that the first run does not wait for it.
    if (!waiting && GameState == STATE_MENU && !WorldPassWarm() && !plat::RecordingDraws()) WarmUpWorldPassStep();
    ClearVirtualScreen();
    FixedRateLogic->Calc();

    const double ticks = FixedRateLogic->NumTicks;
    const double whole = std::floor(ticks);
    for (double i = 0; i < whole; i += 1.0) Tick(1.0f);
    plat::Delay(waiting ? (FullScreen == 1 ? 1 : 4) : PassSleepMs());
    const double rest = std::fmod(ticks, 1.0);
    if (rest > 0) Tick(static_cast<float>(rest));

    HandlePauseKey();
    if (waiting || SkipDraw != 1) {
        DrawFrame(true);
        const bool screenshot = GrabScreenshotOnF8();
        if (!g_frozenWorld.frameLeft) plat::Flip(VSync);
        if (!waiting) ReportShownFrame("main loop");
        ReportStateAndKills();
        if (screenshot) SaveScreenshot();
        if (!waiting) LaunchTimingAfterFrame();
        // The pass has had its own sleep among its ticks; where the swap did
        // not wait for the display it also sleeps out the refresh interval.
        PaceShownFrame(0);
    }
    if (!waiting && GraphicsReinitRequested == 1) {
        SetGraphicsMode(GraphicsReinitForce, 0);
        GraphicsReinitRequested = 0;
        GraphicsReinitForce = 0;
    }
}

}  // namespace

bool RunMainLoopPass() {
    RunPass();
    return QuitRequested == 0;
}

void RunMainLoop() {
    while (RunMainLoopPass()) {
    }
    EndProgram();
}

void EndProgram() {
    // Quitting cancels a running exchange; its worker notices within a
    // moment.
    const bool workerEnded = TScoreServer::CancelAndJoin(kQuitJoinMs);
    plat::CloseGraphics();
    ExitGame();
    plat::ShutdownGraphics();
    // A worker that still runs would meet the program's destructors: then
    // the process ends without them, the settings already written.
    if (!workerEnded) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
}

void ExitGame() {
    // Quitting mid-capture keeps the binding the row had.
    TMainMenu::UndoCapture();
    SaveSettings();
    ClearGameObjects(1);
    TMusicPlayer::Destroy();
}
