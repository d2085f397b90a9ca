// The intro and title artwork: the label logo, the presents line with its
// disturbed copies, the ZARNOK title logo and its torn glitch strips.
#include <algorithm>
#include <cmath>

#include "tools/assets/paint.h"

namespace assets {
namespace art {

using namespace paint;

namespace {

// --- title letters ------------------------------------------------------------

// A bold letter on a 12-unit-high grid: filled outlines minus counters.
struct Letter {
    // Advance in grid units, without the gap or the lean. An outline may pass it a little: the
    // third letter's leg ends at 10.6 with a width of 10.
    float width;
    std::vector<std::vector<Vec2>> solids;
    // Cut out of the union of the solids; an empty list means a letter without a counter.
    std::vector<std::vector<Vec2>> holes;
};

// In grid units with y running down, 0 at the cap line and 12 at the foot. PaintTitle relies on
// this list: it hard-codes the sum of the widths, 61, and picks two vertices by index for its
// glints, so reordering letters or points moves them.
std::vector<Letter> TitleLetters() {
    return {
        {10.f, {{{0, 0}, {10, 0}, {10, 3}, {4.2f, 9}, {10, 9}, {10, 12}, {0, 12}, {0, 9}, {5.8f, 3}, {0, 3}}}, {}},
        {10.f,
         {{{0, 12}, {0, 3.5f}, {3.5f, 0}, {6.5f, 0}, {10, 3.5f}, {10, 12}, {7, 12}, {7, 8.5f}, {3, 8.5f}, {3, 12}}},
         {{{3, 4.6f}, {4.6f, 3}, {5.4f, 3}, {7, 4.6f}, {7, 5.6f}, {3, 5.6f}}}},
        {10.f,
         {{{0, 0}, {7.4f, 0}, {10, 2.6f}, {10, 5.2f}, {8.2f, 7}, {10.6f, 12}, {7.2f, 12}, {5.2f, 7.6f}, {3, 7.6f},
           {3, 12}, {0, 12}}},
         {{{3, 3}, {6.4f, 3}, {7, 3.6f}, {7, 4.1f}, {6.4f, 4.7f}, {3, 4.7f}}}},
        {10.f, {{{0, 12}, {0, 0}, {3, 0}, {7, 6.6f}, {7, 0}, {10, 0}, {10, 12}, {7, 12}, {3, 5.4f}, {3, 12}}}, {}},
        {10.f,
         {{{2.6f, 0}, {7.4f, 0}, {10, 2.6f}, {10, 9.4f}, {7.4f, 12}, {2.6f, 12}, {0, 9.4f}, {0, 2.6f}}},
         {{{4, 3}, {6, 3}, {7, 4}, {7, 8}, {6, 9}, {4, 9}, {3, 8}, {3, 4}}}},
        {11.f,
         {{{0, 0}, {3, 0}, {3, 12}, {0, 12}},
          {{3, 4.4f}, {7.2f, 0}, {11, 0}, {5.7f, 6}, {11, 12}, {7.2f, 12}, {3, 7.6f}}},
         {}},
    };
}

// A letter in image pixels. The box must enclose the leaned outline, because TitleDistance skips
// letters by their box alone.
struct LetterShape {
    std::vector<std::vector<Vec2>> solids, holes;
    float x0, y0, x1, y1;
};

// Lays the title letters out in pixels: unit size, italic lean, left/top.
std::vector<LetterShape> LayoutTitle(float unit, float lean, float left, float top) {
    std::vector<LetterShape> out;
    float pen = 0.f;
    for (const Letter& l : TitleLetters()) {
        LetterShape s;
        // Shears around the foot: a point at y = 12 stays put, while one at y = 0 moves right by
        // 12 * lean units, about 20.7 pixels at the title's settings. It reads `pen` by reference,
        // so it must run before the pen advances.
        auto place = [&](const std::vector<Vec2>& poly) {
            std::vector<Vec2> p;
            for (const Vec2& v : poly) p.push_back({left + (pen + v.x + lean * (12.f - v.y)) * unit, top + v.y * unit});
            return p;
        };
        for (const auto& p : l.solids) s.solids.push_back(place(p));
        for (const auto& p : l.holes) s.holes.push_back(place(p));
        s.x0 = left + pen * unit;
        // The lean pushes the top to the right only, so the box grows on that side and x0 needs no
        // allowance.
        s.x1 = left + (pen + l.width + lean * 12.f) * unit;
        s.y0 = top;
        s.y1 = top + 12.f * unit;
        out.push_back(s);
        // The 2.2 gap is repeated in PaintTitle's width sum; change both or the title is no longer
        // centred.
        pen += l.width + 2.2f;
    }
    return out;
}

// Signed distance to the whole title, in pixels, capped at `far`.
Mask TitleDistance(int w, int h, const std::vector<LetterShape>& letters, float far) {
    Mask sd(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 p{x + 0.5f, y + 0.5f};
            // Starting at the cap limits the result and lets the box test below drop far letters
            // at once.
            float best = far;
            for (const LetterShape& l : letters) {
                float bx = std::max(std::max(l.x0 - p.x, p.x - l.x1), 0.f);
                float by = std::max(std::max(l.y0 - p.y, p.y - l.y1), 0.f);
                // The distance to the box is never more than the distance to the outline inside
                // it, so this letter cannot improve on `best`.
                if (std::hypot(bx, by) >= best) continue;
                float d = 1e30f;
                // The minimum joins the solids. The maximum with a negated hole then carves it
                // out: a point 2 pixels deep in a counter has hole distance -2 and ends up at +2,
                // outside the letter.
                for (const auto& s : l.solids) d = std::min(d, PolygonDistance(s, p));
                for (const auto& hole : l.holes) d = std::max(d, -PolygonDistance(hole, p));
                best = std::min(best, d);
            }
            sd.At(x, y) = best;
        }
    return sd;
}

constexpr int kLogoW = 812, kLogoH = 200;
constexpr float kUnit = 9.6f, kLean = 0.18f;

// The vertical colour of the letter faces: icy top, a sunset horizon, violet foot.
Rgb FaceColour(float v) {
    // The two halves do not meet in colour: cyan jumps to pink at v = 0.5, which makes the horizon
    // edge. PaintTitle lays its flare at that same height.
    if (v < 0.5f) return Mix({0.92f, 1.f, 1.f}, {0.1f, 0.8f, 1.f}, Smoothstep(0.f, 0.5f, v));
    return Mix({1.f, 0.3f, 0.72f}, {0.45f, 0.06f, 0.75f}, Smoothstep(0.5f, 1.f, v));
}

// Dark cut lines across the lower half, thicker toward the foot.
float StripeCut(float v) {
    // Centre and half thickness, as fractions of the letter height. The first line is 0.012 *
    // 115.2, about 1.4 pixels, to each side.
    static const float lines[][2] = {{0.6f, 0.012f}, {0.7f, 0.018f}, {0.79f, 0.024f}, {0.87f, 0.03f}, {0.94f, 0.035f}};
    float cut = 0.f;
    for (const auto& l : lines) cut = std::max(cut, Smoothstep(l[1] + 0.006f, l[1] - 0.006f, std::fabs(v - l[0])));
    return cut;
}

// One distance field drives the haze, block, face and tube, each through its own threshold. Within
// a pixel they are laid from back to front, so the order of the calls decides what covers what.
Canvas PaintTitle() {
    // Six widths, five gaps and the lean of the last letter: 74.16 units, or about 712 pixels,
    // which leaves some 50 pixels on either side.
    float textW = (61.f + 5.f * 2.2f + kLean * 12.f) * kUnit;
    float left = (kLogoW - textW) * 0.5f, top = (kLogoH - 12.f * kUnit) * 0.5f;
    std::vector<LetterShape> letters = LayoutTitle(kUnit, kLean, left, top);
    // At the 60 pixel cap the wide haze is down to 0.5 * exp(-60 / 13), about 0.005, so the cap
    // leaves no visible step.
    Mask sd = TitleDistance(kLogoW, kLogoH, letters, 60.f);
    float height = 12.f * kUnit;
    Canvas c(kLogoW, kLogoH);
    const Vec2 extrude{0.75f, 1.f};
    for (int y = 0; y < kLogoH; ++y)
        for (int x = 0; x < kLogoW; ++x) {
            float d = sd.At(x, y);
            float border = std::min(std::min(x + 0.5f, kLogoW - x - 0.5f), std::min(y + 0.5f, kLogoH - y - 0.5f));
            // Takes the haze down to nothing at the image border, where it would otherwise end in
            // a hard edge.
            float fade = Smoothstep(0.f, 26.f, border);
            float v = Clamp01((y + 0.5f - top) / height);
            // Neon haze around the letters.
            float out = std::max(d, 0.f);
            c.Add(x, y, Rgb{0.6f, 0.1f, 0.95f}, 0.5f * std::exp(-out / 13.f) * fade);
            c.Add(x, y, Mix({0.1f, 0.85f, 1.f}, {1.f, 0.25f, 0.8f}, v), 0.45f * std::exp(-out / 3.5f) * fade);
            // Extruded block behind the faces.
            float block = 0.f;
            // Looks back along the extrusion: the pixel belongs to the block if any of seven
            // offset points lies in a letter. The block therefore reaches 5.25 pixels right and 7
            // down.
            for (int k = 1; k <= 7; ++k) {
                float sx = x + 0.5f - extrude.x * k, sy = y + 0.5f - extrude.y * k;
                // Keeps the sample position off the top and left rim of the field.
                if (sx < 1.f || sy < 1.f) continue;
                float e = sd.Sample(sx, sy);
                block = std::max(block, Clamp01(0.5f - e));
            }
            if (block > 0.f) c.Over(x, y, Mix({0.1f, 0.02f, 0.3f}, {0.02f, 0.f, 0.08f}, v), block * 0.95f);
            // Turns distance into edge coverage: half at the outline, full from 0.5 pixels inside,
            // none from 0.5 pixels outside.
            float face = Clamp01(0.5f - d);
            if (face > 0.f) {
                Rgb col = FaceColour(v);
                col = Mix(col, col * 0.25f, StripeCut(v));
                // Is 0 deeper than 7 pixels and 1 near the outline, so the middle of a stroke is
                // slightly darker than its rim.
                float inner = Smoothstep(-7.f, -1.5f, d);
                col = Mix(col * 0.82f, col, inner);
                c.Over(x, y, col, face);
            }
            // The bright tube running just inside every outline.
            float tube = Clamp01(0.5f - (std::fabs(d + 1.4f) - 0.9f));
            // Centred 1.4 pixels inside the outline: full while |d + 1.4| is at most 0.4, gone at
            // d = 0 and d = -2.8. Drawn after the face, which would hide it.
            if (tube > 0.f) c.Over(x, y, Mix({1.f, 1.f, 1.f}, {1.f, 0.7f, 0.95f}, v), tube * 0.95f);
        }
    // Horizon flare across the logo and two glints on the outer corners.
    float horizon = top + height * 0.5f;
    for (int y = 0; y < kLogoH; ++y)
        for (int x = 0; x < kLogoW; ++x) {
            float dx = (x + 0.5f - kLogoW * 0.5f) / (kLogoW * 0.5f);
            float dy = y + 0.5f - horizon;
            // The squared parabola reaches zero at both image sides, so the flare has no cut ends.
            float streak = std::exp(-dy * dy / 2.f) * std::pow(Clamp01(1.f - dx * dx), 2.f);
            c.Add(x, y, Rgb{1.f, 0.55f, 0.9f}, 0.35f * streak);
        }
    Mask glint(kLogoW, kLogoH);
    // The top left point of the first letter and the top right point of the last letter's arm,
    // already leaned by LayoutTitle.
    Vec2 g1{letters[0].solids[0][0].x + 2.f, letters[0].solids[0][0].y + 1.f};
    Vec2 g2{letters[5].solids[1][2].x - 4.f, letters[5].solids[1][2].y + 1.f};
    for (Vec2 g : {g1, g2}) {
        StrokeSegment(glint, {g.x - 16.f, g.y}, {g.x + 16.f, g.y}, 0.45f);
        StrokeSegment(glint, {g.x, g.y - 10.f}, {g.x, g.y + 10.f}, 0.45f);
        FillDisc(glint, g, 1.6f);
    }
    c.AddMask(Blur(glint, 1.2f), {1.f, 0.9f, 1.f}, 1.2f);
    c.AddMask(glint, {1, 1, 1}, 1.f);
    return c;
}

// --- glitch helpers -------------------------------------------------------------

// Copies a canvas with each colour channel shifted sideways by its own amount,
// at the given opacity.
Canvas ChannelSplit(const Canvas& src, int dr, int dg, int db, float opacity) {
    // Relies on a new canvas being clear: a channel whose source falls outside the image is
    // skipped and stays at zero.
    Canvas out(src.w, src.h);
    const int shift[3] = {dr, dg, db};
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            float* d = out.At(x, y);
            float a = 0.f;
            for (int ch = 0; ch < 3; ++ch) {
                // A positive shift moves the channel to the right, since the pixel reads from its
                // left.
                int sx = x - shift[ch];
                if (sx < 0 || sx >= src.w) continue;
                const float* s = src.At(sx, y);
                d[ch] = s[ch];
                // Takes the strongest alpha of the three sources, so a fringe lit by one channel
                // alone still has opacity.
                a = std::max(a, s[3]);
            }
            for (int ch = 0; ch < 3; ++ch) d[ch] *= opacity;
            d[3] = a * opacity;
        }
    return out;
}

// Moves a band of rows sideways (wrapping nothing: uncovered pixels clear).
void ShiftRows(Canvas& c, int y0, int y1, int dx) {
    // The row is built aside because source and target are the same pixels; shifting in place
    // would read values already overwritten.
    std::vector<float> row(static_cast<size_t>(c.w) * 4);
    // Clamping lets callers pass a band that runs past the bottom, as DisturbPresents can with its
    // last one.
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y) {
        for (int x = 0; x < c.w; ++x) {
            int sx = x - dx;
            for (int ch = 0; ch < 4; ++ch)
                row[static_cast<size_t>(x) * 4 + ch] = (sx >= 0 && sx < c.w) ? c.At(sx, y)[ch] : 0.f;
        }
        std::copy(row.begin(), row.end(), c.At(0, y));
    }
}

// Sprinkles signal noise: bright specks and faint static over a band.
void Static(Canvas& c, int y0, int y1, float density, float strength, Rng& rng) {
    for (int y = std::max(0, y0); y < std::min(c.h, y1); ++y)
        for (int x = 0; x < c.w; ++x) {
            // Each pixel draws one number, and a speck draws a second. Changing the density or
            // band therefore alters all that is later drawn from the same generator.
            float r = rng.Uniform();
            if (r < density) {
                float v = rng.Range(0.4f, 1.f) * strength;
                c.Add(x, y, {v, v, v}, 1.f);
            }
        }
}

void ScanLines(Canvas& c, float dim) {
    // Dims odd rows only. Alpha is scaled with the colour, so those rows also become more
    // transparent.
    for (int y = 1; y < c.h; y += 2)
        for (int x = 0; x < c.w; ++x) {
            float* p = c.At(x, y);
            for (int ch = 0; ch < 4; ++ch) p[ch] *= dim;
        }
}

// --- presents line ----------------------------------------------------------------

constexpr int kPresentsW = 460, kPresentsH = 46;

Canvas PaintPresents() {
    TextStyle style;
    style.height = 20.f;
    style.halfWidth = 1.25f;
    style.spacing = 1.7f;
    const std::string label = "QUILLBARK", word = "PRESENTS";
    float gap = 16.f;
    float wl = TextWidth(label, style), ww = TextWidth(word, style);
    // Centres both words and the gap as one line, not each word on its own.
    float x0 = (kPresentsW - (wl + gap + ww)) * 0.5f, y0 = (kPresentsH - style.height) * 0.5f;
    Mask a(kPresentsW, kPresentsH), b(kPresentsW, kPresentsH);
    StrokeText(a, label, x0, y0, style);
    StrokeText(b, word, x0 + wl + gap, y0, style);
    Canvas c(kPresentsW, kPresentsH);
    // Both glows go down before the solid strokes, so the second word's glow cannot tint the first
    // word's face.
    c.AddMask(Blur(a, 3.f), {0.15f, 0.8f, 0.75f}, 0.9f);
    c.AddMask(Blur(b, 3.f), {0.5f, 0.6f, 0.95f}, 0.7f);
    c.OverMask(a, {0.75f, 1.f, 0.95f}, 1.f);
    c.OverMask(b, {1.f, 1.f, 1.f}, 1.f);
    return c;
}

// A disturbed copy: torn bands, split colours, static; `severity` 1 or 2.
Canvas DisturbPresents(const Canvas& clean, int severity, uint64_t seed) {
    Rng rng(seed);
    // Red moves right and blue left by the same amount, 3 pixels at severity 1 and 6 at severity
    // 2, while green holds the text in place.
    Canvas c = ChannelSplit(clean, 3 * severity, 0, -3 * severity, 0.85f);
    int y = 0;
    while (y < c.h) {
        int band = rng.Int(2, 7);
        int dx = rng.Uniform() < 0.55f ? rng.Int(-10 * severity, 10 * severity) : 0;
        ShiftRows(c, y, y + band, dx);
        // The severity test comes first, so severity 1 draws no number here. Swapping the operands
        // would change the rest of its picture.
        if (severity == 2 && rng.Uniform() < 0.18f)
            for (int yy = y; yy < std::min(c.h, y + band); ++yy)
                for (int x = 0; x < c.w; ++x)
                    for (int ch = 0; ch < 4; ++ch) c.At(x, yy)[ch] *= 0.15f;
        y += band;
    }
    // Leaves room below: the line at bar + 1 is written without a clamp and must stay inside the
    // canvas.
    int bar = rng.Int(8, c.h - 12);
    Static(c, 0, c.h, 0.02f * severity, 0.5f, rng);
    Static(c, bar, bar + 3 + severity * 2, 0.35f, 0.8f, rng);
    for (int x = 0; x < c.w; ++x) c.Add(x, bar + 1, {0.35f, 0.4f, 0.45f}, 1.f);
    // Comes last so that the static and the bar are dimmed as well as the text.
    ScanLines(c, severity == 2 ? 0.55f : 0.75f);
    return c;
}

}  // namespace

// The clean line is cell 0 and the disturbed copies follow by severity, stacked in one column.
// Fixed seeds give the same picture on each run.
plat::Pixmap PresentStatic() {
    Canvas clean = PaintPresents();
    std::vector<plat::Pixmap> cells = {ToPixmap(clean), ToPixmap(DisturbPresents(clean, 1, 0x9E51u)),
                                       ToPixmap(DisturbPresents(clean, 2, 0x9E52u))};
    return Sheet(cells, 1);
}

plat::Pixmap GameLogo() { return ToPixmap(PaintTitle()); }

plat::Pixmap GameBuzz() {
    // The game lays 2-pixel strips of this band (rows 0-55, centred on the
    // logo's middle) over the logo and slides them sideways; each strip is a
    // torn copy of the logo rows under it.
    Canvas title = PaintTitle();
    // Starts at row 71 and ends at row 128, so the band is centred on the logo's row 100. The even
    // height also lets the two-row loops below end exactly at the last row.
    const int h = 58, firstRow = kLogoH / 2 - 29;
    Canvas band(kLogoW, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < kLogoW; ++x) std::copy(title.At(x, firstRow + y), title.At(x, firstRow + y) + 4, band.At(x, y));
    Canvas torn = ChannelSplit(band, 4, 0, -4, 0.7f);
    Rng rng(0xB0220u);
    for (int y = 0; y < h; y += 2) {
        ShiftRows(torn, y, y + 2, rng.Int(-6, 6));
        float bright = rng.Range(0.55f, 1.05f);
        // The gain can reach 1.05; colour may use it, but alpha is held at 1.
        for (int yy = y; yy < y + 2; ++yy)
            for (int x = 0; x < kLogoW; ++x)
                for (int ch = 0; ch < 4; ++ch) torn.At(x, yy)[ch] *= (ch == 3 ? std::min(1.f, bright) : bright);
        if (rng.Uniform() < 0.22f) Static(torn, y, y + 2, 0.25f, 0.55f, rng);
    }
    // Every strip begins on an even row, so each keeps its upper row and has its lower one dimmed
    // to 0.7.
    ScanLines(torn, 0.7f);
    return ToPixmap(torn);
}

plat::Pixmap LabelLogo() {
    // The label of the intro. The game draws a branching tree additively into
    // the box (40, 35)-(334, 429), its trunk rising from about x = 196 at the
    // bottom edge: that box stays empty; the tree stands on the glowing line.
    const int w = 374, h = 564;
    Canvas c(w, h);
    const float groundY = 433.f, trunkX = 196.f;
    // These rows are enough for the line and its haze: the haze has faded to almost nothing by
    // either end.
    for (int y = 420; y < 450; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float along = std::exp(-std::pow((px - trunkX) / 120.f, 2.f));
            float line = std::exp(-std::pow(py - groundY, 2.f) / 0.8f) * along;
            float haze = std::exp(-std::pow(py - groundY, 2.f) / 18.f) * along * 0.35f;
            float pool = std::exp(-(std::pow((px - trunkX) / 26.f, 2.f) + std::pow((py - groundY) / 5.f, 2.f))) * 0.5f;
            // Cuts the light off toward the tree's box. Row 429 has its centre at 429.5 and gets
            // half; row 428 and those above get nothing.
            if (py < 430.f) {
                line *= Smoothstep(429.f, 430.f, py);
                haze *= Smoothstep(429.f, 430.f, py);
                pool *= Smoothstep(429.f, 430.f, py);
            }
            c.Add(x, y, Rgb{0.3f, 1.f, 0.75f}, line + haze);
            c.Add(x, y, Rgb{0.8f, 1.f, 0.9f}, pool);
        }
    TextStyle name;
    name.height = 34.f;
    name.halfWidth = 2.3f;
    name.spacing = 1.5f;
    const std::string label = "QUILLBARK";
    float nw = TextWidth(label, name);
    Mask nameMask(w, h);
    StrokeText(nameMask, label, (w - nw) * 0.5f, 458.f, name);
    TextStyle tag;
    tag.height = 10.f;
    tag.halfWidth = 0.8f;
    tag.spacing = 4.f;
    const std::string tagline = "INTERACTIVE";
    float tw = TextWidth(tagline, tag);
    Mask tagMask(w, h);
    float tx = (w - tw) * 0.5f;
    StrokeText(tagMask, tagline, tx, 511.f, tag);
    // Two 34 pixel rules, each 12 pixels clear of the text. Their y of 516 is the tagline's top,
    // 511, plus half its height.
    StrokeSegment(tagMask, {tx - 46.f, 516.f}, {tx - 12.f, 516.f}, 0.6f);
    StrokeSegment(tagMask, {tx + tw + 12.f, 516.f}, {tx + tw + 46.f, 516.f}, 0.6f);
    c.AddMask(Blur(nameMask, 5.f), {0.1f, 0.9f, 0.65f}, 0.8f);
    c.AddMask(Blur(nameMask, 1.6f), {0.3f, 1.f, 0.8f}, 0.5f);
    // Filled by hand because the face has a vertical gradient and OverMask takes a single colour.
    // The 458 and 34 repeat the name's top and height and must change with them.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = nameMask.At(x, y);
            if (m <= 0.f) continue;
            float v = Clamp01((y - 458.f) / 34.f);
            c.Over(x, y, Mix({0.9f, 1.f, 0.95f}, {0.25f, 0.9f, 0.75f}, v), m);
        }
    c.AddMask(Blur(tagMask, 2.f), {0.2f, 0.7f, 0.6f}, 0.5f);
    c.OverMask(tagMask, {0.75f, 0.9f, 0.85f}, 1.f);
    return ToPixmap(c);
}

}  // namespace art
}  // namespace assets
