// The star-field backdrop (style 6): stars at depths 0.2 to 1.1 that shift
// against the ship's position by their depth, wrapping round past the edges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "shell/object.h"

class TStarField : public TListed<TStarField> {
public:
    float a = 0.0f;  // depth: parallax factor, size and brightness

    // The star images, built once: the large one and the one for a small
    // glow texture. Both show the same twice-blurred pixmap, so the small
    // image looks like the large one.
    static inline plat::ImagePtr Image;
    static inline plat::ImagePtr SmallImage;

    // The star, shifted by (px, py) times its depth; glow path.
    void DrawStar(float px, float py, float factor);
    // The same, dimmer, always with the large image; plain path.
    void DrawStarHalf(float px, float py, float factor);
    // Every star, shifted by the parallax of (px, py) / 5; half 1 is the
    // dimmer plain-path variant.
    static void DrawAll(float px, float py, float factor, uint8_t half);
    // New stars for a new screen size (count + 1 of them); the images stay.
    static void AspectChange(int count);
    // New stars (count + 1 of them), three draws each; the images the first time.
    static void Init(int count);

private:
    // Moves a star that left the wrap margin round to the other side, and
    // returns its parallax shift.
    void Wrap(float px, float py, float& ox, float& oy);
    static void Scatter(int count);
};
