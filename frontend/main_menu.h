// The main menu and its option pages: ten table-driven pages of text items
// over the title screen, the value texts behind the option items, the hover
// and click handling, the key capture of the control pages, and the
// graphics-mode error screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"

// The tooltip under the pointer; "" = none (the menu, the score tables and
// the seed screen set it).
extern std::string TooltipText;

class TMainMenu : public TObject {
public:
    static constexpr int kPages = 10;     // pages 1 to 10
    static constexpr int kItemRows = 15;  // item rows 1 to 15

    static plat::TList<TMainMenu> List;

    // [item][page]: labels, the value text drawn right after each label, and
    // each item's drawing alpha (1.0, or 0.42 while the cursor is on it).
    static std::string Labels[kItemRows + 1][kPages + 1];
    static std::string Values[kItemRows + 1][kPages + 1];
    static float Alphas[kItemRows + 1][kPages + 1];
    static int32_t ItemCounts[kPages + 1];  // items per page; index 0 holds 0
    static std::string PageTitles[16];      // page 1 has none

    static int32_t OffsetX;           // x of the item column: VirtualWidth / 2 - 387
    static int32_t OffsetY;           // y of the column's origin; item n sits 63 * n below
    static int32_t Page;              // current page, 1 to 10
    static int32_t HoverItem;         // item under the cursor (0 none); the row during a capture
    static int32_t HoverSoundPlayed;  // 1 once the hover sound has played for that item
    static uint8_t CaptureActive;     // 1 while the menu waits for a control to bind
    static int32_t CaptureRow;        // binding row being captured (1 to 10)
    static int32_t CaptureOldCode;    // its code before the capture, restored by Esc
    static float TitleWave;           // scroll of the page-title band
    static int32_t GfxModeError;      // 1 while the "GFX MODE ERROR!" screen shows

    // Once at start-up: titles, labels and value texts, alphas and the column.
    static void Init();
    // Every item alpha of pages 1 to 9 back to 1.0.
    static void ResetAlpha();
    // Rebuilds every value text (and the labels that follow the settings)
    // and the gains derived from the settings; after every settings change.
    static void UpdateOptionStates();
    // One call from the title tick (tick 0) or the title frame (tick 1):
    // hover, key capture and clicks; x and y offset the item column.
    static void Update(float x, float y, int32_t tick);
    // Draws the current page, or the graphics-mode error screen instead.
    static void Draw(float x, float y, float fade);

    // Ends a capture in progress and gives the row its old code back (Esc,
    // and program end, so that quitting mid-capture keeps the old binding).
    static void UndoCapture();
    // Whether the item is drawn greyed out because it cannot be used now.
    static bool ItemUnavailable(int32_t page, int32_t item);
};

// What the menu asks of the program around it; each default is safe on its
// own (tests replace them).
//
// "EDIT CORE-SEED": the modal seed screen; by default EnterSeed(0, 0).
extern void (*EditSeedHook)();
// The online score items: arms the score-server exchange (the request
// pending, fetching not yet allowed, monthly or all-time list). Does nothing
// until the score exchange provides it.
extern void (*OnlineScoresHook)(int32_t monthly);
// True while a score-server worker runs: the menu stays inert meanwhile.
// False until the score exchange provides it.
extern bool (*ScoreWorkerBusyHook)();

