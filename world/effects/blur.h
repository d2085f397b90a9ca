// The glow blur: a separable Gaussian blur with a per-channel clamp that
// turns every generated sprite (and the explosion sheets) into its glow.
//
// The glow images of every generator depend on the exact bytes this makes,
// so the arithmetic is fixed: double precision, taps summed in order from
// the leftmost, each channel rounded by truncating sum + 0.5 and clamped
// after each of the two passes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/pixmap.h"

// A convolution kernel of width x height weights, row by row. The blur uses
// a single row of 2n + 1 weights for the offsets -n .. n.
class TKernel {
public:
    int32_t width = 0;
    int32_t height = 0;
    std::vector<double> data;

    const std::vector<double>& getkerneldata() const { return data; }
    int32_t getwidth() const { return width; }
    int32_t getheight() const { return height; }
};

// One blur with its clamp: channels below BottomClamp vanish, channels above
// TopClamp saturate to BlowOut.
class TGaussianFilter {
public:
    double radius = 0;
    TKernel kernel;
    int32_t TopClamp = 0;
    int32_t BottomClamp = 0;
    int32_t BlowOut = 0;

    // Blurs src in place along both axes; dst is the scratch that receives
    // the transposed half-way result (grown to src's size when smaller).
    // Returns src.
    plat::PixmapPtr apply(const plat::PixmapPtr& src, const plat::PixmapPtr& dst);

    // The normalised one-row Gaussian kernel for the radius (sigma = r / 3).
    static TKernel makekernel(double radius);
    static TKernel mkernel(int32_t width, int32_t height, std::vector<double> data);

    // One pass: blurs every row of `in` (width x height words) with the
    // kernel's first row and writes the result transposed into `out`
    // (out[y + x * height]). alpha 1 blurs and clamps the alpha channel too;
    // any other value writes it as 255.
    void convolveAndTranspose(const TKernel& kernel, const uint32_t* in, uint32_t* out, int32_t width,
                              int32_t height, int32_t alpha) const;
};

// 0 below bottom, blowOut above top, else the value itself.
int32_t ClampChannel(int32_t value, int32_t top, int32_t bottom, int32_t blowOut);

// Blurs the pixmap in place and returns it (the same pointer). A radius of 0
// or less leaves it untouched. Callers that keep the sharp sprite pass a copy.
plat::PixmapPtr GaussianBlur(const plat::PixmapPtr& pixmap, int32_t radius, int32_t top, int32_t bottom,
                             int32_t blowOut);
