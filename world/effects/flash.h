// Flashes: a bright (or distorted) burst that swells to its size and fades.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TFlash : public TListed<TFlash> {
public:
    int32_t MaxAge = 0;       // ticks
    // Ticks lived, fractional ticks included, so that a flash ends on time
    // at any frame rate.
    float Age = 0.0f;
    float Size = 0.0f;        // current scale
    float FinalSize = 0.0f;   // scale it swells to
    float Transparency = 0.0f;
    std::array<int32_t, 3> Color{};  // red, green, blue
    uint8_t DistortedFlash = 0;

    static plat::ImagePtr Image;
    static plat::ImagePtr DistortedImage;

    // Queues the archive images this type loads to be read ahead (start-up,
    // while the window opens).
    static void ReadAhead();
    // Loads both flash images the first time.
    static void Init();
    static void ReCache();
    // A flash at (x, y) lasting age + 5 ticks. fullStart shows it at its size
    // at once; otherwise it grows from a speck.
    static void Fire(int32_t x, int32_t y, float size, int32_t age, int32_t r, int32_t g, int32_t b, bool distorted,
                     bool fullStart);

    static void DrawAll();
    static void DrawAllGlow();

    int Update() override;
    void Draw();
};
