/*
 * Runs a lattice of squares that react to the ship. Generate builds the lattice anew, Update moves
 * each square's offset and size a step toward what the ship's distance asks for, and DrawAll sets
 * colour and alpha once for the whole batch. The lattice points X and Y stay fixed after Generate
 * while offset and size change, which lets Reset restore the rest state without rebuilding.
 */
#include "world/effects/squared.h"

#include <algorithm>

#include "shell/fixed_rate.h"
#include "world/effects/effect_common.h"
#include "world/effects/shape_backdrop.h"
#include "world/player_ship.h"

namespace {

constexpr int kSpacing = 32;
constexpr float kRestSize = 10.0f;
constexpr float kLeanReach = 350.0f;
constexpr float kMostOffset = 65.0f;

// One axis: toward the ship within reach, else back toward 0.
float Lean(float offset, float ship, float centre, float distance) {
    if (ship > centre && distance < kLeanReach) return static_cast<float>(offset + 0.5 * Delta);
    if (ship < centre && distance < kLeanReach) return static_cast<float>(offset - 0.5 * Delta);
    // The way back is slower than the way out: at Delta 1 an offset of 3 needs about 20 ticks to
    // vanish, against 6 to build up.
    if (offset > 0.0f) return static_cast<float>(offset - 0.15 * Delta);
    if (offset < 0.0f) return static_cast<float>(offset + 0.15 * Delta);
    return offset;
}

// Shrinks slowly toward the target size and grows quickly.
float Settle(float size, float target) {
    if (size > target) return static_cast<float>(size - 0.15 * Delta);
    if (size < target) return static_cast<float>(size + 0.5 * Delta);
    return size;
}

}  // namespace

int TSquared::UpdateAll() {
    shapes::UpdateField(List);
    return 0;
}

int TSquared::Update() {
    if (!Player) return 0;
    // Measured from the lattice point, not the shifted square, so the lean doesn't feed back into
    // the distance.
    const float d = DistanceToPlayer(static_cast<int32_t>(X), static_cast<int32_t>(Y));
    // Distance 100 asks for size 40, 80 or less for 50, and 471 or more for 8.5; the test against
    // 0 keeps the division defined.
    const float size = d > 0.0f ? std::max(std::min(4000.0f / d, 50.0f), 8.5f) : 50.0f;
    OffsetX = Lean(OffsetX, Player->X, X + Width / 2.0f, d);
    OffsetY = Lean(OffsetY, Player->Y, Y + Height / 2.0f, d);
    Width = Settle(Width, size);
    Height = Settle(Height, size);
    OffsetX = std::clamp(OffsetX, -kMostOffset, kMostOffset);
    OffsetY = std::clamp(OffsetY, -kMostOffset, kMostOffset);
    return 0;
}

void TSquared::Generate(int width, int height) {
    // Clears the old lattice first, so a second call doesn't lay one lattice over another.
    DestroyAll();
    List.Collect();
    // For width 640 the columns run from -160 to 800, 31 in all.
    const int right = static_cast<int>(static_cast<float>(width) * 1.25f);
    const int bottom = static_cast<int>(static_cast<float>(height) * 1.25f);
    for (int x = -width / 4; x <= right; x += kSpacing) {
        for (int y = -height / 4; y <= bottom; y += kSpacing) {
            std::shared_ptr<TSquared> square = NewEffect<TSquared>();
            square->X = static_cast<float>(x);
            square->Y = static_cast<float>(y);
            square->Width = square->Height = kRestSize;
            List.Add(square);
        }
    }
}

void TSquared::Init() {}

void TSquared::DrawGL() { shapes::Quad(X + OffsetX, Y + OffsetY, Width, Height); }

void TSquared::Draw() { plat::DrawRect(X + OffsetX, Y + OffsetY, Width, Height); }

// The half flag acts only through the alpha DrawAll sets.
void TSquared::DrawGLHalf() { DrawGL(); }

void TSquared::DrawHalf() { Draw(); }

void TSquared::Reset() {
    List.ForEachObject([](TSquared& square) {
        square.OffsetX = square.OffsetY = 0.0f;
        square.Width = square.Height = kRestSize;
    });
}

void TSquared::DrawAll(uint8_t half, uint8_t coloured) {
    const std::array<int32_t, 3>& c = TPlayerShip::Color;
    if (coloured == 1)
        SetGameColor(static_cast<int32_t>(c[0] * 0.6), static_cast<int32_t>(c[1] * 0.55),
                     static_cast<int32_t>(c[2] * 1.05));
    else
        SetGameColor(c[2], c[2], c[2]);
    plat::SetAlpha(half == 1 ? 0.21f : 0.34f);
    shapes::DrawField(List, half, true);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}
