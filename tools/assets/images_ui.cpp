// Interface pieces and pick-ups: cursors, the frenzy meter, bomb stock icon,
// the ship's shield ring and mask, power-up icons, their marker ring and the
// chaser's front shield.
#include <cmath>
#include <functional>

#include "tools/assets/paint.h"

namespace assets {
namespace art {

using namespace paint;

namespace {

Vec2 Polar(Vec2 c, float r, float a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }
float Deg(float d) { return d * kPi / 180.f; }

std::vector<Vec2> Offset(std::vector<Vec2> pts, Vec2 c) {
    for (Vec2& p : pts) {
        p.x += c.x;
        p.y += c.y;
    }
    return pts;
}

// --- cursors ------------------------------------------------------------------

// Draws one cursor style with every stroke widened by `grow` (for its outline).
void CursorShape(Mask& m, int style, float grow) {
    const Vec2 c{16, 16};
    float hw = 0.95f + grow;
    auto dot = [&](float r) { FillDisc(m, c, r + grow); };
    switch (style) {
        case 0:  // crosshair
            for (int i = 0; i < 4; ++i) {
                float a = Deg(90.f * i);
                StrokeSegment(m, Polar(c, 4.5f, a), Polar(c, 12.f, a), hw);
            }
            dot(1.3f);
            break;
        case 1:  // ring sight
            FillRing(m, c, 8.f, 0.85f + grow);
            for (int i = 0; i < 4; ++i) {
                float a = Deg(90.f * i);
                StrokeSegment(m, Polar(c, 10.5f, a), Polar(c, 14.f, a), hw);
            }
            dot(1.1f);
            break;
        case 2: {  // arrow, tip on the hot spot
            std::vector<Vec2> arrow = {{16, 16}, {16, 29}, {19.2f, 25.9f}, {21.8f, 30.8f},
                                       {24.1f, 29.7f}, {21.5f, 24.9f}, {25.8f, 24.7f}};
            FillPolygon(m, arrow);
            if (grow > 0.f) StrokePolyline(m, arrow, grow, true);
            break;
        }
        case 3:  // corner brackets
            for (int i = 0; i < 4; ++i) {
                float sx = (i & 1) ? 1.f : -1.f, sy = (i & 2) ? 1.f : -1.f;
                StrokePolyline(m, {{c.x + sx * 10.f, c.y + sy * 5.f}, {c.x + sx * 10.f, c.y + sy * 10.f},
                                   {c.x + sx * 5.f, c.y + sy * 10.f}},
                               hw);
            }
            dot(1.3f);
            break;
        case 4:  // diamond
            StrokePolyline(m, {{16, 6.5f}, {25.5f, 16}, {16, 25.5f}, {6.5f, 16}}, hw, true);
            StrokeSegment(m, {16, 2.5f}, {16, 4.5f}, hw);
            StrokeSegment(m, {16, 27.5f}, {16, 29.5f}, hw);
            dot(1.5f);
            break;
        default:  // three chevrons closing on the centre
            for (int i = 0; i < 3; ++i) {
                float a = Deg(-90.f + 120.f * i);
                StrokePolyline(m, {Polar(c, 12.f, a - 0.42f), Polar(c, 6.f, a), Polar(c, 12.f, a + 0.42f)}, hw);
            }
            dot(1.1f);
            break;
    }
}

// --- power-up glyphs ----------------------------------------------------------

struct Kind {
    Rgb colour;
    Rgb rimEnd;  // the rim runs from colour (top) to rimEnd (bottom)
};

const Kind kKinds[11] = {
    {{1.f, 0.72f, 0.18f}, {1.f, 0.72f, 0.18f}},   // SHOT: gold
    {{0.8f, 1.f, 0.2f}, {0.8f, 1.f, 0.2f}},       // FASTERSHOT: lime
    {{0.3f, 1.f, 0.35f}, {0.3f, 1.f, 0.35f}},     // BOUNCE: green
    {{0.25f, 0.85f, 1.f}, {0.25f, 0.85f, 1.f}},   // SHOTINTERVAL: sky
    {{1.f, 0.16f, 0.28f}, {1.f, 0.16f, 0.28f}},   // SUPERSHOT: crimson
    {{0.35f, 0.5f, 1.f}, {0.35f, 0.5f, 1.f}},     // SHIELD: blue
    {{1.f, 0.3f, 0.82f}, {1.f, 0.3f, 0.82f}},     // BOMB: magenta
    {{0.72f, 0.45f, 1.f}, {0.72f, 0.45f, 1.f}},   // SLOW: violet
    {{0.2f, 1.f, 0.78f}, {0.2f, 1.f, 0.78f}},     // ENGINEBOOST: teal
    {{1.f, 0.42f, 0.08f}, {1.f, 0.42f, 0.08f}},   // IMMOLATION: orange
    {{1.f, 0.2f, 0.25f}, {0.3f, 1.f, 0.35f}},     // EXTREME: super red into bounce green
};

// Draws the glyph of a power-up kind around c.
void PowerGlyph(Mask& m, int kind, Vec2 c, float grow) {
    float hw = 1.45f + grow;
    auto P = [&](std::vector<Vec2> pts) { return Offset(std::move(pts), c); };
    auto fill = [&](const std::vector<Vec2>& poly) {
        FillPolygon(m, poly);
        if (grow > 0.f) StrokePolyline(m, poly, grow, true);
    };
    switch (kind) {
        case 0:  // one more cannon: three shells side by side
            for (int i = -1; i <= 1; ++i) {
                float x = i * 5.2f, top = i == 0 ? -9.f : -6.f;
                fill(P({{x - 1.8f, 7.f}, {x - 1.8f, top + 2.5f}, {x, top}, {x + 1.8f, top + 2.5f}, {x + 1.8f, 7.f}}));
            }
            break;
        case 1:  // faster shots: double chevron
            StrokePolyline(m, P({{-6.5f, 1.f}, {0, -6.f}, {6.5f, 1.f}}), hw);
            StrokePolyline(m, P({{-6.5f, 8.f}, {0, 1.f}, {6.5f, 8.f}}), hw);
            break;
        case 2:  // bouncy shots: a path bouncing off a wall
            StrokeSegment(m, P({{-9.f, 8.5f}})[0], P({{9.f, 8.5f}})[0], 1.f + grow);
            StrokePolyline(m, P({{-8.f, -7.f}, {-1.f, 5.5f}, {5.f, -5.f}}), 1.2f + grow);
            FillDisc(m, {c.x + 5.8f, c.y - 6.5f}, 2.6f + grow);
            break;
        case 3:  // rate of fire: a stopwatch
            FillRing(m, {c.x, c.y + 1.5f}, 7.8f, 1.25f + grow);
            StrokeSegment(m, P({{0, -8.f}})[0], P({{0, -9.5f}})[0], 1.6f + grow);
            StrokeSegment(m, P({{-2.5f, -10.f}})[0], P({{2.5f, -10.f}})[0], 1.f + grow);
            StrokeSegment(m, P({{0, 1.5f}})[0], P({{0, -4.f}})[0], 1.1f + grow);
            StrokeSegment(m, P({{0, 1.5f}})[0], P({{3.8f, 3.2f}})[0], 1.1f + grow);
            break;
        case 4: {  // super shot: a four-pointed star
            std::vector<Vec2> star;
            for (int i = 0; i < 8; ++i) star.push_back(Polar(c, (i % 2) ? 3.4f : 10.5f, Deg(-90.f + 45.f * i)));
            fill(star);
            break;
        }
        case 5: {  // shield crest
            std::vector<Vec2> crest = P({{0, -10.f}, {8.f, -7.f}, {8.f, -0.5f}, {0, 10.f}, {-8.f, -0.5f}, {-8.f, -7.f}});
            StrokePolyline(m, crest, hw, true);
            FillPolygon(m, P({{0, -6.f}, {4.6f, -4.2f}, {4.6f, -0.6f}, {0, 5.6f}, {-4.6f, -0.6f}, {-4.6f, -4.2f}}),
                        grow > 0.f ? 1.f : 0.5f);
            break;
        }
        case 6:  // bomb
            FillDisc(m, {c.x - 1.f, c.y + 2.f}, 6.6f + grow);
            StrokePolyline(m, P({{3.5f, -3.f}, {5.5f, -7.f}, {8.f, -8.5f}}), 1.f + grow);
            FillDisc(m, {c.x + 8.5f, c.y - 9.f}, 1.6f + grow);
            break;
        case 7: {  // time stretch: hourglass
            StrokeSegment(m, P({{-7.f, -9.5f}})[0], P({{7.f, -9.5f}})[0], 1.2f + grow);
            StrokeSegment(m, P({{-7.f, 9.5f}})[0], P({{7.f, 9.5f}})[0], 1.2f + grow);
            StrokePolyline(m, P({{-5.5f, -9.f}, {-0.8f, 0}, {-5.5f, 9.f}}), 1.f + grow);
            StrokePolyline(m, P({{5.5f, -9.f}, {0.8f, 0}, {5.5f, 9.f}}), 1.f + grow);
            fill(P({{-4.2f, 8.f}, {0, 3.f}, {4.2f, 8.f}}));
            fill(P({{-2.6f, -6.5f}, {2.6f, -6.5f}, {0, -3.f}}));
            break;
        }
        case 8:  // engine boost: arrow riding a flame
            fill(P({{0, -10.5f}, {7.f, -3.f}, {3.f, -3.f}, {3.f, 3.5f}, {-3.f, 3.5f}, {-3.f, -3.f}, {-7.f, -3.f}}));
            fill(P({{-2.8f, 5.5f}, {2.8f, 5.5f}, {0, 11.f}}));
            break;
        case 9:  // immolation: a ring of flames
            FillRing(m, c, 5.5f, 1.3f + grow);
            for (int i = 0; i < 10; ++i) {
                float a = Deg(36.f * i);
                float len = (i % 2) ? 9.f : 11.f;
                fill({Polar(c, 7.5f, a - 0.2f), Polar(c, len, a), Polar(c, 7.5f, a + 0.2f)});
            }
            break;
        default:  // super bouncy: a lightning bolt
            fill(P({{3.5f, -11.f}, {-6.f, 1.5f}, {-0.8f, 1.5f}, {-3.5f, 11.f}, {6.5f, -2.f}, {1.2f, -2.f}, {5.f, -11.f}}));
            break;
    }
}

plat::Pixmap PowerIcon(int kind) {
    const Vec2 c{19.5f, 19.5f};
    const Kind& k = kKinds[kind];
    Canvas cv(39, 39);
    // Dark glass plate with a soft halo.
    Mask plate(39, 39), rim(39, 39);
    FillDisc(plate, c, 16.2f);
    FillRing(rim, c, 16.2f, 1.25f);
    Mask halo = Blur(rim, 1.6f);
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 39; ++x) {
            float t = Clamp01((y - 3.f) / 33.f);
            Rgb rc = Mix(k.colour, k.rimEnd, t);
            float r = std::hypot(x + 0.5f - c.x, y + 0.5f - c.y);
            cv.Over(x, y, rc, halo.At(x, y) * 0.55f * Smoothstep(19.5f, 18.f, r));
            cv.Over(x, y, Mix(rc * 0.12f, Rgb{0, 0, 0}, Clamp01(r / 17.f)), plate.At(x, y) * 0.88f);
            float shine = Smoothstep(4.f, 16.f, 19.5f - (y + 0.5f)) * 0.12f;
            cv.Over(x, y, Rgb{1, 1, 1}, plate.At(x, y) * shine);
            cv.Over(x, y, Mix(rc, Rgb{1, 1, 1}, 0.2f), rim.At(x, y));
        }
    // The glyph: dark outline, coloured glow, then a bright face.
    Mask outline(39, 39), face(39, 39);
    PowerGlyph(outline, kind, c, 1.1f);
    PowerGlyph(face, kind, c, 0.f);
    Mask glow = Blur(face, 1.8f);
    for (int y = 0; y < 39; ++y)
        for (int x = 0; x < 39; ++x) {
            float t = Clamp01((y - 8.f) / 23.f);
            Rgb gc = Mix(k.colour, k.rimEnd, t);
            cv.Over(x, y, gc, Clamp01(glow.At(x, y) * 1.1f) * 0.8f);
            cv.Over(x, y, Rgb{0.02f, 0.02f, 0.04f}, outline.At(x, y) * 0.55f);
            Rgb faceColour = kind == 10 ? Rgb{1.f, 0.96f, 0.6f} : Mix(gc, Rgb{1, 1, 1}, 0.35f + 0.3f * (1.f - t));
            cv.Over(x, y, faceColour, face.At(x, y));
        }
    return ToPixmap(cv);
}

}  // namespace

plat::Pixmap Cursor() {
    std::vector<plat::Pixmap> cells;
    for (int style = 0; style < 6; ++style) {
        Mask shape(32, 32), halo(32, 32);
        CursorShape(shape, style, 0.f);
        CursorShape(halo, style, 1.3f);
        Mask soft = Blur(halo, 0.8f);
        Canvas c(32, 32);
        c.OverMask(soft, {0.02f, 0.02f, 0.05f}, 0.75f);
        c.OverMask(shape, {1, 1, 1}, 1.f);
        cells.push_back(ToPixmap(c));
    }
    return Sheet(cells, 6);
}

plat::Pixmap FrenzyMeter() {
    // The slot of the frenzy bar: a light frame around columns 1-64 and rows
    // 1-5, faint segment marks, tick marks below and a bolt at the end. The
    // game tints it, so it is drawn in near-whites.
    Canvas c(76, 10);
    const Rgb frame{0.9f, 0.93f, 0.97f};
    for (int x = 0; x <= 65; ++x) {
        c.Over(x, 0, frame, 1.f);
        c.Over(x, 6, frame * 0.8f, 1.f);
    }
    for (int y = 1; y <= 5; ++y) {
        c.Over(0, y, frame * 0.92f, 1.f);
        c.Over(65, y, frame * 0.92f, 1.f);
        for (int x = 1; x <= 64; ++x) c.Over(x, y, (x % 4 == 0) ? Rgb{0.35f, 0.38f, 0.42f} : Rgb{}, 0.55f);
    }
    for (int x = 0; x <= 65; x += 8) {
        bool major = x % 16 == 0 || x == 64;
        c.Over(std::min(x, 65), 7, frame * 0.7f, 0.9f);
        if (major) c.Over(std::min(x, 65), 8, frame * 0.7f, 0.9f);
    }
    c.Over(65, 7, frame * 0.7f, 0.9f);
    c.Over(65, 8, frame * 0.7f, 0.9f);
    static const char* kBolt[] = {"....###.", "...###..", "..###...", ".######.", "...###..",
                                  "..###...", ".###....", ".##.....", "##......", "#......."};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x)
            if (kBolt[y][x] == '#') c.Over(68 + x, y, Rgb{1.f, 0.97f, 0.85f}, 1.f);
    return ToPixmap(c);
}

plat::Pixmap FrenzyBar() {
    // Sixteen cells of four columns (three lit, one gap) inside the meter's
    // frame; the game shows the first 1 + 4 x level columns.
    Canvas c(76, 7);
    static const float kRow[7] = {0.f, 1.f, 0.96f, 0.9f, 0.8f, 0.66f, 0.f};
    for (int y = 1; y <= 5; ++y)
        for (int x = 1; x <= 64; ++x) {
            if (x % 4 == 0) continue;
            float ramp = 0.8f + 0.2f * (x / 64.f);
            c.Over(x, y, Rgb{0.86f, 0.97f, 1.f} * (kRow[y] * ramp), 1.f);
        }
    return ToPixmap(c);
}

plat::Pixmap BombIcon() {
    const Vec2 body{13.f, 16.f};
    Canvas c(28, 28);
    Mask outline(28, 28), ball(28, 28), rim(28, 28), shine(28, 28), fuse(28, 28), spark(28, 28);
    FillDisc(outline, body, 9.8f);
    StrokePolyline(outline, {{18.f, 10.f}, {20.5f, 6.5f}, {23.f, 5.f}}, 1.9f);
    FillDisc(ball, body, 8.4f);
    FillRing(rim, body, 8.4f, 0.9f);
    StrokeArc(shine, body, 5.4f, Deg(195.f), Deg(255.f), 0.9f);
    std::vector<Vec2> cap = {{16.2f, 9.6f}, {18.6f, 7.4f}, {20.6f, 9.6f}, {18.4f, 11.8f}};
    StrokePolyline(fuse, {{19.f, 8.8f}, {20.8f, 6.4f}, {23.f, 5.f}}, 0.75f);
    for (int i = 0; i < 4; ++i) {
        float a = Deg(45.f * i * 2.f + 22.f);
        StrokeSegment(spark, Polar({23.2f, 4.6f}, -3.6f, a), Polar({23.2f, 4.6f}, 3.6f, a), 0.5f);
    }
    FillDisc(spark, {23.2f, 4.6f}, 1.3f);
    Mask sparkGlow = Blur(spark, 1.4f);
    Mask halo = Blur(rim, 1.5f);
    c.OverMask(halo, {1.f, 0.3f, 0.85f}, 0.6f);
    c.OverMask(outline, {0.02f, 0.01f, 0.04f}, 0.8f);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x) {
            float d = std::hypot(x + 0.5f - (body.x - 3.f), y + 0.5f - (body.y - 3.f)) / 14.f;
            c.Over(x, y, Mix({0.62f, 0.2f, 0.78f}, {0.12f, 0.03f, 0.2f}, Clamp01(d)), ball.At(x, y));
        }
    Mask capMask(28, 28);
    FillPolygon(capMask, cap);
    c.OverMask(capMask, {0.75f, 0.75f, 0.85f}, 1.f);
    c.OverMask(rim, {1.f, 0.45f, 0.9f}, 1.f);
    c.OverMask(shine, {1.f, 0.9f, 1.f}, 0.9f);
    c.OverMask(fuse, {0.95f, 0.85f, 0.6f}, 1.f);
    c.OverMask(sparkGlow, {1.f, 0.75f, 0.2f}, 0.9f);
    c.OverMask(spark, {1.f, 1.f, 0.85f}, 1.f);
    return ToPixmap(c);
}

plat::Pixmap PlayerShield() {
    // A broken energy ring with an inner rim and ticks; the unequal arcs make
    // its turning visible. Light greys, tinted by the game.
    const Vec2 c{48.f, 48.f};
    Mask arcs(96, 96), inner(96, 96), ticks(96, 96), nodes(96, 96);
    const float spans[3][2] = {{10.f, 118.f}, {136.f, 222.f}, {242.f, 350.f}};
    for (const auto& s : spans) {
        StrokeArc(arcs, c, 40.f, Deg(s[0]), Deg(s[1]), 1.5f);
        FillDisc(nodes, Polar(c, 40.f, Deg(s[0])), 2.4f);
        FillDisc(nodes, Polar(c, 40.f, Deg(s[1])), 2.4f);
    }
    FillRing(inner, c, 35.f, 0.6f);
    for (int i = 0; i < 24; ++i) {
        float a = Deg(15.f * i + 4.f);
        StrokeSegment(ticks, Polar(c, 43.f, a), Polar(c, i % 2 ? 44.5f : 45.5f, a), 0.55f);
    }
    Mask glow = Blur(arcs, 2.f);
    Canvas cv(96, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            float r = std::hypot(x + 0.5f - c.x, y + 0.5f - c.y);
            if (r < 40.f) cv.Over(x, y, {0.8f, 0.9f, 1.f}, 0.16f * std::pow(r / 40.f, 3.f));
        }
    cv.OverMask(glow, {0.75f, 0.88f, 1.f}, 0.7f);
    cv.OverMask(inner, {0.85f, 0.92f, 1.f}, 0.55f);
    cv.OverMask(ticks, {0.9f, 0.95f, 1.f}, 0.75f);
    cv.OverMask(arcs, {1, 1, 1}, 1.f);
    cv.OverMask(nodes, {1, 1, 1}, 1.f);
    return ToPixmap(cv);
}

plat::Pixmap PlayerShieldMask() {
    // Cuts the maze texture of the shield to a disc with one thin inner
    // groove: opaque near-black where the maze goes, transparent where it shows.
    const Vec2 c{48.f, 48.f};
    Mask show(101, 101);
    FillDisc(show, c, 24.f);
    Mask groove(101, 101);
    FillRing(groove, c, 15.f, 0.5f);
    plat::Pixmap out(101, 101);
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 101; ++x) {
            float cut = 1.f - show.At(x, y) * (1.f - groove.At(x, y));
            int a = static_cast<int>(cut * 255.f + 0.5f);
            out.WritePixel(x, y, a ? plat::PackARGB(a, 3, 3, 4) : 0u);
        }
    return out;
}

plat::Pixmap PowerUps() {
    std::vector<plat::Pixmap> cells;
    for (int kind = 0; kind < 11; ++kind) cells.push_back(PowerIcon(kind));
    return Sheet(cells, 11);
}

plat::Pixmap Marker() {
    // The ring around a floating power-up: a thin full circle, two heavy arcs
    // and one inward pointer, so its slow turn shows. White, tinted in game.
    const Vec2 c{32.f, 32.f};
    Mask thin(64, 64), heavy(64, 64), pointer(64, 64);
    FillRing(thin, c, 25.f, 0.6f);
    StrokeArc(heavy, c, 28.f, Deg(-50.f), Deg(50.f), 1.3f);
    StrokeArc(heavy, c, 28.f, Deg(150.f), Deg(205.f), 1.3f);
    FillPolygon(pointer, {Polar(c, 31.f, Deg(-96.f)), Polar(c, 26.8f, Deg(-90.f)), Polar(c, 31.f, Deg(-84.f))});
    for (int i = 0; i < 3; ++i) FillDisc(pointer, Polar(c, 28.f, Deg(95.f + 12.f * i)), 1.1f);
    Canvas cv(64, 64);
    cv.OverMask(Blur(heavy, 1.2f), {1, 1, 1}, 0.45f);
    cv.OverMask(thin, {1, 1, 1}, 0.75f);
    cv.OverMask(heavy, {1, 1, 1}, 1.f);
    cv.OverMask(pointer, {1, 1, 1}, 1.f);
    return ToPixmap(cv);
}

plat::Pixmap ChaosShield() {
    // Eleven 12 x 3 cells of a bowed energy bar (front row first); cells 1-10
    // sweep a bright pulse across it, cell 0 is the plain bar.
    static const char* kShape[3] = {"...######...", ".##########.", "##........##"};
    std::vector<plat::Pixmap> cells;
    Rng rng(0xC5u);
    for (int f = 0; f < 11; ++f) {
        plat::Pixmap cell(12, 3);
        float pos = f == 0 ? -100.f : -1.f + (f - 1) * 14.f / 9.f;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) {
                float flicker = rng.Range(-0.08f, 0.08f);
                if (kShape[y][x] != '#') continue;
                float base = y == 0 ? 0.8f : (y == 1 ? 0.62f : 0.5f);
                float pulse = 0.45f * std::exp(-(x - pos) * (x - pos) / 3.f);
                int v = static_cast<int>(Clamp01(base + pulse + flicker) * 255.f + 0.5f);
                int a = (y == 2) ? 200 : 255;
                cell.WritePixel(x, y, plat::PackARGB(a, v, v, v));
            }
        cells.push_back(cell);
    }
    return Sheet(cells, 11);
}

}  // namespace art
}  // namespace assets
