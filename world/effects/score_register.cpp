#include "world/effects/score_register.h"

#include <algorithm>
#include <limits>

#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "platform/graphics.h"
#include "world/director.h"


namespace {

// The green that marks the texts drawn into the glow texture as well.
constexpr int32_t kGlowGreen = 128;

// The life of a kill award: longer for bigger awards, kept within an int.
int32_t AwardLife(int32_t value) {
    const int64_t ticks = 265 + 65 * static_cast<int64_t>(value);
    return static_cast<int32_t>(std::clamp<int64_t>(ticks, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TScoreRegister::Init() {}

void TScoreRegister::Fire(int32_t x, int32_t y, int32_t value, const std::string& text, int32_t style) {
    auto s = std::make_shared<TScoreRegister>();
    s->X = static_cast<float>(x);
    s->Y = static_cast<float>(y);
    s->MaxAge = 265;
    s->Transparency = 1.2f;
    s->R = s->G = s->B = 255;
    const std::string number = std::to_string(value);
    if (text.empty()) {
        s->Text = number;
        s->Size = 0.75f;
        s->MaxAge = 290;
        s->Transparency = 1.4f;
        s->Wobble = 200.0f;
    } else if (style == 1) {
        s->Text = text + number + "!";
        s->Size = 0.75f;
        s->MaxAge = AwardLife(value);
        s->Transparency = 1.5f;
        s->Wobble = 200.0f;
    } else if (style == 2) {
        s->Text = text;
        s->Size = 2.0f;
        s->MaxAge = 815;
        s->Transparency = 1.65f;
        s->R = 255;
        s->G = 129;
        s->B = 0;
        s->Y -= 15.0f;
    } else if (style == 3) {
        s->Text = text;
        s->Size = 0.8f;
        s->MaxAge = 595;
        s->Transparency = 1.45f;
        s->R = 255;
        s->G = 15;
        s->B = 35;
    } else if (style == 4) {
        s->Text = text + " - " + number + "!";
        s->Size = 0.8f;
        s->MaxAge = 665;
        s->Transparency = 1.5f;
        s->R = 200;
        s->G = 175;
        s->B = 15;
    } else {
        s->Text.clear();
        s->Size = 0.0f;
    }
    if (style == 1 && FrenzyUntil != 0) {
        s->R = 255;
        s->G = kGlowGreen;
        s->B = 0;
    }
    List.Add(s);
}

int TScoreRegister::Update() {
    Transparency -= 0.0049 * Delta;
    Age += Delta;
    if (Wobble > 100.0f)
        Wobble -= 2.0 * Delta;
    else if (Wobble > 0.0f)
        Wobble -= Delta;
    // A faded text has nothing left to show, however long its award keeps it.
    if (Age > static_cast<float>(MaxAge) || Transparency <= 0.0f) Destroy();
    return 0;
}

void TScoreRegister::Draw() {
    plat::SetAlpha(Transparency);
    plat::SetScale(Size, Size);
    SetGameColor(R, G, B);
    const int wave = Wobble > 0.0f ? static_cast<int>(Wobble) : 0;
    if (PopupFont) PopupFont->Draw(Text, X, Y - 10.0f, 1, 0, 0, 0, 0, wave);
}

void TScoreRegister::DrawAll() {
    plat::SetRotation(0.0f);
    List.ForEach([](const std::shared_ptr<TScoreRegister>& s) { s->Draw(); });
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}

void TScoreRegister::DrawAllGlow() {
    plat::SetRotation(0.0f);
    List.ForEach([](const std::shared_ptr<TScoreRegister>& s) {
        if (s->G == kGlowGreen) s->Draw();
    });
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}
