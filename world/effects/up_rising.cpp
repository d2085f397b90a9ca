/*
 * Runs a field of rising rectangles whose number is held in Amount: Spawn raises it, Destroy gives
 * it back, and UpdateAll refills by it before moving the field. Update changes position and width,
 * and the four draw methods differ only in quad or rectangle call and in full or reduced alpha.
 */
#include "world/effects/up_rising.h"

#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "world/effects/effect_common.h"

namespace {

constexpr int kWarmUpTicks = 3000;
// Spawning goes on while the count is at most this, so the screen holds one more.
constexpr int32_t kWideAmount = 134;
constexpr double kSwingPerTick = 0.35;

}  // namespace

int TUpRising::UpdateAll() {
    shapes::RefillAndUpdate<TUpRising>(kWideAmount);
    return 0;
}

int TUpRising::Update() {
    Y = static_cast<float>(Y - Speed * Delta);
    if (RotationDir == 1) {
        Width = static_cast<float>(Width + kSwingPerTick * Delta);
        // A rectangle spawned with direction 1 is already at full width, so its first tick turns
        // it round.
        if (Width >= OldWidth) RotationDir = 0;
    } else {
        Width = static_cast<float>(Width - kSwingPerTick * Delta);
        if (Width <= -OldWidth) RotationDir = 1;
    }
    if (Y < -(Height + 20.0f)) Destroy();
    return 0;
}

int TUpRising::Destroy() {
    shapes::LeaveCountedField(this);
    return 0;
}

void TUpRising::Init() {
    if (ColorA[0] != 0) return;
    shapes::DrawColourPair(ColorA, ColorB, 2.4f, 1.05f);
}

void TUpRising::WarmUp() { shapes::RunAhead<TUpRising>(kWarmUpTicks); }

void TUpRising::Spawn() {
    std::shared_ptr<TUpRising> rect = NewEffect<TUpRising>();
    rect->X = static_cast<float>(irnd(-100, VirtualWidth + 100));
    rect->Y = static_cast<float>(irnd(VirtualHeight + 150, VirtualHeight + 200));
    rect->Width = static_cast<float>(irnd(27, 160));
    rect->Height = static_cast<float>(irnd(65, 160));
    rect->OldWidth = rect->Width;
    rect->Transparency = static_cast<float>(frnd(0.25, 0.75));
    // More opaque rectangles rise faster: 0.25 gives about 0.19 px per tick, 0.75 about 0.58.
    rect->Speed = rect->Transparency / 1.3f;
    rect->RotationDir = irnd(0, 1);
    List.Add(rect);
    Amount += 1;
}

void TUpRising::DrawGL() {
    plat::SetAlpha(Transparency);
    // With X 100 and OldWidth 40, Left() is 100 at Width 40, 80 at 0 and 60 at -40, where the quad
    // reaches back to 20.
    shapes::Quad(Left(), Y, Width, Height);
}

void TUpRising::Draw() {
    plat::SetAlpha(Transparency);
    plat::DrawRect(Left(), Y, Width, Height);
}

void TUpRising::DrawGLHalf() {
    plat::SetAlpha(Transparency * 0.65f);
    shapes::Quad(Left(), Y, Width, Height);
}

void TUpRising::DrawHalf() {
    plat::SetAlpha(Transparency * 0.65f);
    plat::DrawRect(Left(), Y, Width, Height);
}

void TUpRising::DrawAll(uint8_t variant, uint8_t half) { shapes::DrawVariantField<TUpRising>(variant, half); }
