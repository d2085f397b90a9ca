// The glow-dot backdrop (style 5): a lattice of dots every 16 px, each
// flaring up where the moving ship passes and shrinking away again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TBackground : public TListed<TBackground> {
public:
    float Transparency = 0.0f;
    float Scale = 0.0f;  // the dot is drawn only while it is above 0

    // The dot image from the archive, handle centred.
    static inline plat::ImagePtr Image;

    static int UpdateAll();
    // Flares under the moving ship, then shrinks and fades until its scale is 0.
    int Update() override;
    // The lattice for a screen of width x height, column by column.
    static void Generate(int width, int height);
    // Start of a run: loads the image the first time.
    static void Init();
    // Start-up: queues the image to be read while the loading screen shows.
    static void ReadAhead();
    void Draw();
    void DrawHalf();
    // Every dot goes dark.
    static void Reset();
    // Every lit dot; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t half);
};
