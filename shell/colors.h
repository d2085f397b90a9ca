// Colours: the run's colour mode, the HSL conversions the sprite generators
// use to vary a seeded colour, and helpers for 32-bit ARGB pixels and pixmaps.
#pragma once

#include <cstdint>

#include "platform/core/pixmap.h"
#include "platform/graphics.h"

// The run's colour mode, from the core seed: 0 normal, 1 green monochrome,
// 2 grey. Any other value draws as normal.
extern uint8_t ColorMode;

// Results of RgbToHsl: hue in degrees (0 to below 360), saturation and
// lightness 0 to 1. A grey input leaves HslHue at the previous conversion's hue.
extern float HslHue;
extern float HslSaturation;
extern float HslLightness;
// Results of HslToRgb: channels 0 to 255, not rounded.
extern float RgbRed;
extern float RgbGreen;
extern float RgbBlue;

// The hue every colour takes in the green monochrome mode.
constexpr float kMonochromeGreenHue = 124.70588f;

// Channel c times f, truncated toward zero (a tint of a colour).
inline int32_t ScaledChannel(int32_t c, double f) { return static_cast<int32_t>(c * f); }

// Sets the drawing colour through the colour mode; the only way the game sets
// a colour. It never touches the Hsl and Rgb results above.
void SetGameColor(int32_t r, int32_t g, int32_t b);

// Fills HslHue, HslSaturation and HslLightness from 0-255 channels.
void RgbToHsl(int32_t r, int32_t g, int32_t b);
// Fills RgbRed, RgbGreen and RgbBlue.
void HslToRgb(float hue, float saturation, float lightness);
// Puts the six conversion results back to their start values (HslHue 0), so
// that a grey converted first after a seed is applied finds the same hue on
// every path; runs with the core seed.
void ResetColorConversions();

int32_t GetRed(uint32_t pixel);
int32_t GetGreen(uint32_t pixel);
int32_t GetBlue(uint32_t pixel);
int32_t GetAlpha(uint32_t pixel);
// Packs four parts by plain addition (wrapping on 32 bits); the caller keeps
// each part within 0-255.
uint32_t MakeARGB(int32_t alpha, int32_t red, int32_t green, int32_t blue);

// Turns every pixel into the grey (r + g + b) / 3, keeping its alpha.
void DesaturatePixmap(plat::Pixmap& pixmap);
void DesaturatePixmap(const plat::PixmapPtr& pixmap);

// Blends source onto destination with its top-left corner at (x, y), the
// source alpha scaled by factor and its colour pulled toward tint by the
// tint's alpha. Near-black results turn transparent. frame is unused.
void StampPixmap(const plat::Pixmap& source, int32_t frame, plat::Pixmap& destination, int32_t x, int32_t y,
                 float factor, uint32_t tint);
void StampPixmap(const plat::PixmapPtr& source, int32_t frame, const plat::PixmapPtr& destination, int32_t x,
                 int32_t y, float factor, uint32_t tint);
// StampPixmap with one frame of an image as the source (ship sprites).
void StampImage(plat::Image& image, int32_t frame, plat::Pixmap& destination, int32_t x, int32_t y, float factor,
                uint32_t tint);
void StampImage(const plat::ImagePtr& image, int32_t frame, const plat::PixmapPtr& destination, int32_t x,
                int32_t y, float factor, uint32_t tint);

// The four corners of a rectangle as vertices of the open quad batch, in the
// current drawing colour and alpha.
void EmitQuad(int32_t x, int32_t y, int32_t w, int32_t h);
