/*
 * Keeps a lattice of lines whose alpha reacts to the ship. Generate builds the list for a screen
 * size, Update raises a line's target when the moving ship is near and eases its alpha toward it,
 * and DrawAll paints the lines in the one colour that Init picks. The draw variants all go through
 * Send, differing in alpha and in the rectangle call they pass.
 */
#include "world/effects/grid_hit.h"

#include <cmath>

#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "world/effects/effect_common.h"
#include "world/player_ship.h"

namespace {

constexpr int kSpacing = 42;
constexpr float kLineWidth = 8.0f;
constexpr float kRest = 0.1f;
constexpr float kLit = 0.6f;
// The ship lights what lies within this many pixels of it on either axis,
// while its summed speed is above kLightingSpeed.
constexpr float kReach = 8.0f;
constexpr float kLightingSpeed = 0.2f;

void AddLine(float x, float y, float w, float h) {
    std::shared_ptr<TGridHit> line = NewEffect<TGridHit>();
    line->X = x;
    line->Y = y;
    line->Width = w;
    line->Height = h;
    line->Transparency = kRest;
    line->TransparencyTarget = kRest;
    TGridHit::List.Add(line);
}

}  // namespace

int TGridHit::UpdateAll() {
    shapes::UpdateField(List);
    return 0;
}

int TGridHit::Update() {
    // Only the target is raised here; the alpha climbs below. Without a ship, lines just finish
    // their rise or fade.
    if (Player) {
        const bool moving = std::fabs(Player->XSpeed) + std::fabs(Player->YSpeed) > kLightingSpeed;
        // A horizontal line's X is 0 and a vertical one's Y is 0: near the
        // left wall every horizontal line lights, near the top wall every
        // vertical one.
        if (Player->X - kReach <= X && X <= Player->X + kReach) {
            if (moving) TransparencyTarget = kLit;
        } else if (Player->Y - kReach <= Y && Y <= Player->Y + kReach) {
            if (moving) TransparencyTarget = kLit;
        }
    }
    // Once the target is reached it drops back to rest, so a lit line turns round by itself. At
    // Delta 1 the climb from 0.1 to 0.6 takes about 100 ticks and the way back about 500. A line
    // just under its rest value meets neither branch and stays there.
    if (Transparency >= TransparencyTarget) {
        TransparencyTarget = kRest;
        Transparency = static_cast<float>(Transparency - 0.001 * Delta);
    } else if (TransparencyTarget > kRest) {
        Transparency = static_cast<float>(Transparency + 0.005 * Delta);
    }
    return 0;
}

void TGridHit::Init() {
    // The draw gives 50 to 120, never 0, so a colour once picked stays until the first channel is
    // zeroed.
    if (Color[0] != 0) return;
    for (int32_t& c : Color) c = irnd(50, 120);
}

void TGridHit::Generate(int width, int height) {
    // Clears the old lattice first, so that a repeated call replaces the lines instead of stacking
    // a second set.
    DestroyAll();
    List.Collect();
    // The bound is inclusive: a width of 800 gives 20 lines, at 0 to 798.
    for (int x = 0; x <= width; x += kSpacing)
        AddLine(static_cast<float>(x), 0.0f, kLineWidth, static_cast<float>(height));
    for (int y = 0; y <= height; y += kSpacing)
        AddLine(0.0f, static_cast<float>(y), static_cast<float>(width), kLineWidth);
}

template <class Rect>
void TGridHit::Send(float alpha, Rect rect) const {
    if (!(Transparency > 0.0f)) return;
    plat::SetAlpha(alpha);
    // The second rectangle overlaps the first, and additive blending makes the overlap brighter. A
    // vertical line at 42 gets its strip at x 42, 4 px wide and starting 2 px lower.
    rect(X, Y, Width, Height);
    if (X == 0.0f)
        rect(X + 2.0f, Y, Width, 4.0f);
    else
        rect(X, Y + 2.0f, 4.0f, Height);
}

void TGridHit::DrawGL() { Send(Transparency, shapes::Quad); }

void TGridHit::Draw() { Send(Transparency, plat::DrawRect); }

void TGridHit::DrawGLHalf() { Send(Transparency * 0.6f, shapes::Quad); }

void TGridHit::DrawHalf() { Send(Transparency * 0.6f, plat::DrawRect); }

void TGridHit::Reset() {
    // From here Update needs about 30 ticks to reach 0.25 and 150 to fall back, at Delta 1.
    List.ForEachObject([](TGridHit& line) {
        line.Transparency = kRest;
        line.TransparencyTarget = 0.25f;
    });
}

void TGridHit::DrawAll(uint8_t half) {
    if (List.Empty()) return;
    plat::SetBlend(plat::BLEND_LIGHT);
    SetGameColor(Color[0], Color[1], Color[2]);
    shapes::DrawField(List, half, false);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
    plat::SetBlend(plat::BLEND_ALPHA);
}
