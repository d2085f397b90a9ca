#include "world/effects/flash.h"

#include <algorithm>

#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "Graphics/brightflash.png";
constexpr const char* kDistortedImageFile = "graphics/distortedflash.png";

}  // namespace

plat::ImagePtr TFlash::Image;
plat::ImagePtr TFlash::DistortedImage;

namespace {

// Flashes up to this final size swell in a few big steps; larger ones slower.
constexpr float kSmallFlash = 0.45f;

plat::ImagePtr LoadCentred(const char* path, int flags) {
    plat::ImagePtr image = LoadImageOrDie(DataPath(path), flags);
    plat::MidHandleImage(*image);
    return image;
}

// Every flash in the list, added onto what is drawn, then the usual state back.
void DrawFlashesAdditive() {
    plat::SetBlend(plat::BLEND_LIGHT);
    TFlash::List.ForEach([](const std::shared_ptr<TFlash>& f) { f->Draw(); });
    SetGameColor(255, 255, 255);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
}

}  // namespace

void TFlash::Init() {
    if (!Image) Image = LoadCentred(kImageFile, plat::kDefaultImageFlags);
    if (!DistortedImage) DistortedImage = LoadCentred(kDistortedImageFile, plat::IMG_MASKED);
}

void TFlash::ReCache() {
    for (const plat::ImagePtr& image : {Image, DistortedImage})
        if (image) PrecacheImageFrames(*image);
}

void TFlash::Fire(int32_t x, int32_t y, float size, int32_t age, int32_t r, int32_t g, int32_t b, bool distorted,
                  bool fullStart) {
    auto f = std::make_shared<TFlash>();
    f->X = static_cast<float>(x);
    f->Y = static_cast<float>(y);
    f->MaxAge = age + 5;
    f->FinalSize = size * 1.05f;
    if (fullStart) {
        f->Size = size;
        f->Transparency = 0.88f;
    } else {
        f->Size = 0.1f;
        f->Transparency = 0.92f;
    }
    f->Color = {r, g, b};
    f->DistortedFlash = distorted ? 1 : 0;
    List.Add(f);
}

int TFlash::Update() {
    // In slow motion a flash swells in more, smaller steps.
    const bool slow = InSlowMotion();
    const float smallSteps = slow ? 5.0f : 4.0f;
    const float largeSteps = slow ? 14.0f : 7.0f;
    if (FinalSize <= kSmallFlash && Size <= FinalSize)
        Size += FinalSize / smallSteps * Delta;
    else if (FinalSize > kSmallFlash && Size < FinalSize)
        Size += FinalSize / largeSteps * Delta;
    Transparency -= 0.012 * Delta;
    Age += Delta;
    if (Age >= static_cast<float>(MaxAge)) Destroy();
    return 0;
}

void TFlash::Draw() {
    // Callers pass brightened sprite colours; keep them a colour before the
    // colour mode converts them.
    SetGameColor(std::clamp(Color[0], 0, 255), std::clamp(Color[1], 0, 255), std::clamp(Color[2], 0, 255));
    plat::SetAlpha(Transparency);
    plat::SetScale(Size, Size);
    plat::Image* image = DistortedFlash ? DistortedImage.get() : Image.get();
    if (image) plat::DrawImage(*image, X, Y, 0);
}

void TFlash::DrawAll() { DrawFlashesAdditive(); }

void TFlash::DrawAllGlow() { DrawFlashesAdditive(); }

void TFlash::ReadAhead() { ReadAheadImages({kImageFile, kDistortedImageFile}); }
