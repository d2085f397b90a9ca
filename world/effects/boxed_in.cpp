/*
 * Keeps a field of translucent boxes alive and draws it. UpdateAll tops the field up and updates
 * it; Spawn adds a box at alpha 0, Update carries it up to its own target and back down, and
 * Destroy takes it out. The list and Amount must change together.
 */
#include "world/effects/boxed_in.h"

#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "world/effects/effect_common.h"

namespace {

constexpr int kWarmUpTicks = 500;
// Spawning goes on while the count is at most this, so the screen holds one more.
constexpr int32_t kWideAmount = 144;

}  // namespace

int TBoxedIn::UpdateAll() {
    shapes::RefillAndUpdate<TBoxedIn>(kWideAmount);
    return 0;
}

int TBoxedIn::Update() {
    // With FadeSpeed 4 and Delta 1 a box gains 0.001 a tick, reaching a target of 0.5 in about 500
    // ticks, and later loses about 0.0015 a tick.
    if (TargetTransparency > Transparency) {
        Transparency = static_cast<float>(Transparency + FadeSpeed / 4000.0 * Delta);
    } else {
        // A target of 0 makes the turn final; otherwise the first step down would leave alpha
        // below the target and the box would climb again.
        TargetTransparency = 0.0f;
        Transparency = static_cast<float>(Transparency - FadeSpeed / 2750.0 * Delta);
    }
    if (Transparency <= 0.0f) Destroy();
    return 0;
}

int TBoxedIn::Destroy() {
    shapes::LeaveCountedField(this);
    return 0;
}

void TBoxedIn::WarmUp() { shapes::RunAhead<TBoxedIn>(kWarmUpTicks); }

void TBoxedIn::Init() {
    if (ColorA[0] != 0) return;
    shapes::DrawColourPair(ColorA, ColorB, 2.2f, 1.15f);
}

void TBoxedIn::Spawn() {
    std::shared_ptr<TBoxedIn> box = NewEffect<TBoxedIn>();
    box->X = static_cast<float>(irnd(-100, VirtualWidth + 100));
    box->Y = static_cast<float>(irnd(-100, VirtualHeight + 100));
    box->Width = static_cast<float>(irnd(25, 175));
    box->Height = static_cast<float>(irnd(20, 175));
    box->TargetTransparency = static_cast<float>(frnd(0.35, 0.75));
    box->FadeSpeed = static_cast<float>(frnd(1, 5));
    List.Add(box);
    Amount += 1;
}

void TBoxedIn::DrawGL() {
    plat::SetAlpha(Transparency);
    shapes::Quad(X, Y, Width, Height);
}

void TBoxedIn::Draw() {
    plat::SetAlpha(Transparency);
    plat::DrawRect(X, Y, Width, Height);
}

void TBoxedIn::DrawGLHalf() {
    plat::SetAlpha(Transparency * 0.6f);
    shapes::Quad(X, Y, Width, Height);
}

void TBoxedIn::DrawHalf() {
    plat::SetAlpha(Transparency * 0.6f);
    plat::DrawRect(X, Y, Width, Height);
}

void TBoxedIn::DrawAll(uint8_t variant, uint8_t half) { shapes::DrawVariantField<TBoxedIn>(variant, half); }
