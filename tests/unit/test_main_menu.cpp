// The main menu on the headless backend: the value texts that follow the
// settings, what a click on each item does to the settings, the page, the
// game state and the sounds, the hover pass, and the key capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/app_calls.h"
#include "frontend/main_menu.h"
#include "frontend/menu_sound.h"
#include "frontend/seed_entry.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/bomb_hud.h"
#include "world/effects/boxed_in.h"
#include "world/effects/star_field.h"
#include "world/effects/up_rising.h"
#include "world/effects/game_of_life.h"
#include "world/effects/water.h"
#include "world/pestilence.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "tests/support/headless_screen.h"

namespace {

// Every test here works on the static state of TMainMenu and the global settings, so the shared
// fixture puts both back to known values before each one. A test sets globals, lets
// UpdateOptionStates turn them into texts, or feeds injected input through Tick into
// TMainMenu::Update, and then reads the globals, the texts and the sounds the listener recorded.
// The tables Labels, Values and Alphas are indexed by item first and page second, while the
// helpers and case structs name the page first. Time stands still unless a test moves the
// fixture's clock.
constexpr int kLeft = 1;
constexpr int kRight = 2;

// A font whose every printable glyph is 10 wide and 16 high.
std::shared_ptr<TBitmapFont> BoxFont() {
    // The font is built from text lines in memory and needs no file. The loop below gives codes 33
    // to 126 the same box; the space is added apart, with no width but the same advance of 10, so
    // a text of five characters advances 50 whatever it contains.
    std::vector<std::string> lines = {"scaleF=1.00", "common lineHeight=16 base=14 scaleW=256 scaleH=256 pages=1"};
    for (int code = 33; code < 127; ++code)
        lines.push_back("char id=" + std::to_string(code) +
                        " x=0 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15");
    lines.push_back("char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15");
    auto font = std::make_shared<TBitmapFont>();
    font->ReadTable(lines, 0);
    return font;
}

// What the menu asked of the program around it.
std::vector<int> g_runResets;
// The hooks set in SetUp capture nothing, so what they record has to live at namespace scope. It
// therefore outlasts a test, and SetUp clears it each time.
int g_seedScreens = 0;
std::vector<int> g_onlineRequests;

// Base of all the menu tests. The clock source and the sound listener capture this object, so
// TearDown must detach both before it is destroyed.
class MainMenuTest : public ::testing::Test {
protected:
    // ResetSettings runs before the explicit values below, which then override its defaults. Were
    // it moved to the end, it could undo some of them. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(1024, 768));
        plat::ResetInput();
        plat::SetClockSource([this] { return now; });
        ResetSettings();
        LoadInputNames();
        MainFont = BoxFont();
        Muted = 1;  // the listener hears every sound; the device hears none
        // Each sound gets a sample object of its own because NameOf tells sounds apart by pointer
        // alone. If the four pointers were equal, for example all null, every sound would be
        // reported as "click".
        for (auto* s : {&SndMenuClick, &SndMenuNo, &SndMenuHover, &SndGameStart})
            *s = std::make_shared<plat::SoundSample>();
        SetMenuSoundListener([this](const plat::SoundSamplePtr& s) { sounds.push_back(NameOf(s)); });
        g_runResets.clear();
        g_seedScreens = 0;
        g_onlineRequests.clear();
        appcalls::ResetGame = [](uint8_t flag) { g_runResets.push_back(flag); };
        EditSeedHook = [] { ++g_seedScreens; };
        OnlineScoresHook = [](int32_t monthly) { g_onlineRequests.push_back(monthly); };

        // The starting point is the standard aspect, 1024x768. Tests of the aspect toggle expect
        // 1280 after the first click and 1024 again after the second.
        VirtualWidth = ArenaWidth = 1024;
        VirtualHeight = ArenaHeight = 768;
        Widescreen = 0;
        DesktopWidth = 1920;
        DesktopHeight = 1080;
        DefaultWideWidth = 1280;
        DefaultWideHeight = 720;
        DefaultStandardWidth = 1024;
        DefaultStandardHeight = 768;
        // Widths and heights are parallel lists: the same index in both makes one mode. Row 1 of
        // the resolution page shows index 0, so 800x600 is row 1, 1024x768 row 2 and 1600x1200 row
        // 3.
        StandardModeWidths = {800, 1024, 1600};
        StandardModeHeights = {600, 768, 1200};
        WideModeWidths = {1280, 1366};
        WideModeHeights = {720, 768};
        ScreenWidth = 1024;
        ScreenHeight = 768;
        GameState = STATE_MENU;
        ScoreScreen = 0;
        QuitRequested = 0;
        GraphicsReinitRequested = 0;
        RandomSeed = "HELLO";
        // The second decimal matters: the tooltip test expects "42.5%", which shows that the value
        // is cut off after one decimal, since rounding would give 42.6.
        SeedDifficulty = 42.56f;
        // These statics survive from one test to the next, so a page, a capture or an error left
        // behind would change how the next test's clicks are taken.
        TMainMenu::Page = 1;
        TMainMenu::CaptureActive = 0;
        TMainMenu::GfxModeError = 0;
        TMainMenu::HoverItem = 0;
        TMainMenu::HoverSoundPlayed = 0;
        TMainMenu::Init();
        TooltipText.clear();
    }
    // The listener and the clock source are dropped first because they point into this fixture.
    // ResetGame gets an empty function instead of none, so that a later call still has something
    // to run.
    void TearDown() override {
        SetMenuSoundListener(nullptr);
        appcalls::ResetGame = [](uint8_t) {};
        plat::SetClockSource(nullptr);
        plat::ResetInput();
        MainFont.reset();
        VirtualWidth = ArenaWidth = 1024;
        Widescreen = 0;
        ResetSettings();
    }

    // Compares shared pointers, not sample contents, so the sounds must still be the objects made
    // in SetUp. A sample that is none of the four comes back as "other" and makes an exact
    // comparison of the sound list fail.
    std::string NameOf(const plat::SoundSamplePtr& s) const {
        if (s == SndMenuClick) return "click";
        if (s == SndMenuNo) return "no";
        if (s == SndMenuHover) return "hover";
        if (s == SndGameStart) return "start";
        return "other";
    }

    // Puts the cursor on the item's line (or well away from every item).
    static void PointAt(int item) {
        // Rows are 63 units apart, so item 1 is pointed at with y = OffsetY + 75 and item 2 with y
        // = OffsetY + 138. For item 0 only y moves away, to 5, above the rows; x stays in the
        // menu's column.
        VirtualCursorX = static_cast<float>(TMainMenu::OffsetX + 2);
        VirtualCursorY = item == 0 ? 5.0f : static_cast<float>(TMainMenu::OffsetY + 10 + 63 * item + 2);
    }
    // One menu update with fixed arguments. It does not move the clock, so several ticks in a row
    // happen at the same time unless the test changes `now`.
    void Tick() {
        TMainMenu::Update(0.0f, 10.0f, 0);
    }
    // Hovers the item (its hover sound is not counted), then clicks it.
    void Click(int page, int item, int button) {
        // The page is set directly, without navigating to it. The first tick runs with no click
        // pending, so its hover sound can be thrown away before the button is touched. Press and
        // release both arrive before the second tick, which must therefore act on the recorded hit
        // and not on the button being held.
        TMainMenu::Page = page;
        PointAt(item);
        Tick();
        sounds.clear();
        plat::InjectMouseButton(button, true);
        plat::InjectMouseButton(button, false);
        Tick();
    }
    // The key is already up again when the next tick runs, so only its recorded hit can be seen.
    // The hit stays pending until something reads or discards it.
    void PressKey(int vk) {
        plat::InjectKey(vk, true);
        plat::InjectKey(vk, false);
    }

    // Milliseconds as read by the clock source. The tests move it by hand, which makes the spacing
    // of the capture scans exact.
    int32_t now = 1000000;
    std::vector<std::string> sounds;
};

// ---- value texts -------------------------------------------------------------

struct ValueCase {
    // Also becomes the last part of the generated test's name, so it must be unique within the
    // table and contain only letters, digits and underscores.
    const char* name;
    // Runs in the test body, after SetUp has reset the settings, so a case needs to set only what
    // differs from the fixture's state.
    std::function<void()> arrange;
    int page, item;
    // The whole expected text, including its leading space.
    const char* value;
};

// Runs its one test once for each row of the table below, each time with a fresh fixture.
class OptionValues : public MainMenuTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(OptionValues, FollowTheSettings) {
    const ValueCase& c = GetParam();
    c.arrange();
    // Setting a global does not touch the texts; this call derives them. Without it the comparison
    // would see the texts left by Init.
    TMainMenu::UpdateOptionStates();
    EXPECT_EQ(TMainMenu::Values[c.item][c.page], c.value);
}

// The first rows probe the edges of each choice. Sizes 32 and 1024 lie on either side of the named
// qualities and both read Custom, while 0 and -1 for the effects both make the quality
// unavailable. A density of 1.4 is High, but 1.39 already Custom. Rows of page 7 show the binding
// of the same number, whereas page 10 is shifted by six: its item 3 shows Bindings[9]. A code
// without a name, such as 500, leaves just the space.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionValues,
    ::testing::Values(
        ValueCase{"QualityCustomBelowTheSteps", [] { BackbufferEnable = 1; BackbufferRes = 32; }, 3, 2, " Custom"},
        ValueCase{"QualityCustomAboveTheSteps", [] { BackbufferEnable = 1; BackbufferRes = 1024; }, 3, 2, " Custom"},
        ValueCase{"QualitySuperFine", [] { BackbufferEnable = 1; BackbufferRes = 768; }, 3, 2, " Super Fine"},
        ValueCase{"QualityWithEffectsOff", [] { BackbufferEnable = 0; BackbufferRes = 512; }, 3, 2,
                  " Not Available"},
        ValueCase{"QualityWithoutEffects", [] { BackbufferEnable = -1; BackbufferRes = 256; }, 3, 2,
                  " Not Available"},
        ValueCase{"EffectsUnavailable", [] { BackbufferEnable = -1; }, 3, 1, " NOT AVAILABLE"},
        ValueCase{"ParticlesHighAtTheStoredStep", [] { ParticleDensity = 1.4f; }, 3, 5, " High"},
        ValueCase{"ParticlesCustomJustBelowIt", [] { ParticleDensity = 1.39f; }, 3, 5, " Custom"},
        ValueCase{"ParticlesMinimal", [] { ParticleDensity = 0.35f; }, 3, 5, " Minimal"},
        ValueCase{"BackdropSeedDefined",
                  [] { BackgroundRandom = 1; BackgroundSeedType = 7; BackgroundType = 7; }, 3, 4,
                  " SEED DEFINED (7)"},
        ValueCase{"BackdropStyle", [] { BackgroundRandom = 0; BackgroundType = 12; }, 3, 4, " STYLE 12"},
        ValueCase{"BackdropNone", [] { BackgroundRandom = 0; BackgroundType = 0; }, 3, 4, " NONE"},
        ValueCase{"DeadZoneWithAMouseMethod", [] { InputMethod = 1; JoyDeadzoneAdjust = 4; }, 4, 5,
                  " NOT AVAILABLE"},
        ValueCase{"DeadZoneWithAJoypad", [] { InputMethod = 3; JoyDeadzoneAdjust = 4; }, 4, 5, " SIZE 4"},
        ValueCase{"DeadZoneOff", [] { InputMethod = 4; JoyDeadzoneAdjust = 0; }, 4, 5, " OFF"},
        ValueCase{"ControllerDualAnalog", [] { InputMethod = 4; }, 4, 1, " JOYPAD DUAL-ANALOG"},
        ValueCase{"SoundOff", [] { SoundVolume = 0; }, 6, 1, " OFF"},
        ValueCase{"MusicVolume", [] { MusicVolume = 70; }, 6, 2, " VOLUME 70"},
        ValueCase{"Mono", [] { AudioMode = 0; }, 6, 3, " MONAURAL"},
        ValueCase{"VSyncOn", [] { VSync = -1; }, 5, 4, " ON"},
        ValueCase{"BlackLevel", [] { PureBlacks = 1; }, 5, 5, " DARKENED"},
        ValueCase{"Resolution", [] { ScreenWidth = 1366; ScreenHeight = 768; }, 5, 1, " 1366x768"},
        ValueCase{"Seed", [] { RandomSeed = "ABC"; }, 2, 5, " 'ABC'"},
        ValueCase{"BindingName", [] { Bindings[5] = 1; }, 7, 5, " Mouse [Left]"},
        ValueCase{"BindingWithoutAName", [] { Bindings[2] = 500; }, 7, 2, " "},
        ValueCase{"AimBinding", [] { Bindings[9] = 37; }, 10, 3, " Cursor Left"},
        ValueCase{"ResolutionRowMarkedCurrent", [] { ScreenWidth = 1024; ScreenHeight = 768; }, 9, 2,
                  " [Current]"},
        ValueCase{"SizeInNoRowMarksNone", [] { ScreenWidth = 1024; ScreenHeight = 600; }, 9, 2, ""}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, AValueWithoutARowKeepsTheTextItHad) {
    MotionBlur = 2;
    TMainMenu::UpdateOptionStates();
    EXPECT_EQ(TMainMenu::Values[3][3], " HIGH");
    EXPECT_FLOAT_EQ(MotionBlurFactor, 3.6f);
    // 7 matches no level the menu has a text for. The update must then leave the earlier text
    // alone and not blank it, which is why a valid level was shown first.
    MotionBlur = 7;
    TMainMenu::UpdateOptionStates();
    EXPECT_EQ(TMainMenu::Values[3][3], " HIGH");
}

// The gain is the volume divided by 100, with no cap at 1: a volume of 105 gives 1.05.
TEST_F(MainMenuTest, GainsFollowTheVolumes) {
    SoundVolume = 0;
    MusicVolume = 105;
    TMainMenu::UpdateOptionStates();
    EXPECT_FLOAT_EQ(SoundGain, 0.0f);
    EXPECT_FLOAT_EQ(MusicGain, 1.05f);
}

TEST_F(MainMenuTest, ResolutionPageListsTheCurrentAspectsFirstSixModes) {
    // With three standard modes, rows 1 to 3 are filled and row 4 is empty. BACK stays in row 8
    // however many modes there are.
    TMainMenu::UpdateOptionStates();
    EXPECT_EQ(TMainMenu::Labels[1][9], "SET 800x600");
    EXPECT_EQ(TMainMenu::Labels[3][9], "SET 1600x1200");
    EXPECT_EQ(TMainMenu::Labels[4][9], "") << "fewer than six modes leave empty rows";
    EXPECT_EQ(TMainMenu::Labels[8][9], "BACK");
    // The wide list has only two modes, so row 3, which just read "SET 1600x1200", must be emptied
    // by the update. A row that was merely skipped would keep a mode of the other aspect.
    Widescreen = 1;
    TMainMenu::UpdateOptionStates();
    EXPECT_EQ(TMainMenu::Labels[2][9], "SET 1366x768");
    EXPECT_EQ(TMainMenu::Labels[3][9], "");
}

// The row is hidden by emptying its label, not by removing it: page 7 counts 8 items with every
// method, and BACK does not move up. The click table checks that the empty row does nothing when
// clicked.
TEST_F(MainMenuTest, SecondAxisItemOnlyForTheDualAnalogMethod) {
    for (int method = 0; method <= 4; ++method) {
        InputMethod = method;
        TMainMenu::UpdateOptionStates();
        EXPECT_EQ(TMainMenu::Labels[7][7], method == 4 ? "DEFINE SECOND AXIS" : "") << method;
    }
}

TEST_F(MainMenuTest, PagesHaveTheirTitlesAndCounts) {
    EXPECT_EQ(TMainMenu::PageTitles[1], "");
    EXPECT_EQ(TMainMenu::PageTitles[6], "SOUND & MUSIC SETTINGS ");
    // Index 0 is only a filler, since pages and items count from 1. The counts include empty rows
    // such as those of the resolution page, so they give the number of the last row, not the
    // number of visible items.
    const int counts[] = {0, 7, 7, 8, 8, 7, 5, 8, 6, 8, 6};
    for (int page = 1; page <= 10; ++page) {
        EXPECT_EQ(TMainMenu::ItemCounts[page], counts[page]) << page;
        EXPECT_FALSE(TMainMenu::Labels[counts[page]][page].empty()) << "the last item of page " << page;
    }
    EXPECT_EQ(TMainMenu::Labels[counts[6]][6], "BACK");
    // 512 - 387 puts the menu's left edge at 125 for a virtual width of 1024.
    EXPECT_EQ(TMainMenu::OffsetX, 1024 / 2 - 387);
}

// ---- clicks ------------------------------------------------------------------

struct ClickCase {
    // Used as the generated test's name, with the same limits as in ValueCase.
    const char* name;
    int page, item, button;
    // Runs before UpdateOptionStates and the click, and overrides the fixture's settings where the
    // case needs it.
    std::function<void()> arrange;
    std::function<void()> check;  // settings afterwards
    int pageAfter;
    int stateAfter;
    // The exact sounds of the click, in order. The hover sound is not among them, because Click
    // clears the list after its first tick.
    std::vector<std::string> sounds;
};

// Runs one click per table row and compares page, state and sounds as well as the settings, so a
// side effect on any of these fails the row.
class Clicks : public MainMenuTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, ChangeSettingsPageStateAndSounds) {
    const ClickCase& c = GetParam();
    c.arrange();
    // Brings the texts and rows in line with the arranged settings, so that the click meets the
    // menu as it would stand with them.
    TMainMenu::UpdateOptionStates();
    Click(c.page, c.item, c.button);
    // No UpdateOptionStates comes between the click and this check. A case that looks at Values or
    // a gain therefore also proves that the click itself refreshed them.
    c.check();
    EXPECT_EQ(TMainMenu::Page, c.pageAfter);
    EXPECT_EQ(GameState, c.stateAfter);
    EXPECT_EQ(sounds, c.sounds);
}

// The usual outcomes: an accepted change, a refusal that is heard, and a click that has no audible
// effect. kNone is a typed vector so that it can also serve as one side of the conditional in the
// key capture test.
const std::vector<std::string> kClick = {"click"};
const std::vector<std::string> kNo = {"no"};
const std::vector<std::string> kNone = {};

// A left click steps a value forward and a right click back, wrapping at both ends. The quality
// step also depends on the display: at height 600, a left click on 512 wraps to 64 because 768
// does not fit, and a right click on 64 goes to 512. At height 480 the same right click gives 256,
// at 800 it gives 768. Refused items must leave the setting as it was, and items that click before
// their action sound "click" even when the action then refuses.
INSTANTIATE_TEST_SUITE_P(
    Table, Clicks,
    ::testing::Values(
        // Volumes wrap both ways.
        ClickCase{"SoundFullPlusOneIsOff", 6, 1, kLeft, [] { SoundVolume = 100; },
                  [] { EXPECT_EQ(SoundVolume, 0); EXPECT_EQ(TMainMenu::Values[1][6], " OFF"); }, 6, STATE_MENU,
                  kClick},
        ClickCase{"SoundOffMinusOneIsFull", 6, 1, kRight, [] { SoundVolume = 0; },
                  [] { EXPECT_EQ(SoundVolume, 100); }, 6, STATE_MENU, kClick},
        ClickCase{"MusicStepsByTen", 6, 2, kLeft, [] { MusicVolume = 50; },
                  [] { EXPECT_EQ(MusicVolume, 60); EXPECT_FLOAT_EQ(MusicGain, 0.6f); }, 6, STATE_MENU, kClick},
        // The glow target's size never exceeds the display.
        ClickCase{"QualityUpWrapsToBlobby", 3, 2, kLeft,
                  [] { BackbufferEnable = 1; BackbufferRes = 512; ScreenHeight = 600; },
                  [] { EXPECT_EQ(BackbufferRes, 64); EXPECT_EQ(GraphicsReinitRequested, 1); }, 3, STATE_MENU,
                  kClick},
        ClickCase{"QualityDownTakesTheLargestFitting", 3, 2, kRight,
                  [] { BackbufferEnable = 1; BackbufferRes = 64; ScreenHeight = 600; },
                  [] { EXPECT_EQ(BackbufferRes, 512); }, 3, STATE_MENU, kClick},
        ClickCase{"QualityDownOnALowDisplay", 3, 2, kRight,
                  [] { BackbufferEnable = 1; BackbufferRes = 64; ScreenHeight = 480; },
                  [] { EXPECT_EQ(BackbufferRes, 256); }, 3, STATE_MENU, kClick},
        ClickCase{"QualityOtherSizeGoesToNormal", 3, 2, kLeft, [] { BackbufferEnable = 1; BackbufferRes = 300; },
                  [] { EXPECT_EQ(BackbufferRes, 256); }, 3, STATE_MENU, kClick},
        ClickCase{"QualityRefusedWithEffectsOff", 3, 2, kLeft, [] { BackbufferEnable = 0; BackbufferRes = 512; },
                  [] { EXPECT_EQ(BackbufferRes, 512); EXPECT_EQ(GraphicsReinitRequested, 0); }, 3, STATE_MENU,
                  kNo},
        ClickCase{"EffectsRefusedWithoutTheDriver", 3, 1, kLeft, [] { BackbufferEnable = -1; },
                  [] { EXPECT_EQ(BackbufferEnable, -1); }, 3, STATE_MENU, kNo},
        ClickCase{"EffectsToggle", 3, 1, kLeft, [] { BackbufferEnable = 1; },
                  [] { EXPECT_EQ(BackbufferEnable, 0); }, 3, STATE_MENU, kClick},
        ClickCase{"MotionBlurBackFromOff", 3, 3, kRight, [] { MotionBlur = 0; }, [] { EXPECT_EQ(MotionBlur, 2); },
                  3, STATE_MENU, kClick},
        // Particles: item 5 clicks before its action, which has no sound.
        ClickCase{"ParticlesHighToInsane", 3, 5, kLeft, [] { ParticleDensity = 1.4f; },
                  [] { EXPECT_FLOAT_EQ(ParticleDensity, 2.0f); }, 3, STATE_MENU, kClick},
        ClickCase{"ParticlesCustomToNormal", 3, 5, kLeft, [] { ParticleDensity = 1.39f; },
                  [] { EXPECT_FLOAT_EQ(ParticleDensity, 1.0f); }, 3, STATE_MENU, kClick},
        ClickCase{"ParticlesMinimalBackToInsane", 3, 5, kRight, [] { ParticleDensity = 0.35f; },
                  [] { EXPECT_FLOAT_EQ(ParticleDensity, 2.0f); }, 3, STATE_MENU, kClick},
        // The backdrop cycle: NONE, STYLE 1-15, SEED DEFINED, NONE, and back.
        ClickCase{"BackdropNoneToStyleOne", 3, 4, kLeft, [] { BackgroundRandom = 0; BackgroundType = 0; },
                  [] { EXPECT_EQ(BackgroundType, 1); EXPECT_EQ(BackgroundRandom, 0); }, 3, STATE_MENU, kClick},
        ClickCase{"BackdropFifteenToSeed", 3, 4, kLeft,
                  [] { BackgroundRandom = 0; BackgroundType = 15; BackgroundSeedType = 7; },
                  [] {
                      // SEED DEFINED follows style 15 in the cycle. It turns the random flag on
                      // and copies the seed's own style, here 7, into BackgroundType, so the
                      // number alone does not tell it from a fixed style 7.
                      EXPECT_EQ(BackgroundRandom, 1);
                      EXPECT_EQ(BackgroundType, 7);
                      EXPECT_EQ(TMainMenu::Values[4][3], " SEED DEFINED (7)");
                  },
                  3, STATE_MENU, kClick},
        ClickCase{"BackdropSeedToNone", 3, 4, kLeft,
                  [] { BackgroundRandom = 1; BackgroundType = 7; BackgroundSeedType = 7; },
                  [] { EXPECT_EQ(BackgroundRandom, 0); EXPECT_EQ(BackgroundType, 0); }, 3, STATE_MENU, kClick},
        ClickCase{"BackdropNoneBackToSeed", 3, 4, kRight,
                  [] { BackgroundRandom = 0; BackgroundType = 0; BackgroundSeedType = 4; },
                  [] { EXPECT_EQ(BackgroundRandom, 1); EXPECT_EQ(BackgroundType, 4); }, 3, STATE_MENU, kClick},
        ClickCase{"BackdropSeedBackToFifteen", 3, 4, kRight,
                  [] { BackgroundRandom = 1; BackgroundType = 4; BackgroundSeedType = 4; },
                  [] { EXPECT_EQ(BackgroundRandom, 0); EXPECT_EQ(BackgroundType, 15); }, 3, STATE_MENU, kClick},
        // The controller without a joystick: keyboard, mouse, mouse relative.
        ClickCase{"ControllerWrapsToKeyboard", 4, 1, kLeft,
                  [] { InputMethod = 2; BindingTable[1][0] = 38; },
                  [] { EXPECT_EQ(InputMethod, 0); EXPECT_EQ(Bindings[1], 38); }, 4, STATE_MENU, kClick},
        ClickCase{"ControllerBelowKeyboardIsMouseRelative", 4, 1, kRight, [] { InputMethod = 0; },
                  [] { EXPECT_EQ(InputMethod, 2); }, 4, STATE_MENU, kClick},
        ClickCase{"DeadZoneRefusedWithTheMouse", 4, 5, kLeft, [] { InputMethod = 1; JoyDeadzoneAdjust = 3; },
                  [] { EXPECT_EQ(JoyDeadzoneAdjust, 3); }, 4, STATE_MENU, std::vector<std::string>{"click", "no"}},
        ClickCase{"RestoreDefaultsSelectsTheMouse", 4, 3, kLeft,
                  [] { InputMethod = 0; MouseSensivity = 3; BindingTable[8][1] = 40; },
                  [] {
                      EXPECT_EQ(InputMethod, 1);
                      EXPECT_EQ(MouseSensivity, 10);
                      // Rows start at 1, so index 0 is a filler. The defaults must reach both the
                      // active bindings and column 1 of the table, the column of the mouse method;
                      // if only Bindings changed, choosing the controller again could bring the
                      // old keys back.
                      const int want[] = {0, 87, 83, 65, 68, 1, 2};
                      for (int row = 1; row <= 6; ++row) {
                          EXPECT_EQ(Bindings[row], want[row]);
                          EXPECT_EQ(BindingTable[row][1], want[row]);
                      }
                  },
                  4, STATE_MENU, kClick},
        ClickCase{"MouseSensitivityWraps", 4, 4, kLeft, [] { MouseSensivity = 20; },
                  [] { EXPECT_EQ(MouseSensivity, 1); }, 4, STATE_MENU, kClick},
        ClickCase{"CursorTypeWrapsDown", 4, 6, kRight, [] { CursorType = 1; }, [] { EXPECT_EQ(CursorType, 12); }, 4,
                  STATE_MENU, kClick},
        // A right click on a value at its lowest wraps it to its highest.
        ClickCase{"MouseSensitivityBelowOneIsTwenty", 4, 4, kRight, [] { MouseSensivity = 1; },
                  [] { EXPECT_EQ(MouseSensivity, 20); }, 4, STATE_MENU, kClick},
        ClickCase{"DeadZoneBelowZeroIsTen", 4, 5, kRight, [] { InputMethod = 3; JoyDeadzoneAdjust = 0; },
                  [] { EXPECT_EQ(JoyDeadzoneAdjust, 10); }, 4, STATE_MENU, kClick},
        ClickCase{"MusicOffMinusOneIsFull", 6, 2, kRight, [] { MusicVolume = 0; },
                  [] { EXPECT_EQ(MusicVolume, 100); EXPECT_FLOAT_EQ(MusicGain, 1.0f); }, 6, STATE_MENU, kClick},
        ClickCase{"QualityBelowBlobbyIsSuperFineOnALargeDisplay", 3, 2, kRight,
                  [] { BackbufferEnable = 1; BackbufferRes = 64; ScreenWidth = 1280; ScreenHeight = 800; },
                  [] { EXPECT_EQ(BackbufferRes, 768); }, 3, STATE_MENU, kClick},
        // The screen page.
        ClickCase{"FullScreenWithoutSuchAModeShowsTheError", 5, 2, kLeft,
                  [] { ScreenWidth = 1000; ScreenHeight = 700; },
                  [] { EXPECT_EQ(FullScreen, 0); EXPECT_EQ(TMainMenu::GfxModeError, 1); }, 5, STATE_MENU, kClick},
        ClickCase{"FullScreenRightClickSkipsTheCheck", 5, 2, kRight, [] { ScreenWidth = 1000; ScreenHeight = 700; },
                  [] { EXPECT_EQ(FullScreen, 1); EXPECT_EQ(GraphicsReinitRequested, 1); }, 5, STATE_MENU, kClick},
        ClickCase{"WidescreenWithoutADefaultWindowIsRefused", 5, 3, kLeft,
                  [] { DefaultWideWidth = 0; DefaultWideHeight = 0; },
                  [] {
                      // With no default wide size there is no window to open, so the toggle must
                      // stop before it changes anything: the flag and the virtual width both stay
                      // standard, and the item counts as unavailable. ItemUnavailable takes the
                      // page first, then the item.
                      EXPECT_EQ(Widescreen, 0);
                      EXPECT_EQ(VirtualWidth, 1024);
                      EXPECT_TRUE(TMainMenu::ItemUnavailable(5, 3));
                  },
                  5, STATE_MENU, kNo},
        ClickCase{"WidescreenOpensTheWideDefaultWindow", 5, 3, kRight, [] { FullScreen = 1; },
                  [] {
                      // The aspect, the virtual and arena widths and the window size must change
                      // together. The case starts in full screen and ends in a window of the wide
                      // default size, 1280x720.
                      EXPECT_EQ(Widescreen, 1);
                      EXPECT_EQ(VirtualWidth, 1280);
                      EXPECT_EQ(ArenaWidth, 1280);
                      EXPECT_EQ(ScreenWidth, 1280);
                      EXPECT_EQ(ScreenHeight, 720);
                      EXPECT_EQ(FullScreen, 0);
                      // The click only raises this request, so the test looks at the flag and not
                      // at a reopened screen.
                      EXPECT_EQ(GraphicsReinitRequested, 1);
                  },
                  5, STATE_MENU, kClick},
        // Black level is item 5: the click before its action and its own.
        ClickCase{"BlackLevelClicksTwice", 5, 5, kLeft, [] { PureBlacks = 0; }, [] { EXPECT_EQ(PureBlacks, 1); }, 5,
                  STATE_MENU, std::vector<std::string>{"click", "click"}},
        // The resolution page: a window larger than the desktop is refused.
        ClickCase{"WindowLargerThanTheDesktopIsRefused", 9, 3, kLeft, [] { DesktopWidth = 1280; DesktopHeight = 800; },
                  [] { EXPECT_EQ(TMainMenu::GfxModeError, 1); EXPECT_EQ(ScreenWidth, 1024); }, 9, STATE_MENU,
                  kClick},
        ClickCase{"SmallerWindowIsTaken", 9, 1, kLeft, [] {},
                  [] {
                      // The new width alone does not move the marker: the row texts must be
                      // derived again in the same click for " [Current]" to appear on row 1.
                      EXPECT_EQ(ScreenWidth, 800);
                      EXPECT_EQ(TMainMenu::Values[1][9], " [Current]");
                      EXPECT_EQ(GraphicsReinitRequested, 1);
                  },
                  9, STATE_MENU, kClick},
        // Pages and states.
        ClickCase{"ArenaSurvivalStartsARun", 1, 1, kLeft, [] { ScoreScreen = 3; },
                  [] { EXPECT_EQ(g_runResets, std::vector<int>{1}); EXPECT_EQ(ScoreScreen, 0); }, 1, STATE_GET_READY,
                  std::vector<std::string>{"start"}},
        ClickCase{"Info", 1, 3, kLeft, [] {}, [] {}, 1, STATE_HELP, kClick},
        ClickCase{"Options", 1, 5, kLeft, [] {}, [] {}, 2, STATE_MENU, kClick},
        ClickCase{"Leave", 1, 7, kLeft, [] {}, [] { EXPECT_EQ(QuitRequested, 1); }, 1, STATE_MENU, kNone},
        ClickCase{"RightClickNeverChangesThePage", 1, 5, kRight, [] {}, [] {}, 1, STATE_MENU, kNone},
        ClickCase{"EditSeed", 2, 5, kLeft, [] {}, [] { EXPECT_EQ(g_seedScreens, 1); }, 2, STATE_MENU, kClick},
        ClickCase{"SecondAxisOnlyForDualAnalog", 7, 7, kLeft, [] { InputMethod = 1; }, [] {}, 7, STATE_MENU, kNone},
        ClickCase{"LocalScores", 8, 1, kLeft, [] {},
                  [] { EXPECT_EQ(ScoreScreen, 3); EXPECT_TRUE(g_onlineRequests.empty()); }, 8, STATE_SCORES, kClick},
        ClickCase{"MonthlyTopList", 8, 4, kLeft, [] {},
                  [] { EXPECT_EQ(ScoreScreen, 4); EXPECT_EQ(g_onlineRequests, std::vector<int>{1}); }, 8,
                  STATE_SCORES, kClick}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// ---- hover -------------------------------------------------------------------

TEST_F(MainMenuTest, HoverDimsTheFirstItemUnderTheCursorAndPlaysOnce) {
    TMainMenu::Page = 2;
    PointAt(5);
    // Two ticks over the same item, yet the list below holds a single "hover": the sound belongs
    // to arriving on an item, not to resting on it.
    Tick();
    Tick();
    EXPECT_EQ(TMainMenu::HoverItem, 5);
    EXPECT_FLOAT_EQ(TMainMenu::Alphas[5][2], 0.42f);
    EXPECT_EQ(sounds, std::vector<std::string>{"hover"});
    EXPECT_EQ(TooltipText, "Relative difficulty: 42.5% ");

    // Up to item 2: the pass stops there, so item 5 stays dimmed.
    PointAt(2);
    Tick();
    EXPECT_EQ(TMainMenu::HoverItem, 2);
    EXPECT_FLOAT_EQ(TMainMenu::Alphas[2][2], 0.42f);
    EXPECT_FLOAT_EQ(TMainMenu::Alphas[5][2], 0.42f);

    // Off every item: all undimmed, and the next item hovered sounds again.
    PointAt(0);
    Tick();
    EXPECT_EQ(TMainMenu::HoverItem, 0);
    EXPECT_FLOAT_EQ(TMainMenu::Alphas[5][2], 1.0f);
    EXPECT_EQ(TooltipText, "");
    // The earlier hover sound is cleared first, so the one expected below can only come from item
    // 1, after the pause over no item allowed the sound again.
    sounds.clear();
    PointAt(1);
    Tick();
    EXPECT_EQ(sounds, std::vector<std::string>{"hover"});
}

// Row 2 of page 1 has no label although it lies within the page's count of 7. Pointing at it must
// act like pointing at nothing.
TEST_F(MainMenuTest, EmptyRowsAreNeverHovered) {
    TMainMenu::Page = 1;
    PointAt(2);
    Tick();
    EXPECT_EQ(TMainMenu::HoverItem, 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(MainMenuTest, InertDuringATopListExchangeAndWhileTheWorkerRuns) {
    TMainMenu::Page = 1;
    GameState = STATE_SCORES;
    ScoreScreen = 4;
    // Item 7 of page 1 is the one that leaves the program, so a click that got through would show
    // at once in QuitRequested.
    PointAt(7);
    plat::InjectMouseButton(kLeft, true);
    Tick();
    EXPECT_EQ(QuitRequested, 0);
    // The hit must be gone, not just ignored. Otherwise it would be carried out by the first tick
    // after the exchange.
    EXPECT_EQ(MouseHit(kLeft), 0) << "the click is discarded";

    // The second half uses a different score screen, so that only the running worker can make the
    // menu inert.
    ScoreScreen = 5;
    ScoreWorkerBusyHook = [] { return true; };
    // The button is still down from the first half. It has to be released before the second press
    // can count as a new hit.
    plat::InjectMouseButton(kLeft, false);
    plat::InjectMouseButton(kLeft, true);
    Tick();
    // The hook outlives the fixture and TearDown does not reset it, so it must answer "not busy"
    // again before the test ends.
    ScoreWorkerBusyHook = [] { return false; };
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(MainMenuTest, ThePageUnderTheGraphicsModeErrorIsInert) {
    // Every item of the two pages that raise the error, both buttons.
    for (int page : {5, 9}) {
        // The count takes in the empty rows of page 9, so these are clicked too.
        for (int item = 1; item <= TMainMenu::ItemCounts[page]; ++item) {
            for (int button : {kLeft, kRight}) {
                SCOPED_TRACE("page " + std::to_string(page) + " item " + std::to_string(item) + " button " +
                             std::to_string(button));
                // Each round starts from the same settings, so a change is found in the round that
                // caused it. The error is raised only after the texts are updated, and the alpha
                // is set to 1 so that a dimmed item can be recognised.
                ResetSettings();
                VSync = -1;
                ScreenWidth = 1024;
                ScreenHeight = 768;
                GraphicsReinitRequested = 0;
                TMainMenu::UpdateOptionStates();
                TMainMenu::GfxModeError = 1;
                TMainMenu::Alphas[item][page] = 1.0f;
                Click(page, item, button);
                EXPECT_EQ(TMainMenu::Page, page);
                EXPECT_EQ(TMainMenu::HoverItem, 0);
                EXPECT_FLOAT_EQ(TMainMenu::Alphas[item][page], 1.0f) << "nothing under the error is hovered";
                EXPECT_TRUE(sounds.empty());
                EXPECT_EQ(VSync, -1);
                EXPECT_EQ(FullScreen, 0);
                EXPECT_EQ(Widescreen, 0);
                EXPECT_EQ(ScreenWidth, 1024);
                EXPECT_EQ(GraphicsReinitRequested, 0);
                EXPECT_EQ(TMainMenu::GfxModeError, 1);

                // Once Esc has cleared the error, the click made over it is
                // not carried out after all.
                TMainMenu::GfxModeError = 0;
                // A tick without the error and without new input. A click that had been kept
                // instead of discarded would change something here.
                Tick();
                EXPECT_EQ(VSync, -1);
                EXPECT_EQ(GraphicsReinitRequested, 0);
                EXPECT_EQ(TMainMenu::Page, page);
            }
        }
    }
    // The page works again without the error.
    TMainMenu::GfxModeError = 0;
    // The counterpart to the loop: the same kind of click on VSync, still -1 from the last round,
    // now switches it to 0. This shows that the error, and not a badly aimed cursor, kept the page
    // still.
    Click(5, 4, kLeft);
    EXPECT_EQ(VSync, 0);
}

TEST_F(MainMenuTest, TheAspectToggleMovesTheBombIconsToTheNewRightEdge) {
    // The player is a global that other tests may use. It is replaced by one with two bombs and
    // put back at the end.
    const std::shared_ptr<TPlayerShip> savedPlayer = Player;
    Player = std::make_shared<TPlayerShip>();
    Player->HasBomb = 2;
    TBombHud::Shown = 0;
    TBombHud::DestroyAll();
    // Icons appear one per update, so two updates are needed for two bombs.
    TBombHud::UpdateAll();
    TBombHud::UpdateAll();
    auto iconXs = [] {
        std::vector<float> xs;
        TBombHud::List.ForEach([&xs](const std::shared_ptr<TBombHud>& icon) { xs.push_back(icon->X); });
        return xs;
    };
    // The first icon sits 37 units from the right edge and the next 40 further left: 1024 - 37 =
    // 987, then 947. At a width of 1280 the same distances give 1243 and 1203.
    ASSERT_EQ(iconXs(), (std::vector<float>{987.0f, 947.0f}));

    const struct {
        int32_t wideAfter;
        std::vector<float> xs;
    } toggles[] = {{1, {1243.0f, 1203.0f}}, {0, {987.0f, 947.0f}}};
    for (const auto& t : toggles) {
        Click(5, 3, kLeft);
        ASSERT_EQ(Widescreen, t.wideAfter);
        // The icons are made again one per tick, as they first came.
        EXPECT_EQ(iconXs(), std::vector<float>{t.xs[0]}) << "wide " << t.wideAfter;
        TBombHud::UpdateAll();
        EXPECT_EQ(iconXs(), t.xs) << "wide " << t.wideAfter;
        EXPECT_EQ(TBombHud::Shown, 2);
    }
    TBombHud::DestroyAll();
    TBombHud::Shown = 0;
    Player = savedPlayer;
}

TEST_F(MainMenuTest, TheAspectToggleRebuildsTheStainLatticeAndKeepsItsSprites) {
    TPestilence::Generate(VirtualWidth, VirtualHeight, 2);
    // Copied before the toggles, so the comparison in the loop shows that the rebuilt lattice
    // still uses this set of images and has not made a new one.
    const std::vector<plat::ImagePtr> sprites = TPestilence::Images;
    ASSERT_EQ(VirtualWidth, 1024);
    // The lattice has a cell every 16 units plus one at the far edge: 1024 / 16 + 1 = 65 columns
    // and 768 / 16 + 1 = 49 rows. At a width of 1280 there are 81 columns and as many rows as
    // before.
    ASSERT_EQ(TPestilence::List.Count(), 65u * 49u);
    // Puts a stain on the lattice before the first toggle, so that the check for SpriteNumber 0
    // has something to find if old cells were carried over.
    TPestilence::Spawn(100, 100);
    TPestilence::UpdateAll();
    const struct {
        int32_t wideAfter;
        size_t cells;
    } toggles[] = {{1, 81u * 49u}, {0, 65u * 49u}};
    for (const auto& t : toggles) {
        Click(5, 3, kLeft);
        ASSERT_EQ(Widescreen, t.wideAfter);
        EXPECT_EQ(TPestilence::List.Count(), t.cells) << "wide " << t.wideAfter;
        EXPECT_EQ(TPestilence::Images, sprites);
        TPestilence::List.ForEach([](const std::shared_ptr<TPestilence>& c) { EXPECT_EQ(c->SpriteNumber, 0); });
    }
    TPestilence::ReGenerate(0, -1);
}

TEST_F(MainMenuTest, TheAspectToggleClearsTheLifeGridAndStillsTheWaterAtTheirSize) {
    const std::shared_ptr<TWater> savedWater = Water;
    const std::shared_ptr<TGameOfLife> savedLife = GameOfLife;
    Water = std::make_shared<TWater>();
    GameOfLife = std::make_shared<TGameOfLife>();
    for (int32_t wideAfter : {1, 0}) {
        SCOPED_TRACE(testing::Message() << "wide " << wideAfter);
        // Seeded again before each toggle, so that both directions are tested. The water keeps two
        // arrays, and a different cell is disturbed in each, so clearing just one of them would be
        // noticed.
        GameOfLife->Set(20, 20, 1);
        Water->Pool[Water->Index(20, 20)] = 2.0f;
        Water->Buffer[Water->Index(21, 20)] = 1.0f;
        Click(5, 3, kLeft);
        ASSERT_EQ(Widescreen, wideAfter);
        EXPECT_EQ(GameOfLife->At(20, 20), 0);
        EXPECT_EQ(Water->PoolAt(20, 20), 0.0f);
        EXPECT_EQ(Water->BufferAt(21, 20), 0.0f);
        // Both keep the size they were made with.
        EXPECT_EQ(GameOfLife->Width, 130);
        EXPECT_EQ(Water->Width, 131);
        EXPECT_EQ(GameOfLife->Array.size(), 130u * 98u);
        EXPECT_EQ(Water->Pool.size(), 131u * 99u);
    }
    Water = savedWater;
    GameOfLife = savedLife;
}

// The shape backdrops the toggle rebuilds: the star field for the new size,
// and the boxes and rising rectangles warmed up so the new screen is full.
TEST_F(MainMenuTest, TheAspectToggleRebuildsTheStarsAndFillsTheBoxes) {
    const std::shared_ptr<TPlayerShip> savedPlayer = Player;
    Player = std::make_shared<TPlayerShip>();
    const struct {
        int32_t wideAfter;
        float width;
        int32_t boxes, rectangles;  // at most, after the warm-up's last tick
    } toggles[] = {{1, 1280.0f, 145, 135}, {0, 1024.0f, 129, 129}};
    for (const auto& t : toggles) {
        // Each list is emptied and each Amount set to zero separately, because the counters are
        // not derived from the lists. Everything found after the click was then made by the
        // toggle.
        TStarField::List.Clear();
        TBoxedIn::List.Clear();
        TUpRising::List.Clear();
        TBoxedIn::Amount = TUpRising::Amount = 0;
        Click(5, 3, kLeft);
        ASSERT_EQ(Widescreen, t.wideAfter);
        EXPECT_EQ(TStarField::List.Count(), 257u) << "wide " << t.wideAfter;
        // Starts at 0, so an empty star list would fail the check that stars reach past the right
        // edge. The number of stars is the same at both widths; only their spread changes, up to
        // 230 units beyond the edge.
        float right = 0.0f;
        TStarField::List.ForEach([&right](const std::shared_ptr<TStarField>& s) { right = std::max(right, s->X); });
        EXPECT_LE(right, t.width + 230.0f);
        EXPECT_GT(right, t.width) << "the stars reach past the new right edge";
        // Warmed up: a full field of boxes at every stage of their fades.
        EXPECT_GT(TBoxedIn::Amount, t.boxes - 15) << "wide " << t.wideAfter;
        EXPECT_LE(TBoxedIn::Amount, t.boxes);
        EXPECT_GT(TUpRising::Amount, t.rectangles - 15) << "wide " << t.wideAfter;
        // Starts fully opaque, so the test fails if no box is nearly faded out. Boxes all made at
        // the same moment would share one stage of the fade and not show a field that has been
        // running.
        float faintest = 1.0f;
        TBoxedIn::List.ForEach([&faintest](const std::shared_ptr<TBoxedIn>& b) {
            faintest = std::min(faintest, b->Transparency);
        });
        EXPECT_LT(faintest, 0.1f);
    }
    TStarField::List.Clear();
    TBoxedIn::List.Clear();
    TUpRising::List.Clear();
    TBoxedIn::Amount = TUpRising::Amount = 0;
    Player = savedPlayer;
}

// Picking a style of boxes or rising rectangles warms that field up; the
// other styles leave both alone.
TEST_F(MainMenuTest, SteppingToAFieldStyleWarmsItUp) {
    // Styles 9 and 12 are entered from below and 10 and 13 from above, so both click directions
    // are covered. The last two steps land on 14 and 5 and expect both fields to stay empty.
    const struct {
        int32_t from;
        int button;
        bool boxes, rectangles;
    } steps[] = {
        {8, kLeft, true, false},    // to 9
        {11, kRight, true, false},  // back to 10
        {11, kLeft, false, true},   // to 12
        {14, kRight, false, true},  // back to 13
        {13, kLeft, false, false},  // to 14
        {4, kLeft, false, false},   // to 5
    };
    for (const auto& s : steps) {
        // Without this, a field filled by the step before would pass for one warmed up by this
        // click.
        TBoxedIn::List.Clear();
        TUpRising::List.Clear();
        TBoxedIn::Amount = TUpRising::Amount = 0;
        BackgroundRandom = 0;
        BackgroundType = s.from;
        Click(3, 4, s.button);
        EXPECT_EQ(TBoxedIn::List.Count() > 0, s.boxes) << "from " << s.from;
        EXPECT_EQ(TUpRising::List.Count() > 0, s.rectangles) << "from " << s.from;
    }
    TBoxedIn::List.Clear();
    TUpRising::List.Clear();
    TBoxedIn::Amount = TUpRising::Amount = 0;
}

// ---- key capture ---------------------------------------------------------------

class CaptureTest : public MainMenuTest {
protected:
    // Leaves every test with a capture already running on row 1. The row is first set to 87 in
    // both the active bindings and the table, so that an undo has a known code to restore, and the
    // click that starts the capture is removed from the sounds.
    void SetUp() override {
        MainMenuTest::SetUp();
        InputMethod = 1;
        CopyActiveBindings(InputMethod);
        Bindings[1] = 87;
        BindingTable[1][1] = 87;
        TMainMenu::UpdateOptionStates();
        Click(7, 1, kLeft);
        sounds.clear();
    }
    // A scan runs once 10 ms have passed since the previous one.
    void Scan() {
        // Moves the clock by just enough for one scan, so each call makes exactly one.
        now += 10;
        Tick();
    }
};

TEST_F(CaptureTest, StartsOnTheRowAndShowsTheWaitingText) {
    // While the capture waits, the row holds the special code 299, which gives the text " Hit Any
    // Button". The real code is kept in CaptureOldCode, the only value here that still tells what
    // an undo must bring back.
    EXPECT_EQ(TMainMenu::CaptureActive, 1);
    EXPECT_EQ(TMainMenu::CaptureRow, 1);
    EXPECT_EQ(TMainMenu::CaptureOldCode, 87);
    EXPECT_EQ(Bindings[1], 299);
    EXPECT_EQ(TMainMenu::Values[1][7], " Hit Any Button");
}

// One key pressed during a capture. A refusal is heard as "no", while an ignored key makes no
// sound at all; both leave the capture running.
struct KeyCase {
    const char* name;
    int key;
    bool bound;
    const char* sound;  // "" = none
};

class CaptureKeys : public CaptureTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(CaptureKeys, BindOrRefuse) {
    const KeyCase& c = GetParam();
    PressKey(c.key);
    Scan();
    // A binding has to be stored twice: in the active row and in the column of the current input
    // method, here 1. A refused key must leave the waiting code 299 in place, so that the next key
    // can still be taken.
    if (c.bound) {
        EXPECT_EQ(TMainMenu::CaptureActive, 0);
        EXPECT_EQ(Bindings[1], c.key);
        EXPECT_EQ(BindingTable[1][1], c.key);
    } else {
        EXPECT_EQ(TMainMenu::CaptureActive, 1) << "the capture goes on";
        EXPECT_EQ(Bindings[1], 299);
    }
    EXPECT_EQ(sounds, std::string(c.sound).empty() ? kNone : std::vector<std::string>{c.sound});
}

// The F7 row differs from the other refused keys by its silence. Code 219 falls in the range that
// the joystick test below uses for pad input, which runs at least from 201 to 263, so a keyboard
// key with that code cannot be bound.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureKeys,
    ::testing::Values(KeyCase{"Letter", 75, true, "click"}, KeyCase{"Space", 32, true, "click"},
                      KeyCase{"SemiColon", 186, true, "click"}, KeyCase{"Backspace", 8, true, "click"},
                      KeyCase{"P", 80, false, "no"}, KeyCase{"F8", 119, false, "no"},
                      KeyCase{"F10", 121, false, "no"}, KeyCase{"F11", 122, false, "no"},
                      KeyCase{"F7IsIgnored", 118, false, ""},
                      KeyCase{"KeysReadAsJoystickCodesAreRefused", 219, false, "no"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, EscIsLeftForTheHotkeysToCancel) {
    PressKey(27);
    Scan();
    EXPECT_EQ(TMainMenu::CaptureActive, 1);
    // The scan must not use up Esc, since the hotkeys need the hit to cancel the capture. They do
    // not run in this test, so it calls UndoCapture itself.
    EXPECT_EQ(KeyHit(27), 1) << "Esc stays pending";
    TMainMenu::UndoCapture();
    EXPECT_EQ(TMainMenu::CaptureActive, 0);
    EXPECT_EQ(Bindings[1], 87);
    EXPECT_EQ(BindingTable[1][1], 87);
    EXPECT_EQ(TMainMenu::Values[1][7], " W");
}

TEST_F(CaptureTest, ScansTenMillisecondsApartWhateverTheClockReads) {
    // Ends the capture from SetUp, so that a new one can begin at a time the test chooses.
    TMainMenu::UndoCapture();
    now = 1000003;  // the clock is never a multiple of ten below
    Click(7, 1, kLeft);
    PressKey(75);
    // 1000003 + 9 = 1000012 is too early, although a multiple of ten, 1000010, has passed in
    // between. One more millisecond makes the full ten. The key pressed before the early tick must
    // stay pending, as it is bound by the second one.
    now += 9;
    Tick();
    EXPECT_EQ(TMainMenu::CaptureActive, 1) << "too soon after the capture began";
    now += 1;
    Tick();
    EXPECT_EQ(Bindings[1], 75);
}

TEST_F(CaptureTest, MouseButtonsBindTheirCodes) {
    plat::InjectMouseButton(3, true);
    Scan();
    EXPECT_EQ(Bindings[1], 3);
    EXPECT_EQ(TMainMenu::CaptureActive, 0);
    EXPECT_EQ(sounds, kClick);
}

TEST_F(CaptureTest, ALaterSourceInTheSameScanOverridesAKey) {
    PressKey(75);
    // Both hits wait for the same scan. The mouse button is looked at after the keys, so its code
    // 2 replaces 75 in the bindings and in the table alike.
    plat::InjectMouseButton(2, true);
    Scan();
    EXPECT_EQ(Bindings[1], 2);
    EXPECT_EQ(BindingTable[1][1], 2);
}

TEST_F(CaptureTest, JoystickOnlyWithAJoypadMethod) {
    plat::InjectPad(0, true);
    // The stick is pushed while the mouse method is active. The very same push gives code 201 in
    // the first case below, once a joypad method is chosen, so here it is the method that blocks
    // it.
    plat::InjectPadAxis(0, 1, -0.5f);
    Scan();
    EXPECT_EQ(TMainMenu::CaptureActive, 1) << "the mouse method ignores the pad";

    TMainMenu::UndoCapture();
    InputMethod = 3;
    struct {
        int axis;
        float value;
        int button;
        int code;
    } cases[] = {{1, -0.5f, -1, 201}, {3, 0.3f, -1, 263}, {0, 0.2f, 4, 224}};
    for (const auto& c : cases) {
        // All eight axes return to rest first, because the deflection of the case before would
        // otherwise be captured again.
        for (int a = 0; a < 8; ++a) plat::InjectPadAxis(0, a, 0.0f);
        plat::InjectPadAxis(0, c.axis, c.value);
        if (c.button >= 0) plat::InjectPadButton(0, c.button, true);
        TMainMenu::Page = 7;
        PointAt(2);
        Tick();
        plat::InjectMouseButton(kLeft, true);
        plat::InjectMouseButton(kLeft, false);
        Tick();
        ASSERT_EQ(TMainMenu::CaptureActive, 1);
        Scan();
        EXPECT_EQ(Bindings[2], c.code) << c.code;
        // Column 3 belongs to the joypad method chosen above, so the codes bound here do not touch
        // the keys of the mouse method.
        EXPECT_EQ(BindingTable[2][3], c.code);
        if (c.button >= 0) plat::InjectPadButton(0, c.button, false);
    }
    // The simulated pad is removed at the end, so that later tests find no joystick.
    plat::InjectPad(0, false);
}

TEST_F(CaptureTest, AimRowsOnTheSecondAxisPage) {
    TMainMenu::UndoCapture();
    InputMethod = 4;
    // Page 10 holds the aiming rows, numbered six above their item: item 2 captures row 8. The
    // code must go to Bindings[8] and column 4 of the table, while the text appears at item 2 of
    // page 10.
    Click(10, 2, kLeft);
    ASSERT_EQ(TMainMenu::CaptureRow, 8);
    PressKey(40);
    Scan();
    EXPECT_EQ(Bindings[8], 40);
    EXPECT_EQ(BindingTable[8][4], 40);
    EXPECT_EQ(TMainMenu::Values[2][10], " Cursor Down");
}

}  // namespace
