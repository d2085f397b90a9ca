/*
 * Picks the texts to draw from GameState, and within the game-over and score states from
 * ScoreScreen as well. Drawing settings such as alpha, scale and colour are shared by everything
 * drawn, so each branch sets those it relies on before its texts. The score tables are drawn by
 * Highscore or TScoreServer; this code only places them around the screen's centre.
 */
#include "frontend/overlay.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "frontend/game_over.h"
#include "frontend/high_score.h"
#include "frontend/hud.h"
#include "frontend/score_server.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "shell/game_state.h"
#include "shell/text.h"
#include "shell/virtual_screen.h"
#include "world/director.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

// Clamping comes before the narrowing: a negative score shows as 0 and anything above 2147483647
// shows as that number, where a bare cast would give an unrelated value.
int32_t ScoreAsInt(int64_t score) {
    return static_cast<int32_t>(std::clamp<int64_t>(score, 0, std::numeric_limits<int32_t>::max()));
}

// A font that is not loaded leaves the text out instead of being dereferenced.
void DrawCentredWith(const std::shared_ptr<TBitmapFont>& font, const std::string& text, float x, float y) {
    if (font) font->Draw(text, x, y, 1);
}

std::string ScoreText() { return FormatScore(ScoreAsInt(Score), 0); }

void DrawGameOverTexts(float x, float y) {
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    // Nothing is dimmed or written while the ship is still dying; only rotation and scale have
    // been reset by then.
    if (Player && Player->Dying != 0) return;
    // The name entry takes over while the run qualifies for the table.
    if (ScoreScreen == 0 && Highscore && Highscore->IsHighScore(Score)) return;
    // Reached with ScoreScreen 0 only when the score did not qualify or there is no table, so the
    // existing table is shown with the result below it. Other values get the large title and no
    // table.
    if (ScoreScreen == 0) {
        SetVirtualScreenOrigin(0.0f, 0.0f);
        // The dimming follows the fade at half strength: a GameOverFade of 1 passes 0.5.
        DimScreen(GameOverFade / 2.0f);
        if (Highscore) Highscore->Render(x, y - 210.0f);
        DrawTextCentered("Game Over! You scored " + ScoreText() + " points.", x, y + 125.0f);
        SetGameColor(195, 195, 195);
        DrawTextCentered(KillLine(), x, y + 170.0f);
        DrawTextCentered(KillerLine(), x, y + 200.0f);
    } else {
        DimScreen(GameOverFade / 2.0f);
        DrawCentredWith(TitleFont, "GAME OVER", x, y - 140.0f);
        DrawTextCentered("You scored " + ScoreText() + " points.", x, y - 40.0f);
        SetGameColor(195, 195, 195);
        DrawTextCentered(KillLine(), x, y + 135.0f);
        DrawTextCentered(KillerLine(), x, y + 165.0f);
    }
    SetGameColor(255, 255, 255);
    SetGameColor(125, 125, 125);
    DrawTextCentered(RetryLine(false), x, y + 255.0f);
    SetGameColor(255, 255, 255);
    plat::SetAlpha(1.0f);
}

void DrawSummary(float x, float y) {
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    DimScreen(GameOverFade / 2.0f);
    // The texts fade in at the full GameOverFade, twice the value given to the dimming behind
    // them.
    plat::SetAlpha(GameOverFade);
    SetGameColor(255, 255, 255);
    // The submit hint belongs to the best-score message: both appear only while entry 0 is the
    // highlighted one.
    if (Highscore && Highscore->HighLightID == 0) {
        DrawTextCentered("NEW PERSONAL BEST SCORE!", x, y + 125.0f);
        SetGameColor(180, 180, 180);
        DrawTextCentered("PRESS THE 'S' KEY TO SUBMIT THIS SCORE ON-LINE.", x, y + 155.0f);
    }
    SetGameColor(125, 125, 125);
    DrawTextCentered(RetryLine(true), x, y + 255.0f);
    SetGameColor(255, 255, 255);
    if (Highscore) Highscore->Render(x, y - 210.0f);
}

}  // namespace

void DrawOverlay() {
    const float x = static_cast<float>(VirtualWidth / 2);
    const float y = static_cast<float>(VirtualHeight / 2);
    switch (GameState) {
        case STATE_GAME_OVER:
            DrawGameOverTexts(x, y);
            break;
        case STATE_SUMMARY:
            DrawSummary(x, y);
            break;
        case STATE_SCORES:
            plat::SetRotation(0.0f);
            // The online lists (ScoreScreen 4 and 5) are drawn by the score
            // server's screens; the local table serves the others.
            if (ScoreScreen == 4 || ScoreScreen == 5)
                TScoreServer::Render(x, y - 320.0f, ScoreScreen == 5 ? 1 : 0);
            else if (Highscore)
                Highscore->Render(x, y - 210.0f);
            break;
        case STATE_GET_READY:
            plat::SetRotation(0.0f);
            plat::SetScale(1.0f, 1.0f);
            // The alpha falls with the milliseconds since GetReadyStartTime. It starts at 7.66,
            // stays above 1 for about 866 ms, then drops to 0 at about 996 ms, so the text holds
            // first and fades in the last 130 ms.
            plat::SetAlpha(7.66f - static_cast<float>(plat::MilliSecs() - GetReadyStartTime) / 130.0f);
            DrawCentredWith(TitleFont, "GET READY!", x, y - 30.0f);
            // Restored because the fade above may have left a value near or below 0 for later
            // drawing.
            plat::SetAlpha(1.0f);
            break;
        case STATE_PAUSED:
            plat::SetAlpha(1.0f);
            plat::SetRotation(0.0f);
            plat::SetScale(1.0f, 1.0f);
            DrawCentredWith(TitleFont, "PAUSED", x, y - 30.0f);
            // The hint is fainter than the title, so the alpha changes between the two draws.
            plat::SetAlpha(0.65f);
            DrawCentredWith(PopupFont, "Press 'ESC' or 'P' to resume.", x, y + 20.0f);
            plat::SetAlpha(1.0f);
            break;
        default:
            break;
    }
}
