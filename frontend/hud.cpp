/*
 * Draws the score, frenzy meter and bomb stock over the running game, and words the result lines
 * of a finished run. DrawHud first moves the shared fade values according to where the ship is or
 * how long it has been dead, then draws each element with its fade taken off its alpha. The order
 * of drawing matters, because the frenzy meter can inherit the alpha the score left behind.
 */
#include "frontend/hud.h"

#include <algorithm>
#include <cctype>

#include "world/bomb_hud.h"
#include "frontend/high_score.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "shell/geometry.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "shell/game_state.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "shell/virtual_screen.h"
#include "world/director.h"

float ScoreHudFade = 0.0f;
float BombHudFade = 0.0f;
float FrenzyHudFade = 0.0f;
int32_t HudUpdateTime = 0;
int32_t FrenzyMeterGreen = 255;
int32_t FrenzyMeterBlue = 255;
int32_t FrenzyPulseTime = 0;
uint8_t HiscoreBopRequested = 0;

namespace {

constexpr int32_t kFadeStepMs = 15;
// After this long without a ship the whole HUD fades out with the score.
constexpr int32_t kHudGoneMs = 275;
constexpr int32_t kFrenzyPoints = 16;
constexpr int32_t kFrenzyWaitBudget = 28;
constexpr int32_t kPulseMs = 500;
constexpr int64_t kHiscoreBopScore = 1750000;

int32_t Truncate(float v) { return static_cast<int32_t>(v); }

// False while there is no Player at all, so a missing ship does not count as a dead one.
bool ShipGoneFor(int32_t now, int32_t ms) {
    return Player && Player->Alive == 0 && static_cast<float>(now) - DeathTime >= static_cast<float>(ms);
}

// One 15-ms step of the three fades and the meter tint.
void StepFades(int32_t now) {
    const bool alive = Player && Player->Alive == 1;
    const float x = Player ? Player->X : 0.0f;
    const float y = Player ? Player->Y : 0.0f;

    // Only the score's fade moves once the ship is gone; the other two need a living ship and hold
    // their values. Between the death and kHudGoneMs no fade moves.
    if (ShipGoneFor(now, kHudGoneMs)) {
        if (ScoreHudFade < 1.0f) ScoreHudFade = Lerp(ScoreHudFade, 1.0f, 0.05f);
    } else if (alive && x < 275.0f && y < 95.0f && ScoreHudFade < 0.7f) {
        ScoreHudFade = Lerp(ScoreHudFade, 0.7f, 0.07f);
    } else if (alive && ScoreHudFade > 0.0f) {
        ScoreHudFade = Lerp(ScoreHudFade, 0.0f, 0.05f);
    }

    const int32_t bombs = Player ? Player->HasBomb : 0;
    // The zone widens with the stock: three bombs make it start 144 left of the arena's right
    // edge, none 24.
    if (alive && x > static_cast<float>(ArenaWidth - 24 - 40 * bombs) && y > static_cast<float>(ArenaHeight - 73) &&
        BombHudFade < 0.7f)
        BombHudFade = Lerp(BombHudFade, 0.7f, 0.07f);
    else if (alive && BombHudFade > 0.0f)
        BombHudFade = Lerp(BombHudFade, 0.0f, 0.05f);

    if (alive && x > static_cast<float>(ArenaWidth - 240) && y < 70.0f && FrenzyHudFade < 0.7f)
        FrenzyHudFade = Lerp(FrenzyHudFade, 0.7f, 0.07f);
    else if (alive && FrenzyHudFade > 0.0f)
        FrenzyHudFade = Lerp(FrenzyHudFade, 0.0f, 0.05f);

    auto tint = [](float green, float blue, float t) {
        // The tints are whole numbers, so the fraction is lost at each step. On the way down this
        // carries blue fully to 0, since 1 becomes 0.95 and is stored as 0; the pulse below relies
        // on that to turn.
        FrenzyMeterGreen = Truncate(Lerp(static_cast<float>(FrenzyMeterGreen), green, t));
        FrenzyMeterBlue = Truncate(Lerp(static_cast<float>(FrenzyMeterBlue), blue, t));
    };
    const bool frenzy = FrenzyUntil != 0 && now < FrenzyUntil;
    if (frenzy) {
        tint(128.0f, 0.0f, 0.05f);
    } else if (FrenzyPoints >= kFrenzyPoints && EnemyBudget < kFrenzyWaitBudget) {
        // A frenzy is ready and waits for enemies: the meter pulses.
        if (now - FrenzyPulseTime > kPulseMs) {
            tint(128.0f, 0.0f, 0.1f);
            // Blue reaching 0 restarts the clock, so the next 500 ms take the other branch and the
            // tint climbs back before it falls again.
            if (FrenzyMeterBlue <= 0.5f) FrenzyPulseTime = now;
        } else {
            tint(255.0f, 255.0f, 0.1f);
        }
    } else {
        tint(255.0f, 255.0f, 0.1f);
    }
}

void DrawScoreText(const std::string& text, float x, float y) {
    if (ScoreFont) ScoreFont->Draw(text, x, y);
}

void DrawScore() {
    // A negative score shows as zeros; 1234 shows as 00001234, and more than eight digits are
    // shown in full.
    const std::string score = PadZeros(std::to_string(std::max<int64_t>(Score, 0)), 8);
    // A score equal to the best already takes the second layout, with HI beside the score instead
    // of a second line.
    if (BestScore > Score) {
        DrawScoreText(score, 27.0f, 27.0f);
        plat::SetScale(0.6f, 0.6f);
        plat::SetAlpha(0.8f - ScoreHudFade);
        DrawScoreText("HI", 27.0f, 64.0f);
        DrawScoreText(PadZeros(std::to_string(BestScore), 8), 65.0f, 64.0f);
        plat::SetScale(1.0f, 1.0f);
        // Also the alpha the frenzy meter is drawn with once the ship is gone.
        plat::SetAlpha(1.0f - ScoreHudFade);
        return;
    }
    // The run holds the best score.
    const float width = ScoreFont ? static_cast<float>(ScoreFont->StringWidth(score)) : 0.0f;
    DrawScoreText("HI", width + 40.0f, 27.0f);
    DrawScoreText(score, 27.0f, 27.0f);
}

void RollHiscoreBop() {
    // The roll happens once, on the first frame the score reaches the best. The flag is set
    // whatever the result, so a score not yet above kHiscoreBopScore at that moment uses up the
    // chance.
    if (BestScore > Score || HiscoreBopRequested != 0) return;
    if (irnd(0, 100) < 3 && Score > kHiscoreBopScore) TMusicPlayer::Request("hiscore-bop");
    HiscoreBopRequested = 1;
}

void DrawFrenzyMeter(bool hudGone) {
    // When the HUD is gone the alpha left by DrawScore stays in force, so the meter vanishes with
    // the score although its own fade has stopped.
    if (!hudGone) plat::SetAlpha(1.0f - FrenzyHudFade * 1.15f);
    plat::SetScale(3.0f, 3.0f);
    SetGameColor(255, FrenzyMeterGreen, FrenzyMeterBlue);
    const float x = static_cast<float>(ArenaWidth - 240);
    const float y = 33.0f;
    if (ImgFrenzyMeter) plat::DrawImage(*ImgFrenzyMeter, x, y, 0);
    if (ImgFrenzyBar) {
        // Never more than the bar image holds, whatever the meter reads.
        const float fill = std::min(static_cast<float>(1.0 + FrenzyBar * 4.0), static_cast<float>(ImgFrenzyBar->width));
        plat::DrawSubImageRect(*ImgFrenzyBar, x, y, fill, 7.0f, 0.0f, 0.0f, fill, 7.0f, 0.0f, 0.0f, 0);
    }
    plat::SetScale(1.0f, 1.0f);
    SetGameColor(255, 255, 255);
}

}  // namespace

std::string PadZeros(const std::string& text, size_t width) {
    // The length is tested first because the unsigned subtraction would wrap to a huge count for a
    // longer text.
    return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

std::string KillLine() {
    if (Kills == 1) return "You decompiled one lonely invader, how did that happen?";
    return "You decompiled " + std::to_string(Kills) + " invaders.";
}

std::string KillerLine() {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold. An empty KilledBy gives no letter and so takes "A".
    const char first = KilledBy.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(KilledBy[0])));
    const bool vowel = first == 'E' || first == 'A' || first == 'U' || first == 'O';
    return (vowel ? "An " : "A ") + KilledBy + " killed you.";
}

std::string RetryLine(bool keyForm) {
    if (!keyForm && InputMethod >= kInputJoypad) return "Hit Bomb Button to retry, or ESC For Menu!";
    const int32_t code = Bindings[kBindShootBomb];
    // A code outside the name table gives an empty name instead of reading past the array.
    const std::string name = code >= 0 && code < kInputNameCount ? InputNames[code] : std::string();
    return "Hit " + name + " to retry, or ESC For Menu!";
}

void DrawHud() {
    SetVirtualScreenOrigin(0.0f, 0.0f);
    // Leaves before the fades are stepped, so they stand still while a score screen is open.
    if (ScoreScreen != 0) return;
    const int32_t now = plat::MilliSecs();
    // At most one step per call, and the time beyond 15 ms is dropped, not caught up: frames 40 ms
    // apart still move the fades one step each, so they run slower.
    if (now - HudUpdateTime >= kFadeStepMs) {
        HudUpdateTime = now;
        StepFades(now);
    }

    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    // With the ship over the score the fade nears 0.7, leaving an alpha of about 0.195, so the
    // digits stay faintly visible.
    plat::SetAlpha(1.0f - ScoreHudFade * 1.15f);
    plat::SetBlend(plat::BLEND_ALPHA);
    DrawScore();
    RollHiscoreBop();

    const bool hudGone = ShipGoneFor(now, kHudGoneMs);
    DrawFrenzyMeter(hudGone);
    TBombHud::DrawAll(BombHudFade, hudGone ? 1 : 0);
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
}
