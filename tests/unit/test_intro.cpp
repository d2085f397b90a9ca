// The intro and the title screen on the headless backend with a fake clock:
// the logo, presents and title fades in order, the sizzle once, any input
// cutting the intro short, and the title without its logo on the error page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/intro.h"
#include "frontend/title.h"
#include "frontend/main_menu.h"
#include "frontend/menu_sound.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/fade.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "tests/support/headless_screen.h"
#include "tests/support/scripted_random.h"

namespace {

class IntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        plat::ResetInput();
        plat::SetClockSource([this] { return now; });
        Muted = 1;
        SndGameLogosizzle = std::make_shared<plat::SoundSample>();
        SndGamePresents = std::make_shared<plat::SoundSample>();
        SetMenuSoundListener([this](const plat::SoundSamplePtr& s) {
            if (s == SndGameLogosizzle) ++sizzles;
            if (s == SndGamePresents) ++crackles;
        });
        LogoFade = TFade::CreateColorFade(10, 10, 10);
        PresentsFade = TFade::CreateColorFade(10, 10, 10);
        TitleFade = TFade::CreateColorFade(10, 10, 10);
        TreeLogo::LogoImage = plat::CreateImage(374, 564);
        TreeLogo::TreeImage = plat::CreateImage(294, 394);
        TreeLogo::TreePixmap = plat::CreatePixmap(294, 394);
        ImgPresentStatic = plat::CreateImage(460, 46, 3);
        IntroStep = 1;
        GameState = STATE_INTRO;
        StartLogoFade();
    }
    void TearDown() override {
        SetMenuSoundListener(nullptr);
        plat::SetClockSource(nullptr);
        plat::ResetInput();
        TreeLogo::Remove();
        ImgPresentStatic.reset();
        LogoFade = PresentsFade = TitleFade = nullptr;
        GameState = STATE_INTRO;
        IntroStep = 1;
    }
    // One drawn frame, 16 ms after the previous one.
    void Frame() {
        now += 16;
        RunIntro();
    }
    // Frames until the intro reaches the step (at most a minute of them).
    bool RunUntilStep(int step) {
        for (int i = 0; i < 3750 && IntroStep < step; ++i) Frame();
        return IntroStep >= step;
    }
    void ExpectSkipped() {
        EXPECT_EQ(IntroStep, 5);
        EXPECT_EQ(GameState, STATE_MENU);
        for (const auto& fade : {LogoFade, PresentsFade, TitleFade}) {
            EXPECT_EQ(fade->Test(), 0);
            EXPECT_FLOAT_EQ(fade->AlphaValue, 0.0f) << "the title shows at once, without its fade";
        }
        EXPECT_EQ(LogoFade->FadeType, TFade::kFadeOut);
        EXPECT_EQ(TreeLogo::LogoImage, nullptr);
        EXPECT_EQ(TreeLogo::TreeImage, nullptr);
        EXPECT_EQ(TreeLogo::TreePixmap, nullptr);
        EXPECT_EQ(ImgPresentStatic, nullptr);
        EXPECT_EQ(PresentsFlickerTime, 0);
    }

    int32_t now = 1000000;
    int sizzles = 0;
    int crackles = 0;
};

TEST_F(IntroTest, RunsLogoThenPresentsThenHandsOverToTheTitle) {
    Frame();
    EXPECT_EQ(IntroStep, 1);
    ASSERT_TRUE(RunUntilStep(2));
    EXPECT_EQ(LogoFade->FadeType, TFade::kFadeIn);
    ASSERT_TRUE(RunUntilStep(3));
    EXPECT_EQ(sizzles, 1) << "the sizzle plays once, not again after the fade turned";
    EXPECT_EQ(PresentsFade->Test(), 1);
    ASSERT_TRUE(RunUntilStep(4));
    EXPECT_EQ(PresentsFade->FadeType, TFade::kFadeOut);
    EXPECT_EQ(GameState, STATE_INTRO);
    ASSERT_TRUE(RunUntilStep(5));
    EXPECT_EQ(GameState, STATE_MENU);
    EXPECT_EQ(TitleFade->Test(), 1) << "the title fades in";
    EXPECT_EQ(sizzles, 1);
}

TEST_F(IntroTest, TheLogoHoldsFourHundredFiftyMillisecondsBeforeFadingOut) {
    ASSERT_TRUE(RunUntilStep(2));
    Frame();  // the sizzle's frame notes the time
    const int32_t noted = now;
    while (now + 16 - noted <= 450) {
        Frame();
        ASSERT_EQ(LogoFade->FadeType, TFade::kFadeIn) << now - noted;
    }
    Frame();
    EXPECT_EQ(LogoFade->FadeType, TFade::kFadeOut);
    EXPECT_EQ(LogoFade->Test(), 1);
}

// Any key or mouse button, in any step, ends the intro at once.
struct SkipCase {
    const char* name;
    int step;
    int key;     // virtual-key code, or -1
    int button;  // mouse button, or -1
};

class IntroSkip : public IntroTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(IntroSkip, FinishesTheFadesAndGoesToTheTitle) {
    const SkipCase& c = GetParam();
    ASSERT_TRUE(RunUntilStep(c.step));
    if (c.key >= 0) plat::InjectKey(c.key, true);
    if (c.button >= 0) plat::InjectMouseButton(c.button, true);
    plat::InjectKey(65, true);  // a second key, flushed with the first
    Frame();
    ExpectSkipped();
    EXPECT_EQ(plat::KeyHits(65), 0);
    EXPECT_EQ(plat::MouseButtonHits(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, IntroSkip,
                         ::testing::Values(SkipCase{"SpaceInStepOne", 1, 32, -1},
                                           SkipCase{"ClickInStepOne", 1, -1, 1},
                                           SkipCase{"RightClickInStepTwo", 2, -1, 2},
                                           SkipCase{"KeyInStepThree", 3, 13, -1},
                                           SkipCase{"MiddleClickInStepFour", 4, -1, 3}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The title draws its torn logo, but not over the graphics-mode error page.
TEST_F(IntroTest, TitleShowsNoLogoOnTheErrorPage) {
    ImgGameLogo = plat::CreateImage(812, 200);
    ImgGameBuzz = plat::CreateImage(812, 58);
    GameState = STATE_MENU;
    auto logoDraws = [] {
        int n = 0;
        for (const auto& r : plat::DrawRecords())
            if (r.op != plat::DrawRecord::Prepare && (r.image == ImgGameLogo.get() || r.image == ImgGameBuzz.get()))
                ++n;
        return n;
    };
    TMainMenu::GfxModeError = 0;
    plat::ClearDrawRecords();
    DrawTitle();
    EXPECT_EQ(logoDraws(), 1 + 28) << "the logo and its 28 strips";
    TMainMenu::GfxModeError = 1;
    plat::ClearDrawRecords();
    DrawTitle();
    EXPECT_EQ(logoDraws(), 0);
    TMainMenu::GfxModeError = 0;
    ImgGameLogo.reset();
    ImgGameBuzz.reset();
}

TEST_F(IntroTest, TitleStripsSlideByTheirOffsets) {
    ImgGameLogo = plat::CreateImage(812, 200);
    ImgGameBuzz = plat::CreateImage(812, 58);
    for (int i = 0; i < kLogoGlitchEntries; ++i) LogoGlitchOffsets[i] = 0.0f;
    LogoGlitchOffsets[4] = 30.0f;
    plat::ClearDrawRecords();
    DrawLogoGlitch(519.0f, 144.0f);
    std::vector<plat::DrawRecord> strips;
    for (const auto& r : plat::DrawRecords())
        if (r.op == plat::DrawRecord::SubImageRect && r.image == ImgGameBuzz.get()) strips.push_back(r);
    ASSERT_EQ(strips.size(), 28u);
    // Strip i is row i of the torn band, moved sideways by its offset.
    EXPECT_FLOAT_EQ(strips[0].x, 519.0f);
    EXPECT_FLOAT_EQ(strips[0].y, 144.0f);
    EXPECT_FLOAT_EQ(strips[2].x, 519.0f + 30.0f);
    EXPECT_FLOAT_EQ(strips[2].y, 144.0f + 4.0f);
    EXPECT_FLOAT_EQ(strips[27].y, 144.0f + 54.0f);
    // Each strip shows its own two rows of the torn logo, held at the logo's
    // middle (406, 29): laid over the logo, not beside it.
    for (size_t k = 0; k < strips.size(); ++k) {
        const int i = static_cast<int>(2 * k);
        SCOPED_TRACE("strip " + std::to_string(i));
        EXPECT_FLOAT_EQ(strips[k].x + strips[k].offsetX, 519.0f + LogoGlitchOffsets[i] - 406.0f);
        EXPECT_FLOAT_EQ(strips[k].y + strips[k].offsetY, 144.0f + static_cast<float>(i) - 29.0f);
        EXPECT_NEAR(strips[k].srcX, 0.0f, 1e-3);
        EXPECT_NEAR(strips[k].srcY, static_cast<float>(i), 1e-3);
        EXPECT_NEAR(strips[k].srcW, 812.0f, 1e-3);
        EXPECT_NEAR(strips[k].srcH, 2.0f, 1e-3);
    }
    ImgGameLogo.reset();
    ImgGameBuzz.reset();
}

// The title tears its logo anew once more than 75 ms have passed since the
// last time: a tick 75 ms on keeps the strips, one a millisecond later
// changes them.
TEST_F(IntroTest, TheTornStripsChangeOnlyOnceMoreThan75MsHavePassed) {
    GameState = STATE_MENU;
    ScriptedRandom rnd;  // the lowest draws: every strip moves 44 px left
    const struct {
        int32_t after;
        bool changes;
    } ticks[] = {{75, false}, {1, true}, {74, false}, {1, false}, {1, true}};
    LogoGlitchTime = now;
    for (const auto& t : ticks) {
        for (float& offset : LogoGlitchOffsets) offset = 0.0f;
        now += t.after;
        UpdateTitle();
        SCOPED_TRACE("a tick " + std::to_string(t.after) + " ms on");
        for (int i = 0; i < kLogoGlitchEntries; i += 2) EXPECT_FLOAT_EQ(LogoGlitchOffsets[i], t.changes ? -44.0f : 0.0f);
    }
}

}  // namespace
