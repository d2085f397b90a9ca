#include "world/effects/motion_blur.h"

#include "shell/fixed_rate.h"
#include "shell/object.h"
#include "shell/settings.h"
#include "world/effects/effect_common.h"


namespace {

// How much an after-image fades per full tick. Forced after-images made
// while the option is off fade at the normal rate, so they end too.
double FadePerTick() { return MotionBlur == 2 ? 0.0065 : 0.01; }

}  // namespace

void TMotionBlur::Init() {}

void TMotionBlur::Spawn(float x, float y, float direction, float scale, const plat::ImagePtr& image,
                        uint8_t force, int32_t frame) {
    if (force == 0 && !(InSlowMotion() && MotionBlur != 0)) return;
    std::shared_ptr<TMotionBlur> blur = NewEffect<TMotionBlur>();
    blur->X = x;
    blur->Y = y;
    blur->Direction = direction;
    blur->Scale = scale;
    blur->Image = image;
    blur->AnimFrame = frame;
    blur->Transparency = 1.0f;
    List.Add(blur);
}

void TMotionBlur::Draw() {
    plat::SetRotation(Direction);
    plat::SetScale(Scale, Scale);
    plat::SetAlpha(Transparency);
    if (Image) plat::DrawImage(*Image, X, Y, AnimFrame);
}

int TMotionBlur::Update() {
    Transparency = static_cast<float>(Transparency - FadePerTick() * Delta);
    if (Transparency <= 0.0f) Destroy();
    return 0;
}

int TMotionBlur::Destroy() {
    TListed::Destroy();
    // The sprite is its owner's; an ended after-image lets go of it at once.
    Image.reset();
    return 0;
}

void TMotionBlur::DrawAll() {
    if (List.Empty()) return;
    plat::SetBlend(plat::BLEND_LIGHT);
    SetEffectColor(255, 255, 255);
    List.ForEach([](const std::shared_ptr<TMotionBlur>& blur) { blur->Draw(); });
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
}
