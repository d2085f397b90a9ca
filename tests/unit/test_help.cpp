// The help pages and the mouse cursor on the headless backend: the credits
// invader's cycle, the page flip only in the help state, the controls block
// per input method, the cursor tint's bounce, the cursor's scale on small
// displays, and the tooltip's sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/help.h"
#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/menu_sound.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/seed.h"
#include "tests/support/headless_screen.h"

namespace {

// Fixture that puts the globals the help screens read into a known state. Tests move time by
// adding to `now`, call the real update or draw function, then read the globals, the draw records
// or `sounds`. The clock source and the sound listener capture `this`, so they must not outlive
// the fixture.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        plat::ResetInput();
        // The lambda reads `now` afresh at each call, so a test only has to change the field to
        // let time pass.
        plat::SetClockSource([this] { return now; });
        Muted = 1;
        // The listener tells sounds apart by comparing pointers, so both samples must exist and
        // differ. If both were null, a hover would be logged as "click".
        SndMenuClick = std::make_shared<plat::SoundSample>();
        SndMenuHover = std::make_shared<plat::SoundSample>();
        SetMenuSoundListener([this](const plat::SoundSamplePtr& s) {
            sounds.push_back(s == SndMenuClick ? "click" : s == SndMenuHover ? "hover" : "other");
        });
        LoadInputNames();
        GameState = STATE_HELP;
        HelpPage = 0;
        CreditsInvaderIndex = 1;
        // The interval starts at the test's own clock, so the first step is due only after `now`
        // has moved by more than 1450 ms.
        CreditsInvaderTime = now;
        Delta = 1.0;
    }
    // Removes the two lambdas that point into this fixture and empties both tooltip strings, so
    // the next test neither calls a destroyed object nor inherits a remembered tooltip.
    void TearDown() override {
        SetMenuSoundListener(nullptr);
        plat::SetClockSource(nullptr);
        plat::ResetInput();
        TooltipText.clear();
        LastTooltip.clear();
        GameState = STATE_INTRO;
    }

    int32_t now = 1000000;
    std::vector<std::string> sounds;
};

TEST_F(HelpTest, CreditsInvaderComesBackToTheFirstAfterFortyFourSteps) {
    for (int step = 1; step <= 44; ++step) {
        // 1451 ms is the smallest whole advance that exceeds the 1450 ms limit, so each pass makes
        // one step. The index is 2 after step 1, 44 after step 43 and 1 again after step 44.
        now += 1451;
        UpdateHelpPages();
        ASSERT_EQ(CreditsInvaderIndex, step == 44 ? 1 : step + 1) << step;
    }
    now += 1450;  // not more than 1450 ms: no step
    UpdateHelpPages();
    EXPECT_EQ(CreditsInvaderIndex, 1);
}

TEST_F(HelpTest, ClickFlipsThePageOnlyOnTheHelpScreen) {
    plat::InjectMouseButton(1, true);
    UpdateHelpPages();
    EXPECT_EQ(HelpPage, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"click"});

    // The waiting ticks of a score exchange run every screen: outside the
    // help state the click is left for the screen that is shown.
    GameState = STATE_MENU;
    // The button is still down from the first click, so it is released first to make the next
    // press a new one.
    plat::InjectMouseButton(1, false);
    plat::InjectMouseButton(1, true);
    const float phase = HelpAnimPhase;
    UpdateHelpPages();
    EXPECT_EQ(HelpPage, 1);
    EXPECT_FLOAT_EQ(HelpAnimPhase, phase);
    // A result of 1 shows that the second press is still waiting: the update outside the help
    // state did not take it.
    EXPECT_EQ(MouseHit(1), 1);
}

TEST_F(HelpTest, ControlsBlockNamesTheKeysOnlyForKeyboardAndMouse) {
    // 87, 83, 65 and 68 are the codes of W, S, A and D, and the expected text lists them in the
    // order up, down, left, right. The fire bindings 1 and 2 read as the left and right mouse
    // buttons.
    Bindings[kBindMoveUp] = 87;
    Bindings[kBindMoveDown] = 83;
    Bindings[kBindMoveLeft] = 65;
    Bindings[kBindMoveRight] = 68;
    Bindings[kBindShootCannon] = 1;
    Bindings[kBindShootBomb] = 2;
    struct {
        int method;
        const char* first;
        const char* second;
    } cases[] = {
        {0, "Use The keyboard to move and shoot.", "Move: W,S,A,D Fire: Mouse [Left] Bomb: Mouse [Right]"},
        {1, "Use the mouse to aim, the keyboard to move.", "Move: W,S,A,D Fire: Mouse [Left] Bomb: Mouse [Right]"},
        {2, "Use the mouse to aim, keyboard to move in the cursor's direction.",
         "Move: W,S,A,D Fire: Mouse [Left] Bomb: Mouse [Right]"},
        {3, "Use your joystick or joypad to move and shoot.", "Make sure to define the control layout first!"},
        {4, "Use your dual-analog joypad to move and shoot.", "Make sure to define the control layout first!"},
    };
    // The block has six lines for every method, with an empty third line. Methods 3 and 4 get the
    // layout reminder in place of the key names, although the same bindings are set.
    for (const auto& c : cases) {
        const std::vector<std::string> lines = HelpControlLines(c.method);
        ASSERT_EQ(lines.size(), 6u) << c.method;
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[1], c.second);
        EXPECT_EQ(lines[2], "");
        EXPECT_EQ(lines[5], "When the frenzy-bar is full, time slows and your points-multiplier doubles.");
    }
}

TEST_F(HelpTest, CursorTintBouncesBetweenItsLimits) {
    // Red goes from 250 to 249.4 with a step of -3, so each of its two moves is 0.3, a tenth of
    // the step. Green and blue start below their lower limits to show the clamp, and green's step
    // turns from 5 to -5 there even though it was rising.
    CursorTintRed = 250.0f;
    CursorTintGreen = 20.0f;
    CursorTintBlue = 20.0f;
    CursorTintRedStep = -3.0f;
    CursorTintGreenStep = 5.0f;
    CursorTintBlueStep = 7.0f;
    CycleCursorColor(1.0);
    EXPECT_FLOAT_EQ(CursorTintRed, 249.4f) << "red moves twice per call";
    EXPECT_FLOAT_EQ(CursorTintGreen, 35.0f) << "pulled up to its lower limit";
    EXPECT_FLOAT_EQ(CursorTintGreenStep, -5.0f);
    EXPECT_FLOAT_EQ(CursorTintBlue, 45.0f);
    // At 0.6 per call red would travel about 3000 in this loop, many times the 175 between its
    // limits, so the turns at both ends are covered.
    for (int i = 0; i < 5000; ++i) {
        CycleCursorColor(1.0);
        ASSERT_GE(CursorTintRed, 80.0f);
        ASSERT_LE(CursorTintRed, 255.0f);
        ASSERT_GE(CursorTintGreen, 35.0f);
        ASSERT_LE(CursorTintBlue, 255.0f);
    }
}

// Records of the cursor image drawn by one DrawCursor.
std::vector<plat::DrawRecord> CursorDraws() {
    // Clearing the log first leaves only the records of this one draw. The matching ones are
    // copied out, so the result survives the next clear.
    plat::ClearDrawRecords();
    DrawCursor();
    std::vector<plat::DrawRecord> out;
    for (const auto& r : plat::DrawRecords())
        if (r.op == plat::DrawRecord::Image && r.image == ImgCursor.get()) out.push_back(r);
    return out;
}

TEST_F(HelpTest, CursorKeepsItsSizeOnSmallDisplaysAndTakesTheTint) {
    ImgCursor = plat::CreateImage(32, 32, 6);
    // The type counts from 1 and the frame from 0, so type 3 draws frame 2.
    CursorType = 3;
    auto draws = CursorDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].scaleX, 1.0f);
    EXPECT_EQ(draws[0].frame, 2);

    ASSERT_TRUE(plat::OpenGraphics(640, 480, false));
    // The expected scale is the virtual width over the real one: 1024 / 640 = 1.6. On the 1024
    // wide screen above the same ratio gives 1.
    VirtualWidth = 1024;
    draws = CursorDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0].scaleX, 1.6f);
    EXPECT_FLOAT_EQ(draws[0].scaleY, 1.6f);

    // Type 9 lies beyond the six frames and still draws frame 2, which matches (9 - 1) mod 6. The
    // tint parts are cut, not rounded: 200.7 becomes 200 and 50.9 becomes 50.
    CursorType = 9;
    CursorTintRed = 200.7f;
    CursorTintGreen = 100.2f;
    CursorTintBlue = 50.9f;
    draws = CursorDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].frame, 2);
    EXPECT_EQ(draws[0].r, 200);
    EXPECT_EQ(draws[0].g, 100);
    EXPECT_EQ(draws[0].b, 50);
    CursorType = 1;
    ImgCursor.reset();
}

TEST_F(HelpTest, EachNewTooltipSoundsOnce) {
    TooltipText = "Click to use Seed 'ABC'";
    DrawCursor();
    DrawCursor();
    EXPECT_EQ(sounds, std::vector<std::string>{"hover"});
    TooltipText = "Already using 'ABC'";
    DrawCursor();
    EXPECT_EQ(sounds.size(), 2u);
    // Drawing once with an empty text makes the last tooltip forgotten without a sound of its own:
    // the count rises by only one over this draw and the next.
    TooltipText = "";
    DrawCursor();
    TooltipText = "Already using 'ABC'";
    DrawCursor();
    EXPECT_EQ(sounds.size(), 3u) << "the same text again after a gap is new";
}

// A popup font of uneven widths with a gap after every glyph, unlike the
// font the old fixed places were made for.
std::shared_ptr<TBitmapFont> UnevenFont() {
    std::vector<std::string> lines = {"scaleF=1.00", "common lineHeight=16 base=14 scaleW=256 scaleH=256 pages=1"};
    // Width and advance depend on the code: 'A' (65) has 65 % 9 = 2, so it is 7 wide and advances
    // 8, while a space (32) is 10 wide and advances 11. A place worked out from one fixed width
    // would miss.
    for (int code = 32; code < 127; ++code)
        lines.push_back("char id=" + std::to_string(code) + " x=0 y=0 width=" + std::to_string(5 + code % 9) +
                        " height=16 xoffset=0 yoffset=0 xadvance=" + std::to_string(6 + code % 9) +
                        " page=0 chnl=15");
    auto font = std::make_shared<TBitmapFont>();
    font->ReadTable(lines, 0);
    // The extra gap is not part of any advance in the table, so code that sums advances alone
    // drifts by 2 for each glyph.
    font->CharGap = 2;
    font->Image = plat::CreateImage(256, 256);
    return font;
}

TEST_F(HelpTest, TheYellowCopyCoversTheFigureOrSeedInsideTheBox) {
    const auto savedPopup = PopupFont;
    PopupFont = UnevenFont();
    SeedDifficulty = 89.3f;
    VirtualCursorX = 300.0f;
    VirtualCursorY = 200.0f;
    const struct {
        std::string text;
        std::string part;
    } cases[] = {
        {"Relative difficulty: 89.3% ", "89.3% "},
        {"Click to use Seed 'ABC' (42.6%)", "ABC"},
        {"Click to Set Seed 'QUITE LONG SEED'", "QUITE LONG SEED"},
        {"Already using 'ABC' (42.6%)", "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TooltipText = c.text;
        plat::ClearDrawRecords();
        DrawCursor();
        std::vector<plat::DrawRecord> white, yellow;
        const plat::DrawRecord* box = nullptr;
        for (const plat::DrawRecord& r : plat::DrawRecords()) {
            if (r.op == plat::DrawRecord::Rect) box = &r;
            // Each glyph is one SubImageRect record. The blue channel separates the passes: 255
            // for the white text, 0 for the yellow copy.
            if (r.op != plat::DrawRecord::SubImageRect) continue;
            if (r.r == 255 && r.g == 255 && r.b == 255) white.push_back(r);
            if (r.r == 255 && r.g == 255 && r.b == 0) yellow.push_back(r);
        }
        ASSERT_NE(box, nullptr);
        // Every glyph of the part (the space has a width too) is drawn again
        // right over its white glyph.
        const size_t at = c.text.find(c.part);
        // One white record per character makes a text position usable as an index into `white`. In
        // "Already using 'ABC' (42.6%)" the part starts at 15, so yellow glyph 0 must sit on white
        // glyph 15.
        ASSERT_EQ(white.size(), c.text.size());
        ASSERT_EQ(yellow.size(), c.part.size());
        for (size_t i = 0; i < yellow.size(); ++i) {
            EXPECT_FLOAT_EQ(yellow[i].x, white[at + i].x) << "glyph " << i;
            EXPECT_FLOAT_EQ(yellow[i].y, white[at + i].y) << "glyph " << i;
            EXPECT_GE(yellow[i].x, box->x);
            EXPECT_LE(yellow[i].x + yellow[i].w * yellow[i].scaleX, box->x + box->w) << "glyph " << i << " inside the box";
        }
    }
    PopupFont = savedPopup;
}

}  // namespace
