// The intro: the label logo with its tree, then the flickering presents
// line.
#include "frontend/intro.h"

#include "frontend/menu_sound.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/fade.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/sound.h"

// Runs the intro as a step machine that advances at most one step per call: the logo fades in,
// holds while its sound plays and fades out, then the presents line fades in and out and the game
// state becomes the menu. Each step draws first and then tests the fade it waits for.
// StartLogoFade has to set the first fade going; the later ones are started here as the step
// before them ends. Any key or button jumps to the same end state with the fades stopped.
int32_t IntroStep = 1;
float LogoSoundTime = 0.0f;
int32_t PresentsFlickerTime = 0;

plat::ImagePtr ImgPresentStatic;

namespace {

// The sizzle under the label logo plays once, on the first frame of step 2.
bool g_logoSoundPlayed = false;

// A missing fade counts as finished, so the steps still advance without one. The type has to match
// too: in step 2 the fade-in that has just ended must not pass for a finished fade-out.
bool FadeFinished(const std::shared_ptr<TFade>& fade, int32_t type) {
    return !fade || (fade->FadeType == type && fade->Test() == 0);
}

void PlayIntroSound(const plat::SoundSamplePtr& sound) { PlayMenuSound(sound, 1); }

void StopFade(const std::shared_ptr<TFade>& fade) {
    if (!fade) return;
    fade->FadeStart = 0;
    fade->AlphaValue = 0.0f;
}

// A skipped intro shows the title at once, without its fade.
void SkipIntro() {
    if (LogoFade) LogoFade->ConvertToFadeOut();
    StopFade(LogoFade);
    StopFade(PresentsFade);
    StopFade(TitleFade);
    IntroStep = 5;
    GameState = STATE_MENU;
    TreeLogo::Remove();
    ImgPresentStatic = nullptr;
    PresentsFlickerTime = 0;
    // Drops the press that skipped the intro, so that it does not also act on the menu.
    FlushMouse();
    FlushKeys();
}

// The presents line; now and then a disturbed frame with its crackle.
void DrawPresents(float cx, float cy, bool disturbed) {
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
    int32_t frame = 0;
    if (disturbed) frame = irnd(1, 2);
    if (ImgPresentStatic) plat::DrawImage(*ImgPresentStatic, cx + 9.0f, cy, frame);
    if (disturbed) {
        const int32_t now = plat::MilliSecs();
        // Crackles lie more than 110 ms apart, plus a fresh random extra of up to 30 ms, so
        // disturbed frames close together share one sound.
        if (now - PresentsFlickerTime > 110 + irnd(0, 30)) {
            PlayIntroSound(SndGamePresents);
            PresentsFlickerTime = now;
        }
    }
    if (PresentsFade) PresentsFade->Redraw();
}

}  // namespace

bool IntroHoldsMusic() { return IntroStep < 5 && PresentsFade && PresentsFade->Test(); }

void StartLogoFade() {
    if (LogoFade) LogoFade->Start();
}

void RunIntro() {
    if (AnyInputHit() != 0) {
        SkipIntro();
        return;
    }
    const float cx = static_cast<float>(VirtualWidth / 2);
    const float cy = static_cast<float>(VirtualHeight / 2);
    switch (IntroStep) {
        case 1:
            TreeLogo::Draw(cx, cy);
            if (LogoFade) LogoFade->Redraw();
            if (FadeFinished(LogoFade, TFade::kFadeIn)) {
                IntroStep = 2;
                g_logoSoundPlayed = false;
            }
            break;
        case 2: {
            TreeLogo::Draw(cx, cy);
            if (LogoFade) LogoFade->Redraw();
            const float now = static_cast<float>(plat::MilliSecs());
            if (!g_logoSoundPlayed) {
                g_logoSoundPlayed = true;
                PlayIntroSound(SndGameLogosizzle);
                LogoSoundTime = now;
            }
            if (LogoSoundTime != 0.0f && now - LogoSoundTime > 450.0f && FadeFinished(LogoFade, TFade::kFadeIn)) {
                LogoFade->ConvertToFadeOut();
                LogoFade->Start();
                // Zero shuts this branch, so the later frames of step 2 only wait for the fade-out
                // to end.
                LogoSoundTime = 0.0f;
            }
            if (FadeFinished(LogoFade, TFade::kFadeOut)) {
                if (PresentsFade) PresentsFade->Start();
                IntroStep = 3;
            }
            break;
        }
        case 3:
            DrawPresents(cx, cy, irnd(1, 50) == 50);
            if (FadeFinished(PresentsFade, TFade::kFadeIn)) {
                if (PresentsFade) {
                    PresentsFade->ConvertToFadeOut();
                    PresentsFade->Start();
                }
                IntroStep = 4;
            }
            break;
        case 4: {
            // While fading out, the line is disturbed only below half alpha, but then more often:
            // 43 to 50 gives 8 chances in 50, against 1 in 50 in step 3.
            const bool faint = PresentsFade && PresentsFade->AlphaValue < 0.5f;
            DrawPresents(cx, cy, faint && irnd(1, 50) > 42);
            // The music starts to be served in the same frame in which the presents fade ends,
            // before the step changes.
            if (!IntroHoldsMusic()) TMusicPlayer::UpdateAll();
            if (FadeFinished(PresentsFade, TFade::kFadeOut)) {
                if (TitleFade) TitleFade->Start();
                IntroStep = 5;
                GameState = STATE_MENU;
            }
            break;
        }
        default:
            plat::SetBlend(plat::BLEND_ALPHA);
            ImgPresentStatic = nullptr;
            break;
    }
}
