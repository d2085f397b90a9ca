// The menu's pages: titles, labels, the value texts that follow the
// settings, and the drawing of a page or of the graphics-mode error screen.
// What the items do when clicked is in frontend/menu_input.cpp.
#include "frontend/main_menu.h"

#include <string>

#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "world/effects/backdrop_style.h"

// Holds the menu's shared tables and turns settings into the text on screen. Labels are mostly
// fixed at start-up, while UpdateOptionStates rewrites the value texts from the settings globals
// and also derives the sound, music and motion blur factors. Draw only reads these tables, plus
// the page and the alphas that the hover code sets, so a changed setting shows nothing new until
// UpdateOptionStates has run. Tables are indexed item first, page second, both from 1, and a row
// with an empty label is a gap or an unused slot.
plat::TList<TMainMenu> TMainMenu::List;
std::string TooltipText;

std::string TMainMenu::Labels[TMainMenu::kItemRows + 1][TMainMenu::kPages + 1];
std::string TMainMenu::Values[TMainMenu::kItemRows + 1][TMainMenu::kPages + 1];
float TMainMenu::Alphas[TMainMenu::kItemRows + 1][TMainMenu::kPages + 1];
// The counts include the empty gap rows: page 1 has 7 rows, of which 2 and 6 are blank. A count
// must agree with the number of labels FillLabels writes for that page, since drawing and hovering
// both loop up to it.
int32_t TMainMenu::ItemCounts[TMainMenu::kPages + 1] = {0, 7, 7, 8, 8, 7, 5, 8, 6, 8, 6};
std::string TMainMenu::PageTitles[16];
int32_t TMainMenu::OffsetX = 1024 / 2 - 387;
int32_t TMainMenu::OffsetY = 180;
int32_t TMainMenu::Page = 1;
int32_t TMainMenu::HoverItem = 0;
int32_t TMainMenu::HoverSoundPlayed = 0;
uint8_t TMainMenu::CaptureActive = 0;
int32_t TMainMenu::CaptureRow = 0;
int32_t TMainMenu::CaptureOldCode = 0;
float TMainMenu::TitleWave = 0.0f;
int32_t TMainMenu::GfxModeError = 0;

namespace {

using M = TMainMenu;

// The pages by number.
enum : int {
    kMainPage = 1,
    kOptionsPage = 2,
    kGraphicsPage = 3,
    kControlsPage = 4,
    kScreenPage = 5,
    kSoundPage = 6,
    kBindingsPage = 7,
    kScoresPage = 8,
    kResolutionPage = 9,
    kAimPage = 10,
};

std::string& Value(int item, int page) { return M::Values[item][page]; }

// " " + the name of the control bound to the row; " " alone for a code
// that has no place in the name table.
std::string BindingText(int row) {
    const int32_t code = Bindings[row];
    // The range is checked before the lookup because a row can hold a code outside the name table,
    // and the lookup itself has no guard.
    if (code < 0 || code >= kInputNameCount) return " ";
    return " " + InputNames[code];
}

const ModeList& CurrentModeWidths() { return Widescreen == 1 ? WideModeWidths : StandardModeWidths; }
const ModeList& CurrentModeHeights() { return Widescreen == 1 ? WideModeHeights : StandardModeHeights; }

// The six rows of the resolution page follow the current aspect's list.
void FillResolutionLabels() {
    const ModeList& widths = CurrentModeWidths();
    const ModeList& heights = CurrentModeHeights();
    for (int row = 1; row <= 6; ++row) {
        const int32_t w = widths[static_cast<size_t>(row - 1)];
        const int32_t h = heights[static_cast<size_t>(row - 1)];
        // A width of 0 marks an unused slot in the mode list. Its label becomes empty, which also
        // keeps the cursor from ever selecting the row.
        M::Labels[row][kResolutionPage] = w == 0 ? "" : "SET " + std::to_string(w) + "x" + std::to_string(h);
    }
}

void FillResolutionValues() {
    const ModeList& widths = CurrentModeWidths();
    const ModeList& heights = CurrentModeHeights();
    // All six marks are cleared first, otherwise the row of the previous resolution would keep its
    // mark. If the screen size is not in the list, no row is marked.
    for (int row = 1; row <= 6; ++row) Value(row, kResolutionPage) = "";
    for (int row = 1; row <= 6; ++row) {
        const int32_t w = widths[static_cast<size_t>(row - 1)];
        const int32_t h = heights[static_cast<size_t>(row - 1)];
        if (w != 0 && w == ScreenWidth && h == ScreenHeight) Value(row, kResolutionPage) = " [Current]";
    }
}

// Zero and negative volumes both read as off; 50 gives " VOLUME 50".
std::string VolumeText(int32_t volume) { return volume > 0 ? " VOLUME " + std::to_string(volume) : " OFF"; }

void FillBackgroundValue() {
    std::string& cell = Value(4, kGraphicsPage);
    // The seed's choice is tested first because BackgroundType then holds the style the seed
    // picked, which would otherwise show as an ordinary style number. A type that is neither 0 nor
    // a known style leaves the old text standing.
    if (BackgroundRandom == 1)
        cell = " SEED DEFINED (" + std::to_string(BackgroundSeedType) + ")";
    else if (BackgroundType == 0)
        cell = " NONE";
    else if (IsBackdropStyle(BackgroundType))
        cell = " STYLE " + std::to_string(BackgroundType);
}

void FillLabels() {
    const char* const mainPage[] = {"ARENA SURVIVAL", "", "INFO/HOW TO PLAY", "ON/OFFLINE SCORES", "OPTIONS", "",
                                    "LEAVE"};
    const char* const optionsPage[] = {"GRAPHIC DETAILS", "SOUND SETTINGS", "SCREEN SETUP", "CONTROL SETUP",
                                       "EDIT CORE-SEED",  "",               "BACK"};
    const char* const graphicsPage[] = {"FRAMEBUFFER EFFECTS", "FRAMEBUFFER QUALITY", "MOTION BLUR", "BACKGROUND",
                                        "PARTICLE AMOUNT",     "SCREEN SHAKE",        "",            "BACK"};
    const char* const controlsPage[] = {"MAIN CONTROLLER", "DEFINE CONTROL LAYOUT", "RESTORE DEFAULTS",
                                        "MOUSE SENSIVITY", "JOY DEADZONE",          "CURSOR TYPE",
                                        "",                "BACK"};
    const char* const screenPage[] = {"RESOLUTION", "FULL-SCREEN MODE", "WIDESCREEN", "V-SYNC", "BLACK LEVEL", "",
                                      "BACK"};
    // The third row reads "SOUND" again because its value completes it, as in "SOUND STEREO".
    const char* const soundPage[] = {"SOUND", "MUSIC", "SOUND", "", "BACK"};
    const char* const bindingsPage[] = {"MOVE UP",     "MOVE DOWN",    "STRAFE LEFT", "STRAFE RIGHT",
                                        "FIRE CANNON", "RELEASE BOMB", "",            "BACK"};
    const char* const scoresPage[] = {"VIEW LOCAL HISCORES",      "RANK YOUR HISCORE [ONLINE]",
                                      "ALL TIME TOP 20 [ONLINE]", "MONTHLY TOP 20 [ONLINE]",
                                      "",                         "BACK"};
    const char* const aimPage[] = {"AIM UP", "AIM DOWN", "AIM LEFT", "AIM RIGHT", "", "BACK"};

    // The arrays count from 0 and the table from 1, so label 0 lands in row 1. The count is passed
    // by hand and must not exceed the length of the array, as the pointer carries no size.
    auto fill = [](int page, const char* const* labels, int count) {
        for (int item = 1; item <= count; ++item) M::Labels[item][page] = labels[item - 1];
    };
    fill(kMainPage, mainPage, 7);
    fill(kOptionsPage, optionsPage, 7);
    fill(kGraphicsPage, graphicsPage, 8);
    fill(kControlsPage, controlsPage, 8);
    fill(kScreenPage, screenPage, 7);
    fill(kSoundPage, soundPage, 5);
    fill(kBindingsPage, bindingsPage, 8);
    fill(kScoresPage, scoresPage, 6);
    fill(kAimPage, aimPage, 6);
    FillResolutionLabels();
    // This page is filled apart from the others: rows 1 to 6 come from the mode list, row 7 is the
    // gap and row 8 leads back.
    M::Labels[7][kResolutionPage] = "";
    M::Labels[8][kResolutionPage] = "BACK";
}

void FillPageTitles() {
    // The space at the end of each title keeps the repeated copies in the scrolling band apart.
    // Page 1 gets no title, and Draw leaves the band out for an empty one.
    M::PageTitles[kOptionsPage] = "OPTIONS MENU ";
    M::PageTitles[kGraphicsPage] = "GRAPHIC DETAIL SETTINGS ";
    M::PageTitles[kControlsPage] = "PLAYER-CONTROL SETUP ";
    M::PageTitles[kScreenPage] = "SCREEN CONFIGURATION ";
    M::PageTitles[kSoundPage] = "SOUND & MUSIC SETTINGS ";
    M::PageTitles[kBindingsPage] = "DEFINE CONTROL SCHEME ";
    M::PageTitles[kScoresPage] = "ON/OFFLINE HI-SCORES ";
    M::PageTitles[kResolutionPage] = "SELECT A RESOLUTION ";
    M::PageTitles[kAimPage] = "DEFINE AIM CONTROLS ";
}

bool HasDefaultWindow(bool wide) {
    // A shape counts as missing only when both of its default dimensions are 0; one non-zero
    // dimension is enough to accept it.
    return wide ? !(DefaultWideWidth == 0 && DefaultWideHeight == 0)
                : !(DefaultStandardWidth == 0 && DefaultStandardHeight == 0);
}

}  // namespace

void TMainMenu::Init() {
    UpdateOptionStates();
    FillPageTitles();
    FillLabels();
    ResetAlpha();
    // Needs VirtualWidth to be set already. A width of 1024 gives 512 - 387 = 125, and 1280 gives
    // 640 - 387 = 253.
    OffsetX = VirtualWidth / 2 - 387;
}

void TMainMenu::ResetAlpha() {
    for (int item = 1; item <= 11; ++item)
        for (int page = 1; page <= 9; ++page) Alphas[item][page] = 1.0f;
}

// The cells in this order; a later rule overrides an earlier one on the same
// cell, and a setting that matches no row leaves the cell's text as it was.
void TMainMenu::UpdateOptionStates() {
    // With any other input method the row is an empty gap. The click handler for this row tests
    // the same method, so label and action appear together.
    Labels[7][kBindingsPage] = InputMethod == kInputDualAnalog ? "DEFINE SECOND AXIS" : "";

    if (BackbufferEnable == 0) Value(1, kGraphicsPage) = " OFF";
    if (BackbufferEnable == 1) Value(1, kGraphicsPage) = " ON";
    // -1 is a third state beside off and on: the effect cannot be used at all. The click handlers
    // leave it unchanged.
    if (BackbufferEnable == -1) Value(1, kGraphicsPage) = " NOT AVAILABLE";

    Value(5, kOptionsPage) = " '" + RandomSeed + "'";

    if (FullScreen == 0) Value(2, kScreenPage) = " OFF";
    if (FullScreen == 1) Value(2, kScreenPage) = " ON";

    if (MotionBlur == 0) Value(3, kGraphicsPage) = " OFF";
    if (MotionBlur == 1) Value(3, kGraphicsPage) = " NORMAL";
    if (MotionBlur == 2) Value(3, kGraphicsPage) = " HIGH";
    // Off and normal share the factor 2.4; only the high setting raises it to 3.6.
    MotionBlurFactor = MotionBlur <= 1 ? 2.4f : 3.6f;

    if (ScreenShakeOn == 0) Value(6, kGraphicsPage) = " OFF";
    if (ScreenShakeOn == 1) Value(6, kGraphicsPage) = " ON";

    if (JoyDeadzoneAdjust > 0) Value(5, kControlsPage) = " SIZE " + std::to_string(JoyDeadzoneAdjust);
    if (JoyDeadzoneAdjust == 0) Value(5, kControlsPage) = " OFF";
    // Has to come after the two rules above. A deadzone of 3 reads " SIZE 3" with a joypad, but "
    // NOT AVAILABLE" as soon as the keyboard or mouse is chosen; the stored number itself is kept.
    if (InputMethod < kInputJoypad) Value(5, kControlsPage) = " NOT AVAILABLE";

    Value(6, kControlsPage) = " " + std::to_string(CursorType);
    Value(1, kScreenPage) = " " + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight);
    Value(4, kControlsPage) = " " + std::to_string(MouseSensivity);

    if (Widescreen == 0) Value(3, kScreenPage) = " OFF";
    if (Widescreen == 1) Value(3, kScreenPage) = " ON";

    Value(2, kSoundPage) = VolumeText(MusicVolume);
    Value(1, kSoundPage) = VolumeText(SoundVolume);
    // Percent becomes a factor, so 50 gives 0.5. A negative volume is held at 0 and cannot produce
    // a negative gain.
    SoundGain = SoundVolume > 0 ? static_cast<float>(SoundVolume) / 100.0f : 0.0f;
    MusicGain = MusicVolume > 0 ? static_cast<float>(MusicVolume) / 100.0f : 0.0f;

    FillResolutionValues();
    FillResolutionLabels();

    switch (BackbufferRes) {
        case 64: Value(2, kGraphicsPage) = " Blobby"; break;
        case 128: Value(2, kGraphicsPage) = " Coarse"; break;
        case 256: Value(2, kGraphicsPage) = " Normal"; break;
        case 512: Value(2, kGraphicsPage) = " Fine"; break;
        case 768: Value(2, kGraphicsPage) = " Super Fine"; break;
        // A size outside the five steps is still shown, and the next click on the item brings it
        // back to one of the steps.
        default: Value(2, kGraphicsPage) = " Custom"; break;
    }
    // Overwrites the size text chosen just above, so this test must stay below the switch. It
    // covers both off (0) and unavailable (-1).
    if (BackbufferEnable <= 0) Value(2, kGraphicsPage) = " Not Available";

    // The stored single-precision steps, compared exactly.
    std::string& particles = Value(5, kGraphicsPage);
    if (ParticleDensity == 0.35f)
        particles = " Minimal";
    else if (ParticleDensity == 0.75f)
        particles = " Reduced";
    else if (ParticleDensity == 1.0f)
        particles = " Normal";
    else if (ParticleDensity == 1.4f)
        particles = " High";
    else if (ParticleDensity == 2.0f)
        particles = " Insane";
    else
        particles = " Custom";

    if (AudioMode == 1) Value(3, kSoundPage) = " STEREO";
    if (AudioMode == 0) Value(3, kSoundPage) = " MONAURAL";

    switch (InputMethod) {
        case kInputKeyboard: Value(1, kControlsPage) = " KEYBOARD"; break;
        case kInputMouse: Value(1, kControlsPage) = " MOUSE"; break;
        case kInputMouseRelative: Value(1, kControlsPage) = " MOUSE RELATIVE"; break;
        case kInputJoypad: Value(1, kControlsPage) = " JOYPAD"; break;
        case kInputDualAnalog: Value(1, kControlsPage) = " JOYPAD DUAL-ANALOG"; break;
        default: break;
    }

    if (PureBlacks == 0) Value(5, kScreenPage) = " NORMAL";
    if (PureBlacks == 1) Value(5, kScreenPage) = " DARKENED";

    // V-sync is stored as -1 for on and 0 for off, not as 1 and 0.
    if (VSync == -1) Value(4, kScreenPage) = " ON";
    if (VSync == 0) Value(4, kScreenPage) = " OFF";

    FillBackgroundValue();

    for (int row = 1; row <= 6; ++row) Value(row, kBindingsPage) = BindingText(row);
    // Binding rows 7 to 10 are shown on the aim page as items 1 to 4, so row 9 fills item 3.
    // Update adds the same 6 when such an item is clicked.
    for (int row = 7; row <= 10; ++row) Value(row - 6, kAimPage) = BindingText(row);

    // Takes the dimming off the hovered row as well; the next hover pass puts it back if the
    // cursor is still there.
    ResetAlpha();
}

// Affects only how the row is drawn. A click still reaches its handler, which has to make its own
// test and refuse, so a new rule here needs a matching one there.
bool TMainMenu::ItemUnavailable(int32_t page, int32_t item) {
    if (page == kGraphicsPage && item == 1) return BackbufferEnable == -1;
    if (page == kGraphicsPage && item == 2) return BackbufferEnable == 0 || BackbufferEnable == -1;
    if (page == kControlsPage && item == 5) return InputMethod < kInputJoypad;
    // Both shapes need a default window, because switching the aspect must work in either
    // direction.
    if (page == kScreenPage && item == 3) return !HasDefaultWindow(true) || !HasDefaultWindow(false);
    return false;
}

namespace {

// The screen that replaces the page when a graphics mode was refused.
void DrawGfxModeError() {
    const float cx = static_cast<float>(VirtualWidth) / 2.0f;
    const float cy = static_cast<float>(VirtualHeight) / 2.0f;
    plat::SetScale(1.0f, 1.0f);
    if (TitleFont) TitleFont->Draw("GFX MODE ERROR!", cx, cy - 70.0f, 1);
    if (MainFont) {
        plat::SetAlpha(0.6f);
        plat::SetScale(0.75f, 0.75f);
        // The wording follows the full-screen setting as it stands while the screen is drawn.
        MainFont->Draw(FullScreen == 1 ? "Zarnok can't set the requested full-screen resolution."
                                       : "Zarnok can't set the requested graphics mode.",
                       cx, cy + 10.0f, 1);
        MainFont->Draw("Please make sure your graphics-card and screen support it.", cx, cy + 35.0f, 1);
        plat::SetScale(1.0f, 1.0f);
        plat::SetAlpha(0.55f);
        MainFont->Draw("Hit ESC to return to the Menu.", cx, cy + 265.0f, 1);
    }
    // Puts the alpha back to full so that the dimmed value does not carry over to whatever is
    // drawn next.
    plat::SetAlpha(1.0f);
}

// The first word of a value drawn white over the grey line, where the value
// reads as part of the label ("SOUND VOLUME 50").
std::string WhiteLabel(int page, int item) {
    const std::string& label = M::Labels[item][page];
    // The returned text must be an exact beginning of label plus value, since it is drawn over
    // that line from the same x. For "SOUND VOLUME 50" it covers "SOUND VOLUME" and leaves " 50"
    // grey. The conditions therefore mirror those that put the word into the value; an empty
    // result means the label alone is enough.
    if (page == kSoundPage && ((item == 1 && SoundVolume > 0) || (item == 2 && MusicVolume > 0)))
        return label + " VOLUME";
    if (page == kGraphicsPage && item == 4 && BackgroundType != 0 && BackgroundRandom == 0) return label + " STYLE";
    if (page == kControlsPage && item == 5 && InputMethod >= kInputJoypad && JoyDeadzoneAdjust > 0)
        return label + " SIZE";
    return "";
}

}  // namespace

void TMainMenu::Draw(float x, float y, float fade) {
    if (GfxModeError == 1) {
        DrawGfxModeError();
        return;
    }
    if (!MainFont) return;
    // A page number out of range would index outside the tables, so the main page is drawn
    // instead.
    const int page = Page >= 1 && Page <= kPages ? Page : 1;
    const float columnX = x + static_cast<float>(OffsetX);
    const float columnY = y + static_cast<float>(OffsetY);

    // The faint title copies tile the band and drift left as the scroll grows.
    const std::string& title = PageTitles[page];
    if (!title.empty()) {
        plat::SetScale(2.0f, 2.0f);
        plat::SetAlpha(0.15f - fade);
        const float width = static_cast<float>(MainFont->StringWidth(title));
        // The copies start one screen width left of the column and lie 2 * width apart. Update
        // resets TitleWave at 2 * width: with a width of 300, a scroll of 600 puts copy 2 where
        // copy 1 began, so the reset causes no visible jump.
        for (int k = 1; k <= 6; ++k)
            MainFont->Draw(title, columnX - static_cast<float>(VirtualWidth) - TitleWave + 2.0f * k * width,
                           columnY + 30.0f);
    }

    // Grey: label and value.
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f - fade);
    SetGameColor(148, 148, 148);
    for (int item = 1; item <= ItemCounts[page]; ++item) {
        plat::SetAlpha(Alphas[item][page]);
        if (ItemUnavailable(page, item)) SetGameColor(90, 90, 90);
        // Label and value are drawn as one string, so the value follows the label without its
        // width being measured. Item 3 sits 189 below the column's origin.
        MainFont->Draw(Labels[item][page] + Values[item][page], columnX, columnY + 63.0f * item);
        SetGameColor(148, 148, 148);
        plat::SetAlpha(1.0f - fade);
    }

    // White: the label over it, so labels read white and values grey.
    SetGameColor(255, 255, 255);
    plat::SetAlpha(1.0f - fade);
    for (int item = 1; item <= ItemCounts[page]; ++item) {
        plat::SetAlpha(Alphas[item][page]);
        // The same dark grey as in the first pass, so an unavailable row stays dark as a whole
        // instead of getting a white label.
        if (ItemUnavailable(page, item)) SetGameColor(90, 90, 90);
        const std::string white = WhiteLabel(page, item);
        if (!white.empty()) MainFont->Draw(white, columnX, columnY + 63.0f * item);
        MainFont->Draw(Labels[item][page], columnX, columnY + 63.0f * item);
        SetGameColor(255, 255, 255);
        plat::SetAlpha(1.0f - fade);
    }
}
