// The two help pages (controls, tips, shortcuts and credits; the ship and
// the power-ups) and the mouse cursor with its tint and tooltip.
#include "frontend/help.h"

#include <vector>

#include "frontend/intro.h"
#include "frontend/main_menu.h"
#include "frontend/menu_sound.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fade.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/power_up.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/seed.h"
#include "world/world_types.h"

uint8_t HelpPage = 0;
float HelpAnimPhase = 0.0f;
int32_t CreditsInvaderIndex = 1;
int32_t CreditsInvaderTime = 0;

// The sign of each step is the channel's present direction: MoveTint reverses it in place, so
// these are running state rather than settings. Their different sizes make the channels drift
// apart.
float CursorTintRedStep = -3.0f;
float CursorTintGreenStep = 5.0f;
float CursorTintBlueStep = 7.0f;

std::string LastTooltip;
uint8_t TooltipSoundPlayed = 0;

namespace {

// An unbound or unknown code gives an empty name instead of an index outside InputNames, so the
// controls line then shows a gap between its commas.
std::string NameOf(int32_t code) {
    return code >= 0 && code < kInputNameCount ? InputNames[code] : std::string();
}

// One column of page 1: a title every sixth line, its description below.
std::vector<std::string> IconColumn(const char* const (&entries)[6][2]) {
    // The last entry, k = 5, puts its title at 6 * 5 = 30 and its description at 31, so 32 lines
    // are exactly enough. A null leaves its line empty and so keeps the entries after it at their
    // height.
    std::vector<std::string> lines(32);
    for (int k = 0; k < 6; ++k) {
        if (entries[k][0]) lines[static_cast<size_t>(6 * k)] = entries[k][0];
        if (entries[k][1]) lines[static_cast<size_t>(6 * k + 1)] = entries[k][1];
    }
    return lines;
}

// Needs Player to exist; DrawHelpPages checks that first. The rows lie 93 to 97 apart, one for
// each six-line entry of the text columns, so moving an entry in the texts means moving its icon
// here too.
void DrawIconPage(int o1, int o2, int phase) {
    Player->HelpScreen(o1 + 120, 150, 0, phase);
    const int leftKinds[] = {0, 2, 3, 4, 10};
    const int leftY[] = {245, 340, 435, 528, 625};
    for (int i = 0; i < 5; ++i) TPowerUp::HelpScreen(o1 + 120, leftY[i], leftKinds[i], phase);
    const int rightKinds[] = {1, 7, 8, 9, 6, 5};
    const int rightY[] = {150, 245, 340, 435, 528, 625};
    for (int i = 0; i < 6; ++i) TPowerUp::HelpScreen(o2 + 580, rightY[i], rightKinds[i], phase);
}

void DrawIconTexts(int o1, int o2) {
    static const char* const kLeft[6][2] = {
        {"::The Player's Ship", ";;That's you!"},
        {"::CANNON", ";;Increases your firepower"},
        {"::BOUNCY SHOT", ";;Shots bounce off obstacles"},
        {"::Rate of fire", ";;Increases the rate of fire"},
        {"::Super Shot", ";;Shots pierce most enemies"},
        {"::Super Bounce Shot", ";;Bounce- and Super-shot"},
    };
    static const char* const kLeftShadow[6][2] = {
        {nullptr, nullptr}, {"::CANNON [PERMANENT]", nullptr}, {nullptr, nullptr},
        {"::Rate of fire [PERMANENT]", nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
    };
    static const char* const kRight[6][2] = {
        {"::Shot Speed", ";;Your shots fly faster"},
        {"::TIME STRETCH", ";;Slows down time"},
        {"::ENGINE BOOST", ";;Makes you more agile"},
        {"::IMMOLATION", ";;Fire from all directions"},
        {"::BOMB", ";;Clears the screen"},
        {"::Shield", ";;Protects + can be upgraded"},
    };
    static const char* const kRightShadow[6][2] = {
        {"::Shot Speed [PERMANENT]", nullptr}, {nullptr, nullptr}, {"::ENGINE BOOST [PERMANENT]", nullptr},
        {nullptr, nullptr}, {"::Bomb [PERMANENT]", nullptr}, {"::Shield [PERMANENT]", nullptr},
    };
    const float leftX = static_cast<float>(o1 + 165);
    const float rightX = static_cast<float>(o2 + 625);
    plat::SetScale(0.75f, 0.75f);
    // The dark copy lies under the white title, so only its tail shows.
    SetGameColor(55, 55, 55);
    std::vector<std::string> leftShadow = IconColumn(kLeftShadow);
    std::vector<std::string> rightShadow = IconColumn(kRightShadow);
    MainFont->DrawStringArray(leftShadow, leftX, 129.0f, 0, 0, 0, 0, 16);
    MainFont->DrawStringArray(rightShadow, rightX, 129.0f, 0, 0, 0, 0, 16);
    SetGameColor(255, 255, 255);
    std::vector<std::string> left = IconColumn(kLeft);
    std::vector<std::string> right = IconColumn(kRight);
    MainFont->DrawStringArray(left, leftX, 129.0f, 0, 0, 0, 0, 16);
    MainFont->DrawStringArray(right, rightX, 129.0f, 0, 0, 0, 0, 16);
}

void DrawTextPage(float cx) {
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
    MainFont->Draw("USEFUL SHORTCUTS", cx, 290.0f, 1);
    MainFont->Draw("DEVELOPER CREDITS", cx, 490.0f, 1);
    plat::SetScale(0.75f, 0.75f);
    // HelpControlLines gives six lines for every input method, so the block keeps its height above
    // the heading at 290.
    std::vector<std::string> controls = HelpControlLines(InputMethod);
    MainFont->DrawStringArray(controls, cx, 110.0f, 1);
    std::vector<std::string> shortcuts = {
        Muted == 1 ? "F11 - Toggle Sound + Music (MUTED)" : "F11 - Toggle Sound + Music (ON)",
        FullScreen == 1 ? "F10 - Toggle Windowed mode" : "F10 - Toggle Fullscreen mode",
        "F8 - Take Screenshot (PNG File)",
        Autofire == 1 ? "F7 - Toggle Auto-Fire (ON)" : "F7 - Toggle Auto-Fire (OFF)",
        "P - Toggle Pause",
    };
    MainFont->DrawStringArray(shortcuts, cx, 350.0f, 1);
    std::vector<std::string> credits = {
        "Design and programming: Maren Holt",
        "Graphics, sound and music: Teo Lindqvist",
        "Testing and moral support: the Quillbark crew",
    };
    MainFont->DrawStringArray(credits, cx, 550.0f, 1);
}

// One tint channel: moves by its step and bounces between its limits.
void MoveTint(float& value, float& step, float low, double f) {
    // The step counts in tenths per unit of f. The value is set back to the limit before the step
    // turns, because a value left outside could turn again on the next call and stick there. With
    // low 80, f 1 and step -3, 80.1 falls to 79.8, becomes 80 and then climbs by 0.3 a call.
    value = static_cast<float>(value + step / 10.0 * f);
    if (value < low) {
        value = low;
        step = -step;
    } else if (value > 255.0f) {
        value = 255.0f;
        step = -step;
    }
}

}  // namespace

std::vector<std::string> HelpControlLines(int32_t inputMethod) {
    std::vector<std::string> lines;
    if (inputMethod >= kInputJoypad) {
        lines.push_back(inputMethod == kInputJoypad ? "Use your joystick or joypad to move and shoot."
                                                    : "Use your dual-analog joypad to move and shoot.");
        lines.push_back("Make sure to define the control layout first!");
    } else {
        if (inputMethod == kInputKeyboard)
            lines.push_back("Use The keyboard to move and shoot.");
        else if (inputMethod == kInputMouse)
            lines.push_back("Use the mouse to aim, the keyboard to move.");
        else
            lines.push_back("Use the mouse to aim, keyboard to move in the cursor's direction.");
        lines.push_back("Move: " + NameOf(Bindings[kBindMoveUp]) + "," + NameOf(Bindings[kBindMoveDown]) + "," +
                        NameOf(Bindings[kBindMoveLeft]) + "," + NameOf(Bindings[kBindMoveRight]) +
                        " Fire: " + NameOf(Bindings[kBindShootCannon]) + " Bomb: " + NameOf(Bindings[kBindShootBomb]));
    }
    lines.push_back("");
    lines.push_back("For HI-Score: Fly in a risky way, use a difficult seed, gain maximum multiplier.");
    lines.push_back("Upon triggering a special its name is shown, adding score and frenzy-points.");
    lines.push_back("When the frenzy-bar is full, time slows and your points-multiplier doubles.");
    return lines;
}

void UpdateHelpPages() {
    // The waiting ticks of a score exchange run every state's screens;
    // the help pages act only while they are shown.
    if (GameState != STATE_HELP) return;
    // DrawHelpPages cuts this to a whole number, so with Delta at 1 the icons get a new phase
    // about every fifth tick.
    HelpAnimPhase = static_cast<float>(HelpAnimPhase + 0.2 * Delta);
    const int32_t now = plat::MilliSecs();
    // The time restarts from now rather than advancing by 1450, so coming back after a long while
    // changes the invader by one step and not by a run of missed ones.
    if (now - CreditsInvaderTime > 1450) {
        CreditsInvaderIndex += 1;
        CreditsInvaderTime = now;
        if (CreditsInvaderIndex >= 45) CreditsInvaderIndex = 1;
    }
    if (MouseHit(1) != 0) {
        HelpPage = static_cast<uint8_t>(1 - HelpPage);
        PlayMenuSound(SndMenuClick);
    }
}

void DrawHelpPages() {
    const float cx = static_cast<float>(VirtualWidth / 2);
    const bool wide = Widescreen == 1;
    // A wide screen moves the left column by 75 and the right by 175, which opens the gap between
    // them by another 100.
    const int o1 = wide ? 75 : 0;
    const int o2 = wide ? 175 : 0;
    const int phase = static_cast<int>(HelpAnimPhase);

    DimScreen(0.955f);
    // Drawn before the font check, so the icons are drawn even without a font; without a ship,
    // page 1 shows its texts alone.
    if (HelpPage == 1 && Player) DrawIconPage(o1, o2, phase);
    if (!MainFont) return;
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
    MainFont->Draw("ZARNOK VER. 1.2.8", cx, 55.0f, 1);
    TInvader::Preview(wide ? 308.0f : 193.0f, 69.0f, CreditsInvaderIndex);
    TInvader::Preview(wide ? 967.0f : 827.0f, 69.0f, CreditsInvaderIndex);

    if (HelpPage == 1)
        DrawIconTexts(o1, o2);
    else
        DrawTextPage(cx);

    plat::SetScale(0.75f, 0.75f);
    plat::SetAlpha(0.25f);
    SetGameColor(255, 255, 255);
    MainFont->Draw("Click to toggle between pages; ESC to return Main Menu!", cx, 690.0f, 1);
    plat::SetAlpha(1.0f);
    plat::SetScale(1.0f, 1.0f);
}

void CycleCursorColor(double delta) {
    MoveTint(CursorTintRed, CursorTintRedStep, 80.0f, delta);
    MoveTint(CursorTintRed, CursorTintRedStep, 80.0f, delta);
    MoveTint(CursorTintGreen, CursorTintGreenStep, 35.0f, delta);
    MoveTint(CursorTintBlue, CursorTintBlueStep, 45.0f, delta);
}

namespace {

// The seed between the first and the second "'" of a tooltip; "" when none.
std::string QuotedSeed(const std::string& text, size_t& firstQuote) {
    // The position goes back to the caller, which places the highlight by it. For "Seed 'abc'" the
    // quotes are at 5 and 9, and 9 - 5 - 1 = 3 characters are taken from 6 on. Without a closing
    // quote the rest of the text counts as the seed.
    firstQuote = text.find('\'');
    if (firstQuote == std::string::npos) return "";
    const size_t second = text.find('\'', firstQuote + 1);
    return text.substr(firstQuote + 1, second == std::string::npos ? std::string::npos : second - firstQuote - 1);
}

void DrawTooltipBox();

void DrawTooltip() {
    // Runs before the test for empty text, so that an empty tooltip is remembered as well: leaving
    // an item and coming back to it then plays the sound again.
    if (TooltipText != LastTooltip) {
        LastTooltip = TooltipText;
        TooltipSoundPlayed = 0;
    }
    if (TooltipText.empty()) return;
    if (PopupFont) DrawTooltipBox();
    if (TooltipSoundPlayed == 0) {
        TooltipSoundPlayed = 1;
        PlayMenuSound(SndMenuHover);
    }
}

// The box beside the cursor with the text, the seed in it picked out in yellow.
void DrawTooltipBox() {
    const float x = VirtualCursorX;
    const float y = VirtualCursorY;
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(0.85f);
    SetGameColor(35, 35, 35);
    // The width is halved because the text is drawn at half scale. A StringWidth of 200 gives a
    // box from x + 12 to x + 122 around text from x + 18 to x + 118.
    plat::DrawRect(x + 12.0f, y + 2.0f, static_cast<float>(PopupFont->StringWidth(TooltipText) / 2.0 + 10.0), 18.0f);

    plat::SetScale(0.5f, 0.5f);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
    PopupFont->Draw(TooltipText, x + 18.0f, y + 4.0f, 0, 0, 1, 1);

    // The yellow copy goes where the white text's pen stood when it reached
    // the part, so that it covers it whatever the font's widths are.
    SetGameColor(255, 255, 0);
    auto highlight = [&](const std::string& part, size_t at) {
        if (part.empty() || at == std::string::npos) return;
        const std::string before = TooltipText.substr(0, at);
        // One character gap lies between the text before the part and the part itself; with
        // nothing before it there is no gap to add. The sum is at full scale and is halved below
        // like the text.
        const double pen =
            before.empty() ? 0.0 : PopupFont->StringWidth(before) + PopupFont->CharGap * PopupFont->ScaleFactor;
        PopupFont->Draw(part, static_cast<float>(x + 18.0f + pen * 0.5), y + 4.0f, 0, 0, 1, 1);
    };
    // A percent sign followed by a space marks a tooltip that shows a difficulty; there the figure
    // is picked out instead of a quoted seed.
    const bool difficulty = TooltipText.find("% ") != std::string::npos;
    if (TooltipText != "Score has no Seed" && !difficulty) {
        size_t quote = std::string::npos;
        const std::string seed = QuotedSeed(TooltipText, quote);
        // npos is handed on unchanged, since adding 1 to it would wrap to 0 and pass for the start
        // of the text.
        highlight(seed, quote == std::string::npos ? quote : quote + 1);
    }
    if (difficulty) {
        const std::string figure = FormatDecimal(SeedDifficulty, 1) + "% ";
        highlight(figure, TooltipText.rfind(figure));
    }

    SetGameColor(255, 255, 255);
    plat::SetScale(1.0f, 1.0f);
}

}  // namespace

void DrawCursor() {
    const int dw = plat::GraphicsWidth();
    const int dh = plat::GraphicsHeight();
    plat::SetRotation(0.0f);
    // On a screen smaller than 1024 by 768 the cursor is enlarged by the mean of both ratios, so
    // that it does not shrink with the virtual screen. With VirtualWidth at 1024, a screen of 800
    // by 600 gives 1.28 on both axes, so s is 1.28. The tests for zero guard the divisions.
    if (dw > 0 && dh > 0 && (dw < 1024 || dh < 768)) {
        const float s = (static_cast<float>(VirtualWidth) / static_cast<float>(dw) + 768.0f / static_cast<float>(dh)) / 2.0f;
        plat::SetScale(s, s);
    } else {
        plat::SetScale(1.0f, 1.0f);
    }
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    if (ImgCursor) {
        // Types 7 to 12 use the same frames 0 to 5 as types 1 to 6, with the tint on top. Any
        // other type draws no pointer, but the tooltip still appears.
        if (CursorType >= 7 && CursorType <= 12) {
            SetGameColor(static_cast<int32_t>(CursorTintRed), static_cast<int32_t>(CursorTintGreen),
                         static_cast<int32_t>(CursorTintBlue));
            plat::DrawImage(*ImgCursor, VirtualCursorX, VirtualCursorY, CursorType - 7);
            SetGameColor(255, 255, 255);
        } else if (CursorType >= 1 && CursorType <= 6) {
            plat::DrawImage(*ImgCursor, VirtualCursorX, VirtualCursorY, CursorType - 1);
        }
    }
    DrawTooltip();
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
}
