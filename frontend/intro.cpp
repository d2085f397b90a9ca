// The intro (the label logo with its tree, then the flickering presents
// line) and the title screen with its torn, jittering game logo.
#include "frontend/intro.h"

#include "frontend/main_menu.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/bitmap_font.h"
#include "shell/fade.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/sound.h"
#include "shell/text.h"

int32_t IntroStep = 1;
float LogoSoundTime = 0.0f;
int32_t PresentsFlickerTime = 0;
float LogoGlitchOffsets[kLogoGlitchEntries] = {};
int32_t LogoGlitchTime = 0;

plat::ImagePtr ImgPresentStatic, ImgGameLogo, ImgGameBuzz;

namespace {

// The credit line of the title screen, kept shifted down by 3.
const char kCreditShifted[] = "%@&\x1d/-/3\x1dNRFII?>OH\x1d" "FKQBO>@QFSB";

// The sizzle under the label logo plays once, on the first frame of step 2.
bool g_logoSoundPlayed = false;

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
            const bool faint = PresentsFade && PresentsFade->AlphaValue < 0.5f;
            DrawPresents(cx, cy, faint && irnd(1, 50) > 42);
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

void RandomizeLogoGlitch() {
    if (irnd(0, 3) >= 3) return;
    for (int i = 0; i < kLogoGlitchEntries; i += 2)
        LogoGlitchOffsets[i] = irnd(0, 7) < 7 ? static_cast<float>(frnd(-44.0, 44.0)) : 0.0f;
}

void DrawLogoGlitch(float x, float y) {
    if (ImgGameLogo) plat::DrawImage(*ImgGameLogo, x, y);
    if (!ImgGameBuzz) return;
    for (int i = 0; i < kLogoGlitchEntries; i += 2)
        plat::DrawSubImageRect(*ImgGameBuzz, x + LogoGlitchOffsets[i], y + static_cast<float>(i), 812.0f, 2.0f, 0.0f,
                               static_cast<float>(i), 812.0f, 2.0f, 406.0f, 29.0f);
}

void UpdateTitle() {
    const int32_t now = plat::MilliSecs();
    if (now - LogoGlitchTime > 75) {
        RandomizeLogoGlitch();
        LogoGlitchTime = now;
    }
    TMainMenu::Update(0.0f, 10.0f, 0);
}

void DrawTitle() {
    DimScreen(0.35f);
    plat::SetRotation(0.0f);
    plat::SetAlpha(1.0f);
    plat::SetScale(1.0f, 1.0f);
    if (TMainMenu::GfxModeError != 1) DrawLogoGlitch(static_cast<float>(VirtualWidth / 2 + 7), 144.0f);
    if (MainFont) {
        plat::SetScale(0.5f, 0.5f);
        MainFont->Draw(ShiftString(kCreditShifted, 0, 1), static_cast<float>(VirtualWidth - 279),
                       static_cast<float>(VirtualHeight - 30));
        plat::SetScale(1.0f, 1.0f);
    }
    TMainMenu::Update(0.0f, 10.0f, 1);
    TMainMenu::Draw(0.0f, 10.0f, 0.0f);
    if (TitleFade) {
        if (TitleFade->Test() != 0)
            TitleFade->Redraw();
        else
            TitleFade->AlphaValue = 0.0f;
    }
}
