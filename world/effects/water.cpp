#include "world/effects/water.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "world/effects/explosion.h"
#include "world/effects/game_of_life.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"

namespace {

// An explosion stirs the water while it shows its first frames; a bomb wave
// while its ring is still this small.
constexpr float kFreshExplosionFrames = 2.0f;
constexpr float kFreshBombRadius = 6.0f;
constexpr float kBombSplash = 25.0f;
// The ship stirs the water above this summed speed, at most this high.
constexpr float kShipWakeSpeed = 0.2f;
constexpr float kShipWakeMax = 1.55f;

// Heights below these stay undrawn (plain, tinted), and tinted cells above
// the second one are drawn brighter.
constexpr float kPlainVisible = 0.047f;
constexpr float kTintedVisible = 0.12f;
constexpr float kTintedCrest = 0.3f;

// The truncated HSL results as a colour.
void TakeConvertedColor(int32_t (&out)[3]) {
    out[0] = Trunc(RgbRed);
    out[1] = Trunc(RgbGreen);
    out[2] = Trunc(RgbBlue);
}

// The tinted water's colour: ColorA scaled, its channels taken green, blue,
// red.
void SetTintedColor(float factor) {
    SetGameColor(Trunc(static_cast<float>(TWater::ColorA[1]) * factor),
                 Trunc(static_cast<float>(TWater::ColorA[2]) * factor),
                 Trunc(static_cast<float>(TWater::ColorA[0]) * factor));
}

}  // namespace

TWater::TWater() : Width(BackdropGridCells(VirtualWidth, 3)), Height(BackdropGridCells(VirtualHeight, 3)) {
    MakeBuffers();
}

void TWater::MakeBuffers() {
    const size_t cells = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    Pool.assign(cells, 0.0f);
    Buffer.assign(cells, 0.0f);
}

void TWater::Init() {
    MakeBuffers();
    for (int32_t& channel : ColorA) channel = irnd(120, 210);
    RgbToHsl(ColorA[0], ColorA[1], ColorA[2]);
    const float hue = static_cast<float>(irnd(50, 320));
    float lightness = HslLightness;
    float saturation = HslSaturation;
    if (!(lightness > 0.66f)) lightness += 0.2f;
    if (!(saturation > 0.59f)) saturation += 0.515f;
    HslToRgb(hue, saturation, lightness);
    TakeConvertedColor(ColorA);
    HslToRgb(hue, saturation + 0.015f, lightness + 0.035f);
    TakeConvertedColor(ColorB);
}

void TWater::AspectChange() { MakeBuffers(); }

void TWater::Clear() {
    std::fill(Pool.begin(), Pool.end(), 0.0f);
    std::fill(Buffer.begin(), Buffer.end(), 0.0f);
}

void TWater::Disturb(float x, float y, float height) {
    const int32_t cx = BackdropCellOf(x, Width), cy = BackdropCellOf(y, Height);
    if (cx <= 0 || cy <= 0 || !std::isfinite(height)) return;
    Buffer[Index(cx, cy)] = height;
}

int TWater::Update() {
    if (ClearBit == 1) {
        Pool.swap(Buffer);
        ClearBit = 0;
    }
    if (DidUpdate == 1) return 0;

    TExplosion::List.ForEachObject([this](const TExplosion& e) {
        if (e.CurrentFrame <= kFreshExplosionFrames) Disturb(e.X, e.Y, 1.0f + 2.5f * e.Size);
    });
    TPlayerBomb::List.ForEachObject([this](const TPlayerBomb& wave) {
        if (wave.Radius > 0.0f && wave.Radius <= kFreshBombRadius) Disturb(wave.X, wave.Y, kBombSplash);
    });
    if (Player) {
        const float speed = std::fabs(Player->XSpeed) + std::fabs(Player->YSpeed);
        if (speed > kShipWakeSpeed) Disturb(Player->X, Player->Y, std::min(speed, kShipWakeMax));
    }

    // Each inner cell becomes half the sum of its four neighbours' previous
    // heights less its own current one, damped.
    for (int32_t j = 1; j < Height - 2; ++j) {
        const float* above = &Buffer[Index(0, j - 1)];
        const float* row = &Buffer[Index(0, j)];
        const float* below = &Buffer[Index(0, j + 1)];
        float* pool = &Pool[Index(0, j)];
        for (int32_t i = 1; i < Width - 2; ++i)
            pool[i] = ((row[i - 1] + row[i + 1] + below[i] + above[i]) / 2.0f - pool[i]) * Dampening;
    }
    DidUpdate = 1;
    return 0;
}

void TWater::ChooseDotSize(uint8_t coloured) {
    const bool low = BackbufferRes < 512 && BackbufferEnable != 0;
    const bool high = BackbufferRes > 512;
    if (coloured == 1) {
        DotSize = low ? 2 : high ? 4 : 3;
        DotOffset = low ? -7.0f : high ? -5.0f : -6.0f;
    } else {
        DotSize = low ? 9 : 6;
        // At low quality the plain style keeps the start offset, whatever an
        // earlier tinted draw left.
        DotOffset = low ? 1.0f : high ? 1.0f : 0.5f;
    }
}

void TWater::Draw(uint8_t coloured) {
    ChooseDotSize(coloured);
    const int32_t narrow = Trunc(static_cast<float>(DotSize) - DotOffset);
    {
        TBackdropCells cells;
        if (coloured == 1) {
            SetTintedColor(0.3f);
            for (int32_t j = 0; j < Height; ++j)
                for (int32_t i = 0; i < Width; ++i) {
                    const float h = Pool[Index(i, j)];
                    if (!(h > kTintedVisible)) continue;
                    const bool crest = h > kTintedCrest;
                    if (crest) SetTintedColor(0.88f);
                    cells.Cell(8 * i - 8, 8 * j - 8, narrow, DotSize);
                    if (crest) SetTintedColor(0.3f);
                }
        } else {
            const int32_t w = Widescreen == 1 ? narrow : DotSize;
            for (int32_t j = 0; j < Height; ++j)
                for (int32_t i = 0; i < Width; ++i) {
                    const float h = Pool[Index(i, j)];
                    if (!(h > kPlainVisible)) continue;
                    SetGameColor(Trunc(static_cast<float>(ColorB[0]) * h), Trunc(static_cast<float>(ColorB[1]) * h),
                                 Trunc(static_cast<float>(ColorB[2]) * h));
                    cells.Cell(8 * i - 8, 8 * j - 8, w, DotSize);
                }
        }
    }
    SetGameColor(255, 255, 255);
    ClearBit = 1;
    DidUpdate = 0;
}
