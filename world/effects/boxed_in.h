// The boxed-in backdrop (styles 9 and 10): translucent boxes scattered over
// the screen and a little past it, each fading in to its own alpha and then
// out for good; the field refills itself as they go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"
#include "world/effects/shape_backdrop.h"

class TBoxedIn : public TListed<TBoxedIn> {
public:
    static constexpr int32_t MaxAmount = 128;

    float Transparency = 0.0f;        // current alpha
    float TargetTransparency = 0.0f;  // alpha it fades in to; 0 once it fades out
    float FadeSpeed = 0.0f;           // 1 to 5
    float Width = 0.0f;
    float Height = 0.0f;

    // The grey (the green of ColorA) and the second colour (ColorB) of the
    // two styles; drawn once per core seed.
    static inline shapes::Rgb ColorA{};
    static inline shapes::Rgb ColorB{};
    // Boxes made minus boxes removed.
    static inline int32_t Amount = 0;

    // One tick: new boxes while fewer than the screen holds (145 wide,
    // 129 at 4:3), then every box.
    static int UpdateAll();
    // The box fades in until it reaches its target, then out; it leaves at
    // alpha 0.
    int Update() override;
    // Leaves the list and the count; calling it again does nothing.
    int Destroy() override;
    // 500 ticks ahead, so that a newly picked style does not start empty.
    static void WarmUp();
    // The colours, when the first channel is 0 (a new core seed).
    static void Init();
    // A new box somewhere over the screen, still invisible.
    static void Spawn();
    void DrawGL();
    void Draw();
    void DrawGLHalf();
    void DrawHalf();
    // Every box in the variant's colour (0 the grey, 1 the second colour);
    // half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t variant, uint8_t half);
};
