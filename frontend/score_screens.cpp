/*
 * Draws the online score screens and lets a click on a listed row adopt its seed.
 * TScoreServer::Render chooses a screen from the exchange flags; on the results screen it draws
 * the heading, then the rows, then the footer. The rows record the one under the cursor in
 * HoveredSeed and TooltipText, Render clears both when there is none, and AdoptHoveredSeed acts on
 * the click last. Adopting a seed ends in ReturnToMenu, which also resets the run and its timing.
 */
#include "frontend/score_screens.h"

#include <algorithm>

#include "frontend/app_calls.h"
#include "frontend/high_score.h"
#include "frontend/hud.h"
#include "frontend/main_menu.h"
#include "frontend/menu_sound.h"
#include "frontend/score_server.h"
#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "frontend/seed_entry.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/loop_report.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/director.h"
#include "world/player_ship.h"
#include "world/world_types.h"

// Keeps the row's seed as received; AdoptableSeed cleans it at the time of use.
std::string HoveredSeed;

// Shared by the tooltip and the click, so the seed offered is exactly the seed that gets set.
std::string AdoptableSeed(const std::string& seed) { return SanitizeName(seed, 25, 0); }

// The cleaned seed is what is tested, so one that cleaning leaves empty counts as no seed.
std::string SeedTooltip(const std::string& seed, const std::string& difficulty, bool online) {
    const std::string adoptable = AdoptableSeed(seed);
    if (adoptable.empty()) return "Score has no Seed";
    if (adoptable == RandomSeed) return "Already using '" + adoptable + "' (" + difficulty + "%)";
    return (online ? "Click to Set Seed '" : "Click to use Seed '") + adoptable + "' (" + difficulty + "%)";
}

bool AdoptHoveredSeed() {
    const std::string seed = AdoptableSeed(HoveredSeed);
    if (seed.empty() || seed == RandomSeed) return false;
    // Asked only once the seed is known to be usable and new, so clicks over other rows are not
    // taken here.
    if (MouseHit(1) == 0) return false;
    PlayMenuSound(SndMenuClick);
    TooltipText.clear();
    RandomSeed = seed;
    EnterSeed(0, 1);
    ReturnToMenu();
    // Clearing this is harmless to the seed just set, because the local variable is a separate
    // copy.
    HoveredSeed.clear();
    return true;
}

// Ends the run without a death sequence: both the alive and the dying marks are cleared.
void ReturnToMenu() {
    GameState = STATE_MENU;
    if (Player) {
        Player->Alive = 0;
        Player->Dying = 0;
    }
    if (FixedRateLogic) {
        FixedRateLogic->ResetFPS();
        FixedRateLogic->CalcMS();
    }
    Score = 0;
    TargetLogicRate = kFullLogicRate;
    LogicRate = kFullLogicRate;
    // Runs after both rates are back at kFullLogicRate, so whatever it reads from them is the full
    // rate.
    if (FixedRateLogic) FixedRateLogic->Init();
    FlushMouse();
    FlushKeys();
}

std::string OnlineRowLabel(int32_t rank, std::string& name, bool ranking) {
    // The name is a reference, so the placeholder is written into the caller's row and stays there
    // for later frames and for the test report.
    if (name.empty()) name = ranking ? "ANONYMOUS PLAYER" : "UNNAMED PLAYER";
    return std::to_string(rank) + ". " + name;
}

// ---- the online screens ------------------------------------------------------

namespace {

using S = TScoreServer;

void DrawTitle(const std::string& text, float x, float y) {
    if (TitleFont) TitleFont->Draw(text, x, y, 1);
}

std::string BombName() {
    const int32_t code = Bindings[kBindShootBomb];
    // An input code outside the name table gives an empty name rather than an out-of-range read.
    return code >= 0 && code < kInputNameCount ? InputNames[code] : std::string();
}

// The footer of the not-connected and results screens (and, with the retry
// wording, of the can't-submit screen); after a run it offers another.
void DrawFooter(float x, float y, bool retryWording) {
    std::string text;
    if (S::SubmitState == 0)
        text = "Hit ESC to return to the Menu!";
    else if (retryWording)
        text = RetryLine(false);
    else
        text = "Hit " + BombName() + " for another game, or ESC For Menu!";
    DrawTextCentered(text, x, y);
    if (S::SubmitState != 0) {
        // Any non-zero state becomes 2 before the retry key is checked, on every frame the footer
        // is drawn.
        S::SubmitState = 2;
        appcalls::CheckRetryKey();
    }
}

// A status screen: its heading and two lines, centred on the screen.
void DrawStatus(const char* heading, const char* line1, const char* line2) {
    const float cx = static_cast<float>(VirtualWidth / 2);
    const float cy = static_cast<float>(VirtualHeight / 2);
    plat::SetScale(1.0f, 1.0f);
    DrawTitle(heading, cx, cy - 70.0f);
    ReportTestChange("scores: ", heading);
    // The heading was drawn with the alpha the caller left, which is how StepPulse makes it blink.
    // The lines below get a steady alpha.
    plat::SetAlpha(0.6f);
    plat::SetScale(0.75f, 0.75f);
    DrawTextCentered(line1, cx, cy + 10.0f);
    if (line2) DrawTextCentered(line2, cx, cy + 35.0f);
}

// PulseAlpha is only a counter; the alpha drawn with is 0.45 while it rises and 1 while it falls.
// It moves 0.02 per unit of Delta between 0.35 and 1, so at a Delta of 1 each phase lasts about 33
// steps. The step that turns the direction sets no alpha.
void StepPulse() {
    if (S::PulseDirection == 1) {
        S::PulseAlpha += static_cast<float>(0.02 * Delta);
        if (S::PulseAlpha >= 1.0f)
            S::PulseDirection = 2;
        else
            plat::SetAlpha(0.45f);
    } else {
        S::PulseAlpha -= static_cast<float>(0.02 * Delta);
        if (S::PulseAlpha < 0.35f)
            S::PulseDirection = 1;
        else
            plat::SetAlpha(1.0f);
    }
}

// The rows of the results; true when one is under the cursor.
bool DrawOnlineRows(float x, float y, bool ranking) {
    bool hovered = false;
    plat::SetScale(0.6f, 0.6f);
    const int32_t cursorX = static_cast<int32_t>(VirtualCursorX);
    const int32_t cursorY = static_cast<int32_t>(VirtualCursorY);
    // The row arrays are read from index 1, so the index doubles as the rank in the top lists.
    for (int i = 1; i <= 20; ++i) {
        std::string& name = ranking ? S::RankNames[i] : S::TopNames[i];
        if (S::Times[i] == 0 && S::Seeds[i].empty() && name.empty()) continue;
        // Unless all ranks are shown, slot 4 of the ranking is a dividing line between the first
        // three rows and the rest. The empty-row test comes first, so a slot 4 without data draws
        // no line.
        if (ranking && S::RankShowsAll == 0 && i == 4) {
            SetGameColor(150, 150, 150);
            plat::SetScale(1.0f, 1.0f);
            plat::DrawLine(x - 270.0f, y + 155.0f, x + 270.0f, y + 155.0f);
            plat::SetScale(0.6f, 0.6f);
            continue;
        }
        // Row 1 lies at y + 75 and row 20 at y + 550, above the footer at y + 620.
        const float rowY = y + 50.0f + 25.0f * i;
        // Rows are 25 apart and 20 high, and the cursor box is 4 high, too small to bridge the gap
        // of 5, so at most one row is hit.
        const bool under =
            RectsOverlap(cursorX, cursorY, 4, 4, static_cast<int32_t>(x - 190.0f), static_cast<int32_t>(rowY), 335, 20) != 0;
        if (under) {
            hovered = true;
            TooltipText = SeedTooltip(S::Seeds[i], S::Difficulties[i], true);
            HoveredSeed = S::Seeds[i];
        }
        plat::SetAlpha(under ? 0.5f : 1.0f);
        const std::string& id = ranking ? S::RankIds[i] : S::TopIds[i];
        // Without the empty test, a player with no id would match every row that has none.
        const bool own = !UniqueId.empty() && id == UniqueId;
        if (own)
            SetGameColor(125, 0, 0);
        else
            SetGameColor(125, 125, 125);
        DrawTextCentered(FormatPlayTime(S::Times[i]), x + 10.0f, rowY);
        if (own)
            SetGameColor(255, 0, 0);
        else
            SetGameColor(255, 255, 255);
        const int32_t rank = ranking ? S::RankPositions[i] : i;
        DrawTextCentered(OnlineRowLabel(rank, name, ranking), x - 175.0f, rowY);
        DrawTextCentered(FormatScore(ranking ? S::RankScores[i] : S::TopScores[i], 0), x + 175.0f, rowY);
    }
    return hovered;
}

// For whole-program tests: the rows on the results screen as
// " | rank name score" each, the way they are drawn.
std::string ShownRowsReport(bool ranking) {
    std::string text;
    // Must skip the same slots as DrawOnlineRows. Render calls it after the drawing, when
    // placeholders are already in the names.
    for (int i = 1; i <= 20; ++i) {
        const std::string& name = ranking ? S::RankNames[i] : S::TopNames[i];
        if (S::Times[i] == 0 && S::Seeds[i].empty() && name.empty()) continue;
        if (ranking && S::RankShowsAll == 0 && i == 4) continue;
        const int32_t rank = ranking ? S::RankPositions[i] : i;
        text += " | " + std::to_string(rank) + " " + name + " " +
                std::to_string(ranking ? S::RankScores[i] : S::TopScores[i]);
    }
    return text;
}

}  // namespace

std::string OnlineResultsHeading(int32_t ranking, float y, float& headingY) {
    const float middle = static_cast<float>(VirtualHeight / 2);
    headingY = y;
    if (ranking == 1) {
        // The rank can be larger than the stored count, so the count is raised to it: rank 12 with
        // count 11 reads "12/12". The raised count is kept.
        if (S::ScoreCount < S::Rank) S::ScoreCount = S::Rank;
        return "YOUR SCORE RANKING: " + std::to_string(S::Rank) + "/" + std::to_string(S::ScoreCount);
    }
    if (S::Monthly != 1) {
        if (S::RowCount > 0) return "WORLDWIDE TOP 20 PLAYERS";
        // With no rows below it, the heading moves to the middle of the screen.
        headingY = middle;
        return "NO HI-SCORES TO DISPLAY - YET!";
    }
    const std::string month = MonthName(S::Month);
    if (S::RowCount > 1) {
        // Capped at the number of slots the rows are drawn from, and stored: 23 becomes 20.
        S::RowCount = std::min<int32_t>(S::RowCount, 20);
        return month + "'S TOP " + std::to_string(S::RowCount) + " PLAYERS";
    }
    if (S::RowCount == 1) return month + "'S TOP PLAYER";
    headingY = middle - 15.0f;
    return month + " HAS NO SCORES YET!";
}

void TScoreServer::Render(float x, float y, int32_t ranking) {
    if (GameState != STATE_SCORES) return;
    DimScreen(0.55f);
    plat::SetRotation(0.0f);
    SetGameColor(255, 255, 255);
    // The emptiness test guards the read of the first character. An entry starting with MARK in
    // first place means the table's best is not a player's own score.
    const bool builtInBest = Highscore && !Highscore->Names[0].empty() && Highscore->Names[0][0] == THighscore::MARK;
    // The first matching case wins. Combinations that fit none, such as a pending request with no
    // exchange running or finished, show only the dimmed screen.
    if (Busy == 0 && ExchangeOk == 0 && OnlineRequestPending == 0) {
        DrawStatus("NOT CONNECTED", "Zarnok can't connect to the score-server.",
                   "Please verify that you are online & not firewalling this game.");
        DrawFooter(x, y + 500.0f, false);
        // Set on the three status screens but not on the results screen.
        FetchAllowed = 1;
    } else if (builtInBest && ScoreScreen == 5) {
        DrawStatus("CAN'T SUBMIT YET", "Play the game for a while - score over 85.000 points first.", "Best of Luck!");
        DrawFooter(x, y + 500.0f, true);
        FetchAllowed = 1;
    } else if (Busy == 1 && ExchangeOk == 0) {
        StepPulse();
        DrawStatus("CONNECTING", "Exchanging HI-SCORES with the server, please be patient.", nullptr);
        FetchAllowed = 1;
    } else if (Busy == 0 && OnlineRequestPending == 0 && ExchangeOk == 1) {
        plat::SetAlpha(0.97f);
        plat::SetScale(1.25f, 1.25f);
        float headingY = y;
        const std::string heading = OnlineResultsHeading(ranking, y, headingY);
        DrawTextCentered(heading, x, headingY);
        const bool hovered = DrawOnlineRows(x, y, ranking == 1);
        // The test comes first so that the row text is not built on every frame of normal play.
        if (TestReportsOn()) ReportTestChange("scores: ", heading + ShownRowsReport(ranking == 1));
        plat::SetScale(0.75f, 0.75f);
        plat::SetAlpha(0.55f);
        SetGameColor(255, 255, 255);
        DrawFooter(x, y + 620.0f, false);
        // Must precede the click handling: a seed left from an earlier frame would otherwise be
        // adopted by a click outside the rows.
        if (!hovered) {
            TooltipText.clear();
            HoveredSeed.clear();
        }
        // May switch to the menu, so it comes after all drawing; the resets below still run.
        AdoptHoveredSeed();
    }
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}
