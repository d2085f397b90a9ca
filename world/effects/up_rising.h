// The up-rising backdrop (styles 12 and 13): translucent rectangles rising
// from below the screen, their width swinging through zero as if they
// flipped over; the field refills itself as they leave at the top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"
#include "world/effects/shape_backdrop.h"

class TUpRising : public TListed<TUpRising> {
public:
    static constexpr int32_t MaxAmount = 128;

    float Transparency = 0.0f;  // alpha, fixed at spawn
    float Speed = 0.0f;         // rise per tick: Transparency / 1.3
    float Width = 0.0f;         // swings between -OldWidth and +OldWidth
    float OldWidth = 0.0f;      // the width drawn at spawn
    float Height = 0.0f;
    int32_t RotationDir = 0;    // 1 while Width grows, 0 while it shrinks

    // The grey (the green of ColorA) and the second colour (ColorB) of the
    // two styles; drawn once per core seed.
    static inline shapes::Rgb ColorA{};
    static inline shapes::Rgb ColorB{};
    // Rectangles made minus rectangles removed.
    static inline int32_t Amount = 0;

    // One tick: new rectangles while fewer than the screen holds (135 wide,
    // 129 at 4:3), then every rectangle.
    static int UpdateAll();
    // Rises and swings; leaves once its bottom edge is 20 px above the screen.
    int Update() override;
    // Leaves the list and the count; calling it again does nothing.
    int Destroy() override;
    // The colours, when the first channel is 0 (a new core seed).
    static void Init();
    // 3000 ticks ahead, so that the field does not start empty.
    static void WarmUp();
    // A new rectangle just below the screen.
    static void Spawn();
    void DrawGL();
    void Draw();
    void DrawGLHalf();
    void DrawHalf();
    // Every rectangle in the variant's colour (0 the grey, 1 the second
    // colour); half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t variant, uint8_t half);

private:
    // Where the rectangle is drawn: its anchor moves with the swing, and a
    // negative width reaches to the left of it.
    float Left() const { return X - (OldWidth - Width) / 2.0f; }
};
