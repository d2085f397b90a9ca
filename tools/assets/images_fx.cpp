// Effect sprites: flashes, explosions, shock rings, sparks and flames. They
// are drawn additively or tinted by the game, so they hold light on
// transparent black and reach zero well before their edges.
#include <cmath>
#include <functional>

#include "tools/assets/paint.h"

namespace assets {
namespace art {

using namespace paint;

namespace {

// A light field sampled ss x ss times per pixel; f gets the offset from the
// centre in pixels and returns the light there.
Canvas RadialLight(int w, int h, float cx, float cy, int ss, const std::function<Rgb(float, float)>& f) {
    Canvas c(w, h);
    float inv = 1.f / (ss * ss);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb sum;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    float px = x + (sx + 0.5f) / ss - cx, py = y + (sy + 0.5f) / ss - cy;
                    sum = sum + f(px, py);
                }
            c.Add(x, y, sum, inv);
        }
    return c;
}

// Same, for tinted alpha-blended sprites: white with the field as opacity.
plat::Pixmap WhiteShape(int w, int h, int ss, const std::function<float(float, float)>& f) {
    Canvas c(w, h);
    float inv = 1.f / (ss * ss);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.f;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx)
                    sum += f(x + (sx + 0.5f) / ss - w * 0.5f, y + (sy + 0.5f) / ss - h * 0.5f);
            c.Over(x, y, {1, 1, 1}, sum * inv);
        }
    return ToPixmap(c);
}

float Gauss(float x, float sigma) { return std::exp(-0.5f * x * x / (sigma * sigma)); }

// Fades a field out between r0 and r1 so nothing reaches the image border.
float Window(float r, float r0, float r1) { return Smoothstep(r1, r0, r); }

// The fire palette: from dark ember red through orange to white heat.
Rgb FireRamp(float heat) {
    static const float stops[][4] = {{0.00f, 0.00f, 0.00f, 0.00f}, {0.12f, 0.30f, 0.02f, 0.01f},
                                     {0.30f, 0.80f, 0.16f, 0.02f}, {0.52f, 1.00f, 0.46f, 0.06f},
                                     {0.75f, 1.00f, 0.78f, 0.28f}, {1.00f, 1.00f, 0.97f, 0.80f},
                                     {1.40f, 1.00f, 1.00f, 1.00f}};
    const int n = sizeof(stops) / sizeof(stops[0]);
    if (heat <= 0.f) return {};
    for (int i = 1; i < n; ++i)
        if (heat <= stops[i][0]) {
            float t = (heat - stops[i - 1][0]) / (stops[i][0] - stops[i - 1][0]);
            return Mix({stops[i - 1][1], stops[i - 1][2], stops[i - 1][3]}, {stops[i][1], stops[i][2], stops[i][3]}, t);
        }
    return {1, 1, 1};
}

struct BlastStyle {
    int cellW, cellH, frames;
    float stretchY;    // vertical elongation of the fireball
    float maxRadius;   // horizontal radius at the end, pixels
    int sparks;
    bool shockRing;
    uint32_t seed;
};

// One frame of a fireball: billowing noise inside a growing, hollowing shell,
// cooling from white through orange to dark red, with flying embers.
Canvas BlastFrame(const BlastStyle& s, int frame, const std::vector<Vec2>& sparkDirs,
                  const std::vector<float>& sparkSpeeds) {
    // The last frame still shows the dying embers; the sprite is removed after it.
    float t = 0.9f * frame / static_cast<float>(s.frames - 1);
    float cx = s.cellW * 0.5f, cy = s.cellH * 0.5f;
    float grow = 1.f - std::pow(1.f - t, 2.4f);
    float rx = 5.f + (s.maxRadius - 5.f) * grow, ry = rx * s.stretchY;
    float cool = std::pow(1.f - t, 1.25f);
    float hole = Smoothstep(0.3f, 1.f, t) * 0.8f;
    Canvas c(s.cellW, s.cellH);
    const int ss = 2;
    for (int y = 0; y < s.cellH; ++y)
        for (int x = 0; x < s.cellW; ++x) {
            Rgb sum;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    float px = x + (sx + 0.5f) / ss, py = y + (sy + 0.5f) / ss;
                    float qx = (px - cx) / rx, qy = (py - cy) / ry;
                    float d = std::sqrt(qx * qx + qy * qy);
                    float wx = Fbm(qx * 1.7f + 8.f, qy * 1.7f - t, s.seed + 3u, 3);
                    float wy = Fbm(qx * 1.7f - 4.f, qy * 1.7f + 2.f - t, s.seed + 4u, 3);
                    float n = Fbm(qx * 2.4f + 1.8f * wx, qy * 2.4f + 1.8f * wy - t * 1.2f, s.seed, 5);
                    float billow = Smoothstep(0.28f, 0.72f, n);
                    float shell = Smoothstep(1.f, 0.55f, d + (n - 0.5f) * (0.7f + 0.4f * t));
                    shell *= Smoothstep(hole - 0.3f, hole + 0.25f, d + (wx - 0.5f) * 0.7f);
                    float heat = shell * cool * (0.22f + 1.35f * billow);
                    heat += std::pow(1.f - t, 4.f) * 1.8f * Gauss(d, 0.42f);
                    Rgb col = FireRamp(heat);
                    float smoke = shell * Smoothstep(0.2f, 0.7f, t) * (1.f - t) * 0.25f * billow;
                    col = col + Rgb{0.35f, 0.08f, 0.03f} * smoke;
                    if (s.shockRing) {
                        float ringR = s.maxRadius * (0.35f + 0.78f * (1.f - std::pow(1.f - t, 2.5f)));
                        float rr = std::hypot(px - cx, py - cy);
                        float ring = Gauss(rr - ringR, 1.1f + 2.2f * t) * std::pow(1.f - t, 2.f) * 0.85f;
                        col = col + Rgb{0.75f, 0.85f, 1.f} * ring;
                    }
                    float edge = std::min(std::min(px, s.cellW - px), std::min(py, s.cellH - py));
                    sum = sum + col * Smoothstep(4.5f, 9.f, edge);
                }
            c.Add(x, y, sum, 1.f / (ss * ss));
        }
    // Embers fly out along fixed directions, brightest early.
    Mask embers(s.cellW, s.cellH);
    float reach = 3.f + s.maxRadius * 1.3f * (1.f - std::pow(1.f - t, 1.6f));
    for (size_t i = 0; i < sparkDirs.size(); ++i) {
        float r = reach * sparkSpeeds[i];
        Vec2 d = sparkDirs[i];
        Vec2 head{cx + d.x * r, cy + d.y * r * s.stretchY};
        float trail = 3.f + 5.f * (1.f - t);
        Vec2 tail{cx + d.x * (r - trail), cy + d.y * (r - trail) * s.stretchY};
        float e = std::pow(1.f - t, 1.2f) * (t > 0.02f ? 1.f : 0.f);
        float edge = std::min(std::min(head.x, s.cellW - head.x), std::min(head.y, s.cellH - head.y));
        StrokeSegment(embers, tail, head, 0.55f, e * Smoothstep(6.f, 10.f, edge));
    }
    c.AddMask(embers, {1.f, 0.78f, 0.42f}, 1.f);
    return c;
}

plat::Pixmap BlastSheet(const BlastStyle& s, int perRow, bool grey) {
    Rng rng(s.seed);
    std::vector<Vec2> dirs;
    std::vector<float> speeds;
    for (int i = 0; i < s.sparks; ++i) {
        float a = rng.Range(0.f, 2.f * kPi);
        dirs.push_back({std::cos(a), std::sin(a)});
        speeds.push_back(rng.Range(0.6f, 1.12f));
    }
    std::vector<plat::Pixmap> cells;
    for (int f = 0; f < s.frames; ++f) {
        Canvas c = BlastFrame(s, f, dirs, speeds);
        if (grey)
            for (size_t i = 0; i < c.px.size(); i += 4) {
                float lum = 0.30f * c.px[i] + 0.59f * c.px[i + 1] + 0.11f * c.px[i + 2];
                float l = std::min(1.f, 1.1f * std::pow(lum, 1.1f));
                c.px[i] = c.px[i + 1] = c.px[i + 2] = l;
            }
        cells.push_back(ToPixmap(c));
    }
    return Sheet(cells, perRow);
}

}  // namespace

plat::Pixmap BombWave() {
    // The ring peaks at 20 px; its wake glows faintly inside. The profile is
    // smooth enough to stay clean when the game magnifies it sixty times.
    Canvas c = RadialLight(64, 64, 32.f, 32.f, 4, [](float x, float y) {
        float r = std::hypot(x, y);
        float ring = Gauss(r - 20.f, 2.2f);
        float wake = r < 20.f ? 0.28f * std::exp(-(20.f - r) / 6.f) : 0.28f * Gauss(r - 20.f, 1.2f);
        float v = (ring + wake) * Window(r, 27.f, 31.f);
        return Rgb{0.72f, 0.88f, 1.f} * (v * 0.85f) + Rgb{1, 1, 1} * (0.25f * Gauss(r - 20.f, 1.1f));
    });
    return ToPixmap(c);
}

plat::Pixmap BrightFlash() {
    Canvas c = RadialLight(256, 256, 128.f, 128.f, 2, [](float x, float y) {
        float r = std::hypot(x, y);
        float v = 1.1f * std::exp(-(r * r) / (14.f * 14.f)) + 0.5f * std::exp(-(r * r) / (42.f * 42.f)) +
                  0.2f * std::exp(-r / 50.f);
        float streak = 0.22f * Gauss(y, 2.2f) * std::exp(-std::fabs(x) / 55.f);
        float w = Window(r, 100.f, 126.f);
        return Rgb{1, 1, 1} * ((v + streak) * w * 0.85f) + Rgb{0.1f, 0.05f, 0.f} * (v * w * 0.1f);
    });
    return ToPixmap(c);
}

plat::Pixmap DistortedFlash() {
    // A torn flash: a warped core, jagged rays and crackling ring fragments.
    Canvas c = RadialLight(256, 256, 128.f, 128.f, 2, [](float x, float y) {
        float r = std::hypot(x, y);
        float a = std::atan2(y, x);
        float warp = 1.f + 0.45f * (Fbm(x / 22.f + 5.f, y / 22.f + 9.f, 811u, 3) - 0.5f);
        float rw = r * warp;
        float core = 1.2f * std::exp(-(rw * rw) / (16.f * 16.f)) + 0.35f * std::exp(-(rw * rw) / (46.f * 46.f));
        float ang = Fbm(std::cos(a) * 5.f + 11.f, std::sin(a) * 5.f + 4.f, 812u, 4);
        float rays = std::pow(Smoothstep(0.38f, 0.72f, ang), 2.f) * std::exp(-r / 36.f) * 0.9f;
        float fine = Fbm(std::cos(a) * 12.f, std::sin(a) * 12.f, 813u, 2);
        rays *= 0.6f + 0.8f * fine;
        float crack = Fbm(x / 9.f, y / 9.f, 814u, 3);
        float ringBand = Gauss(rw - 62.f, 7.f) * Smoothstep(0.55f, 0.75f, crack) * 0.55f;
        float w = Window(r, 96.f, 124.f);
        Rgb col = Rgb{1, 1, 1} * (core + rays) + Rgb{0.8f, 1.f, 0.85f} * ringBand;
        return col * w;
    });
    return ToPixmap(c);
}

plat::Pixmap ExplosionColour() {
    return BlastSheet({71, 100, 16, 1.3f, 29.f, 14, false, 0xE1u}, 4, false);
}

plat::Pixmap ExplosionGrey() {
    return BlastSheet({71, 100, 16, 1.3f, 29.f, 14, false, 0xE2u}, 4, true);
}

plat::Pixmap ExplosionBig() {
    return BlastSheet({104, 104, 25, 1.f, 40.f, 22, true, 0xE3u}, 5, false);
}

plat::Pixmap ShockWaves() {
    // A bright leading ring with two fainter echoes behind it; the game tints
    // and scales it so that its size argument is about the ring's radius.
    return WhiteShape(64, 64, 4, [](float x, float y) {
        float r = std::hypot(x, y);
        float lead = Gauss(r - 28.f, r > 28.f ? 0.9f : 1.8f);
        float wake = r < 28.f ? 0.3f * std::exp(-(28.f - r) / 5.f) : 0.f;
        float echo = 0.35f * Gauss(r - 21.f, 1.3f) + 0.18f * Gauss(r - 15.f, 1.2f);
        return Clamp01(lead + wake + echo) * Window(r, 30.f, 31.8f);
    });
}

plat::Pixmap Glow() {
    return WhiteShape(16, 16, 4, [](float x, float y) {
        float r = std::hypot(x, y);
        return Clamp01(0.85f * std::exp(-(r * r) / (2.6f * 2.6f)) + 0.3f * std::exp(-(r * r) / (4.8f * 4.8f))) *
               Window(r, 6.f, 7.8f);
    });
}

plat::Pixmap Spawn() {
    // A warp-in mark: a ring with a soft inner glow and four outer ticks. The
    // game squeezes it sideways into a vertical streak as it fades.
    return WhiteShape(64, 64, 4, [](float x, float y) {
        float r = std::hypot(x, y);
        float ring = Gauss(r - 23.f, 1.3f);
        float inner = r < 23.f ? 0.28f * std::pow(r / 23.f, 3.f) : 0.f;
        float core = 0.6f * std::exp(-(r * r) / 18.f);
        float a = std::atan2(y, x) + kPi * 0.25f;
        float q = std::fmod(a + 2.f * kPi, kPi * 0.5f) - kPi * 0.25f;
        float tick = Gauss(q * r, 1.1f) * Smoothstep(26.f, 27.f, r) * Smoothstep(30.5f, 29.5f, r);
        return Clamp01(ring + inner + core + tick) * Window(r, 30.f, 31.8f);
    });
}

plat::Pixmap Particle() {
    Canvas c = RadialLight(16, 16, 8.f, 8.f, 4, [](float x, float y) {
        float r = std::hypot(x, y);
        float v = std::exp(-(r * r) / (2.3f * 2.3f)) + 0.35f * std::exp(-(r * r) / (4.6f * 4.6f));
        return Rgb{1, 1, 1} * (v * Window(r, 6.f, 7.8f));
    });
    return ToPixmap(c);
}

plat::Pixmap Muzzle() {
    // A muzzle burst hanging from the middle of the top edge (the gun): a
    // hot ball where the shot leaves the nose, a long central tongue running
    // out to a point and two short side prongs. The ship covers the first rows.
    const float cx = 7.5f;
    Canvas c = RadialLight(15, 22, 0.f, 0.f, 4, [&](float x, float y) {
        float dx = x - cx;
        float ball = std::exp(-(dx * dx + (y - 8.5f) * (y - 8.5f)) / 7.f);
        float u = Clamp01((y - 5.f) / 16.5f);
        float width = 2.6f * std::pow(1.f - u, 0.8f) + 0.15f;
        float tongue = std::exp(-dx * dx / (width * width)) * Smoothstep(4.f, 7.f, y) * Smoothstep(21.8f, 17.f, y);
        float core = std::exp(-dx * dx / (0.3f * width * width + 0.1f)) * Smoothstep(6.f, 8.f, y) *
                     Smoothstep(18.f, 11.f, y);
        float prongs = 0.f;
        for (float side : {-1.f, 1.f}) {
            Vec2 a{cx + side * 1.f, 8.f}, b{cx + side * 5.8f, 14.5f};
            float bx = b.x - a.x, by = b.y - a.y;
            float t = Clamp01(((x - a.x) * bx + (y - a.y) * by) / (bx * bx + by * by));
            float ex = x - (a.x + bx * t), ey = y - (a.y + by * t);
            float w = 1.1f * (1.f - t) + 0.2f;
            prongs += 0.8f * std::exp(-(ex * ex + ey * ey) / (w * w)) * (1.f - 0.6f * t);
        }
        float edge = Smoothstep(0.5f, 2.f, std::min(x, 15.f - x)) * Smoothstep(0.8f, 2.5f, 22.f - y);
        return (Rgb{1.f, 0.9f, 0.75f} * (0.75f * ball + 0.85f * tongue + prongs) + Rgb{1, 1, 1} * (0.8f * core)) * edge;
    });
    return ToPixmap(c);
}

}  // namespace art
}  // namespace assets
