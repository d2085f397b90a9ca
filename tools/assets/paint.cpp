/*
 * Draws antialiased shapes and text in floating point and turns them into 8-bit pixmaps. Shape
 * functions measure the distance from each pixel centre to an outline, convert it to coverage and
 * merge that into a Mask by maximum; text takes the same path, as polylines from a stroke
 * alphabet. A Mask, blurred if wanted, is then tinted onto a Canvas, either composited with
 * premultiplied alpha or added as light. ToPixmap finally undoes the premultiplication, and Sheet
 * tiles finished pixmaps. Random numbers and noise depend only on their seed and inputs, so the
 * same calls give the same picture.
 */
#include "tools/assets/paint.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace assets {
namespace paint {

Rgb Mix(Rgb a, Rgb b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }

float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
// Eases from 0 to 1 between the edges: Smoothstep(2, 6, 3) has t = 0.25 and returns 0.15625.
// Passing e0 above e1 gives a falling ramp, but the two must differ because their difference is
// the divisor.
float Smoothstep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}
// t is not clamped, so values outside 0..1 extrapolate, here and in Mix.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// This is the SplitMix64 generator. The state moves by an odd constant modulo 2^64, so it passes
// through every 64-bit value before repeating; the shifts and multiplications then scramble a copy
// and leave the state itself untouched.
uint64_t Rng::Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
// round up to 1.
float Rng::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
// Both ends are included. An empty or single-value range returns lo without drawing a number, so
// it does not advance the sequence. The span is computed in int and has to fit there.
int Rng::Int(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

namespace {

// Maps a lattice point and seed to a repeatable value from 0 to 1, both reachable. The unsigned
// casts make negative coordinates and overflow wrap in a defined way.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// The cubic has zero slope at 0 and 1, so noise cells meet without visible creases.
float Fade(float t) { return t * t * (3.f - 2.f * t); }

}  // namespace

float ValueNoise(float x, float y, uint32_t seed) {
    // floor, not truncation, keeps cells uniform below zero: x = -0.25 belongs to cell -1 with
    // fraction 0.75. Neighbouring cells share corner hashes, which makes the noise continuous.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = Fade(x - fx), ty = Fade(y - fy);
    float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// Each octave has half the amplitude and about twice the frequency of the one before. Dividing by
// the summed amplitudes, 0.875 for three octaves, keeps the result in 0..1. At least one octave is
// needed, or the division is 0 by 0.
float Fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0.f, amp = 0.5f, norm = 0.f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        norm += amp;
        // The factor is not exactly 2 and the origin shifts, so the lattices of successive octaves
        // do not line up and show a grid.
        x = x * 2.03f + 17.1f;
        y = y * 2.03f - 9.7f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float Mask::Sample(float x, float y) const {
    // Pixel centres sit at half coordinates. After the shift, x = 2.5 reads column 2 alone and x =
    // 3.0 blends columns 2 and 3 equally. Neighbours outside the mask count as 0, so samples fade
    // out across the border.
    x -= 0.5f;
    y -= 0.5f;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float tx = x - x0, ty = y - y0;
    auto get = [&](int xx, int yy) { return (xx < 0 || yy < 0 || xx >= w || yy >= h) ? 0.f : At(xx, yy); };
    return Lerp(Lerp(get(x0, y0), get(x0 + 1, y0), tx), Lerp(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx), ty);
}

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    float bax = b.x - a.x, bay = b.y - a.y;
    float pax = p.x - a.x, pay = p.y - a.y;
    float len2 = bax * bax + bay * bay;
    // Clamping the projection to the segment gives strokes round ends. A zero-length segment
    // counts as a point, which is how single-point polylines and the full stop glyph become dots.
    float t = len2 > 0.f ? Clamp01((pax * bax + pay * bay) / len2) : 0.f;
    float dx = pax - bax * t, dy = pay - bay * t;
    return std::sqrt(dx * dx + dy * dy);
}

// Coverage of a pixel by a stroke of half width hw whose centre line lies at
// distance dist from the pixel centre.
float StrokeCoverage(float dist, float hw) {
    // Wide strokes fade over one pixel centred on the edge. Thinner ones keep a one-pixel profile
    // and are dimmed by their width instead, so hairlines do not break up: hw = 0.25 peaks at 0.5.
    // Both formulas agree at hw = 0.5.
    if (hw >= 0.5f) return Clamp01(0.5f - (dist - hw));
    return 2.f * hw * Clamp01(1.f - dist);
}

// Visits the pixels of the box, clipped to the mask, with their centres.
template <typename F>
void ForBox(Mask& m, float x0, float y0, float x1, float y1, F f) {
    // Both bounds are inclusive, and a box wholly off the mask gives a reversed range, so nothing
    // is visited and callers need no clipping of their own.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(m.w - 1, static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(m.h - 1, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) f(x, y, Vec2{x + 0.5f, y + 0.5f});
}

// Taking the maximum instead of a sum keeps joints even, since two segments covering the same
// pixel do not add up.
void Union(float& dst, float cov) {
    if (cov > dst) dst = cov;
}

}  // namespace

void StrokeSegment(Mask& m, Vec2 a, Vec2 b, float hw, float strength) {
    // Coverage can reach half a pixel past hw, or a full pixel from the centre line for thin
    // strokes; the padding leaves room for both.
    float pad = hw + 1.5f;
    ForBox(m, std::min(a.x, b.x) - pad, std::min(a.y, b.y) - pad, std::max(a.x, b.x) + pad,
           std::max(a.y, b.y) + pad,
           [&](int x, int y, Vec2 p) { Union(m.At(x, y), strength * StrokeCoverage(SegmentDistance(p, a, b), hw)); });
}

void StrokePolyline(Mask& m, const std::vector<Vec2>& pts, float hw, bool closed) {
    if (pts.size() == 1) StrokeSegment(m, pts[0], pts[0], hw);
    // Writing i + 1 < size avoids the unsigned underflow that size - 1 would cause on an empty
    // list, which therefore draws nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i) StrokeSegment(m, pts[i], pts[i + 1], hw);
    // With two points the closing segment would only retrace the first one.
    if (closed && pts.size() > 2) StrokeSegment(m, pts.back(), pts.front(), hw);
}

void FillDisc(Mask& m, Vec2 c, float r, float strength) {
    float pad = r + 1.5f;
    ForBox(m, c.x - pad, c.y - pad, c.x + pad, c.y + pad, [&](int x, int y, Vec2 p) {
        // Signed distance to the rim, negative inside; a pixel centre exactly on the rim gets half
        // coverage.
        float d = std::hypot(p.x - c.x, p.y - c.y) - r;
        Union(m.At(x, y), strength * Clamp01(0.5f - d));
    });
}

void FillRing(Mask& m, Vec2 c, float r, float hw, float strength) {
    float pad = r + hw + 1.5f;
    ForBox(m, c.x - pad, c.y - pad, c.x + pad, c.y + pad, [&](int x, int y, Vec2 p) {
        // r is the middle of the band, so the ring extends from r - hw to r + hw.
        float d = std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r);
        Union(m.At(x, y), strength * StrokeCoverage(d, hw));
    });
}

// Sweeps from a0 towards increasing angle, so a1 should not be below a0; a negative span would
// leave only the two end dots. A span of a full turn or more draws a closed ring.
void StrokeArc(Mask& m, Vec2 c, float r, float a0, float a1, float hw, float strength) {
    float span = a1 - a0;
    Vec2 e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    Vec2 e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    float pad = r + hw + 1.5f;
    ForBox(m, c.x - pad, c.y - pad, c.x + pad, c.y + pad, [&](int x, int y, Vec2 p) {
        float ang = std::atan2(p.y - c.y, p.x - c.x) - a0;
        // The angle is measured from a0 and brought into one positive turn. fmod keeps the sign of
        // its input, hence the correction: with a0 = 3 and a pixel at -3, the difference -6
        // becomes about 0.28. Pixels beyond the span measure to the nearer end point, which rounds
        // the caps.
        ang = std::fmod(ang, 2.f * kPi);
        if (ang < 0.f) ang += 2.f * kPi;
        float d;
        if (ang <= span)
            d = std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r);
        else
            d = std::min(std::hypot(p.x - e0.x, p.y - e0.y), std::hypot(p.x - e1.x, p.y - e1.y));
        Union(m.At(x, y), strength * StrokeCoverage(d, hw));
    });
}

// Returns the distance to the nearest edge, negative inside. Inside is decided by the even-odd
// rule, so regions that a self-crossing outline covers twice count as outside. An empty polygon
// returns 1e30, as the loop never runs.
float PolygonDistance(const std::vector<Vec2>& poly, Vec2 p) {
    float best = 1e30f;
    bool inside = false;
    size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = poly[j], b = poly[i];
        best = std::min(best, SegmentDistance(p, a, b));
        // Comparing with a strict > on both ends counts a vertex lying on the scan line once, not
        // twice. It also skips horizontal edges, so the division by a.y - b.y never meets zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return inside ? -best : best;
}

namespace {

void PolygonBox(const std::vector<Vec2>& poly, float& x0, float& y0, float& x1, float& y1) {
    x0 = y0 = 1e30f;
    x1 = y1 = -1e30f;
    for (const Vec2& v : poly) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
}

}  // namespace

void FillPolygon(Mask& m, const std::vector<Vec2>& poly, float strength) {
    // Fewer than three points enclose no area and leave the mask unchanged.
    if (poly.size() < 3) return;
    float x0, y0, x1, y1;
    PolygonBox(poly, x0, y0, x1, y1);
    ForBox(m, x0 - 1.f, y0 - 1.f, x1 + 1.f, y1 + 1.f, [&](int x, int y, Vec2 p) {
        Union(m.At(x, y), strength * Clamp01(0.5f - PolygonDistance(poly, p)));
    });
}

// A Gaussian blur split into a horizontal and a vertical pass, so each pixel costs two short sums
// instead of a full square. The kernel reaches three sigmas: sigma 2 gives radius 6 and 13
// weights.
Mask Blur(const Mask& m, float sigma) {
    if (sigma <= 0.f) return m;
    int rad = static_cast<int>(std::ceil(sigma * 3.f));
    std::vector<float> k(static_cast<size_t>(2 * rad + 1));
    float sum = 0.f;
    for (int i = -rad; i <= rad; ++i) sum += k[static_cast<size_t>(i + rad)] = std::exp(-0.5f * i * i / (sigma * sigma));
    // Weights are normalised once over the full kernel. Samples off the mask contribute nothing,
    // so shapes near the border lose strength there; leave about three sigmas of margin to avoid
    // it.
    for (float& f : k) f /= sum;
    Mask tmp(m.w, m.h), out(m.w, m.h);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float s = 0.f;
            for (int i = -rad; i <= rad; ++i) {
                int xx = x + i;
                if (xx >= 0 && xx < m.w) s += k[static_cast<size_t>(i + rad)] * m.At(xx, y);
            }
            tmp.At(x, y) = s;
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float s = 0.f;
            for (int i = -rad; i <= rad; ++i) {
                int yy = y + i;
                if (yy >= 0 && yy < m.h) s += k[static_cast<size_t>(i + rad)] * tmp.At(x, yy);
            }
            out.At(x, y) = s;
        }
    return out;
}

// Composites with premultiplied colour: half-opaque red on an empty pixel stores 0.5 in red and
// 0.5 in alpha, and a second coat raises both to 0.75. Pixels off the canvas are ignored, so
// callers may draw across its edges.
void Canvas::Over(int x, int y, Rgb c, float alpha) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    alpha = Clamp01(alpha);
    if (alpha <= 0.f) return;
    float* p = At(x, y);
    float k = 1.f - alpha;
    p[0] = c.r * alpha + p[0] * k;
    p[1] = c.g * alpha + p[1] * k;
    p[2] = c.b * alpha + p[2] * k;
    p[3] = alpha + p[3] * k;
}

// Adds light without touching alpha or clamping, so a channel may exceed both alpha and 1.
// ToPixmap deals with this when it picks the final alpha.
void Canvas::Add(int x, int y, Rgb c, float amount) {
    if (x < 0 || y < 0 || x >= w || y >= h || amount <= 0.f) return;
    float* p = At(x, y);
    p[0] += c.r * amount;
    p[1] += c.g * amount;
    p[2] += c.b * amount;
}

void Canvas::OverMask(const Mask& m, Rgb c, float alpha, int ox, int oy) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float v = m.At(x, y);
            if (v > 0.f) Over(x + ox, y + oy, c, v * alpha);
        }
}

void Canvas::AddMask(const Mask& m, Rgb c, float amount, int ox, int oy) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float v = m.At(x, y);
            if (v > 0.f) Add(x + ox, y + oy, c, v * amount);
        }
}

plat::Pixmap ToPixmap(const Canvas& c) {
    plat::Pixmap out(c.w, c.h);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float* p = c.At(x, y);
            // Alpha is raised to the brightest channel so that added glow stays visible on a
            // transparent background. A pixel of (0.5, 0.25, 0) with alpha 0 comes out as alpha
            // 128, red 254, green 127.
            float a = Clamp01(std::max(p[3], std::max(p[0], std::max(p[1], p[2]))));
            int ia = static_cast<int>(a * 255.f + 0.5f);
            // Skipping alpha 0 also keeps the reciprocal below from dividing by zero.
            if (ia == 0) continue;
            // Divides by the rounded 8-bit alpha, not the float, so that stored colour times
            // stored alpha comes closest to the painted value.
            float inv = 1.f / (ia / 255.f);
            auto ch = [&](float v) { return static_cast<int>(Clamp01(v * inv) * 255.f + 0.5f); };
            out.WritePixel(x, y, plat::PackARGB(ia, ch(p[0]), ch(p[1]), ch(p[2])));
        }
    return out;
}

// --- stroke alphabet -------------------------------------------------------

namespace {

using Glyph = std::vector<std::vector<Vec2>>;

// Each glyph is a list of pen strokes on a grid 6 units high and mainly 4 wide, with y = 0 at the
// top and 6 at the baseline; the underscore and the tail of Q go below it. There are capitals
// only, so look up through GlyphKey. The table is built on first use and then shared.
const std::map<char, Glyph>& Glyphs() {
    static const std::map<char, Glyph> table = {
        {'A', {{{0, 6}, {0, 1.5f}, {1.5f, 0}, {2.5f, 0}, {4, 1.5f}, {4, 6}}, {{0, 3.5f}, {4, 3.5f}}}},
        {'B', {{{0, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}}}},
        {'C', {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}}}},
        {'D', {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
        {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.2f}, {2.2f, 3.2f}}}},
        {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
        {'I', {{{0, 0}, {2, 0}}, {{1, 0}, {1, 6}}, {{0, 6}, {2, 6}}}},
        {'J', {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {1, 3}, {0, 3}}, {{1, 3}, {4, 6}}}},
        {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'Q', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{2.5f, 4.5f}, {4.2f, 6.2f}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}}},
        {'S', {{{4, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
        {'W', {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}}},
        {'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
        {'Z', {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
        {'0', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{1, 4.5f}, {3, 1.5f}}}},
        {'1', {{{0, 1}, {1, 0}, {1, 6}}, {{0, 6}, {2, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {'3', {{{0, 0}, {4, 0}, {2, 2.5f}, {3, 2.5f}, {4, 3.5f}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'4', {{{3, 6}, {3, 0}, {0, 4}, {4, 4}}}},
        {'5', {{{4, 0}, {0, 0}, {0, 2.5f}, {3, 2.5f}, {4, 3.5f}, {4, 5}, {3, 6}, {0, 6}}}},
        {'6', {{{3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 4}, {3, 3}, {0, 3}}}},
        {'7', {{{0, 0}, {4, 0}, {1.5f, 6}}}},
        {'8', {{{1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {1, 3}, {0, 4}, {0, 5}, {1, 6},
                {3, 6}, {4, 5}, {4, 4}, {3, 3}}}},
        {'9', {{{4, 3}, {1, 3}, {0, 2}, {0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}}}},
        {'_', {{{0, 6.6f}, {4, 6.6f}}}},
        {'-', {{{0.5f, 3}, {3.5f, 3}}}},
        {'.', {{{0, 6}, {0, 6}}}},
        {'/', {{{0, 6}, {3, 0}}}},
        {'\'', {{{0, 0}, {0, 1.5f}}}},
        {'*', {{{0.5f, 2.5f}, {3.5f, 6}}, {{3.5f, 2.5f}, {0.5f, 6}}}},
        {'(', {{{1.5f, 0}, {0, 1.5f}, {0, 4.5f}, {1.5f, 6}}}},
        {')', {{{0, 0}, {1.5f, 1.5f}, {1.5f, 4.5f}, {0, 6}}}},
    };
    return table;
}

float GlyphAdvance(char ch) {
    if (ch == ' ') return 2.5f;
    auto it = Glyphs().find(ch);
    if (it == Glyphs().end()) return 2.5f;
    float w = 0.f;
    for (const auto& line : it->second)
        for (const Vec2& v : line) w = std::max(w, v.x);
    return w;
}

char GlyphKey(char ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
    return ch;
}

}  // namespace

// Measures in glyph units and scales at the end, with no spacing after the last character: "HI" at
// height 12 and spacing 1 is (4 + 1 + 2) * 2 = 14. Slant and stroke thickness are not included, so
// leave extra room when centring tightly.
float TextWidth(const std::string& text, const TextStyle& style) {
    float unit = style.height / 6.f, w = 0.f;
    for (size_t i = 0; i < text.size(); ++i) {
        w += GlyphAdvance(GlyphKey(text[i]));
        if (i + 1 < text.size()) w += style.spacing;
    }
    return w * unit;
}

// x is the left edge and y the top of the capitals, not the baseline. Unknown characters draw
// nothing but still advance, in step with TextWidth.
void StrokeText(Mask& m, const std::string& text, float x, float y, const TextStyle& style) {
    float unit = style.height / 6.f;
    float pen = x;
    for (char raw : text) {
        char ch = GlyphKey(raw);
        auto it = Glyphs().find(ch);
        if (it != Glyphs().end()) {
            for (const auto& line : it->second) {
                // Shear shifts a point by its height above the baseline, so the feet stay put
                // while the top leans right: shear 0.2 at unit 2 moves the top by 2.4 pixels.
                std::vector<Vec2> pts;
                for (const Vec2& v : line)
                    pts.push_back({pen + v.x * unit + style.shear * (6.f - v.y) * unit, y + v.y * unit});
                StrokePolyline(m, pts, style.halfWidth);
            }
        }
        pen += (GlyphAdvance(ch) + style.spacing) * unit;
    }
}

// The first cell sets the size for all, so pass cells of equal dimensions. They fill row by row;
// no cells or a perRow below 1 gives a default pixmap.
plat::Pixmap Sheet(const std::vector<plat::Pixmap>& cells, int perRow) {
    if (cells.empty() || perRow < 1) return {};
    int cw = cells[0].width, ch = cells[0].height;
    // Rounds up so a partial last row still fits: 7 cells at 3 per row need 3 rows. With fewer
    // cells than perRow, the sheet is only as wide as the cells present.
    int rows = (static_cast<int>(cells.size()) + perRow - 1) / perRow;
    int cols = std::min(perRow, static_cast<int>(cells.size()));
    plat::Pixmap out(cw * cols, ch * rows);
    for (size_t i = 0; i < cells.size(); ++i) {
        int ox = static_cast<int>(i % perRow) * cw, oy = static_cast<int>(i / perRow) * ch;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) out.WritePixel(ox + x, oy + y, cells[i].ReadPixel(x, y));
    }
    return out;
}

}  // namespace paint
}  // namespace assets
