/*
 * Draws stars that shift with a given position by an amount set by their depth a, which also sets
 * their alpha and scale. Scatter fills the list at random places, and each star's draw first calls
 * Wrap, which may move its stored X or Y to the far side, so drawing changes state. Init also
 * builds the two images, once; AspectChange only scatters again.
 */
#include "world/effects/star_field.h"

#include "platform/core/random.h"
#include "shell/game_state.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "world/effects/blur.h"
#include "world/effects/effect_common.h"

namespace {

constexpr int kStarSide = 11;
// How far past the screen a star may drift before it wraps round.
constexpr int kWrapMargin = 190;

plat::ImagePtr MakeStarImage(const plat::PixmapPtr& pixmap) {
    plat::ImagePtr image = LoadImageOrDie(pixmap, plat::kDefaultImageFlags);
    if (image) plat::MidHandleImage(*image);
    return image;
}

// The large and the small star. The one pixmap is blurred twice before either
// image takes it.
void BuildStarImages() {
    plat::PixmapPtr star = plat::CreatePixmap(kStarSide, kStarSide);
    // A 5 by 5 white block in the 11 by 11 pixmap leaves 3 pixels on each side for the blur to
    // spread into.
    for (int y = 3; y <= 7; ++y)
        for (int x = 3; x <= 7; ++x) star->pixels[static_cast<size_t>(y * kStarSide + x)] = 0xFFFFFFFFu;
    GaussianBlur(star, 1, 220, 35, 245);
    GaussianBlur(star, 2, 220, 35, 245);
    TStarField::Image = MakeStarImage(star);
    TStarField::SmallImage = MakeStarImage(star);
}

}  // namespace

void TStarField::Scatter(int count) {
    DestroyAll();
    List.Collect();
    for (int i = 0; i <= count; ++i) {
        std::shared_ptr<TStarField> star = NewEffect<TStarField>();
        star->X = static_cast<float>(irnd(-230, VirtualWidth + 230));
        star->Y = static_cast<float>(irnd(-200, VirtualHeight + 200));
        // Runs from 0.2 (alpha 0.05, scale 1.2) for the faintest star to 1.1 (alpha 0.95, scale
        // 6.6) for the brightest.
        star->a = static_cast<float>(frnd(0.2, 1.1));
        List.Add(star);
    }
}

void TStarField::Init(int count) {
    Scatter(count);
    if (!Image) BuildStarImages();
}

void TStarField::AspectChange(int count) { Scatter(count); }

void TStarField::Wrap(float px, float py, float& ox, float& oy) {
    ox = px * a;
    oy = py * a;
    // Taken before X and Y change, so a star crosses at most once per axis in a call.
    const auto sx = static_cast<int32_t>(X + ox);
    const auto sy = static_cast<int32_t>(Y + oy);
    // Subtracting ox puts the star on the margin as drawn: width 800 and ox = -50 give X = 1040,
    // drawn at 990.
    if (sx < -kWrapMargin) X = static_cast<float>(VirtualWidth) - ox + kWrapMargin;
    if (sx > VirtualWidth + kWrapMargin) X = -ox - kWrapMargin;
    if (sy < -kWrapMargin) Y = static_cast<float>(VirtualHeight) - oy + kWrapMargin;
    if (sy > VirtualHeight + kWrapMargin) Y = -oy - kWrapMargin;
}

void TStarField::DrawStar(float px, float py, float factor) {
    float ox = 0.0f, oy = 0.0f;
    Wrap(px, py, ox, oy);
    plat::SetAlpha(a - 0.15f);
    plat::SetScale(6.0f * a, 6.0f * a);
    // A large glow texture shows every star; a small one only the nearer
    // ones, with the small image.
    const bool largeTexture = BackbufferRes > 256;
    const plat::ImagePtr& image = largeTexture ? Image : SmallImage;
    // On a small texture a factor of 1.25 shows stars from an a of about 0.8 up.
    if ((factor * a >= 1.0f || largeTexture) && image) plat::DrawImage(*image, X + ox, Y + oy, 0);
    plat::SetAlpha(1.0f);
}

void TStarField::DrawStarHalf(float px, float py, float factor) {
    (void)factor;
    float ox = 0.0f, oy = 0.0f;
    Wrap(px, py, ox, oy);
    plat::SetAlpha((a - 0.15f) * 0.6f);
    plat::SetScale(6.0f * a, 6.0f * a);
    if (Image) plat::DrawImage(*Image, X + ox, Y + oy, 0);
    plat::SetAlpha(1.0f);
}

void TStarField::DrawAll(float px, float py, float factor, uint8_t half) {
    px /= 5.0f;
    py /= 5.0f;
    if (half == 1)
        List.ForEachObject([&](TStarField& star) { star.DrawStarHalf(px, py, factor); });
    else
        List.ForEachObject([&](TStarField& star) { star.DrawStar(px, py, factor); });
}
