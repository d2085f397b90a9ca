#include "frontend/seed_entry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "frontend/main_menu.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "frontend/app_calls.h"
#include "shell/frame_pacing.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/loop_report.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "shell/keys.h"
#include "world/invader.h"

namespace {

SeedScreenFrameHook g_frameHook;
SeedScreenEndHandler g_endHandler;


// Ends the program at once from the first-run seed screen, saving nothing.
[[noreturn]] void EndProgramAtOnce() { EndWithoutSaving(g_endHandler); }

bool AltF4Held() { return (KeyDown(kKeyLeftAlt) || KeyDown(kKeyRightAlt)) && KeyDown(kKeyF4); }

// Draws one frame of the seed screen, the text field taking the keys typed.
void DrawSeedScreen(int32_t firstRun, std::string& working) {
    const float x = static_cast<float>(VirtualWidth / 2);
    const float y = static_cast<float>(VirtualHeight / 2);

    plat::Cls();
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
    plat::SetScale(2.0f, 2.0f);
    DrawTextCentered(firstRun == 1 ? "SPECIFY A CORE-SEED" : "YOUR CURRENT CORE-SEED", x, y - 290.0f);

    SetGameColor(200, 200, 10);
    plat::SetScale(1.0f, 1.0f);
    DrawTextCentered("THIS IS NOT YOUR PLAYER NAME", x, y - 240.0f);

    SetGameColor(255, 255, 255);
    TypeText(x, y - 70.0f, working, kSeedFieldLength);

    plat::SetScale(0.75f, 0.75f);
    const SeedPreview preview = PreviewSeed(working);
    plat::SetAlpha(preview.difficultyAlpha);
    DrawTextCentered(preview.difficulty, x, y);
    plat::SetAlpha(preview.multiplierAlpha);
    DrawTextCentered(preview.multiplier, x, y + 30.0f);

    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(0.65f);
    DrawTextCentered("ENTER WHATEVER YOU WANT. YOUR SEED WILL BE USED TO", x, y + 120.0f);
    DrawTextCentered("DETERMINE THE LOOK AND BEHAVIOUR OF THIS GAME.", x, y + 150.0f);

    plat::SetScale(0.75f, 0.75f);
    plat::SetAlpha(0.5f);
    SetGameColor(195, 195, 195);
    DrawTextCentered("SUBMITTING YOUR SCORE ONLINE MAKES THIS SEED VISIBLE TO OTHERS!", x, y + 240.0f);
    DrawTextCentered("ENTER NO TEXT TO GENERATE A RANDOM CORE-SEED.", x, y + 270.0f);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
    plat::SetScale(1.0f, 1.0f);
}

// The seed screen's own loop of frames. Returns the cleaned seed chosen with
// Enter, or RandomSeed unchanged after Esc or a close on the menu's screen.
std::string RunSeedScreen(int32_t firstRun) {
    std::string working = RandomSeed;
    for (int32_t frame = 0;; ++frame) {
        if (g_frameHook) g_frameHook(frame);
        appcalls::HandleAppEvents();
        const bool closeRequested = QuitRequested != 0;

        DrawSeedScreen(firstRun, working);

        if (KeyHit(kKeyEsc)) {
            if (firstRun == 1) {
                QuitRequested = 1;
                EndProgramAtOnce();
            }
            return RandomSeed;
        }
        if (closeRequested || AltF4Held()) {
            if (firstRun == 1) EndProgramAtOnce();
            QuitRequested = 1;
            return RandomSeed;  // a half-typed seed is dropped, never applied or saved
        }
        if (KeyHit(kKeyEnter)) {
            std::string chosen = SanitizeName(working, kSeedMaxLength, 0);
            if (chosen.empty()) chosen = RandomSeedText();
            return chosen;
        }
        ShowPacedFrame();
        ReportShownFrame("seed screen");
        // Whole-program tests type the seed a key at a time and wait for it.
        static std::string reported;
        if (working != reported) {
            reported = working;
            ReportTestLine("seed: " + working);
        }
    }
}

// Applying a seed at start-up: only what the loading screen needs and the
// switches that must hold while the world is generated; start-up seeds,
// generates and derives the rest itself.
void ApplySeedAtStartup(bool screenShown) {
    const SpecialSeedMatch match = MatchSpecialSeeds(RandomSeed);
    if (match.quiet) NoExplosions = 1;
    ApplyCoreSeed();
    ApplyFeatureSeeds(match, screenShown);
    ApplyColorSeeds(match, false, false);
    TInvader::Generate(1);
}

}  // namespace

SeedPreview PreviewSeed(const std::string& working) {
    SeedPreview p;
    const std::string seed = SanitizeName(working, kSeedMaxLength, 0);
    if (seed.empty()) {
        p.difficulty = "SEED DIFFICULTY : --.-%";
        p.difficultyAlpha = 0.35f;
        p.multiplier = "BASE MULTIPLIER : -.--";
        p.multiplierAlpha = 0.2f;
        return p;
    }
    const SeedValues v = DeriveSeed(seed);
    const int32_t places = v.multiplier > 0.122f && v.multiplier < 0.127f ? 3 : 2;
    p.difficulty = "SEED DIFFICULTY : " + FormatDecimal(v.difficulty, 1) + "%";
    p.difficultyAlpha = 0.7f;
    p.multiplier = "BASE MULTIPLIER : x" + FormatDecimal(v.multiplier, places);
    p.multiplierAlpha = 0.45f;
    return p;
}

std::string RandomSeedText() {
    plat::SeedRnd(plat::MilliSecs() / 2);
    const int32_t n = static_cast<int32_t>(frnd(3, 15));
    std::string text;
    for (int32_t i = 0; i < n; ++i) text.push_back(static_cast<char>(irnd(65, 90)));
    return text;
}

void SetSeedScreenTestHooks(SeedScreenFrameHook frameHook, SeedScreenEndHandler endHandler) {
    g_frameHook = std::move(frameHook);
    g_endHandler = std::move(endHandler);
}

int32_t EnterSeed(int32_t firstRun, int32_t adopt) {
    bool screenShown = false;
    if ((RandomSeed.empty() || firstRun == 0) && adopt == 0) {
        screenShown = true;
        const std::string chosen = RunSeedScreen(firstRun);
        if (chosen == RandomSeed && firstRun == 0) {
            plat::Cls();
            FlushKeys();
            FlushMouse();
            TMainMenu::Page = 1;
            return 0;
        }
        RandomSeed = chosen;
    } else if (adopt != 0) {
        RandomSeed = SanitizeName(RandomSeed, kSeedMaxLength, 0);
    }

    // The seed's switches start from off; a cancelled screen keeps them.
    PogoMode = 0;
    NoExplosions = 0;
    if (firstRun == 1)
        ApplySeedAtStartup(screenShown);
    else
        appcalls::ReSeedWorld();
    return 0;
}
