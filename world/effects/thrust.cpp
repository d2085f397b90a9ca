/*
 * Keeps a list of fading puffs that share one image; until Init has built it, Draw shows nothing.
 * Fire adds a blob with its starting size, opacity and colour, and Update lowers all three in
 * proportion to Delta until the blob has faded out or left the screen. DrawAll sets the state the
 * blobs have in common, then each Draw sets its own.
 */
#include "world/effects/thrust.h"

#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/object.h"
#include "world/effects/blur.h"
#include "world/effects/effect_common.h"

plat::ImagePtr TThrust::Image;

namespace {

// The blob: a 5 x 5 white square in the middle of a clear 9 x 9 pixmap,
// blurred into a soft round puff.
plat::PixmapPtr BlobPixmap() {
    plat::PixmapPtr pixmap = plat::CreatePixmap(9, 9, 0x00000000u);
    for (int y = 3; y <= 7; ++y)
        for (int x = 3; x <= 7; ++x) pixmap->WritePixel(x, y, 0xFFFFFFFFu);
    return GaussianBlur(pixmap, 2, 220, 35, 245);
}

}  // namespace

void TThrust::Init() {
    if (Image) return;
    Image = LoadImageOrDie(BlobPixmap(), plat::kDefaultImageFlags);
    plat::MidHandleImage(*Image);
    plat::PrepareImageFrame(*Image, 0);
}

void TThrust::ReCache() {
    if (Image) plat::PrepareImageFrame(*Image, 0);
}

void TThrust::Fire(int32_t x, int32_t y, float size, int32_t r, int32_t g, int32_t b, uint8_t faint) {
    std::shared_ptr<TThrust> blob = NewEffect<TThrust>();
    blob->X = static_cast<float>(x);
    blob->Y = static_cast<float>(y);
    blob->Size = 2.0f * size;
    blob->Transparency = faint != 0 ? 0.35f : 0.8f;
    // The gain can pass 255: a red of 255 starts at 280.5 and, at a Delta of 1, drops below 255
    // after 23 ticks.
    blob->RGB[0] = static_cast<float>(1.1 * r);
    blob->RGB[1] = static_cast<float>(1.1 * g);
    blob->RGB[2] = static_cast<float>(1.1 * b);
    List.Add(blob);
}

void TThrust::Draw() {
    plat::SetAlpha(Transparency);
    plat::SetScale(Size, Size);
    SetEffectColor(EffectColorComponent(RGB[0]), EffectColorComponent(RGB[1]), EffectColorComponent(RGB[2]));
    if (Image) plat::DrawImage(*Image, X, Y, 0);
}

void TThrust::DrawAll() {
    plat::SetRotation(0.0f);
    plat::SetBlend(plat::BLEND_LIGHT);
    List.ForEach([](const std::shared_ptr<TThrust>& blob) { blob->Draw(); });
    // The last blob's colour and alpha are still in force here.
    SetEffectColor(255, 255, 255);
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

int TThrust::Update() {
    Size = static_cast<float>(Size - 0.005 * Delta);
    // This sets the lifetime: at a Delta of 1, 0.8 lasts 178 ticks and a faint 0.35 lasts 78.
    Transparency = static_cast<float>(Transparency - 0.0045 * Delta);
    RGB[0] = static_cast<float>(RGB[0] - 1.15 * Delta);
    RGB[1] = static_cast<float>(RGB[1] - 1.3 * Delta);
    RGB[2] = static_cast<float>(RGB[2] - 1.1 * Delta);
    if (Transparency <= 0.0f) Destroy();
    if (IsOnScreen(X, Y, 0) == 0) Destroy();
    return 0;
}
