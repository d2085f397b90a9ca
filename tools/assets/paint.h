// Drawing helpers of the image builder: float canvases, analytic shape
// coverage, blur, noise, a stroke alphabet, and the catalogue of sheets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"

namespace assets {
namespace paint {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Mix(Rgb a, Rgb b, float t);

float Clamp01(float v);
float Smoothstep(float e0, float e1, float x);
float Lerp(float a, float b, float t);

// A small seeded generator (splitmix64): the same seed gives the same art.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Uniform();                  // [0, 1)
    float Range(float lo, float hi);  // [lo, hi)
    int Int(int lo, int hi);          // lo .. hi inclusive

private:
    uint64_t state_;
};

// Smooth value noise in [0, 1] and its fractal sum, both repeatable per seed.
float ValueNoise(float x, float y, uint32_t seed);
float Fbm(float x, float y, uint32_t seed, int octaves);

// A coverage or intensity field, one float per pixel.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> v;
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), v(static_cast<size_t>(width) * height, 0.f) {}
    float& At(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    float At(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
    float Sample(float x, float y) const;  // bilinear, pixel centres at i + 0.5, 0 outside
};

struct Vec2 {
    float x = 0, y = 0;
};

// Shapes rasterised into a mask by union (max of coverages), antialiased from
// the exact distance to the outline. Coordinates are in pixels, pixel centres
// at i + 0.5.
void StrokeSegment(Mask& m, Vec2 a, Vec2 b, float halfWidth, float strength = 1.f);
void StrokePolyline(Mask& m, const std::vector<Vec2>& pts, float halfWidth, bool closed = false);
void FillDisc(Mask& m, Vec2 c, float radius, float strength = 1.f);
void FillRing(Mask& m, Vec2 c, float radius, float halfWidth, float strength = 1.f);
// An arc of a ring between two angles (radians, clockwise on screen), round ends.
void StrokeArc(Mask& m, Vec2 c, float radius, float a0, float a1, float halfWidth, float strength = 1.f);
void FillPolygon(Mask& m, const std::vector<Vec2>& poly, float strength = 1.f);

// Signed distance from p to a closed polygon (negative inside, even-odd rule).
float PolygonDistance(const std::vector<Vec2>& poly, Vec2 p);

// Separable gaussian blur of a mask (sigma in pixels), edges read as 0.
Mask Blur(const Mask& m, float sigma);

// A canvas of premultiplied float colour. Converting to a pixmap keeps the
// light: alpha becomes max(alpha, brightest channel), so additive drawing
// adds exactly the painted light and alpha drawing covers with it.
struct Canvas {
    int w = 0, h = 0;
    std::vector<float> px;  // r, g, b, a per pixel, premultiplied
    Canvas() = default;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0.f) {}
    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    // Paints colour c with opacity alpha at one pixel ("over").
    void Over(int x, int y, Rgb c, float alpha);
    // Adds light without covering.
    void Add(int x, int y, Rgb c, float amount);
    // Whole-mask versions, mask placed at (ox, oy).
    void OverMask(const Mask& m, Rgb c, float alpha, int ox = 0, int oy = 0);
    void AddMask(const Mask& m, Rgb c, float amount, int ox = 0, int oy = 0);
};

plat::Pixmap ToPixmap(const Canvas& c);

// The stroke alphabet: A-Z, 0-9 and a few signs on a 4 x 6 grid. Text is
// stroked into a mask with the cap height `height`, left edge x, top y.
struct TextStyle {
    float height = 12.f;      // cap height in pixels
    float halfWidth = 1.f;    // half the stroke width in pixels
    float spacing = 1.5f;     // gap between letters, in grid units
    float shear = 0.f;        // italic lean: x shift per pixel above the baseline
};
float TextWidth(const std::string& text, const TextStyle& style);
void StrokeText(Mask& m, const std::string& text, float x, float y, const TextStyle& style);

// Assembles equal cells into one sheet, `perRow` cells a row.
plat::Pixmap Sheet(const std::vector<plat::Pixmap>& cells, int perRow);

// The sheets of graphics/: archive name and the cells the game reads.
struct SheetInfo {
    const char* name;
    int cellW, cellH;
    int cells;  // cells in the image, including an unused first cell
};
const std::vector<SheetInfo>& ImageSheets();

}  // namespace paint

// The painters of the single images, one per archive entry.
namespace art {
plat::Pixmap Cursor();
plat::Pixmap PresentStatic();
plat::Pixmap GameLogo();
plat::Pixmap GameBuzz();
plat::Pixmap LabelLogo();
plat::Pixmap FrenzyMeter();
plat::Pixmap FrenzyBar();
plat::Pixmap BombIcon();
plat::Pixmap BombWave();
plat::Pixmap BrightFlash();
plat::Pixmap DistortedFlash();
plat::Pixmap ExplosionColour();
plat::Pixmap ExplosionGrey();
plat::Pixmap ExplosionBig();
plat::Pixmap ShockWaves();
plat::Pixmap Glow();
plat::Pixmap Spawn();
plat::Pixmap Particle();
plat::Pixmap PlayerShield();
plat::Pixmap PlayerShieldMask();
plat::Pixmap Muzzle();
plat::Pixmap PowerUps();
plat::Pixmap Marker();
plat::Pixmap ChaosShield();
}  // namespace art
}  // namespace assets
