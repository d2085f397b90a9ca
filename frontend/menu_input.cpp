// The menu's interaction: the item under the cursor, the key capture of the
// control pages, and what a left or right click on each item does.
#include <string>
#include <utility>

#include "frontend/app_calls.h"
#include "frontend/main_menu.h"
#include "frontend/menu_sound.h"
#include "frontend/music.h"
#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/loop_report.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "shell/keys.h"
#include "world/effects/backdrop_style.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/game_of_life.h"
#include "world/effects/grid_hit.h"
#include "world/effects/squared.h"
#include "world/effects/star_field.h"
#include "world/effects/up_rising.h"
#include "world/effects/water.h"
#include "world/bomb_hud.h"
#include "world/pestilence.h"
#include "world/player_ship.h"
#include "world/seed.h"
#include "world/world_types.h"

namespace {

// Turns cursor, mouse and key input into changes of the settings. Update is the only entry for
// this: it finds the hovered item, feeds a running key capture, or sends a click to the handler of
// the current page. A handler changes the global setting, then rebuilds the texts through Options,
// and raises the graphics request where the display itself must change. Left clicks step forward
// and right clicks step back, wrapping at the ends. A capture takes over hovering and clicking
// until a control is bound or UndoCapture restores the old one.
void EditSeed() { EnterSeed(0, 0); }
void NoOnlineAction(int32_t) {}
bool NotBusy() { return false; }

}  // namespace

// The three hooks are called without a null test, so a replacement has to be a real function.
void (*EditSeedHook)() = EditSeed;
void (*OnlineScoresHook)(int32_t monthly) = NoOnlineAction;
bool (*ScoreWorkerBusyHook)() = NotBusy;

namespace {

using M = TMainMenu;

// Clock time of the last capture scan.
int32_t g_lastCaptureScan = 0;

constexpr int kCaptureScanMs = 10;

void Click() { PlayMenuSound(SndMenuClick); }
void No() { PlayMenuSound(SndMenuNo); }
void Options() { M::UpdateOptionStates(); }
// Only raises a request; nothing is reinitialised inside the click handler, which still finishes
// its own work first.
void ReInit() { GraphicsReinitRequested = 1; }

// Gives -1 when the input method has no column in BindingTable, so callers can leave out the table
// access instead of indexing outside it.
int32_t CheckedBindingColumn() { return InputMethod >= 0 && InputMethod < kBindingColumns ? InputMethod : -1; }

// ---- option steps ---------------------------------------------------------

int32_t NextBackbufferSize(int32_t size) {
    switch (size) {
        case 64: size = 128; break;
        case 128: size = 256; break;
        case 256: size = 512; break;
        case 512: size = 768; break;
        case 768: size = 64; break;
        // A size that is none of the steps goes to 256 in both directions.
        default: size = 256; break;
    }
    // A step that does not fit starts over at the smallest size. On an 800x600 screen 512 would go
    // to 768, which is more than 600, so the result is 64.
    if (size > ScreenHeight || size > ScreenWidth) size = 64;
    return size;
}

// The largest size the display dimension still holds, as the display set-up
// fits the glow target.
int32_t FitToDisplay(int32_t size, int32_t displaySize) {
    // The second test can lower the result of the first: 768 becomes 512 on a dimension of 600,
    // but 256 on one of 480. Nothing smaller than 256 is tried.
    if (size > displaySize) {
        if (displaySize < 768) size = 512;
        if (displaySize < 512) size = 256;
    }
    return size;
}

int32_t PreviousBackbufferSize(int32_t size) {
    switch (size) {
        case 64: size = 768; break;
        case 128: size = 64; break;
        case 256: size = 128; break;
        case 512: size = 256; break;
        case 768: size = 512; break;
        default: size = 256; break;
    }
    // Going back from 64 gives the largest size that fits instead of wrapping again. At 800x600
    // the 768 is cut to 512 by the height and then passes the width unchanged.
    size = FitToDisplay(size, ScreenHeight);
    return FitToDisplay(size, ScreenWidth);
}

float NextParticleDensity(float d) {
    // Exact comparison works because the steps are the same float literals that are stored. A
    // density from elsewhere, such as 0.5, matches none and goes to 1.0.
    if (d == 0.35f) return 0.75f;
    if (d == 0.75f) return 1.0f;
    if (d == 1.0f) return 1.4f;
    if (d == 1.4f) return 2.0f;
    if (d == 2.0f) return 0.35f;
    return 1.0f;
}

float PreviousParticleDensity(float d) {
    // The same ring as NextParticleDensity in reverse; the two lists and the texts in
    // UpdateOptionStates must change together.
    if (d == 2.0f) return 1.4f;
    if (d == 1.4f) return 1.0f;
    if (d == 1.0f) return 0.75f;
    if (d == 0.75f) return 0.35f;
    if (d == 0.35f) return 2.0f;
    return 1.0f;
}

// The backdrop the style selects is run ahead so it does not start empty.
void WarmUpBackdrop(int32_t style) {
    // A style without a warm-up function is simply passed over.
    if (const auto warmUp = BackdropOf(style).warmUp) warmUp();
}

// The settings' number above the last style stands for the seed's choice.
constexpr int32_t kSeedDefinedBackdrop = kBackdropStyleCount + 1;

// Forward: NONE, STYLE 1 to 15, SEED DEFINED, NONE.
void NextBackdrop() {
    if (BackgroundRandom == 1) {
        BackgroundRandom = 0;
        BackgroundType = 0;
    } else {
        BackgroundType += 1;
        // Reached when the type already held the seed-defined number while BackgroundRandom was
        // not 1. With 15 styles that number is 16, and 16 + 1 is pulled back to 16.
        if (BackgroundType == kSeedDefinedBackdrop + 1) BackgroundType = kSeedDefinedBackdrop;
        if (BackgroundType == kSeedDefinedBackdrop) {
            BackgroundRandom = 1;
            // The seed-defined number is only a step in the ring. What stays stored is the flag
            // and the style the seed picked, so the drawing code gets a style number.
            BackgroundType = BackgroundSeedType;
        }
    }
    WarmUpBackdrop(BackgroundType);
    Options();
}

void PreviousBackdrop() {
    if (BackgroundRandom == 1) {
        BackgroundRandom = 0;
        BackgroundType = kBackdropStyleCount;
    } else {
        BackgroundType -= 1;
        // Stepping back from NONE gives -1, which wraps to the seed's choice; one more step back
        // leads to the last style.
        if (BackgroundType < 0) BackgroundType = kSeedDefinedBackdrop;
        if (BackgroundType == kSeedDefinedBackdrop) {
            BackgroundRandom = 1;
            BackgroundType = BackgroundSeedType;
        }
    }
    WarmUpBackdrop(BackgroundType);
    Options();
}

bool HasDefaultWindow(int32_t wide) {
    return wide == 1 ? !(DefaultWideWidth == 0 && DefaultWideHeight == 0)
                     : !(DefaultStandardWidth == 0 && DefaultStandardHeight == 0);
}

// Everything sized by the virtual screen is made again at its new width.
void RebuildForAspect() {
    // The virtual size must already hold its new values, as the generators take it from here.
    // Water and GameOfLife may not exist yet, so they are tested before they are told.
    TGridHit::Generate(VirtualWidth, VirtualHeight);
    TSquared::Generate(VirtualWidth, VirtualHeight);
    TBackground::Generate(VirtualWidth, VirtualHeight);
    TBackground::Reset();
    TPestilence::ReGenerate(VirtualWidth, VirtualHeight);
    TBoxedIn::WarmUp();
    TUpRising::WarmUp();
    TBombHud::AspectChange();
    if (Water) Water->AspectChange();
    if (GameOfLife) GameOfLife->AspectChange();
    TStarField::AspectChange(256);
}

// WIDESCREEN, both buttons: a window of the new shape's default size and a
// virtual screen of its width; the world rebuilds what depends on the size.
void ToggleAspect() {
    Widescreen = 1 - Widescreen;
    // The flag is flipped first so that the test looks at the target shape. If that shape has no
    // default window, the flag is flipped back and nothing else has changed.
    if (!HasDefaultWindow(Widescreen)) {
        Widescreen = 1 - Widescreen;
        Options();
        No();
        return;
    }
    Click();
    ScreenWidth = Widescreen == 1 ? DefaultWideWidth : DefaultStandardWidth;
    ScreenHeight = Widescreen == 1 ? DefaultWideHeight : DefaultStandardHeight;
    // The default sizes are meant for a window, so full screen is switched off along with the
    // change of shape.
    FullScreen = 0;
    // Only the width differs between the shapes, and the arena follows the virtual screen. Both
    // must be set before RebuildForAspect reads them.
    VirtualWidth = ArenaWidth = Widescreen == 1 ? 1280 : 1024;
    VirtualHeight = ArenaHeight = 768;
    RebuildForAspect();
    Options();
    ReInit();
}

void TakeBindingColumn() {
    // Each input method has its own column of bindings, so a change of method has to load that
    // column into the active ones.
    if (CheckedBindingColumn() >= 0) CopyActiveBindings(InputMethod);
}

void SetVolumeUp(int32_t& volume) {
    // Above 100 the volume wraps to off: 90 gives 100, then 100 gives 110 and so 0. An uneven 95
    // gives 105 and also ends at 0.
    if (volume < 110) volume += 10;
    if (volume > 100) volume = 0;
}

void SetVolumeDown(int32_t& volume) {
    // The reverse wrap: 10 gives 0, then 0 gives -10 and so 100.
    if (volume >= 0) volume -= 10;
    if (volume < 0) volume = 100;
}

void OpenScoreScreen(int32_t screen) {
    ScoreScreen = screen;
    GameState = STATE_SCORES;
    // Leaves no item dimmed for the time when the menu is shown again.
    M::ResetAlpha();
}

// ---- the key capture ------------------------------------------------------

void StartCapture(int32_t row) {
    Click();
    M::CaptureRow = row;
    // The old code has to be saved before the marker replaces it, as UndoCapture has no other
    // source for it.
    M::CaptureOldCode = Bindings[row];
    Bindings[row] = kControlCapturing;
    M::CaptureActive = 1;
    g_lastCaptureScan = plat::MilliSecs();
    Options();
    // The click that opened the capture must not be caught as the new binding, so pending hits are
    // dropped before the first scan.
    FlushMouse();
    FlushKeys();
}

void Bind(int32_t row, int32_t code) {
    // Writes the active binding only; CaptureScan copies it to the table of the current input
    // method at its end.
    Bindings[row] = code;
    M::CaptureActive = 0;
}

// One scan of every input source; a later catch in the same scan overrides
// an earlier one. Esc is left for the hotkeys, which cancel the capture.
void CaptureScan() {
    const int32_t row = M::CaptureRow;
    // A row outside the table ends the capture without writing anything.
    if (row < 1 || row > kLastBindingRow) {
        M::CaptureActive = 0;
        return;
    }
    if (InputMethod >= kInputJoypad) {
        for (int axis = 0; axis < 8; ++axis) {
            const float value = JoyAxisValue(0, axis);
            // A stick has to be pushed past a quarter of its range, so slight drift at rest does
            // not bind an axis.
            if (value < -0.25f || value > 0.25f) {
                // Direction and axis share one code: axis 2 at -0.6 becomes kControlAxisNegative +
                // 2, and at 0.6 kControlAxisPositive + 2.
                Bind(row, (value < 0 ? kControlAxisNegative : kControlAxisPositive) + axis);
                Options();
                Click();
                FlushJoy();
                break;
            }
        }
        for (int button = 0; button < 32; ++button) {
            if (JoyButtonDown(button, 0) != 0) {
                Bind(row, kControlJoyButton + button);
                Options();
                FlushJoy();
                Click();
                break;
            }
        }
    }
    // Keys start at 8, which keeps them apart from the codes 1 to 3 that the mouse buttons take
    // below.
    for (int code = 8; code <= 255; ++code) {
        if (code == kKeyEsc || code == kKeyF7) continue;
        // P, F8, F10 and F11 keep their hotkey meaning; keys from 200 up
        // would read as joystick codes once bound.
        const bool refused = code == kKeyP || code == kKeyF8 || code == kKeyF10 || code == kKeyF11 || code >= 200;
        if (KeyHit(code) == 0) continue;
        // A refused key binds nothing, so the capture goes on waiting for another control.
        if (refused) {
            No();
            FlushKeys();
            break;
        }
        Bind(row, code);
        Options();
        Click();
        FlushKeys();
        break;
    }
    for (int button = 1; button <= 3; ++button) {
        if (MouseHit(button) != 0) {
            Bind(row, button);
            Options();
            // The flush matters beyond this loop: Update tests for a left click right after the
            // scan, and the button just bound would otherwise count as a click on the menu too.
            FlushMouse();
            Click();
            break;
        }
    }
    const int32_t column = CheckedBindingColumn();
    // Runs on every scan, caught or not. While nothing is caught, the table therefore holds the
    // capturing marker as well, which is why UndoCapture has to restore both places.
    if (column >= 0) BindingTable[row][column] = Bindings[row];
}

// ---- the hover pass -------------------------------------------------------

// Whether the cursor lies on the item's line (ends included). Empty rows
// are never under the cursor.
bool UnderCursor(float x, float y, int page, int item) {
    const std::string& label = M::Labels[item][page];
    // Gap rows and unused slots have empty labels, so this test is what keeps them from being
    // hovered and clicked.
    if (label.empty() || !MainFont) return false;
    const float left = x + static_cast<float>(M::OffsetX);
    const float width = static_cast<float>(MainFont->StringWidth(label) + MainFont->StringWidth(M::Values[item][page]));
    const float top = y + static_cast<float>(M::OffsetY) + 63.0f * static_cast<float>(item);
    const float height = static_cast<float>(MainFont->StringHeight(label));
    return VirtualCursorX >= left && VirtualCursorX <= left + 1.1f * width && VirtualCursorY >= top &&
           VirtualCursorY <= top + 1.7f * height;
}

void HoverPass(float x, float y, int page) {
    for (int item = 1; item <= M::ItemCounts[page]; ++item) {
        const bool seedItem = page == 2 && item == 5;
        if (UnderCursor(x, y, page, item)) {
            M::Alphas[item][page] = 0.42f;
            TooltipText = seedItem ? "Relative difficulty: " + FormatDecimal(SeedDifficulty, 1) + "% " : "";
            if (M::HoverSoundPlayed == 0) {
                PlayMenuSound(SndMenuHover);
                M::HoverSoundPlayed = 1;
            }
            M::HoverItem = item;
            // The first hit ends the loop, so HoverItem keeps this row; going on would set it back
            // to 0 at the next row.
            break;
        }
        M::Alphas[item][page] = 1.0f;
        M::HoverItem = 0;
        if (seedItem) TooltipText = "";
    }
    // The hover sound is armed again only when the cursor is on no item, so resting on a row plays
    // it once.
    if (M::HoverItem == 0) M::HoverSoundPlayed = 0;
    // Whole-program tests find the items by this line, not by the layout.
    static int reportedPage = 0, reportedItem = -1;
    // Reports only a change of page or item, not every pass.
    if (page != reportedPage || M::HoverItem != reportedItem) {
        reportedPage = page;
        reportedItem = M::HoverItem;
        ReportTestLine("menu: page " + std::to_string(page) + " item " + std::to_string(M::HoverItem));
    }
}

// ---- clicks ---------------------------------------------------------------

void LeftClickMainPage(int item) {
    switch (item) {
        case 1:
            ScoreScreen = 0;
            // The objects of the last round are cleared before the game is reset, and the state
            // changes only after both.
            ClearGameObjects(0);
            appcalls::ResetGame(1);
            GameState = STATE_GET_READY;
            if (Player) Player->Alive = 1;
            PlayMenuSound(SndGameStart);
            break;
        case 3: GameState = STATE_HELP; Click(); break;
        case 4: M::Page = 8; Click(); break;
        case 5: M::Page = 2; break;
        case 7: QuitRequested = 1; break;
        default: break;
    }
}

void LeftClickOptionsPage(int item) {
    // Maps the rows to page numbers, with index 0 unused: item 2 opens page 6, sound, and item 3
    // page 5, screen.
    static const int32_t kTargets[] = {0, 3, 6, 5, 4};
    if (item >= 1 && item <= 4) {
        M::Page = kTargets[item];
        Click();
    } else if (item == 5) {
        EditSeedHook();
        // The seed may have changed in the hook, so its text is rebuilt after the hook returns.
        Options();
    } else if (item == 7) {
        M::Page = 1;
        Click();
    }
}

void LeftClickGraphicsPage(int item) {
    switch (item) {
        case 1:
            // The unavailable state must be refused before the flip, because 1 - (-1) would give
            // 2, a value no text rule knows.
            if (BackbufferEnable == -1) {
                No();
                break;
            }
            BackbufferEnable = 1 - BackbufferEnable;
            Options();
            Click();
            break;
        case 2:
            if (BackbufferEnable == 0 || BackbufferEnable == -1) {
                No();
                break;
            }
            Click();
            BackbufferRes = NextBackbufferSize(BackbufferRes);
            Options();
            ReInit();
            break;
        case 3:
            // Cycles 0, 1, 2, 0; any value outside that range also goes to 0.
            MotionBlur = MotionBlur >= 0 && MotionBlur < 2 ? MotionBlur + 1 : 0;
            Options();
            Click();
            break;
        case 4: Click(); NextBackdrop(); break;
        case 5: ParticleDensity = NextParticleDensity(ParticleDensity); Options(); break;
        case 6: Click(); ScreenShakeOn = 1 - ScreenShakeOn; Options(); break;
        case 8: Click(); M::Page = 2; break;
        default: break;
    }
}

void LeftClickControlsPage(int item) {
    switch (item) {
        case 1:
            InputMethod += 1;
            // Joypad methods are passed over when no joystick is present, so the step after the
            // last mouse method returns to the keyboard.
            if ((InputMethod >= kInputJoypad && JoyCount() == 0) || InputMethod > kInputDualAnalog)
                InputMethod = kInputKeyboard;
            TakeBindingColumn();
            Options();
            Click();
            break;
        case 2: M::Page = 7; Click(); break;
        case 3: {
            // Index 0 is a filler, so that index and binding row agree.
            const int32_t defaults[] = {0, 87, 83, 65, 68, 1, 2};
            for (int row = 1; row <= 6; ++row) Bindings[row] = defaults[row];
            MouseSensivity = 10;
            InputMethod = kInputMouse;
            for (int row = 1; row <= kLastBindingRow; ++row) BindingTable[row][kInputMouse] = Bindings[row];
            Options();
            Click();
            break;
        }
        case 4:
            Click();
            MouseSensivity += 1;
            // The sensitivity runs from 1 to 20 and has no off value, unlike the deadzone below,
            // which wraps to 0.
            if (MouseSensivity > 20) MouseSensivity = 1;
            Options();
            break;
        case 5:
            if (InputMethod < kInputJoypad) {
                No();
            } else {
                Click();
                JoyDeadzoneAdjust += 1;
                if (JoyDeadzoneAdjust > 10) JoyDeadzoneAdjust = 0;
            }
            Options();
            break;
        case 6:
            Click();
            CursorType += 1;
            if (CursorType > 12) CursorType = 1;
            Options();
            break;
        case 8: Click(); M::Page = 2; break;
        default: break;
    }
}

void LeftClickScreenPage(int item) {
    switch (item) {
        case 1: Click(); M::Page = 9; break;
        case 2:
            Click();
            // The mode is checked before the switch. If it does not exist, FullScreen keeps its
            // value, no reinit is requested and the error screen appears.
            if (plat::DisplayModeExists(ScreenWidth, ScreenHeight, 32)) {
                FullScreen = 1 - FullScreen;
                Options();
                ReInit();
            } else {
                M::GfxModeError = 1;
                Options();
            }
            break;
        case 3: ToggleAspect(); break;
        case 4: Click(); VSync = VSync == -1 ? 0 : -1; Options(); ReInit(); break;
        case 5: Click(); PureBlacks = 1 - PureBlacks; Options(); ReInit(); break;
        case 7: M::Page = 2; Click(); break;
        default: break;
    }
}

void LeftClickSoundPage(int item) {
    switch (item) {
        case 1: SetVolumeUp(SoundVolume); Options(); Click(); break;
        // Options derives MusicGain from the new volume, so it has to run before UpdateMusic.
        case 2: Click(); SetVolumeUp(MusicVolume); Options(); UpdateMusic(); break;
        case 3: AudioMode = 1 - AudioMode; Options(); Click(); break;
        case 5: Click(); M::Page = 2; break;
        default: break;
    }
}

void LeftClickScoresPage(int item) {
    switch (item) {
        case 1: OpenScoreScreen(3); Click(); break;
        case 2: Click(); OnlineScoresHook(0); OpenScoreScreen(5); break;
        // Both online lists open the same screen; only the hook's argument tells monthly (1) from
        // all-time (0).
        case 3: OnlineScoresHook(0); OpenScoreScreen(4); Click(); break;
        case 4: OnlineScoresHook(1); OpenScoreScreen(4); Click(); break;
        case 6: Click(); M::Page = 1; break;
        default: break;
    }
}

void LeftClickResolutionPage(int item) {
    if (item >= 1 && item <= 6) {
        const ModeList& widths = Widescreen == 1 ? WideModeWidths : StandardModeWidths;
        const ModeList& heights = Widescreen == 1 ? WideModeHeights : StandardModeHeights;
        const int32_t w = widths[static_cast<size_t>(item - 1)];
        const int32_t h = heights[static_cast<size_t>(item - 1)];
        // An unused slot of the mode list does nothing, not even a click sound.
        if (w == 0) return;
        Click();
        const uint8_t force = KeyDown(kKeyLeftAlt) != 0 || KeyDown(kKeyRightAlt) != 0 ? 1 : 0;
        // A result of 0 means the mode was refused. Options runs in either case, so the current
        // mark matches the size really in use.
        if (ApplyResolution(w, h, force) == 0) M::GfxModeError = 1;
        Options();
    } else if (item == 8) {
        Click();
        M::Page = 5;
    }
}

void LeftClick(int page, int item) {
    // Item 5 gets its click sound here on every page, which is why OPTIONS on the main page and
    // PARTICLE AMOUNT on the graphics page play none themselves.
    if (item == 5) Click();
    switch (page) {
        case 1: LeftClickMainPage(item); break;
        case 2: LeftClickOptionsPage(item); break;
        case 3: LeftClickGraphicsPage(item); break;
        case 4: LeftClickControlsPage(item); break;
        case 5: LeftClickScreenPage(item); break;
        case 6: LeftClickSoundPage(item); break;
        case 7:
            // Tests the method as well as the row, matching the condition under which the row has
            // a label.
            if (item == 7 && InputMethod == kInputDualAnalog) {
                M::Page = 10;
                Click();
            } else if (item == 8) {
                Click();
                M::Page = 4;
            }
            break;
        case 8: LeftClickScoresPage(item); break;
        case 9: LeftClickResolutionPage(item); break;
        case 10:
            if (item == 6) {
                Click();
                M::Page = 7;
            }
            break;
        default: break;
    }
}

void RightClick(int page, int item) {
    // Only pages 3 to 6 hold values to step back; on the other pages a right click does nothing.
    if (page == 3) {
        switch (item) {
            case 1:
                Click();
                if (BackbufferEnable != -1) {
                    BackbufferEnable = 1 - BackbufferEnable;
                    Options();
                }
                break;
            case 2:
                if (BackbufferEnable == 0 || BackbufferEnable == -1) {
                    No();
                    break;
                }
                Click();
                BackbufferRes = PreviousBackbufferSize(BackbufferRes);
                Options();
                ReInit();
                break;
            case 3:
                Click();
                // Cycles 2, 1, 0, 2; a value outside the range goes to 2.
                MotionBlur = MotionBlur >= 1 && MotionBlur <= 2 ? MotionBlur - 1 : 2;
                Options();
                break;
            case 4: Click(); PreviousBackdrop(); break;
            case 5: Click(); ParticleDensity = PreviousParticleDensity(ParticleDensity); Options(); break;
            case 6: Click(); ScreenShakeOn = 1 - ScreenShakeOn; Options(); break;
            default: break;
        }
    } else if (page == 4) {
        switch (item) {
            case 1:
                Click();
                InputMethod -= 1;
                if (InputMethod < 0) InputMethod = kInputDualAnalog;
                // Stepping back from the keyboard wraps to the last method, and without a joystick
                // it lands on relative mouse instead.
                if (InputMethod == kInputDualAnalog && JoyCount() == 0) InputMethod = kInputMouseRelative;
                TakeBindingColumn();
                Options();
                break;
            case 4:
                Click();
                MouseSensivity -= 1;
                if (MouseSensivity < 1) MouseSensivity = 20;
                Options();
                break;
            case 5:
                if (InputMethod < kInputJoypad) {
                    No();
                } else {
                    Click();
                    JoyDeadzoneAdjust -= 1;
                    if (JoyDeadzoneAdjust < 0) JoyDeadzoneAdjust = 10;
                }
                Options();
                break;
            case 6:
                Click();
                CursorType -= 1;
                if (CursorType < 1) CursorType = 12;
                Options();
                break;
            default: break;
        }
    } else if (page == 5) {
        switch (item) {
            case 2: Click(); FullScreen = 1 - FullScreen; Options(); ReInit(); break;
            case 3: ToggleAspect(); break;
            case 4: Click(); VSync = VSync == -1 ? 0 : -1; Options(); ReInit(); break;
            case 5: Click(); PureBlacks = 1 - PureBlacks; Options(); ReInit(); break;
            default: break;
        }
    } else if (page == 6) {
        switch (item) {
            case 1: Click(); SetVolumeDown(SoundVolume); Options(); break;
            case 2: Click(); SetVolumeDown(MusicVolume); Options(); UpdateMusic(); break;
            case 3: Click(); AudioMode = 1 - AudioMode; Options(); break;
            default: break;
        }
    }
}

}  // namespace

void TMainMenu::UndoCapture() {
    // Without a running capture nothing happens, so callers need not test for one.
    if (CaptureActive == 0) return;
    CaptureActive = 0;
    if (CaptureRow < 1 || CaptureRow > kLastBindingRow) return;
    Bindings[CaptureRow] = CaptureOldCode;
    const int32_t column = CheckedBindingColumn();
    // The scans may already have written the marker to this column, so the old code goes back here
    // too.
    if (column >= 0) BindingTable[CaptureRow][column] = CaptureOldCode;
    UpdateOptionStates();
}

void TMainMenu::Update(float x, float y, int32_t tick) {
    // During an online top-list exchange nothing of the menu shows, and its
    // clicks and keys must not act on the page left behind.
    if (GameState == STATE_SCORES && ScoreScreen == 4) {
        FlushMouse();
        FlushKeys();
        return;
    }
    if (ScoreWorkerBusyHook()) return;
    if (Page < 1 || Page > kPages) Page = 1;
    // The page is fixed for the whole call. A click may change Page, but the rest of this call
    // still works with the page that was hovered.
    const int page = Page;

    // The scroll moves only on tick 0, so the second kind of call does not speed it up.
    if (tick == 0) {
        TitleWave += static_cast<float>(0.5 * Delta);
        const double width = MainFont ? MainFont->StringWidth(PageTitles[page]) : 0.0;
        // Two title widths are the distance between copies in Draw, so the band looks the same
        // after the reset. Without a font the width is 0 and the scroll stays at 0.
        if (TitleWave >= 2.0 * width) TitleWave = 0.0f;
    }

    // The error screen stands in for the page: nothing under it is hovered
    // or clicked until Esc clears it, and no click made meanwhile is kept.
    if (GfxModeError == 1) {
        HoverItem = 0;
        HoverSoundPlayed = 0;
        FlushMouse();
        return;
    }

    // During a capture HoverItem stays on the row being bound, wherever the cursor goes.
    if (CaptureActive != 1) HoverPass(x, y, page);

    // The capture scans at most every 10 ms; hits in between stay counted.
    if ((page == 7 || page == 10) && CaptureActive == 1) {
        const int32_t now = plat::MilliSecs();
        if (now - g_lastCaptureScan >= kCaptureScanMs) {
            g_lastCaptureScan = now;
            CaptureScan();
        }
    }

    if (CaptureActive == 0 && MouseHit(1) != 0) {
        // Page 10 holds binding rows 7 to 10, so item 2 there captures row 8.
        if ((page == 7 && HoverItem >= 1 && HoverItem <= 6) || (page == 10 && HoverItem >= 1 && HoverItem <= 4))
            StartCapture(page == 7 ? HoverItem : HoverItem + 6);
        // Called after starting a capture too, but the handlers of pages 7 and 10 have no action
        // for those rows. With HoverItem at 0 no page handler does anything.
        LeftClick(page, HoverItem);
    } else if (CaptureActive == 0 && MouseHit(2) != 0) {
        RightClick(page, HoverItem);
    }
}
