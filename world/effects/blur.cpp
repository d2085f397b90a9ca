#include "world/effects/blur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Kernels of the whole radii the sprite generators use, made once.
constexpr int kCachedRadii = 16;

// A non-zero weight and the column offset it applies to.
struct Tap {
    int offset;
    double weight;
};

// Two channels side by side. Lane-wise IEEE arithmetic, the same results as
// one channel at a time, at half the instructions where the target has
// vector registers.
typedef double Pair __attribute__((vector_size(16)));

// Per-thread working memory of the passes, kept between calls so that
// blurring thousands of small sprites allocates nothing after the first.
struct Scratch {
    std::vector<Pair> columns;  // one padded row: (alpha, red), (green, blue) per column
    std::vector<uint32_t> transposed;
    std::vector<Tap> taps;
};

Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

const TKernel& KernelFor(double radius, TKernel& fallback) {
    static const std::array<TKernel, kCachedRadii + 1> cached = [] {
        std::array<TKernel, kCachedRadii + 1> kernels;
        for (int r = 1; r <= kCachedRadii; ++r) kernels[r] = TGaussianFilter::makekernel(r);
        return kernels;
    }();
    const int whole = static_cast<int>(radius);
    if (whole >= 1 && whole <= kCachedRadii && whole == radius) return cached[whole];
    fallback = TGaussianFilter::makekernel(radius);
    return fallback;
}

// The non-zero weights of the kernel's first row in order, offsets from
// -half; zero weights add nothing to a sum and are skipped.
void CollectTaps(const TKernel& kernel, std::vector<Tap>& taps) {
    taps.clear();
    const int width = std::min<int>(kernel.width, static_cast<int>(kernel.data.size()));
    const int half = kernel.width / 2;
    for (int i = 0; i < width; ++i)
        if (kernel.data[i] != 0.0) taps.push_back({i - half, kernel.data[i]});
}

inline int32_t RoundAndClamp(double sum, int32_t top, int32_t bottom, int32_t blowOut) {
    return ClampChannel(static_cast<int32_t>(sum + 0.5), top, bottom, blowOut);
}

// The packed output word of one pixel's four sums.
inline uint32_t PackSums(const Pair& alphaRed, const Pair& greenBlue, bool withAlpha, int32_t top, int32_t bottom,
                         int32_t blowOut) {
    const uint32_t av = withAlpha ? static_cast<uint32_t>(RoundAndClamp(alphaRed[0], top, bottom, blowOut)) : 255u;
    const uint32_t rv = static_cast<uint32_t>(RoundAndClamp(alphaRed[1], top, bottom, blowOut));
    const uint32_t gv = static_cast<uint32_t>(RoundAndClamp(greenBlue[0], top, bottom, blowOut));
    const uint32_t bv = static_cast<uint32_t>(RoundAndClamp(greenBlue[1], top, bottom, blowOut));
    return ((av & 255u) << 24) | ((rv & 255u) << 16) | ((gv & 255u) << 8) | (bv & 255u);
}

// Rows blurred together: their pixels at one column are summed side by side
// (separate sums, each in tap order, whose additions overlap in time) and
// land next to each other in the transposed output.
constexpr int kRowBlock = 4;

// Four rows, already widened into `cols` (row r at cols + r * rowStride),
// into out[x * height + r] for every column x.
void ConvolveFourRows(const Tap* taps, size_t tapCount, const Pair* cols, size_t rowStride, int half, int width,
                      int height, uint32_t* out, bool withAlpha, int32_t top, int32_t bottom, int32_t blowOut) {
    const size_t s1 = rowStride, s2 = 2 * rowStride, s3 = 3 * rowStride;
    for (int x = 0; x < width; ++x) {
        Pair ar0 = {0, 0}, gb0 = {0, 0}, ar1 = {0, 0}, gb1 = {0, 0};
        Pair ar2 = {0, 0}, gb2 = {0, 0}, ar3 = {0, 0}, gb3 = {0, 0};
        const Pair* centre = cols + static_cast<size_t>(x + half) * 2;
        for (size_t t = 0; t < tapCount; ++t) {
            const Pair f = {taps[t].weight, taps[t].weight};
            const Pair* c = centre + taps[t].offset * 2;
            ar0 += f * c[0];
            gb0 += f * c[1];
            ar1 += f * c[s1];
            gb1 += f * c[s1 + 1];
            ar2 += f * c[s2];
            gb2 += f * c[s2 + 1];
            ar3 += f * c[s3];
            gb3 += f * c[s3 + 1];
        }
        uint32_t* dst = out + static_cast<size_t>(x) * height;
        dst[0] = PackSums(ar0, gb0, withAlpha, top, bottom, blowOut);
        dst[1] = PackSums(ar1, gb1, withAlpha, top, bottom, blowOut);
        dst[2] = PackSums(ar2, gb2, withAlpha, top, bottom, blowOut);
        dst[3] = PackSums(ar3, gb3, withAlpha, top, bottom, blowOut);
    }
}

// One row the same way.
void ConvolveOneRow(const Tap* taps, size_t tapCount, const Pair* cols, int half, int width, int height,
                    uint32_t* out, bool withAlpha, int32_t top, int32_t bottom, int32_t blowOut) {
    for (int x = 0; x < width; ++x) {
        Pair alphaRed = {0, 0}, greenBlue = {0, 0};
        const Pair* centre = cols + static_cast<size_t>(x + half) * 2;
        for (size_t t = 0; t < tapCount; ++t) {
            const Pair f = {taps[t].weight, taps[t].weight};
            const Pair* c = centre + taps[t].offset * 2;
            alphaRed += f * c[0];
            greenBlue += f * c[1];
        }
        out[static_cast<size_t>(x) * height] = PackSums(alphaRed, greenBlue, withAlpha, top, bottom, blowOut);
    }
}

// The pass itself. Each row is first widened by `half` columns on both sides
// with copies of its edge pixels (the same as clamping every column index)
// and split into doubles, so the tap loop has no bounds tests.
void ConvolveRows(const std::vector<Tap>& taps, int half, const uint32_t* in, uint32_t* out, int width,
                  int height, bool withAlpha, int32_t top, int32_t bottom, int32_t blowOut,
                  std::vector<Pair>& columns) {
    const int padded = width + 2 * half;
    const size_t rowStride = static_cast<size_t>(padded) * 2;
    columns.resize(rowStride * kRowBlock);
    Pair* const cols = columns.data();
    for (int y = 0; y < height; y += kRowBlock) {
        const int rows = std::min(kRowBlock, height - y);
        for (int r = 0; r < rows; ++r) {
            const uint32_t* row = in + static_cast<size_t>(y + r) * width;
            Pair* c = cols + r * rowStride;
            for (int j = 0; j < padded; ++j, c += 2) {
                const uint32_t p = row[std::clamp(j - half, 0, width - 1)];
                c[0] = Pair{static_cast<double>(p >> 24), static_cast<double>((p >> 16) & 255u)};
                c[1] = Pair{static_cast<double>((p >> 8) & 255u), static_cast<double>(p & 255u)};
            }
        }
        const Tap* t = taps.data();
        const size_t n = taps.size();
        if (rows == kRowBlock) {
            ConvolveFourRows(t, n, cols, rowStride, half, width, height, out + y, withAlpha, top, bottom, blowOut);
        } else {
            for (int r = 0; r < rows; ++r)
                ConvolveOneRow(t, n, cols + r * rowStride, half, width, height, out + y + r, withAlpha, top, bottom,
                               blowOut);
        }
    }
}

bool Usable(const plat::PixmapPtr& pixmap) {
    return pixmap && pixmap->width > 0 && pixmap->height > 0 &&
           pixmap->pixels.size() == static_cast<size_t>(pixmap->width) * pixmap->height;
}

// Both passes over src: its rows into the transposed scratch, then the
// scratch's rows (src's columns) back into src the right way round.
void BlurInPlace(const TGaussianFilter& filter, const TKernel& kernel, plat::Pixmap& src, uint32_t* scratch) {
    filter.convolveAndTranspose(kernel, src.pixels.data(), scratch, src.width, src.height, 1);
    filter.convolveAndTranspose(kernel, scratch, src.pixels.data(), src.height, src.width, 1);
}

}  // namespace

int32_t ClampChannel(int32_t value, int32_t top, int32_t bottom, int32_t blowOut) {
    if (value < bottom) return 0;
    if (value > top) return blowOut;
    return value;
}

TKernel TGaussianFilter::mkernel(int32_t width, int32_t height, std::vector<double> data) {
    TKernel kernel;
    kernel.width = width;
    kernel.height = height;
    kernel.data = std::move(data);
    return kernel;
}

TKernel TGaussianFilter::makekernel(double radius) {
    // Without a radius there is nothing to spread: a single tap of 1.
    if (!(radius > 0)) return mkernel(1, 1, {1.0});
    const int n = static_cast<int>(std::ceil(radius));
    const int taps = 2 * n + 1;
    std::vector<double> data(static_cast<size_t>(taps));
    const double sigma = radius / 3.0;
    const double twoSigmaSquared = 2.0 * sigma * sigma;
    const double norm = std::sqrt(2.0 * kPi * sigma);
    const double radiusSquared = radius * radius;
    double total = 0;
    for (int i = -n; i <= n; ++i) {
        const double distance = static_cast<double>(i * i);
        double& tap = data[static_cast<size_t>(i + n)];
        tap = distance > radiusSquared ? 0.0 : std::exp(-distance / twoSigmaSquared) / norm;
        total += tap;
    }
    for (double& tap : data) tap /= total;
    return mkernel(taps, 1, std::move(data));
}

void TGaussianFilter::convolveAndTranspose(const TKernel& kernel, const uint32_t* in, uint32_t* out, int32_t width,
                                           int32_t height, int32_t alpha) const {
    if (!in || !out || width <= 0 || height <= 0) return;
    Scratch& scratch = ThreadScratch();
    CollectTaps(kernel, scratch.taps);
    ConvolveRows(scratch.taps, kernel.width / 2, in, out, width, height, alpha == 1, TopClamp, BottomClamp, BlowOut,
                 scratch.columns);
}

plat::PixmapPtr TGaussianFilter::apply(const plat::PixmapPtr& src, const plat::PixmapPtr& dst) {
    if (!Usable(src) || !dst) return src;
    kernel = makekernel(radius);
    const size_t size = src->pixels.size();
    if (dst->pixels.size() < size) dst->pixels.resize(size);
    BlurInPlace(*this, kernel, *src, dst->pixels.data());
    return src;
}

plat::PixmapPtr GaussianBlur(const plat::PixmapPtr& pixmap, int32_t radius, int32_t top, int32_t bottom,
                             int32_t blowOut) {
    if (radius <= 0 || !Usable(pixmap)) return pixmap;
    TGaussianFilter filter;
    filter.radius = radius;
    filter.TopClamp = top;
    filter.BottomClamp = bottom;
    filter.BlowOut = blowOut;
    TKernel uncached;
    const TKernel& kernel = KernelFor(filter.radius, uncached);
    // The half-way result lives in per-thread scratch rather than a fresh
    // copy of the pixmap: every word of it is written before it is read.
    std::vector<uint32_t>& scratch = ThreadScratch().transposed;
    scratch.resize(pixmap->pixels.size());
    BlurInPlace(filter, kernel, *pixmap, scratch.data());
    return pixmap;
}
