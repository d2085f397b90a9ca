#include "world/effects/score_register.h"

#include <algorithm>
#include <limits>

#include "shell/bitmap_font.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "platform/graphics.h"

namespace {

// The green that marks the texts drawn into the glow texture as well.
constexpr int32_t kGlowGreen = 128;

// The life of a kill award: longer for bigger awards, kept within an int.
int32_t AwardLife(int32_t value) {
    const int64_t ticks = 265 + 65 * static_cast<int64_t>(value);
    return static_cast<int32_t>(std::clamp<int64_t>(ticks, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// How the words of a score text are put together.
enum class Wording { Value, TextValue, Text, TextDashValue, Nothing };

// The look and life of a score text.
struct StyleLook {
    Wording wording;
    float size;
    int32_t maxAge;  // ticks
    bool lifeGrows;  // a kill award: AwardLife of its value instead
    float transparency;
    int32_t r, g, b;
    float wobble;
    float lift;  // px above the point it was fired at
};

struct StyleRow {
    ScoreTextStyle style;
    StyleLook look;
};

constexpr StyleRow kStyles[] = {
    {ScoreTextStyle::KillAward, {Wording::TextValue, 0.75f, 0, true, 1.5f, 255, 255, 255, 200.0f, 0.0f}},
    {ScoreTextStyle::Announcement, {Wording::Text, 2.0f, 815, false, 1.65f, 255, 129, 0, 0.0f, 15.0f}},
    {ScoreTextStyle::PowerUp, {Wording::Text, 0.8f, 595, false, 1.45f, 255, 15, 35, 0.0f, 0.0f}},
    {ScoreTextStyle::NamedBonus, {Wording::TextDashValue, 0.8f, 665, false, 1.5f, 200, 175, 15, 0.0f, 0.0f}},
};
// A text without words, whatever its style.
constexpr StyleLook kBareValue = {Wording::Value, 0.75f, 290, false, 1.4f, 255, 255, 255, 200.0f, 0.0f};
// Words in a style of none of the rows.
constexpr StyleLook kUnknownStyle = {Wording::Nothing, 0.0f, 265, false, 1.2f, 255, 255, 255, 0.0f, 0.0f};

const StyleLook* LookOf(ScoreTextStyle style) {
    for (const StyleRow& row : kStyles)
        if (row.style == style) return &row.look;
    return nullptr;
}

}  // namespace

void TScoreRegister::Init() {}

void TScoreRegister::Fire(int32_t x, int32_t y, int32_t value, const std::string& text, ScoreTextStyle style,
                          bool inFrenzy) {
    auto s = std::make_shared<TScoreRegister>();
    s->X = static_cast<float>(x);
    s->Y = static_cast<float>(y);
    const std::string number = std::to_string(value);
    const StyleLook* look = text.empty() ? &kBareValue : LookOf(style);
    if (look == nullptr) look = &kUnknownStyle;
    switch (look->wording) {
        case Wording::Value: s->Text = number; break;
        case Wording::TextValue: s->Text = text + number + "!"; break;
        case Wording::Text: s->Text = text; break;
        case Wording::TextDashValue: s->Text = text + " - " + number + "!"; break;
        case Wording::Nothing: s->Text.clear(); break;
    }
    s->Size = look->size;
    s->MaxAge = look->lifeGrows ? AwardLife(value) : look->maxAge;
    s->Transparency = look->transparency;
    s->R = look->r;
    s->G = look->g;
    s->B = look->b;
    s->Wobble = look->wobble;
    s->Y -= look->lift;
    if (style == ScoreTextStyle::KillAward && inFrenzy) {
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
