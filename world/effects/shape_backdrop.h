// What the shape backdrops (boxes, rising rectangles, grid lines, squares)
// share: their colours drawn from the ship's, the rectangle each shape sends,
// and a whole field of shapes drawn as one textureless quad batch.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/list.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/game_state.h"

namespace shapes {

using Rgb = std::array<int32_t, 3>;

// A backdrop's two colours for a new core seed: per channel, the first from
// around the ship's own (trunc(c / down) to trunc(c × up)), then the second
// a dim 55 to 125. Six draws, channel by channel.
void DrawColourPair(Rgb& first, Rgb& second, float down, float up);

// The colour of a two-variant backdrop: variant 1 the second colour, any
// other the grey of the first colour's green.
void SetVariantColour(uint8_t variant, const Rgb& first, const Rgb& second);

// The rectangle, truncated to whole pixels, as one quad of the open batch.
inline void Quad(float x, float y, float w, float h) {
    EmitQuad(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h));
}

// Every shape of the list in the colour and alpha in force. With the GL path
// one quad batch with texturing off, each shape sending its DrawGL (half 0)
// or DrawGLHalf (half 1); otherwise each shape's Draw or DrawHalf as filled
// rectangles, at scale 1 when unitScale is set. An empty list draws nothing.
template <class T>
void DrawField(plat::TList<T>& list, uint8_t half, bool unitScale) {
    if (list.Empty()) return;
    if (UseGL) {
        plat::BeginBatch(plat::BatchKind::Quads);
        if (half == 1)
            list.ForEachObject([](T& shape) { shape.DrawGLHalf(); });
        else
            list.ForEachObject([](T& shape) { shape.DrawGL(); });
        plat::EndBatch();
    } else {
        if (unitScale) plat::SetScale(1.0f, 1.0f);
        if (half == 1)
            list.ForEachObject([](T& shape) { shape.DrawHalf(); });
        else
            list.ForEachObject([](T& shape) { shape.Draw(); });
    }
}

// One tick of every shape of the list (without a reference taken per shape:
// the lattices hold thousands).
template <class T>
void UpdateField(plat::TList<T>& list) {
    list.ForEachObject([](T& shape) { shape.Update(); });
}

// The fields that refill themselves (boxes, rising rectangles): T keeps its
// count of live shapes in T::Amount, its cap for 4:3 in T::MaxAmount, its
// two colours in T::ColorA and T::ColorB, and makes one shape in T::Spawn.

// One tick: new shapes while the count is at most the cap (wideMost in wide
// screen), so the field holds one more; then every shape.
template <class T>
void RefillAndUpdate(int32_t wideMost) {
    const int32_t most = Widescreen == 1 ? wideMost : T::MaxAmount;
    while (T::Amount <= most) T::Spawn();
    UpdateField(T::List);
}

// Takes the shape out of the list and the count; a second call does nothing.
template <class T>
void LeaveCountedField(T* shape) {
    if (T::List.Remove(shape)) T::Amount -= 1;
}

// The field run ahead by that many ticks.
template <class T>
void RunAhead(int ticks) {
    for (int i = 0; i < ticks; ++i) T::UpdateAll();
}

// Every shape in the variant's colour; then alpha 1 and white.
template <class T>
void DrawVariantField(uint8_t variant, uint8_t half) {
    if (T::List.Empty()) return;
    SetVariantColour(variant, T::ColorA, T::ColorB);
    DrawField(T::List, half, true);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}

}  // namespace shapes
