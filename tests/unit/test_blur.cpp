// The glow blur: its bytes against a plain reading of the algorithm, small
// cases worked out by hand, the clamp rules and the edge columns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/pixmap.h"
#include "world/effects/blur.h"

namespace {

using plat::PackARGB;
using plat::Pixmap;
using plat::PixmapPtr;

// ---- reference: the algorithm read literally, one pixel and tap at a time

std::vector<double> ReferenceKernel(double r) {
    const int n = static_cast<int>(std::ceil(r));
    const double sigma = r / 3;
    const double a = 2 * sigma * sigma;
    const double c = std::sqrt(2 * M_PI * sigma);
    std::vector<double> taps;
    for (int i = -n; i <= n; ++i) taps.push_back(i * i <= r * r ? std::exp(-(i * i) / a) / c : 0.0);
    double sum = 0;
    for (double t : taps) sum += t;
    for (double& t : taps) t = t / sum;
    return taps;
}

int ReferenceClamp(int value, int top, int bottom, int blowOut) {
    if (value < bottom) return 0;
    if (value > top) return blowOut;
    return value;
}

// Blurs the rows of in (w x h) and writes them transposed into out.
void ReferencePass(const std::vector<double>& kernel, const std::vector<uint32_t>& in, std::vector<uint32_t>& out,
                   int w, int h, int top, int bottom, int blowOut) {
    const int half = static_cast<int>(kernel.size()) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int k = -half; k <= half; ++k) {
                const double f = kernel[k + half];
                if (f == 0) continue;
                int c = x + k;
                if (c < 0) c = 0;
                if (c > w - 1) c = w - 1;
                const uint32_t p = in[y * w + c];
                for (int ch = 0; ch < 4; ++ch) sum[ch] += f * ((p >> (24 - 8 * ch)) & 255);
            }
            uint32_t word = 0;
            for (int ch = 0; ch < 4; ++ch) {
                const int v = ReferenceClamp(static_cast<int>(sum[ch] + 0.5), top, bottom, blowOut);
                word |= static_cast<uint32_t>(v) << (24 - 8 * ch);
            }
            out[y + x * h] = word;
        }
    }
}

std::vector<uint32_t> ReferenceBlur(const Pixmap& pm, int radius, int top, int bottom, int blowOut) {
    if (radius <= 0) return pm.pixels;
    const std::vector<double> kernel = ReferenceKernel(radius);
    std::vector<uint32_t> src = pm.pixels;
    std::vector<uint32_t> copy(src.size());
    ReferencePass(kernel, src, copy, pm.width, pm.height, top, bottom, blowOut);
    ReferencePass(kernel, copy, src, pm.height, pm.width, top, bottom, blowOut);
    return src;
}

// ---- fixtures

// A fixed xorshift sequence, so every run blurs the same pixels.
struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

// A generated-sprite look: transparent with opaque coloured cells in a
// 2-pixel border, as every generator draws them.
PixmapPtr SpriteFixture(int w, int h, uint32_t seed) {
    Lcg rng{seed};
    PixmapPtr pm = plat::CreatePixmap(w, h, 0);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            if (rng.Next() % 3 != 0) {
                const uint32_t c = rng.Next();
                pm->WritePixel(x, y, PackARGB(255, 60 + (c & 255) % 196, 60 + (c >> 8 & 255) % 196, 60 + (c >> 16) % 196));
            }
    return pm;
}

// Every channel random, alpha included, pixels up to the edges.
PixmapPtr NoiseFixture(int w, int h, uint32_t seed) {
    Lcg rng{seed};
    PixmapPtr pm = plat::CreatePixmap(w, h, 0);
    for (uint32_t& p : pm->pixels) p = rng.Next();
    return pm;
}

PixmapPtr Uniform(int w, int h, uint32_t colour) { return plat::CreatePixmap(w, h, colour); }

uint32_t Grey(int v) { return PackARGB(v, v, v, v); }

// One channel value per pixel in all four channels, row by row.
PixmapPtr GreyPixmap(int w, int h, const std::vector<int>& values) {
    PixmapPtr pm = plat::CreatePixmap(w, h, 0);
    for (size_t i = 0; i < values.size(); ++i) pm->pixels[i] = Grey(values[i]);
    return pm;
}

struct ParameterSet {
    int radius, top, bottom, blowOut;
    int width, height;  // a sprite size that set is used with
    const char* user;
};

// Every parameter set the generators use, at the size of their sprites.
const ParameterSet kSets[] = {
    {2, 220, 35, 255, 9, 9, "invader, probe, chaser, thief, snake, boid"},
    {2, 220, 35, 245, 12, 12, "spinner, asteroid, mine, exhaust blob"},
    {3, 220, 35, 245, 8, 8, "pestilence cell"},
    {1, 220, 35, 245, 11, 11, "star field, first pass"},
    {2, 220, 35, 245, 11, 11, "star field, second pass"},
    {3, 225, 5, 245, 13, 14, "mine layer"},
    {2, 225, 5, 245, 17, 17, "ship"},
    {3, 225, 5, 225, 7, 11, "shot"},
    {2, 250, 35, 250, 9, 9, "pestilent invader"},
    {2, 160, 5, 200, 22, 22, "pestilence node"},
    {3, 240, 38, 255, 71, 100, "explosion sheets"},
    {4, 240, 38, 255, 71, 100, "colour explosion sheet"},
};

void ExpectSameBytes(const std::vector<uint32_t>& want, const Pixmap& got, int w, const char* what) {
    ASSERT_EQ(want.size(), got.pixels.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(want[i], got.pixels[i]) << what << ": pixel (" << i % w << ", " << i / w << ")";
}

// ---- the reference itself, checked by hand

TEST(BlurReference, KernelsMatchHandValues) {
    // radius 2: sigma 2/3, so the taps are e^(-i^2 * 9/8) before normalising.
    const double e1 = std::exp(-1.125), e2 = std::exp(-4.5);
    const double sum2 = 1 + 2 * (e1 + e2);
    const std::vector<double> k2 = ReferenceKernel(2);
    ASSERT_EQ(k2.size(), 5u);
    EXPECT_NEAR(k2[2], 1 / sum2, 1e-15);
    EXPECT_NEAR(k2[1], e1 / sum2, 1e-15);
    EXPECT_NEAR(k2[0], e2 / sum2, 1e-15);
    EXPECT_NEAR(k2[2], 0.5982568251817177, 1e-15);
    // radius 1: sigma 1/3, taps 1 and e^-4.5.
    const std::vector<double> k1 = ReferenceKernel(1);
    ASSERT_EQ(k1.size(), 3u);
    EXPECT_NEAR(k1[1], 1 / (1 + 2 * e2), 1e-15);
    EXPECT_NEAR(k1[0], 0.010867541574775536, 1e-15);
}

// Worked through on paper: the first pass rounds and clamps 255 * taps,
// the second pass blurs those clamped values.
struct HandCase {
    const char* what;
    int radius, top, bottom, blowOut;
    int w, h;
    std::vector<int> in, out;
};

const HandCase kHandCases[] = {
    // 255 * [0.0109, 0.978, 0.0109] -> [3 -> 0, 249 -> 245, 0]; then 245 * 0.978 -> 240 -> 245.
    {"3x3 dot, radius 1", 1, 220, 35, 245, 3, 3, {0, 0, 0, 0, 255, 0, 0, 0, 0}, {0, 0, 0, 0, 245, 0, 0, 0, 0}},
    // First pass [0, 50, 153, 50, 0]; second pass 153 -> [0, 30 -> 0, 92, ...], 50 -> all below 35.
    {"5x5 dot, radius 2, bottom 35",
     2, 220, 35, 255, 5, 5,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 92, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // The same with bottom 5: 50 -> [0, 10, 30, 10, 0] and 153 -> [0, 30, 92, 30, 0] survive.
    {"5x5 dot, radius 2, bottom 5",
     2, 225, 5, 245, 5, 5,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 10, 30, 10, 0, 0, 30, 92, 30, 0, 0, 10, 30, 10, 0, 0, 0, 0, 0, 0}},
    // One column: every tap of the row pass reads the one pixel (255 -> 245);
    // down the column, 245 * [taps] -> [2 -> 0, 48, 147, 48, 0].
    {"1x5 column", 2, 225, 5, 245, 1, 5, {0, 0, 255, 0, 0}, {0, 48, 147, 48, 0}},
    // At the top edge three taps read row 0: 245 * 0.7991 -> 196; row 1 gets
    // two of them, 245 * 0.2009 -> 49.
    {"1x3 column, edge clamping", 2, 225, 5, 245, 1, 3, {255, 0, 0}, {196, 49, 0}},
};

TEST(BlurReference, HandComputedCases) {
    for (const HandCase& c : kHandCases) {
        PixmapPtr pm = GreyPixmap(c.w, c.h, c.in);
        const std::vector<uint32_t> got = ReferenceBlur(*pm, c.radius, c.top, c.bottom, c.blowOut);
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(got[i], Grey(c.out[i])) << c.what << " pixel " << i;
    }
}

// ---- GaussianBlur

TEST(GaussianBlur, HandComputedCases) {
    for (const HandCase& c : kHandCases) {
        PixmapPtr pm = GreyPixmap(c.w, c.h, c.in);
        PixmapPtr out = GaussianBlur(pm, c.radius, c.top, c.bottom, c.blowOut);
        ASSERT_EQ(out, pm) << c.what;
        for (size_t i = 0; i < c.out.size(); ++i) EXPECT_EQ(out->pixels[i], Grey(c.out[i])) << c.what << " pixel " << i;
    }
}

TEST(GaussianBlur, SameBytesAsTheReferenceForEveryParameterSet) {
    for (const ParameterSet& s : kSets) {
        SCOPED_TRACE(s.user);
        for (uint32_t seed : {1u, 77u, 4242u}) {
            for (PixmapPtr pm : {SpriteFixture(s.width, s.height, seed), NoiseFixture(s.width, s.height, seed)}) {
                const std::vector<uint32_t> want = ReferenceBlur(*pm, s.radius, s.top, s.bottom, s.blowOut);
                PixmapPtr out = GaussianBlur(pm, s.radius, s.top, s.bottom, s.blowOut);
                ASSERT_EQ(out, pm);
                ExpectSameBytes(want, *out, s.width, s.user);
            }
        }
    }
}

TEST(GaussianBlur, SameBytesAsTheReferenceOnOddShapes) {
    // Thin and tiny pixmaps, radius larger than the pixmap, wide and tall.
    const int shapes[][3] = {{1, 1, 2},  {1, 9, 3},  {9, 1, 3},  {2, 3, 4},
                             {3, 2, 5},  {40, 3, 2}, {3, 40, 4}, {16, 1, 16}};
    for (const auto& shape : shapes) {
        const int w = shape[0], h = shape[1], r = shape[2];
        PixmapPtr pm = NoiseFixture(w, h, 99u + static_cast<uint32_t>(w * 31 + h));
        const std::vector<uint32_t> want = ReferenceBlur(*pm, r, 200, 20, 250);
        GaussianBlur(pm, r, 200, 20, 250);
        ExpectSameBytes(want, *pm, w, "odd shape");
    }
}

TEST(GaussianBlur, StarFieldBlursTheSamePixmapTwice) {
    PixmapPtr pm = plat::CreatePixmap(11, 11, 0);
    for (int y = 3; y <= 7; ++y)
        for (int x = 3; x <= 7; ++x) pm->WritePixel(x, y, PackARGB(255, 255, 255, 255));
    std::vector<uint32_t> want = ReferenceBlur(*pm, 1, 220, 35, 245);
    Pixmap afterFirst = *pm;
    afterFirst.pixels = want;
    want = ReferenceBlur(afterFirst, 2, 220, 35, 245);
    GaussianBlur(GaussianBlur(pm, 1, 220, 35, 245), 2, 220, 35, 245);
    ExpectSameBytes(want, *pm, 11, "star field");
}

TEST(GaussianBlur, RadiusZeroOrLessLeavesThePixmapAlone) {
    for (int radius : {0, -1, -7}) {
        PixmapPtr pm = NoiseFixture(22, 22, 5u);
        const std::vector<uint32_t> before = pm->pixels;
        PixmapPtr out = GaussianBlur(pm, radius, 160, 5, 200);
        EXPECT_EQ(out, pm);
        EXPECT_EQ(out->pixels, before);
    }
}

TEST(GaussianBlur, BadPixmapsComeBackUntouched) {
    EXPECT_EQ(GaussianBlur(nullptr, 2, 220, 35, 255), nullptr);
    PixmapPtr empty = plat::CreatePixmap(0, 0);
    EXPECT_EQ(GaussianBlur(empty, 2, 220, 35, 255), empty);
    PixmapPtr broken = plat::CreatePixmap(4, 4, Grey(200));
    broken->pixels.resize(10);  // fewer words than width x height
    EXPECT_EQ(GaussianBlur(broken, 2, 220, 35, 255), broken);
    EXPECT_EQ(broken->pixels, std::vector<uint32_t>(10, Grey(200)));
}

// Flat areas keep their value through both passes, so what shows is the
// clamp alone, on every channel, alpha included.
TEST(GaussianBlur, ClampsEveryChannelIncludingAlpha) {
    struct Case {
        uint32_t in;
        int top, bottom, blowOut;
        uint32_t out;
    } cases[] = {
        {PackARGB(34, 221, 220, 35), 220, 35, 255, PackARGB(0, 255, 220, 35)},
        {PackARGB(255, 100, 34, 5), 220, 35, 245, PackARGB(245, 100, 0, 0)},
        {PackARGB(255, 4, 5, 226), 225, 5, 225, PackARGB(225, 0, 5, 225)},
        {PackARGB(161, 160, 6, 4), 160, 5, 200, PackARGB(200, 160, 6, 0)},
    };
    for (const Case& c : cases) {
        PixmapPtr pm = Uniform(6, 5, c.in);
        GaussianBlur(pm, 2, c.top, c.bottom, c.blowOut);
        for (uint32_t p : pm->pixels) ASSERT_EQ(p, c.out) << std::hex << c.in;
    }
}

TEST(ClampChannel, Rules) {
    struct Case {
        int value, top, bottom, blowOut, out;
    } cases[] = {
        {34, 220, 35, 255, 0},   {35, 220, 35, 255, 35},   {220, 220, 35, 255, 220}, {221, 220, 35, 255, 255},
        {0, 220, 35, 245, 0},    {255, 225, 5, 225, 225},  {4, 225, 5, 245, 0},      {5, 225, 5, 245, 5},
        {100, 50, 150, 200, 0},  // below bottom wins over above top
        {255, 250, 35, 250, 250}, {0, 160, 0, 200, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampChannel(c.value, c.top, c.bottom, c.blowOut), c.out)
            << c.value << " top " << c.top << " bottom " << c.bottom;
}

// ---- the filter's own steps

TEST(GaussianFilter, KernelIsTheReferenceKernel) {
    for (int r = 1; r <= 6; ++r) {
        const TKernel k = TGaussianFilter::makekernel(r);
        EXPECT_EQ(k.getwidth(), 2 * r + 1);
        EXPECT_EQ(k.getheight(), 1);
        EXPECT_EQ(k.getkerneldata(), ReferenceKernel(r)) << "radius " << r;
    }
    // A fractional radius rounds the width up and zeroes the taps beyond it
    // (2 * 2 > 1.5 * 1.5).
    const TKernel k = TGaussianFilter::makekernel(1.5);
    ASSERT_EQ(k.width, 5);
    EXPECT_EQ(k.data[0], 0.0);
    EXPECT_EQ(k.data[4], 0.0);
    EXPECT_GT(k.data[1], 0.0);
    EXPECT_EQ(k.data, ReferenceKernel(1.5));
}

TEST(GaussianFilter, ConvolveAndTransposeWritesColumnsAndAlphaRule) {
    PixmapPtr pm = NoiseFixture(5, 3, 11u);
    TGaussianFilter f;
    f.TopClamp = 230;
    f.BottomClamp = 10;
    f.BlowOut = 240;
    const TKernel k = TGaussianFilter::makekernel(2);
    std::vector<uint32_t> want(15), got(15);
    ReferencePass(k.data, pm->pixels, want, 5, 3, 230, 10, 240);
    f.convolveAndTranspose(k, pm->pixels.data(), got.data(), 5, 3, 1);
    EXPECT_EQ(got, want);
    // Without the alpha flag the alpha byte is 255 and the colours unchanged.
    f.convolveAndTranspose(k, pm->pixels.data(), got.data(), 5, 3, 0);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i] >> 24, 255u);
        EXPECT_EQ(got[i] & 0xFFFFFFu, want[i] & 0xFFFFFFu);
    }
}

TEST(GaussianFilter, ApplyBlursTheSourceInPlace) {
    PixmapPtr pm = SpriteFixture(13, 14, 3u);
    PixmapPtr twin = pm->Copy();
    TGaussianFilter f;
    f.radius = 3;
    f.TopClamp = 225;
    f.BottomClamp = 5;
    f.BlowOut = 245;
    PixmapPtr scratch = plat::CreatePixmap(1, 1);  // grown as needed
    EXPECT_EQ(f.apply(pm, scratch), pm);
    GaussianBlur(twin, 3, 225, 5, 245);
    EXPECT_EQ(pm->pixels, twin->pixels);
    EXPECT_EQ(f.kernel.width, 7);
}

}  // namespace
