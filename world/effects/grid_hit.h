// The grid backdrop (style 11): lines every 42 px across the screen, lit
// where the moving ship crosses them and fading back to a faint rest.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/object.h"
#include "world/effects/shape_backdrop.h"

class TGridHit : public TListed<TGridHit> {
public:
    float Transparency = 0.0f;        // current alpha
    float TransparencyTarget = 0.0f;  // 0.1 at rest, 0.6 when lit
    float Width = 0.0f;               // 8 for a vertical line, the screen width for a horizontal one
    float Height = 0.0f;              // the screen height for a vertical line, 8 for a horizontal one

    // The grid's colour, drawn once per core seed.
    static inline shapes::Rgb Color{};

    static int UpdateAll();
    // Lit when the ship moves over it, then back toward rest.
    int Update() override;
    // The colour, when its first channel is 0 (a new core seed).
    static void Init();
    // The lattice for a screen of width x height: vertical lines first, then
    // horizontal ones, every one at rest.
    static void Generate(int width, int height);
    void DrawGL();
    void Draw();
    void DrawGLHalf();
    void DrawHalf();
    // Start of a run: every line flashes up to 0.25 and fades back.
    static void Reset();
    // Every line, added; half 1 is the dimmer plain-path variant.
    static void DrawAll(uint8_t half);

private:
    // The line and the brighter strip along it, each a truncated rectangle.
    template <class Rect>
    void Send(float alpha, Rect rect) const;
};
