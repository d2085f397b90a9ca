/*
 * Keeps a lattice of dots whose size and opacity Update raises near the moving ship and otherwise
 * runs down. The draw calls read those two values and skip a dot once either reaches zero.
 * Generate fills the shared list, and nothing shows until Init has loaded the shared image.
 */
#include "world/effects/background.h"

#include <cmath>

#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "world/effects/effect_common.h"
#include "world/effects/shape_backdrop.h"
#include "world/player_ship.h"

namespace {

constexpr const char* kImageFile = "graphics/glow.png";
constexpr int kSpacing = 16;
// A dot lights when the ship is within this box around it (4 px before it,
// 16 px after it on either axis) and its summed speed is above kLightingSpeed.
constexpr float kBefore = 4.0f;
constexpr float kAfter = 16.0f;
constexpr float kLightingSpeed = 0.4f;

}  // namespace

int TBackground::UpdateAll() {
    shapes::UpdateField(List);
    return 0;
}

int TBackground::Update() {
    // The window is 20 px wide against a spacing of 16, so it catches a dot on each axis inside
    // the lattice: a ship at X = 100 lights the column at 112, while 96 just misses the strict
    // bound.
    if (Player && Player->X - kBefore < X && X < Player->X + kAfter && Player->Y - kBefore < Y &&
        Y < Player->Y + kAfter && std::fabs(Player->XSpeed) + std::fabs(Player->YSpeed) > kLightingSpeed) {
        Transparency = 0.6f;
        Scale = 3.0f;
    }
    // Scale runs out first and ends the glow: 3.0 lasts about 857 units of Delta, by which time
    // Transparency has only gone from 0.6 to about 0.26.
    if (Scale > 0.0f) {
        Transparency = static_cast<float>(Transparency - 0.0004 * Delta);
        Scale = static_cast<float>(Scale - 0.0035 * Delta);
    }
    return 0;
}

void TBackground::Generate(int width, int height) {
    DestroyAll();
    List.Collect();
    for (int x = 0; x <= width; x += kSpacing) {
        for (int y = 0; y <= height; y += kSpacing) {
            std::shared_ptr<TBackground> dot = NewEffect<TBackground>();
            dot->X = static_cast<float>(x);
            dot->Y = static_cast<float>(y);
            // New dots start lit, so a fresh lattice glows all over until it fades or Reset
            // darkens it.
            dot->Transparency = 1.0f;
            dot->Scale = 1.0f;
            List.Add(dot);
        }
    }
}

void TBackground::Init() {
    if (Image) return;
    Image = LoadImageOrDie(DataPath(kImageFile), plat::kDefaultImageFlags);
    if (Image) plat::MidHandleImage(*Image);
}

void TBackground::ReadAhead() { ReadAheadImages({kImageFile}); }

void TBackground::Draw() {
    if (!(Transparency > 0.0f && Scale > 0.0f) || !Image) return;
    plat::SetScale(Scale, Scale);
    plat::SetAlpha(Transparency);
    plat::DrawImage(*Image, X, Y, 0);
}

void TBackground::DrawHalf() {
    if (!(Transparency > 0.0f && Scale > 0.0f) || !Image) return;
    plat::SetScale(Scale, Scale);
    plat::SetAlpha(Transparency * 0.6f);
    plat::DrawImage(*Image, X, Y, 0);
}

void TBackground::Reset() {
    // The dots stay in the list, and Update skips their fading until the ship lights them again.
    List.ForEachObject([](TBackground& dot) {
        dot.Transparency = 0.0f;
        dot.Scale = 0.0f;
    });
}

void TBackground::DrawAll(uint8_t half) {
    if (List.Empty()) return;
    plat::SetRotation(0.0f);
    if (half == 1)
        List.ForEachObject([](TBackground& dot) { dot.DrawHalf(); });
    else
        List.ForEachObject([](TBackground& dot) { dot.Draw(); });
    plat::SetAlpha(1.0f);
}
