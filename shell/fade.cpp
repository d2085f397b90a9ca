/*
 * Covers the virtual screen with one colour and moves its opacity in timed steps. A fade is
 * created opaque and stopped; once started, the drawing call itself advances it, so a fade that is
 * not drawn makes no progress. Reaching either end clears the running flag that callers can poll.
 * The dimming at the end of the file uses the same drawing calls but keeps no state between
 * frames.
 */
#include "shell/fade.h"

#include "platform/core/clock.h"
#include "shell/colors.h"
#include "shell/game_state.h"

std::shared_ptr<TFade> LogoFade, PresentsFade, TitleFade, SpareFade;

namespace {

// At the default AlphaRate steps are at least 16 ms apart, since the time-out must be strictly
// past: 67 steps of 0.015 take about 1.1 s, 84 steps of 0.012 about 1.3 s.
constexpr float kFadeInStep = 0.015f;
constexpr float kFadeOutStep = 0.012f;

}  // namespace

Fade_Timer Fade_Timer::Create(int32_t ms) {
    Fade_Timer timer;
    timer.Start = plat::MilliSecs();
    timer.TimeOut = timer.Start + ms;
    return timer;
}

int32_t Fade_Timer::TestEnd() const { return TimeOut < plat::MilliSecs() ? 1 : 0; }

std::shared_ptr<TFade> TFade::CreateColorFade(int32_t red, int32_t green, int32_t blue) {
    auto fade = std::make_shared<TFade>();
    fade->Tx = VirtualWidth;
    fade->Ty = VirtualHeight;
    fade->Red = static_cast<uint8_t>(red);
    fade->Green = static_cast<uint8_t>(green);
    fade->Blue = static_cast<uint8_t>(blue);
    fade->AlphaTimer = Fade_Timer::Create(fade->AlphaRate);
    return fade;
}

void TFade::Start() { FadeStart = 1; }

// Changes the direction only; a fade that has already finished also needs Start to run again.
void TFade::ConvertToFadeOut() { FadeType = kFadeOut; }

int32_t TFade::Test() const { return FadeStart; }

void TFade::Redraw() {
    const int blend = plat::GetBlend();
    const float alpha = plat::GetAlpha();

    if (FadeStart == 1 && AlphaTimer.TestEnd()) {
        AlphaValue += FadeType == kFadeIn ? -kFadeInStep : kFadeOutStep;
        // The next interval counts from now, not from the missed time-out, so slow frames lengthen
        // the fade instead of making it jump.
        AlphaTimer = Fade_Timer::Create(AlphaRate);
        if (FadeType == kFadeIn && AlphaValue <= 0.0f) {
            AlphaValue = 0.0f;
            FadeStart = 0;
        } else if (FadeType == kFadeOut && AlphaValue >= 1.0f) {
            AlphaValue = 1.0f;
            FadeStart = 0;
        }
    }

    // The cover follows the virtual screen, which the aspect toggle can widen.
    Tx = VirtualWidth;
    Ty = VirtualHeight;
    plat::SetScale(1.0f, 1.0f);
    plat::SetRotation(0.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(AlphaValue);
    SetGameColor(Red, Green, Blue);
    plat::DrawRect(static_cast<float>(Px), static_cast<float>(Py), static_cast<float>(Tx), static_cast<float>(Ty));

    // Blend and alpha get their former values back; scale and rotation stay at 1 and 0, and the
    // colour at white.
    SetGameColor(255, 255, 255);
    plat::SetBlend(blend);
    plat::SetAlpha(alpha);
}

void DimScreen(float alpha) {
    const float rotation = plat::GetRotation();
    const int blend = plat::GetBlend();
    const float oldAlpha = plat::GetAlpha();
    float scaleX = 1.0f, scaleY = 1.0f;
    plat::GetScale(scaleX, scaleY);

    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    SetGameColor(0, 0, 0);
    plat::SetAlpha(alpha);
    plat::DrawRect(0.0f, 0.0f, static_cast<float>(VirtualWidth), static_cast<float>(VirtualHeight));

    plat::SetBlend(blend);
    plat::SetAlpha(oldAlpha);
    plat::SetRotation(rotation);
    plat::SetScale(scaleX, scaleY);
    SetGameColor(255, 255, 255);
}
