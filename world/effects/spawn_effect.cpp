/*
 * Shows marks that lose width faster than height until the width is gone. Fire adds a mark with
 * equal scales, Update shrinks and fades it, and DrawAll draws the list from one image that Init
 * loads once. ReCache does nothing before Init has loaded it.
 */
#include "world/effects/spawn_effect.h"

#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "world/effects/effect_common.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "Graphics/spawn.png";

}  // namespace

plat::ImagePtr TSpawnEffect::Image;

int TSpawnEffect::Update() {
    if (Transparency > 0.0f) Transparency = static_cast<float>(Transparency - 0.005 * Delta);
    // Tests the width the previous tick left. At Delta 1 a mark of size 1 drops below zero on the
    // 63rd tick, with ScaleY near 0.685, and is destroyed on the 64th.
    if (ScaleX <= 0.0f) Destroy();
    ScaleX = static_cast<float>(ScaleX - 0.016 * Delta);
    ScaleY = static_cast<float>(ScaleY - 0.005 * Delta);
    return 0;
}

void TSpawnEffect::Init() {
    if (Image) return;
    Image = LoadImageOrDie(DataPath(kImageFile), plat::kDefaultImageFlags);
    plat::MidHandleImage(*Image);
    PrepareFrame(*Image);
}

void TSpawnEffect::ReCache() {
    if (Image) PrepareFrame(*Image);
}

void TSpawnEffect::PrepareFrame(plat::Image& image) { PrecacheImageFrames(image); }

void TSpawnEffect::Fire(int32_t x, int32_t y, float size, int32_t r, int32_t g, int32_t b) {
    std::shared_ptr<TSpawnEffect> mark = NewEffect<TSpawnEffect>();
    mark->X = static_cast<float>(x);
    mark->Y = static_cast<float>(y);
    mark->Transparency = 0.5f;
    mark->ScaleX = size;
    mark->ScaleY = size;
    mark->RGB[0] = r;
    mark->RGB[1] = g;
    mark->RGB[2] = b;
    List.Add(mark);
}

void TSpawnEffect::Draw() {
    plat::SetAlpha(Transparency);
    SetEffectColor(RGB[0], RGB[1], RGB[2]);
    plat::SetScale(ScaleX, ScaleY);
    if (Image) plat::DrawImage(*Image, X, Y, 0);
}

void TSpawnEffect::DrawAll() {
    plat::SetRotation(0.0f);
    List.ForEach([](const std::shared_ptr<TSpawnEffect>& mark) { mark->Draw(); });
    // Each mark leaves its own colour set, so white is put back for what is drawn next.
    SetEffectColor(255, 255, 255);
    plat::SetAlpha(1.0f);
}

void TSpawnEffect::ReadAhead() { ReadAheadImages({kImageFile}); }
