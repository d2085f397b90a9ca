// Colour fades and screen dimming on the headless backend with a fake clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "app/startup.h"
#include "tests/support/headless_screen.h"

namespace {

using plat::DrawRecord;

// Each test opens its own 1024 by 768 headless screen and runs on a clock that reads now_, so time
// passes only when a test adds to it. Drawing leaves records behind, and the tests compare those
// with the fade's own fields.
class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        plat::SetClockSource([this] { return now_; });
        // These globals are changed by some tests and TearDown does not restore them, so they are
        // set again for each test.
        VirtualWidth = 1024;
        VirtualHeight = 768;
        ColorMode = 0;
        plat::ClearDrawRecords();
    }
    void TearDown() override {
        // The clock callback captures this fixture, so it has to be taken out before the fixture
        // is destroyed.
        plat::SetClockSource({});
        plat::ShutdownGraphics();
    }

    // Redraws one frame every 16 ms until the fade stops; the number of steps.
    int RunToEnd(TFade& fade) {
        int steps = 0;
        float before = fade.AlphaValue;
        // The limit of 1000 frames ends the loop even if a fade never stops. 16 ms is the shortest
        // whole-millisecond frame that gets past the 15 ms timer, so a running fade can step on
        // each redraw; frames that leave the opacity unchanged are not counted.
        for (int frame = 0; frame < 1000 && fade.Test() == 1; ++frame) {
            now_ += 16;
            fade.Redraw();
            if (fade.AlphaValue != before) ++steps;
            before = fade.AlphaValue;
        }
        return steps;
    }

    // The reference points into the record list, so read it before anything draws or clears again.
    static const DrawRecord& LastRect() {
        const auto& records = plat::DrawRecords();
        EXPECT_FALSE(records.empty());
        EXPECT_EQ(records.back().op, DrawRecord::Rect);
        return records.back();
    }

    int32_t now_ = 1000000;
};

TEST_F(FadeTest, NewFadeIsAStoppedOpaqueFadeIn) {
    // Three different channel values make a swap of red, green and blue show up in the checks
    // below.
    auto fade = TFade::CreateColorFade(10, 20, 30);
    EXPECT_EQ(fade->FadeType, TFade::kFadeIn);
    EXPECT_EQ(fade->FadeStart, 0);
    EXPECT_EQ(fade->Test(), 0);
    EXPECT_FLOAT_EQ(fade->AlphaValue, 1.0f);
    EXPECT_EQ(fade->AlphaRate, 15);
    EXPECT_EQ(fade->AlphaTimer.Start, now_);
    EXPECT_EQ(fade->AlphaTimer.TimeOut, now_ + 15);

    // Never started: it draws the full cover and changes nothing.
    now_ += 1000;
    fade->Redraw();
    fade->Redraw();
    EXPECT_FLOAT_EQ(fade->AlphaValue, 1.0f);
    ASSERT_EQ(plat::DrawRecords().size(), 2u);
    const DrawRecord& cover = LastRect();
    EXPECT_EQ(cover.x, 0.0f);
    EXPECT_EQ(cover.y, 0.0f);
    EXPECT_EQ(cover.w, 1024.0f);
    EXPECT_EQ(cover.h, 768.0f);
    EXPECT_EQ(cover.r, 10);
    EXPECT_EQ(cover.g, 20);
    EXPECT_EQ(cover.b, 30);
    EXPECT_FLOAT_EQ(cover.alpha, 1.0f);
    EXPECT_EQ(cover.blend, plat::BLEND_ALPHA);
}

TEST_F(FadeTest, TimerEndsStrictlyAfterItsInterval) {
    const Fade_Timer timer = Fade_Timer::Create(15);
    // This is exactly TimeOut, where the timer still counts as running; one millisecond later it
    // has ended.
    now_ += 15;
    EXPECT_EQ(timer.TestEnd(), 0);
    now_ += 1;
    EXPECT_EQ(timer.TestEnd(), 1);
}

TEST_F(FadeTest, AtMostOneStepPerRedrawAndOnlyAfter15Ms) {
    auto fade = TFade::CreateColorFade(10, 10, 10);
    fade->Start();
    // Each advance counts from the row before. The 500 ms row costs 0.015 like any other step,
    // because missed steps are not caught up.
    const struct {
        int32_t advance;
        float alpha;
    } frames[] = {
        {15, 1.0f},     // exactly 15 ms: not yet
        {1, 0.985f},    // 16 ms: one step, and a new timer from here
        {0, 0.985f},    // the same moment again: nothing
        {15, 0.985f},
        {500, 0.97f},   // a long frame still takes a single step
        {16, 0.955f},
    };
    for (const auto& f : frames) {
        now_ += f.advance;
        fade->Redraw();
        EXPECT_NEAR(fade->AlphaValue, f.alpha, 1e-5f) << "after +" << f.advance << " ms";
    }
}

TEST_F(FadeTest, FullFadeInThenFadeOut) {
    auto fade = TFade::CreateColorFade(10, 10, 10);
    fade->Start();
    // Each step takes off 0.015 and 1 / 0.015 is 66.7, so the 67th step would pass zero and is
    // held at exactly 0.
    EXPECT_EQ(RunToEnd(*fade), 67);
    EXPECT_EQ(fade->AlphaValue, 0.0f);
    EXPECT_EQ(fade->Test(), 0);

    // A finished fade keeps drawing its (now invisible) cover.
    plat::ClearDrawRecords();
    now_ += 100;
    fade->Redraw();
    EXPECT_FLOAT_EQ(LastRect().alpha, 0.0f);

    fade->ConvertToFadeOut();
    EXPECT_EQ(fade->Test(), 0);  // turning it around does not restart it
    fade->Start();
    // Fading out adds 0.012 a step, slower than fading in: 1 / 0.012 is 83.3, hence 84 steps with
    // the last held at exactly 1.
    EXPECT_EQ(RunToEnd(*fade), 84);
    EXPECT_EQ(fade->AlphaValue, 1.0f);
    EXPECT_EQ(fade->Test(), 0);
}

TEST_F(FadeTest, FadeOutContinuesFromTheCurrentOpacity) {
    auto fade = TFade::CreateColorFade(10, 10, 10);
    fade->Start();
    for (int step = 0; step < 40; ++step) {
        now_ += 16;
        fade->Redraw();
    }
    EXPECT_NEAR(fade->AlphaValue, 0.4f, 1e-4f);
    // Turning around in mid-fade keeps both the opacity and the running state: 40 steps of 0.015
    // leave 0.4, and the next redraw adds 0.012 without another Start.
    fade->ConvertToFadeOut();
    now_ += 16;
    fade->Redraw();
    EXPECT_NEAR(fade->AlphaValue, 0.412f, 1e-4f);
    EXPECT_EQ(fade->Test(), 1);
    RunToEnd(*fade);
    EXPECT_EQ(fade->AlphaValue, 1.0f);
}

TEST_F(FadeTest, CoverFollowsTheVirtualScreen) {
    auto fade = TFade::CreateColorFade(10, 10, 10);
    EXPECT_EQ(fade->Tx, 1024);
    VirtualWidth = 1280;  // the aspect toggle after the fade was made
    // Tx was taken at creation, but Redraw reads the virtual size again, so the cover still fills
    // a screen that was widened later.
    fade->Redraw();
    EXPECT_EQ(LastRect().w, 1280.0f);
    EXPECT_EQ(LastRect().h, 768.0f);
    EXPECT_EQ(fade->Tx, 1280);
}

TEST_F(FadeTest, RedrawRestoresBlendAndAlpha) {
    auto fade = TFade::CreateColorFade(10, 10, 10);
    fade->AlphaValue = 0.6f;
    // None of this state is what the cover should be drawn with, so a value leaking into the
    // cover, or a blend or alpha not put back, is noticed.
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetAlpha(0.3f);
    plat::SetColor(40, 50, 60);
    plat::SetTransform(45.0f, 2.0f, 3.0f);
    fade->Redraw();

    const DrawRecord& cover = LastRect();
    EXPECT_EQ(cover.blend, plat::BLEND_ALPHA);
    EXPECT_FLOAT_EQ(cover.alpha, 0.6f);
    EXPECT_EQ(cover.rotation, 0.0f);
    EXPECT_EQ(cover.scaleX, 1.0f);
    EXPECT_EQ(cover.scaleY, 1.0f);

    EXPECT_EQ(plat::GetBlend(), plat::BLEND_LIGHT);
    EXPECT_FLOAT_EQ(plat::GetAlpha(), 0.3f);
    int r, g, b;
    plat::GetColor(r, g, b);
    // The colour does not return to 40, 50, 60: Redraw leaves white, so a caller that needs its
    // own colour has to set it again.
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    // Scale and rotation are left as the fade set them.
    float sx, sy;
    plat::GetScale(sx, sy);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(plat::GetRotation(), 0.0f);
}

TEST_F(FadeTest, DimScreenDrawsBlackAndRestoresTheState) {
    // The first case starts with an empty record list, so it also shows that an opacity of 0 still
    // draws a rectangle.
    const struct {
        uint8_t colorMode;
        float alpha;
    } cases[] = {{0, 0.0f}, {0, 0.5f}, {0, 1.0f}, {2, 0.7f}, {1, 0.7f}};
    for (const auto& c : cases) {
        ColorMode = c.colorMode;
        // Mode 2 gets a wider virtual screen, so a cover with a fixed width of 1024 would fail.
        VirtualWidth = c.colorMode == 2 ? 1280 : 1024;
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetAlpha(0.25f);
        plat::SetTransform(30.0f, 2.0f, 0.5f);
        DimScreen(c.alpha);

        const DrawRecord& dim = LastRect();
        EXPECT_EQ(dim.x, 0.0f);
        EXPECT_EQ(dim.w, static_cast<float>(VirtualWidth));
        EXPECT_EQ(dim.h, 768.0f);
        EXPECT_EQ(dim.r + dim.g + dim.b, 0) << "colour mode " << int(c.colorMode);
        EXPECT_FLOAT_EQ(dim.alpha, c.alpha);
        EXPECT_EQ(dim.blend, plat::BLEND_ALPHA);
        EXPECT_EQ(dim.rotation, 0.0f);
        EXPECT_EQ(dim.scaleX, 1.0f);

        EXPECT_EQ(plat::GetBlend(), plat::BLEND_LIGHT);
        EXPECT_FLOAT_EQ(plat::GetAlpha(), 0.25f);
        // Unlike TFade::Redraw, DimScreen puts rotation and scale back too, so drawing under a
        // transform can go on after it.
        EXPECT_FLOAT_EQ(plat::GetRotation(), 30.0f);
        float sx, sy;
        plat::GetScale(sx, sy);
        EXPECT_FLOAT_EQ(sx, 2.0f);
        EXPECT_FLOAT_EQ(sy, 0.5f);
    }
    ColorMode = 0;
    DimScreen(0.5f);
    int r, g, b;
    // The colour is the exception: the rectangle is black, yet white is the current colour
    // afterwards.
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);
}

}  // namespace
