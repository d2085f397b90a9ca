/*
 * Runs a list of rings: Fire adds one with its size, growth and colour choice fixed, Update ages
 * it until its life runs out, and DrawAll draws those left from two shared images. Init has to run
 * first, since a ring draws nothing while its image is null.
 */
#include "world/effects/shock_wave.h"

#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "Graphics/shockwaves.png";

}  // namespace

plat::ImagePtr TShockWave::Image;
plat::ImagePtr TShockWave::GreyImage;

namespace {

constexpr float kLifeTicks = 150.0f;

}  // namespace

void TShockWave::Init() {
    if (!Image) {
        Image = LoadImageOrDie(DataPath(kImageFile), plat::IMG_MASKED);
        plat::MidHandleImage(*Image);
    }
    if (!GreyImage) {
        // Works on a copy, because desaturating the ring's own pixmap would change the coloured
        // ring's pixels too.
        plat::PixmapPtr grey = Image->frames.empty() ? nullptr : Image->frames[0]->Copy();
        if (grey) DesaturatePixmap(grey);
        GreyImage = LoadImageOrDie(grey, plat::IMG_MASKED);
        plat::MidHandleImage(*GreyImage);
    }
}

void TShockWave::ReCache() {
    for (const plat::ImagePtr& image : {Image, GreyImage})
        if (image) PrecacheImageFrames(*image);
}

void TShockWave::Fire(float x, float y, float size, float growth, bool greyScale, bool powerUpEnd) {
    auto w = std::make_shared<TShockWave>();
    w->X = x;
    w->Y = y;
    w->MaxAge = kLifeTicks;
    w->Size = size / 30.0f;
    w->Growth = growth / 30.0f;
    w->Transparency = 0.6f;
    // Grey is decided here, so a later change of ColorMode leaves rings already in the list as
    // they are.
    w->IsGreyScale = (greyScale || ColorMode == 2) ? 1 : 0;
    w->PowerUpEnd = powerUpEnd ? 1 : 0;
    List.Add(w);
}

int TShockWave::Update() {
    // At Delta 1 the starting 0.6 is used up after about 120 ticks.
    Transparency -= 0.005 * Delta;
    Size += Growth * Delta;
    Age += Delta;
    if (Age > MaxAge) Destroy();
    return 0;
}

void TShockWave::Draw() {
    // Negative growth wins over PowerUpEnd, so an imploding ring is green even with that flag set.
    if (Growth < 0.0f)
        SetGameColor(0, 165, 95);  // an imploding ring: a power-up arriving
    else if (PowerUpEnd)
        SetGameColor(74, 255, 235);
    else
        SetGameColor(255, 255, 255);
    plat::SetAlpha(Transparency);
    plat::SetScale(Size, Size);
    plat::Image* image = IsGreyScale ? GreyImage.get() : Image.get();
    if (image) plat::DrawImage(*image, X, Y, 0);
}

// Drawn with the alpha blending already in force at its place in the frame.
void TShockWave::DrawAll() {
    plat::SetRotation(0.0f);
    List.ForEach([](const std::shared_ptr<TShockWave>& w) { w->Draw(); });
    plat::SetAlpha(1.0f);
}

void TShockWave::ReadAhead() { ReadAheadImages({kImageFile}); }
