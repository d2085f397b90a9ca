/*
 * Runs the title screen: the game logo overlaid with sideways-shifted strips, the credit line and
 * the main menu. UpdateTitle re-rolls LogoGlitchOffsets by the clock and DrawTitle only reads
 * them, so drawing more often does not speed up the tearing. Both call TMainMenu::Update, with a
 * last argument of 0 from the tick and 1 from the frame.
 */
#include "frontend/title.h"

#include "frontend/main_menu.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/bitmap_font.h"
#include "shell/fade.h"
#include "shell/game_state.h"
#include "shell/text.h"

float LogoGlitchOffsets[kLogoGlitchEntries] = {};
int32_t LogoGlitchTime = 0;

plat::ImagePtr ImgGameLogo, ImgGameBuzz;

namespace {

// The credit line of the title screen, kept shifted down by 3.
const char kCreditShifted[] = "%@&\x1d/-/3\x1dNRFII?>OH\x1d" "FKQBO>@QFSB";

}  // namespace

void RandomizeLogoGlitch() {
    // One roll in four keeps the previous tear; otherwise each strip has one chance in eight of
    // getting offset 0.
    if (irnd(0, 3) >= 3) return;
    for (int i = 0; i < kLogoGlitchEntries; i += 2)
        LogoGlitchOffsets[i] = irnd(0, 7) < 7 ? static_cast<float>(frnd(-44.0, 44.0)) : 0.0f;
}

void DrawLogoGlitch(float x, float y) {
    if (ImgGameLogo) plat::DrawImage(*ImgGameLogo, x, y);
    if (!ImgGameBuzz) return;
    // Source and target rows both advance by i, so a strip moves only sideways.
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
    // Drawn last, so the fade lies over the menu.
    if (TitleFade) {
        if (TitleFade->Test() != 0)
            TitleFade->Redraw();
        else
            TitleFade->AlphaValue = 0.0f;
    }
}
