/*
 * Throws bursts of sparks that share one image and carries each from birth to fade-out. MassFire
 * fills new sparks and puts them on the class list, Update then moves, dims and slows each one
 * until it reaches its MaxAge or leaves the screen, and DrawAll paints the list. Init has to load
 * the image before anything shows, since Draw and ReCache do nothing without it.
 */
#include "world/effects/glow.h"

#include <cmath>

#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/object.h"
#include "shell/settings.h"
#include "world/effects/effect_common.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "graphics/glow.png";

}  // namespace

plat::ImagePtr TGlow::Image;

namespace {

constexpr float kFlickerScale = 0.7f;
constexpr float kPlainScale = 0.6f;

// The number of sparks a burst throws: at least one, whatever the density.
int32_t BurstSize(float count) {
    // A count of 10 at density 0.35 gives 3 sparks, and 2 at 0.25 gives 0.5, raised to 1. The
    // negated test also sends NaN to 1, and the upper cap keeps the cast within the range of
    // int32_t.
    const double n = static_cast<double>(count) * static_cast<double>(ParticleDensity);
    if (!(n >= 1.0)) return 1;
    if (n >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(n);
}

// A whole-pixel scatter bound from a spread, truncated toward zero.
int32_t SpreadBound(float spread) {
    // NaN, infinity and spreads of 1e9 or more would not convert sensibly, so they give no scatter
    // at all. A spread of 7.9 gives 7, hence offsets from -7 to 7.
    if (!(std::fabs(spread) < 1.0e9f)) return 0;
    return static_cast<int32_t>(spread);
}

}  // namespace

void TGlow::Init() {
    if (Image) return;
    Image = LoadImageOrDie(DataPath(kImageFile), plat::IMG_MASKED);
    plat::MidHandleImage(*Image);
    PrepareFrame(*Image);
}

void TGlow::ReCache() {
    if (Image) PrepareFrame(*Image);
}

void TGlow::PrepareFrame(plat::Image& image) { PrecacheImageFrames(image); }

void TGlow::MassFire(float x, float y, float spread, float size, float count, float direction, int32_t r,
                     int32_t g, int32_t b, int32_t radial, int32_t slow, int32_t kind, uint8_t still,
                     uint8_t flicker) {
    const int32_t n = BurstSize(count);
    const int32_t bound = SpreadBound(spread);
    for (int32_t i = 0; i < n; ++i) {
        std::shared_ptr<TGlow> spark = NewEffect<TGlow>();
        List.Add(spark);
        spark->X = x + static_cast<float>(irnd(-bound, bound));
        spark->Y = y + static_cast<float>(irnd(-bound, bound));
        spark->Age = 0.0f;
        spark->Size = size / 3.0f;
        spark->MaxAge = irnd(1, 30) + 250;
        if (radial == 0) {
            // The offset of 1 to 10 degrees goes away from zero: direction 90 gives 91 to 100, and
            // -90 gives -91 to -100. Each axis draws its own speed factor, so the real heading
            // varies a little more.
            const double a = direction >= 0.0f ? direction + frnd(1, 10) : direction - frnd(1, 10);
            spark->XSpeed = static_cast<float>(CosDeg(a) * frnd(1, 2.5));
            spark->YSpeed = static_cast<float>(SinDeg(a) * frnd(1, 2.5));
        } else {
            const int32_t a = irnd(0, 359);
            spark->Age = static_cast<float>(irnd(1, 48));
            spark->XSpeed = static_cast<float>(CosDeg(a) * frnd(2, 4));
            spark->YSpeed = static_cast<float>(SinDeg(a) * frnd(2, 4));
        }
        spark->Kind = static_cast<uint8_t>(kind);
        // Brightens the colour by a quarter, truncated: 100 becomes 125. Nothing is clamped here,
        // so 255 is stored as 318.
        spark->RGB[0] = static_cast<int32_t>(1.25 * r);
        spark->RGB[1] = static_cast<int32_t>(1.25 * g);
        spark->RGB[2] = static_cast<int32_t>(1.25 * b);
        spark->Flicker = flicker;
        // Comes after the random lifetime of 251 to 280 ticks, which it replaces; a radial spark
        // keeps its head start in Age.
        if (slow != 0) {
            spark->MaxAge = 222;
            spark->XSpeed /= 2.0f;
            spark->YSpeed /= 2.0f;
        }
        if (still != 0) {
            spark->XSpeed = 0.0f;
            spark->YSpeed = 0.0f;
        }
    }
}

void TGlow::Draw() {
    if (!Image) return;
    plat::SetAlpha(Transparency);
    SetEffectColor(RGB[0], RGB[1], RGB[2]);
    plat::DrawImage(*Image, X, Y, 0);
}

int TGlow::Update() {
    Age = static_cast<float>(Age + Delta);
    Ticker = static_cast<float>(Ticker + Delta);
    // A spent spark still runs the rest of its tick, random draws included.
    if (Age >= static_cast<float>(MaxAge)) Destroy();

    X = static_cast<float>(X + XSpeed * Delta);
    Y = static_cast<float>(Y + YSpeed * Delta);
    if (IsOnScreen(X, Y, 6) == 0) Destroy();

    // Stays above 1 until 210 ticks are left: a spark with MaxAge 280 starts at 1.33 and passes 1
    // at age 70.
    Transparency = (static_cast<float>(MaxAge) - Age) / 210.0f;

    // The boost lasts for this update only, because the line above computes the fade afresh each
    // time. The random age limits keep it out of the first 25 to 50 ticks and the last 55 to 100.
    if (Flicker != 0 && irnd(0, 30) < 15 && Age > static_cast<float>(50 - irnd(0, 25)) &&
        Age < static_cast<float>(MaxAge - irnd(55, 100)))
        Transparency *= 5.0f;

    // Waiting for a whole tick keeps the jitter from growing with the frame rate.
    if (Kind != 0 && Ticker >= 1.0f) {
        X = static_cast<float>(X + frnd(-2.6, 2.6));
        Y = static_cast<float>(Y + frnd(-2.6, 2.6));
        Ticker = 0.0f;
    }

    XSpeed = static_cast<float>(XSpeed - XSpeed * 0.009 * Delta);
    YSpeed = static_cast<float>(YSpeed - YSpeed * 0.009 * Delta);
    return 0;
}

void TGlow::DrawAll() {
    // The scale changes only where a plain spark follows a flickering one or
    // the other way round; the list ends at the flickering scale.
    float scale = kFlickerScale;
    plat::SetScale(scale, scale);
    List.ForEach([&scale](const std::shared_ptr<TGlow>& spark) {
        const float wanted = spark->Flicker != 0 ? kFlickerScale : kPlainScale;
        if (wanted != scale) {
            scale = wanted;
            plat::SetScale(scale, scale);
        }
        spark->Draw();
    });
    if (scale != kFlickerScale) plat::SetScale(kFlickerScale, kFlickerScale);
    plat::SetAlpha(1.0f);
    SetEffectColor(255, 255, 255);
}

void TGlow::ReadAhead() { ReadAheadImages({kImageFile}); }
