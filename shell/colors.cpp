/*
 * Converts colours between RGB and HSL, filters the drawing colour through ColorMode, and edits
 * ARGB pixels in memory. SetGameColor converts with local results, while RgbToHsl and HslToRgb
 * leave theirs in the module variables, where the hue carries over from one call to the next.
 * Stamping runs from StampImage, which locks an image, through StampPixmap, which clips, to
 * StampPixel, which blends one pixel. EmitQuad adds a rectangle in the current colour to the
 * vertex batch.
 */
#include "shell/colors.h"

#include <cmath>

// Mode 1 turns colours into shades of green and mode 2 into greys; any other value passes them
// through unchanged.
uint8_t ColorMode = 0;

// The hue is in degrees, saturation and lightness run from 0 to 1.
float HslHue = 0.0f;
float HslSaturation = 0.0f;
float HslLightness = 0.0f;
// Channels on a 0 to 255 scale, with their fractions kept.
float RgbRed = 0.0f;
float RgbGreen = 0.0f;
float RgbBlue = 0.0f;

namespace {

// One set of conversion results. The module variables are one such set, for
// the sprite generators; drawing keeps its own so that it never changes the
// hue a later grey conversion keeps.
struct HslColor {
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};
struct RgbColor {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// RGB to HSL; a grey leaves out.hue as it was.
void ConvertRgbToHsl(int32_t r, int32_t g, int32_t b, HslColor& out) {
    const double red = r / 255.0, green = g / 255.0, blue = b / 255.0;
    double maxValue = red > green ? red : green;
    // On a tie of red and green the green formula is used: 255, 255, 0 gives 2 + (0 - 1) / 1 = 1,
    // hence 60 degrees.
    int maxChannel = red > green ? 0 : 1;
    if (blue > maxValue) {
        maxValue = blue;
        maxChannel = 2;
    }
    double minValue = std::fmin(red, std::fmin(green, blue));
    const double lightness = (maxValue + minValue) / 2.0;
    out.lightness = static_cast<float>(lightness);
    // A grey has no spread between its channels, and the divisions by d below would be divisions
    // by zero.
    if (maxValue == minValue) {
        out.saturation = 0.0f;
        return;
    }
    const double d = maxValue - minValue;
    // The divisor is the largest spread possible at this lightness, which keeps the result within
    // 0 to 1.
    out.saturation = static_cast<float>(lightness < 0.5 ? d / (maxValue + minValue) : d / (2.0 - maxValue - minValue));
    double hue;
    if (maxChannel == 0)
        hue = (green - blue) / d;
    else if (maxChannel == 1)
        hue = 2.0 + (blue - red) / d;
    else
        hue = 4.0 + (red - green) / d;
    hue *= 60.0;
    // Negative only when red is largest and blue exceeds green: 255, 0, 128 gives about -30, which
    // becomes 330.
    if (hue < 0.0) hue += 360.0;
    out.hue = static_cast<float>(hue);
}

// One channel of HSL to RGB at position t, 0 to 1.
double HueChannel(double t1, double t2, double t) {
    // Red and blue sit a third of a turn either side of the hue, so t can leave 0 to 1 by up to a
    // third and is wrapped once.
    if (t < 0.0)
        t += 1.0;
    else if (t > 1.0)
        t -= 1.0;
    // Around the circle a channel rises from t1 to t2 over the first sixth, holds t2 up to one
    // half, falls back until two thirds and then rests at t1.
    if (6.0 * t < 1.0) return t1 + (t2 - t1) * 6.0 * t;
    if (2.0 * t < 1.0) return t2;
    if (3.0 * t < 2.0) return t1 + (t2 - t1) * (2.0 / 3.0 - t) * 6.0;
    return t1;
}

RgbColor ConvertHslToRgb(float hue, float saturation, float lightness) {
    RgbColor out;
    const double s = saturation, l = lightness;
    if (s == 0.0) {
        out.red = out.green = out.blue = static_cast<float>(l * 255.0);
        return out;
    }
    // t2 is the highest channel and t1 the lowest, with the lightness midway. Hue 120 at
    // saturation 1 and lightness 0.5 gives 1 and 0, so green comes out at 255 and the others at
    // about 0.
    const double t2 = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double t1 = 2.0 * l - t2;
    const double h = hue / 360.0;
    out.red = static_cast<float>(HueChannel(t1, t2, h + 1.0 / 3.0) * 255.0);
    out.green = static_cast<float>(HueChannel(t1, t2, h) * 255.0);
    out.blue = static_cast<float>(HueChannel(t1, t2, h - 1.0 / 3.0) * 255.0);
    return out;
}

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A channel value truncated toward zero into 0-255 (NaN gives 0).
int32_t TruncChannel(double v) {
    if (!(v > 0.0)) return 0;
    // The limits are tested before the cast, since converting a double outside the integer's range
    // is undefined.
    if (v >= 255.0) return 255;
    return static_cast<int32_t>(v);
}

// Sets the three truncated results of a conversion as the drawing colour.
void SetConvertedColor(const RgbColor& c) {
    plat::SetColor(TruncChannel(c.red), TruncChannel(c.green), TruncChannel(c.blue));
}

}  // namespace

void SetGameColor(int32_t r, int32_t g, int32_t b) {
    if (ColorMode != 1 && ColorMode != 2) {
        plat::SetColor(r, g, b);
        return;
    }
    // The colour that would be drawn: out-of-range parts are clamped anyway.
    r = Clamp255(r);
    g = Clamp255(g);
    b = Clamp255(b);
    HslColor hsl;
    if (ColorMode == 1) {
        // White has lightness 1, which converts back to white at any hue and saturation, so it
        // needs a fixed green of its own.
        if (r == 255 && g == 255 && b == 255) {
            plat::SetColor(90, 255, 100);
            return;
        }
        ConvertRgbToHsl(r, g, b, hsl);
        // Greys and pale colours would hardly show the hue, so their saturation is raised to 0.4.
        // Black stays black, as its lightness is 0.
        float saturation = hsl.saturation < 0.2f ? 0.4f : hsl.saturation;
        SetConvertedColor(ConvertHslToRgb(kMonochromeGreenHue, saturation, hsl.lightness));
        return;
    }
    ConvertRgbToHsl(r, g, b, hsl);
    // This grey is the midpoint of the largest and smallest channel, unlike the average in
    // DesaturatePixmap: 255, 100, 0 gives 127 here and 118 there.
    SetConvertedColor(ConvertHslToRgb(hsl.hue, 0.0f, hsl.lightness));
}

void RgbToHsl(int32_t r, int32_t g, int32_t b) {
    HslColor hsl;
    // Seeds the local set with the last hue, so that converting a grey hands it back unchanged.
    hsl.hue = HslHue;
    ConvertRgbToHsl(r, g, b, hsl);
    HslHue = hsl.hue;
    HslSaturation = hsl.saturation;
    HslLightness = hsl.lightness;
}

void ResetColorConversions() {
    // Clears the carried hue too; otherwise a grey converted next would keep the hue of an earlier
    // colour.
    HslHue = HslSaturation = HslLightness = 0.0f;
    RgbRed = RgbGreen = RgbBlue = 0.0f;
}

void HslToRgb(float hue, float saturation, float lightness) {
    RgbColor rgb = ConvertHslToRgb(hue, saturation, lightness);
    RgbRed = rgb.red;
    RgbGreen = rgb.green;
    RgbBlue = rgb.blue;
}

int32_t GetRed(uint32_t pixel) { return static_cast<int32_t>((pixel >> 16) & 255u); }
int32_t GetGreen(uint32_t pixel) { return static_cast<int32_t>((pixel >> 8) & 255u); }
int32_t GetBlue(uint32_t pixel) { return static_cast<int32_t>(pixel & 255u); }
int32_t GetAlpha(uint32_t pixel) { return static_cast<int32_t>((pixel >> 24) & 255u); }

uint32_t MakeARGB(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
    // The parts are added without masking, so each must be 0 to 255; a larger one would carry into
    // the channel above it.
    return (static_cast<uint32_t>(alpha) << 24) + (static_cast<uint32_t>(red) << 16) +
           (static_cast<uint32_t>(green) << 8) + static_cast<uint32_t>(blue);
}

void DesaturatePixmap(plat::Pixmap& pixmap) {
    for (uint32_t& p : pixmap.pixels) {
        int32_t grey = (GetRed(p) + GetGreen(p) + GetBlue(p)) / 3;
        p = MakeARGB(GetAlpha(p), grey, grey, grey);
    }
}

void DesaturatePixmap(const plat::PixmapPtr& pixmap) {
    if (pixmap) DesaturatePixmap(*pixmap);
}

namespace {

// Blends one source pixel over one destination pixel; false when nothing is
// to be written.
bool StampPixel(uint32_t src, uint32_t dst, float factor, uint32_t tint, uint32_t& out) {
    // The factor scales the source alpha: 200 at 0.5 gives 100. A result of 0 leaves the
    // destination pixel as it is.
    const float a = static_cast<float>(GetAlpha(src)) * factor;
    if (a == 0.0f || std::isnan(a)) return false;
    float red = static_cast<float>(GetRed(src));
    float green = static_cast<float>(GetGreen(src));
    float blue = static_cast<float>(GetBlue(src));

    const int32_t ta = GetAlpha(tint);
    // The tint's own alpha sets its strength: 255 replaces the colour, 0 leaves it. At 51 a red of
    // 100 moves a fifth of the way towards 200, to 120.
    if (ta == 255) {
        red = static_cast<float>(GetRed(tint));
        green = static_cast<float>(GetGreen(tint));
        blue = static_cast<float>(GetBlue(tint));
    } else if (ta != 0) {
        const float t = static_cast<float>(ta);
        red += t * (static_cast<float>(GetRed(tint)) - red) / 255.0f;
        green += t * (static_cast<float>(GetGreen(tint)) - green) / 255.0f;
        blue += t * (static_cast<float>(GetBlue(tint)) - blue) / 255.0f;
    }

    int32_t outAlpha = 255;
    // At exactly 255 the source simply replaces the destination, whose pixel is not consulted.
    if (a != 255.0f) {
        const float destAlpha = static_cast<float>(GetAlpha(dst));
        const float total = std::trunc(a + destAlpha);
        // Nothing to draw (and the blend would divide by zero).
        if (!(total > 0.0f)) return false;
        // The destination weighs (A / F)^2: half-transparent stamps darken
        // what they cover.
        auto mix = [&](float c, int32_t d) {
            // With a = 128 over an opaque pixel the total is 383; 200 stamped on 200 gives about
            // 66.8 + 88.7, stored as 155.
            return c * a / total + (destAlpha / total) * (static_cast<float>(d) * destAlpha / total);
        };
        red = mix(red, GetRed(dst));
        green = mix(green, GetGreen(dst));
        blue = mix(blue, GetBlue(dst));
        outAlpha = total >= 255.0f ? 255 : static_cast<int32_t>(total);
    }
    // Near-black results are written fully transparent, even from an opaque source, so stamping
    // such a pixel clears what was there.
    if (red < 10.0f && green < 10.0f && blue < 10.0f) outAlpha = 0;
    out = MakeARGB(outAlpha, TruncChannel(red), TruncChannel(green), TruncChannel(blue));
    return true;
}

}  // namespace

void StampPixmap(const plat::Pixmap& source, int32_t frame, plat::Pixmap& destination, int32_t x, int32_t y,
                 float factor, uint32_t tint) {
    for (int32_t j = 0; j < source.height; ++j) {
        // Summed in 64 bits, so a position near the integer limits cannot overflow before the
        // bounds test.
        const int64_t dy = static_cast<int64_t>(y) + j;
        if (dy < 0 || dy >= destination.height) continue;
        for (int32_t i = 0; i < source.width; ++i) {
            const int64_t dx = static_cast<int64_t>(x) + i;
            if (dx < 0 || dx >= destination.width) continue;
            const int32_t tx = static_cast<int32_t>(dx), ty = static_cast<int32_t>(dy);
            uint32_t out;
            // Each pixel is blended with what the destination holds at that moment, so stamping a
            // pixmap onto itself would read pixels already changed.
            if (StampPixel(source.ReadPixel(i, j), destination.ReadPixel(tx, ty), factor, tint, out))
                destination.WritePixel(tx, ty, out);
        }
    }
}

void StampPixmap(const plat::PixmapPtr& source, int32_t frame, const plat::PixmapPtr& destination, int32_t x,
                 int32_t y, float factor, uint32_t tint) {
    if (source && destination) StampPixmap(*source, frame, *destination, x, y, factor, tint);
}

void StampImage(plat::Image& image, int32_t frame, plat::Pixmap& destination, int32_t x, int32_t y, float factor,
                uint32_t tint) {
    plat::PixmapPtr source = plat::LockImage(image, frame);
    // Without a lock there is nothing to unlock; past this point the unlock below must always be
    // reached.
    if (!source) return;
    StampPixmap(*source, frame, destination, x, y, factor, tint);
    plat::UnlockImage(image, frame);
}

void StampImage(const plat::ImagePtr& image, int32_t frame, const plat::PixmapPtr& destination, int32_t x,
                int32_t y, float factor, uint32_t tint) {
    if (image && destination) StampImage(*image, frame, *destination, x, y, factor, tint);
}

void EmitQuad(int32_t x, int32_t y, int32_t w, int32_t h) {
    int r, g, b;
    plat::GetColor(r, g, b);
    const float alpha = plat::GetAlpha();
    const float fr = static_cast<float>(r), fg = static_cast<float>(g), fb = static_cast<float>(b);
    const float left = static_cast<float>(x), top = static_cast<float>(y);
    // Widened before adding, so x + w cannot overflow.
    const float right = static_cast<float>(static_cast<int64_t>(x) + w);
    const float bottom = static_cast<float>(static_cast<int64_t>(y) + h);
    // The corners go round the outline from the top left; swapping two neighbours would make the
    // sides cross.
    plat::BatchVertex(left, top, fr, fg, fb, alpha);
    plat::BatchVertex(right, top, fr, fg, fb, alpha);
    plat::BatchVertex(right, bottom, fr, fg, fb, alpha);
    plat::BatchVertex(left, bottom, fr, fg, fb, alpha);
}
