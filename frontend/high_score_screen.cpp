// The local table's screen: the top ten after a run, faded in with the
// game-over screen and the new run picked out in the ship's colour, and the
// table opened from the menu, whose rows offer their seeds.
#include "frontend/high_score.h"

#include <cstdint>
#include <string>

#include "frontend/game_over.h"
#include "frontend/main_menu.h"
#include "frontend/score_screens.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/text.h"
#include "world/player_ship.h"

namespace {

// A built-in name is shown without its mark.
std::string ShownName(const std::string& name) {
    return !name.empty() && name[0] == THighscore::MARK ? name.substr(1) : name;
}

}  // namespace

// Draws in one of two layouts: ScoreScreen 3 is the table opened from the menu, where rows react
// to the cursor, and any other value is the table after a run, drawn at the GameOverFade alpha.
// Rotation, scale, alpha and colour are shared drawing state, so each block sets what it needs
// before drawing.
void THighscore::Render(float x, float y) {
    plat::SetRotation(0.0f);
    const bool fromMenu = ScoreScreen == 3;
    if (fromMenu) {
        DimScreen(0.35f);
        plat::SetAlpha(1.0f);
    } else {
        plat::SetAlpha(GameOverFade);
    }
    plat::SetScale(2.0f, 2.0f);
    SetGameColor(230, 230, 230);
    DrawTextCentered("TOP 10 PLAYERS", x, fromMenu ? y - 25.0f : y - 75.0f);
    plat::SetScale(0.75f, 0.75f);

    // The run just added shows in the ship's colour made vivid.
    int32_t vivid[3] = {255, 255, 255};
    // A HighLightID of -1 fails this range check; then no row matches it below and the white
    // default goes unused.
    if (!fromMenu && HighLightID >= 0 && HighLightID < SCORE_COUNT) {
        // The conversions leave their results in shared variables, so they are copied into vivid
        // before anything else converts a colour. A dull ship gets 0.35 more saturation, 0.30
        // becoming 0.65, while 0.45 and above stay as they are.
        RgbToHsl(TPlayerShip::Color[0], TPlayerShip::Color[1], TPlayerShip::Color[2]);
        const float saturation = HslSaturation < 0.45f ? HslSaturation + 0.35f : HslSaturation;
        HslToRgb(HslHue, saturation, HslLightness * 1.2f);
        vivid[0] = static_cast<int32_t>(RgbRed);
        vivid[1] = static_cast<int32_t>(RgbGreen);
        vivid[2] = static_cast<int32_t>(RgbBlue);
    }

    bool hovered = false;
    for (int row = 0; row < SCORE_COUNT; ++row) {
        // From the menu the rows run from y + 75 to y + 345; after a run they run from y to y +
        // 270.
        const float rowY = fromMenu ? y + 75.0f + 30.0f * row : y + 30.0f * row;
        const bool highlighted = !fromMenu && row == HighLightID;
        if (fromMenu) {
            // The hit box reaches from x - 310 to x + 280 and is 25 high. With rows 30 apart, the
            // gap of 5 keeps the 2 by 2 cursor from touching two rows at once.
            const bool under = RectsOverlap(static_cast<int32_t>(VirtualCursorX), static_cast<int32_t>(VirtualCursorY), 2,
                                            2, static_cast<int32_t>(x - 310.0f), static_cast<int32_t>(rowY), 590, 25) != 0;
            if (under) {
                hovered = true;
                TooltipText = SeedTooltip(ScoreSeed[row], DifficultyOfTracking(Tracking[row]), false);
                HoveredSeed = ScoreSeed[row];
            }
            // Set for every row, so the row after a hovered one is opaque again.
            plat::SetAlpha(under ? 0.5f : 1.0f);
        }
        if (highlighted)
            SetGameColor(vivid[0], vivid[1], vivid[2]);
        else
            SetGameColor(195, 195, 195);
        DrawTextCentered(ShownName(Names[row]), x - 210.0f, rowY);
        DrawTextCentered(FormatScore(Scores[row], 0), x + 210.0f, rowY);
        // The highlighted row keeps its vivid colour for the time too; other rows dim it.
        if (!highlighted) SetGameColor(125, 125, 125);
        DrawTextCentered(FormatPlayTime(PlayTime[row]), x + 45.0f, rowY);
    }

    if (fromMenu) {
        SetGameColor(125, 125, 125);
        plat::SetScale(1.0f, 1.0f);
        plat::SetAlpha(1.0f);
        DrawTextCentered("Hit ESC to return to the main menu!", x, y + 470.0f);
        // Without this, the tooltip and seed of the last hovered row would stay after the cursor
        // left it. It has to come before AdoptHoveredSeed.
        if (!hovered) {
            TooltipText.clear();
            HoveredSeed.clear();
        }
        AdoptHoveredSeed();
    }
    SetGameColor(255, 255, 255);
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
}
