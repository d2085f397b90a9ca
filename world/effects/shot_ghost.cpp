/*
 * Keeps the after-images of shots. Fire adds a ghost with a fixed place and direction, Update
 * fades it until it is transparent or off screen, and DrawAll sets blend and scale once before
 * each ghost sets its own colour, alpha and rotation. The image is shared with the shots, so
 * RegetImage has to be called when theirs is replaced.
 */
#include "world/effects/shot_ghost.h"

#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/object.h"
#include "shell/settings.h"
#include "world/effects/effect_common.h"

plat::ImagePtr TShotGhost::Image;

namespace {

// Takes the shot's current glow image, centred and uploaded.
void TakeShotGlowImage(const plat::ImagePtr& shotGlow) {
    TShotGhost::Image = shotGlow;
    if (!TShotGhost::Image) return;
    // The pointer is shared, so centring the handle here centres it for the shots as well.
    plat::MidHandleImage(*TShotGhost::Image);
    TShotGhost::PrepareFrame(*TShotGhost::Image);
}

// How much a ghost fades per full tick. With after-images switched off
// during a run the leftover ghosts fade at the normal rate, so they end too.
double FadePerTick() { return MotionBlur == 2 ? 0.003 : 0.0035; }

}  // namespace

void TShotGhost::Init(const plat::ImagePtr& shotGlow) {
    if (!Image) TakeShotGlowImage(shotGlow);
}

void TShotGhost::ReCache() {
    if (Image) PrepareFrame(*Image);
}

void TShotGhost::RegetImage(const plat::ImagePtr& shotGlow) {
    Image.reset();
    TakeShotGlowImage(shotGlow);
}

void TShotGhost::PrepareFrame(plat::Image& image) { PrecacheImageFrames(image); }

void TShotGhost::Fire(float x, float y, float direction, uint8_t isSuper) {
    // Holds back new ghosts only; those already in the list go on fading in Update.
    if (MotionBlur == 0) return;
    std::shared_ptr<TShotGhost> ghost = NewEffect<TShotGhost>();
    ghost->X = x;
    ghost->Y = y;
    ghost->Direction = direction;
    ghost->Size = 1.0f;
    ghost->Transparency = BackbufferEnable != 0 ? 0.55f : 0.8f;
    ghost->IsSuper = isSuper;
    List.Add(ghost);
}

void TShotGhost::Draw() {
    if (IsSuper != 0)
        SetEffectColor(255, 0, 0);
    else
        SetEffectColor(255, 255, 255);
    plat::SetAlpha(Transparency);
    plat::SetRotation(Direction);
    if (Image) plat::DrawImage(*Image, X, Y, 0);
}

void TShotGhost::DrawAll() {
    if (List.Empty()) return;
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetScale(3.0f, 3.0f);
    List.ForEach([](const std::shared_ptr<TShotGhost>& ghost) { ghost->Draw(); });
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

int TShotGhost::Update() {
    // At Delta 1 and 0.0035 per tick, a start of 0.8 lasts about 229 ticks and 0.55 about 158.
    Transparency = static_cast<float>(Transparency - FadePerTick() * Delta);
    if (Transparency < 0.0f) Destroy();
    if (IsOnScreen(X, Y, 0) == 0) Destroy();
    return 0;
}
