// Colours: the colour modes of SetGameColor, the HSL conversions and their
// grey-hue rule, pixel packing, desaturation, stamping and quad emission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/pixmap.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "tests/support/headless_screen.h"

namespace {

// Channels are plain ints rather than bytes so the cases can carry inputs such as 300, -50 or
// 1000, which SetGameColor has to clamp.
struct Rgb {
    int r, g, b;
};

// Reads the draw colour back from the platform layer, so the tests compare what SetGameColor
// handed to drawing. Call it right after SetGameColor, because the next colour call replaces the
// value.
Rgb DrawnColor() {
    Rgb c{};
    plat::GetColor(c.r, c.g, c.b);
    return c;
}

// Tests that change the colour mode or the conversion results put them back.
class ColorState : public ::testing::Test {
protected:
    // ColorMode is a global that outlives the test. GoogleTest runs TearDown even after a failed
    // assertion, so the next test starts from the saved mode either way.
    void SetUp() override { savedMode = ColorMode; }
    void TearDown() override {
        ColorMode = savedMode;
        // The draw colour is not saved beforehand; it is put to plain white instead of its earlier
        // value.
        plat::SetColor(255, 255, 255);
    }
    uint8_t savedMode = 0;
};

struct ModeCase {
    uint8_t mode;
    Rgb in;
    Rgb expected;
};

// The expected values are exact, so they also fix the rounding: in mode 2 pure red has lightness
// (255 + 0) / 2 = 127.5, which is drawn as 127 and not 128.
TEST_F(ColorState, ExactModeResults) {
    const ModeCase cases[] = {
        {0, {12, 34, 56}, {12, 34, 56}},
        {0, {255, 255, 255}, {255, 255, 255}},
        {1, {255, 255, 255}, {90, 255, 100}},   // pure white has its own green
        {1, {0, 0, 0}, {0, 0, 0}},              // lightness 0 stays black
        {2, {255, 0, 0}, {127, 127, 127}},
        {2, {0, 0, 0}, {0, 0, 0}},
        {2, {255, 255, 255}, {255, 255, 255}},
        {2, {300, 300, 300}, {255, 255, 255}},  // out-of-range parts are taken as clamped
        {7, {12, 34, 56}, {12, 34, 56}},        // an unknown mode draws as normal
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " (" << c.in.r << "," << c.in.g << ","
                                        << c.in.b << ")");
        // The mode has to be set before SetGameColor, since the conversion shows in the colour
        // read back straight after that call.
        ColorMode = c.mode;
        SetGameColor(c.in.r, c.in.g, c.in.b);
        Rgb got = DrawnColor();
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
    }
}

TEST_F(ColorState, MonochromeKeepsLightnessAndTakesOneGreenHue) {
    ColorMode = 1;
    // The list includes the grey (128,128,128), which has no hue or saturation of its own. It must
    // still come out green, so the mode has to supply the saturation as well as the hue.
    const Rgb inputs[] = {{255, 0, 0}, {0, 0, 255}, {40, 200, 90}, {128, 128, 128}, {200, 180, 20}, {60, 10, 80}};
    for (const Rgb& in : inputs) {
        SCOPED_TRACE(testing::Message() << "(" << in.r << "," << in.g << "," << in.b << ")");
        SetGameColor(in.r, in.g, in.b);
        Rgb got = DrawnColor();
        // Green dominates, red is the weakest part: one hue near 125 degrees.
        EXPECT_GT(got.g, got.r);
        EXPECT_GT(got.g, got.b);
        EXPECT_GT(got.b, got.r);
        // Maximum plus minimum is twice the HSL lightness on the 0-255 scale; (40,200,90) gives
        // 240. Leaving out the halving keeps the sum whole. The tolerance of 2 allows each of the
        // two output channels to lose up to one when cut to an int.
        const int inLight = std::max({in.r, in.g, in.b}) + std::min({in.r, in.g, in.b});
        const int outLight = std::max({got.r, got.g, got.b}) + std::min({got.r, got.g, got.b});
        EXPECT_NEAR(outLight, inLight, 2);
    }
    // Almost white is not the white special case: it is converted and stays near white.
    SetGameColor(255, 255, 254);
    // The lightness here is (255 + 254) / 510, about 0.998. Even at full saturation the weakest
    // channel is then 2 * 254.5 - 255 = 254, so the limit of 250 holds whatever saturation the
    // mode uses.
    Rgb nearWhite = DrawnColor();
    EXPECT_NE(nearWhite.r, 90);
    EXPECT_GE(nearWhite.r, 250);
    EXPECT_GE(nearWhite.g, 250);
    EXPECT_GE(nearWhite.b, 250);
}

// Channels past 0-255 (the water's lifted colours, brightened streaks) are
// clamped before the colour mode converts them: an over-bright red stays a
// bright red's green or grey instead of turning near white.
TEST_F(ColorState, OutOfRangeChannelsAreClampedBeforeTheMode) {
    struct Case {
        Rgb in;
        Rgb same;  // what it must draw like
    };
    const Case cases[] = {
        {{400, 100, 60}, {255, 100, 60}},
        {{300, 264, 88}, {255, 255, 88}},
        {{-50, 100, 60}, {0, 100, 60}},
        {{300, 300, 300}, {255, 255, 255}},  // in mode 1 the white special case
        {{90, 1000, -7}, {90, 255, 0}},
    };
    // Mode 0 is left out because only the converting modes can turn an unclamped channel into a
    // different colour.
    for (uint8_t mode : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " (" << c.in.r << "," << c.in.g << ","
                                            << c.in.b << ")");
            ColorMode = mode;
            // The reference colour goes through the same mode, so no converted values are written
            // down here. In mode 2, (400,100,60) must match (255,100,60) with lightness (255 + 60)
            // / 2 = 157.5; without clamping first it would be (400 + 60) / 2 = 230.
            SetGameColor(c.same.r, c.same.g, c.same.b);
            const Rgb want = DrawnColor();
            SetGameColor(c.in.r, c.in.g, c.in.b);
            const Rgb got = DrawnColor();
            EXPECT_EQ(got.r, want.r);
            EXPECT_EQ(got.g, want.g);
            EXPECT_EQ(got.b, want.b);
        }
    }
}

TEST_F(ColorState, GreyModeGivesTheGreyOfTheLightness) {
    ColorMode = 2;
    const Rgb inputs[] = {{10, 20, 30}, {255, 0, 255}, {1, 2, 3}, {200, 100, 0}, {77, 77, 77}, {0, 255, 128}};
    for (const Rgb& in : inputs) {
        SCOPED_TRACE(testing::Message() << "(" << in.r << "," << in.g << "," << in.b << ")");
        SetGameColor(in.r, in.g, in.b);
        Rgb got = DrawnColor();
        EXPECT_EQ(got.r, got.g);
        EXPECT_EQ(got.g, got.b);
        // Lightness is the midpoint of the strongest and weakest channels, not their average:
        // (255,0,255) gives 127.5, where an average would give 170. The middle channel has no
        // influence.
        const double lightness = (std::max({in.r, in.g, in.b}) + std::min({in.r, in.g, in.b})) / 2.0;
        EXPECT_NEAR(got.r, lightness, 1.0);
    }
}

// Input channels run from 0 to 255, hue is in degrees, and saturation and lightness run from 0 to
// 1.
struct HslCase {
    Rgb in;
    float hue, saturation, lightness;
};

// Two rows traced: (64,128,192) has blue strongest, so the hue is 240 + 60 * (64 - 128) / 128 =
// 210. (255,0,128) has red strongest and gives 60 * (0 - 128) / 255, about -30.1, which has to
// come out as 329.9.
TEST(RgbToHsl, PrimaryAndMixedColours) {
    const HslCase cases[] = {
        {{255, 0, 0}, 0.0f, 1.0f, 0.5f},
        {{0, 255, 0}, 120.0f, 1.0f, 0.5f},
        {{0, 0, 255}, 240.0f, 1.0f, 0.5f},
        {{255, 0, 255}, 300.0f, 1.0f, 0.5f},
        {{255, 255, 0}, 60.0f, 1.0f, 0.5f},
        {{0, 255, 255}, 180.0f, 1.0f, 0.5f},
        {{128, 0, 0}, 0.0f, 1.0f, 64.0f / 255.0f},
        {{64, 128, 192}, 210.0f, 128.0f / 254.0f, 128.0f / 255.0f},  // lighter half: d / (2 - max - min)
        {{255, 0, 128}, 360.0f - 128.0f / 255.0f * 60.0f, 1.0f, 0.5f},  // negative hue wraps
    };
    for (const HslCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.in.r << "," << c.in.g << "," << c.in.b << ")");
        RgbToHsl(c.in.r, c.in.g, c.in.b);
        // RgbToHsl leaves its results in globals, so they are checked before the next conversion.
        // Hue gets a wider tolerance because neighbouring floats near 300 are already about 3e-5
        // apart.
        EXPECT_NEAR(HslHue, c.hue, 1e-4);
        EXPECT_NEAR(HslSaturation, c.saturation, 1e-6);
        EXPECT_NEAR(HslLightness, c.lightness, 1e-6);
    }
}

TEST(RgbToHsl, GreyKeepsThePreviousHue) {
    // Seeds the hue with 240. A grey has equal maximum and minimum, so the hue formula would
    // divide by zero; the conversion must leave HslHue alone and only set saturation and
    // lightness.
    RgbToHsl(0, 0, 255);
    RgbToHsl(77, 77, 77);
    EXPECT_FLOAT_EQ(HslHue, 240.0f);
    EXPECT_FLOAT_EQ(HslSaturation, 0.0f);
    EXPECT_NEAR(HslLightness, 77.0f / 255.0f, 1e-6);
    // A caller that raises the saturation gets the earlier hue back.
    HslToRgb(HslHue, 1.0f, HslLightness);
    EXPECT_LT(RgbRed, 1.0f);
    EXPECT_LT(RgbGreen, 1.0f);
    // With full saturation in the darker half, blue is 2 * 77 = 154 and the other two channels
    // fall to 0.
    EXPECT_GT(RgbBlue, 150.0f);

    // White is a second kind of grey: its lightness of 1 would also make the lighter-half divisor
    // 2 - max - min zero. Seeding with green shows that the hue kept is the latest one, not the
    // 240 from above.
    RgbToHsl(0, 255, 0);
    RgbToHsl(255, 255, 255);
    EXPECT_FLOAT_EQ(HslHue, 120.0f);
}

// Drawing converts colours too, but with its own results: a grey sprite
// colour generated after any amount of drawing keeps the generator's hue.
TEST_F(ColorState, DrawingNeverChangesTheGeneratorsConversions) {
    RgbToHsl(0, 0, 255);
    // HslToRgb takes its hue as an argument and leaves HslHue at 240, so the two sets of globals
    // hold unrelated values and a change to either one shows.
    HslToRgb(33.0f, 0.5f, 0.25f);
    const float hue = HslHue, saturation = HslSaturation, lightness = HslLightness;
    const float red = RgbRed, green = RgbGreen, blue = RgbBlue;

    for (uint8_t mode : {uint8_t(1), uint8_t(2)}) {
        ColorMode = mode;
        SetGameColor(255, 0, 0);
        SetGameColor(10, 200, 30);
        SetGameColor(128, 128, 128);
        SetGameColor(255, 255, 255);
    }
    // Compared exactly, without a tolerance, because the values must be untouched rather than
    // merely recomputed to something close.
    EXPECT_EQ(HslHue, hue);
    EXPECT_EQ(HslSaturation, saturation);
    EXPECT_EQ(HslLightness, lightness);
    EXPECT_EQ(RgbRed, red);
    EXPECT_EQ(RgbGreen, green);
    EXPECT_EQ(RgbBlue, blue);

    // A grey takes over whatever hue is stored, so this would expose a leak: had drawing written
    // HslHue, one of the drawn colours' hues would appear here instead of 240.
    RgbToHsl(90, 90, 90);
    EXPECT_FLOAT_EQ(HslHue, 240.0f);
}

TEST(HslToRgb, PublishedConversion) {
    HslToRgb(0.0f, 1.0f, 0.5f);
    // The cast truncates, so red must reach a full 255.0; a result of 254.999 would fail.
    EXPECT_EQ(int(RgbRed), 255);
    EXPECT_EQ(int(RgbGreen), 0);
    EXPECT_EQ(int(RgbBlue), 0);
    // At saturation 0 the hue must not matter. The results stay floats on the 0-255 scale,
    // unrounded: 0.5 * 255 = 127.5.
    for (float hue : {0.0f, 123.0f, 359.0f}) {
        HslToRgb(hue, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ(RgbRed, 127.5f);
        EXPECT_FLOAT_EQ(RgbGreen, 127.5f);
        EXPECT_FLOAT_EQ(RgbBlue, 127.5f);
    }
    // Here t2 = 0.25 * 2 = 0.5 and the low value is 2 * 0.25 - 0.5 = 0, so blue is 0.5 * 255 =
    // 127.5.
    HslToRgb(240.0f, 1.0f, 0.25f);  // darker half: t2 = l (1 + s)
    EXPECT_NEAR(RgbRed, 0.0f, 1e-3);
    EXPECT_NEAR(RgbGreen, 0.0f, 1e-3);
    EXPECT_NEAR(RgbBlue, 127.5f, 1e-3);
    // Here t2 = 0.75 + 0.5 - 0.375 = 0.875 and the low value is 1.5 - 0.875 = 0.625. Hue 60 is
    // yellow, so red and green take the high value and blue the low one.
    HslToRgb(60.0f, 0.5f, 0.75f);  // lighter half: t2 = l + s - l s
    EXPECT_NEAR(RgbRed, 0.875f * 255.0f, 1e-3);
    EXPECT_NEAR(RgbGreen, 0.875f * 255.0f, 1e-3);
    EXPECT_NEAR(RgbBlue, 0.625f * 255.0f, 1e-3);
}

TEST(HslToRgb, RoundTripsEveryKindOfColour) {
    // The colours cover both lightness halves and awkward spots: (33,33,34) has a channel spread
    // of only 1, and (200,10,180) has a hue of about 306, reached by wrapping a negative angle.
    const Rgb colours[] = {{255, 0, 0},   {0, 255, 0},    {0, 0, 255},  {12, 200, 99}, {250, 240, 230},
                           {1, 0, 0},     {90, 30, 160},  {255, 128, 0}, {33, 33, 34},  {200, 10, 180}};
    for (const Rgb& c : colours) {
        SCOPED_TRACE(testing::Message() << "(" << c.r << "," << c.g << "," << c.b << ")");
        RgbToHsl(c.r, c.g, c.b);
        HslToRgb(HslHue, HslSaturation, HslLightness);
        EXPECT_NEAR(RgbRed, c.r, 1e-3);
        EXPECT_NEAR(RgbGreen, c.g, 1e-3);
        EXPECT_NEAR(RgbBlue, c.b, 1e-3);
    }
}

TEST(Pixels, ChannelsAndPacking) {
    // Each byte is different, so a swapped channel or a wrong shift shows at once. The order from
    // the top byte down is alpha, red, green, blue.
    const uint32_t p = 0x12345678u;
    EXPECT_EQ(GetAlpha(p), 0x12);
    EXPECT_EQ(GetRed(p), 0x34);
    EXPECT_EQ(GetGreen(p), 0x56);
    EXPECT_EQ(GetBlue(p), 0x78);
    // The top bit is set here, so alpha must come out as 255 and not as a sign-extended -1.
    EXPECT_EQ(GetAlpha(0xFF000000u), 255);
    EXPECT_EQ(MakeARGB(0x12, 0x34, 0x56, 0x78), p);
    EXPECT_EQ(MakeARGB(255, 255, 255, 255), 0xFFFFFFFFu);
    // Plain addition: a part beyond 255 carries into the next one.
    EXPECT_EQ(MakeARGB(0, 0, 0, 256), 0x00000100u);
    // A negative part borrows from the one above: 0x100 - 1 = 0xFF. Callers therefore have to keep
    // the parts within 0-255 themselves.
    EXPECT_EQ(MakeARGB(0, 0, 1, -1), 0x000000FFu);
    EXPECT_EQ(MakeARGB(256, 0, 0, 0), 0u);  // wraps on 32 bits
}

// Grey here is the plain mean of the three channels, unlike the lightness used by colour mode 2:
// pure red becomes 85, not 127.
TEST(Pixels, DesaturateKeepsAlpha) {
    plat::Pixmap pm(3, 1);
    pm.pixels = {0x80FF0000u, 0xFF0A141Fu, 0x00FFFFFFu};
    DesaturatePixmap(pm);
    EXPECT_EQ(pm.pixels[0], 0x80555555u);  // 255 / 3 = 85
    EXPECT_EQ(pm.pixels[1], 0xFF141414u);  // (10 + 20 + 31) / 3 = 20, the quotient truncated
    EXPECT_EQ(pm.pixels[2], 0x00FFFFFFu);
    DesaturatePixmap(plat::PixmapPtr());  // no pixmap: nothing to do
}

// One source pixel stamped onto one destination pixel.
uint32_t StampOne(uint32_t src, uint32_t dst, float factor, uint32_t tint) {
    plat::Pixmap source(1, 1, src);
    plat::Pixmap dest(1, 1, dst);
    StampPixmap(source, 0, dest, 0, 0, factor, tint);
    return dest.pixels[0];
}

// Source, destination, tint and expected result are packed ARGB values; the text only labels a
// failure.
struct StampCase {
    const char* what;
    uint32_t src, dst;
    float factor;
    uint32_t tint;
    uint32_t expected;
};

TEST(StampPixmap, BlendRules) {
    // In the row with source alpha 89, red is 200 * 89 / 344 = 51.7, cut to 0x33, and blue is 200
    // * (255 / 344)^2 = 109.9, cut to 0x6D. The weights add up to about 0.81, hence the darkening.
    // The NaN row matters because NaN fails every ordered comparison, so a check written as factor
    // <= 0 would let it through.
    const StampCase cases[] = {
        {"factor 0 leaves the destination", 0xFF808080u, 0xFF102030u, 0.0f, 0, 0xFF102030u},
        {"transparent source leaves the destination", 0x00808080u, 0xFF102030u, 1.0f, 0, 0xFF102030u},
        {"opaque source is written unchanged", 0xFF804020u, 0xFF102030u, 1.0f, 0, 0xFF804020u},
        {"tint of alpha 0 has no effect", 0xFF804020u, 0xFF102030u, 1.0f, 0x00FFFFFFu, 0xFF804020u},
        {"opaque tint replaces the colour", 0xFF804020u, 0xFF102030u, 1.0f, 0xFF00FF00u, 0xFF00FF00u},
        // Tint alpha 128: red 0 -> 128, blue 200 -> 200 - 128 * 200 / 255 = 99.6.
        {"half tint pulls halfway", 0xFF0000C8u, 0u, 1.0f, 0x80FF0000u, 0xFF800063u},
        // 89 over opaque: F = 344, weights 89/344 and (255/344)^2.
        {"half-transparent over opaque darkens", 0x59C80000u, 0xFF0000C8u, 1.0f, 0, 0xFF33006Du},
        {"alpha from the factor", 0xFFC80000u, 0x00000000u, 0.5f, 0, 0x7FC80000u},
        {"near-black ends transparent over opaque", 0xFF050505u, 0xFFFFFFFFu, 1.0f, 0, 0x00050505u},
        {"near-black blend ends transparent", 0x80090909u, 0x80000000u, 1.0f, 0, 0x00040404u},
        // Total alpha 0.5 truncates to 0: nothing to divide by, nothing drawn.
        {"total alpha below one is skipped", 0x01FFFFFFu, 0x00FFFFFFu, 0.5f, 0, 0x00FFFFFFu},
        // F = trunc(0.9 + 1) = 1 makes the channels 229.5 + 255: clamped, no carry.
        {"channels are clamped before packing", 0x01FFFFFFu, 0x01FF0000u, 0.9f, 0, 0x01FFE5E5u},
        {"negative factor draws nothing", 0xFFFFFFFFu, 0x00000000u, -1.0f, 0, 0x00000000u},
        {"NaN factor draws nothing", 0xFFFFFFFFu, 0xFF101010u, std::numeric_limits<float>::quiet_NaN(), 0,
         0xFF101010u},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t got = StampOne(c.src, c.dst, c.factor, c.tint);
        EXPECT_EQ(got, c.expected) << std::hex << "got 0x" << got << ", expected 0x" << c.expected;
    }
}

TEST(StampPixmap, PlacesTheSourceAndClipsToTheDestination) {
    plat::Pixmap source(3, 3, 0xFF808080u);
    // Marks one corner so the clipped stamps below can tell which source pixel landed where.
    source.WritePixel(2, 2, 0xFF4080C0u);
    plat::Pixmap dest(4, 4, 0xFF000000u);
    StampPixmap(source, 0, dest, 2, 2, 1.0f, 0);
    EXPECT_EQ(dest.ReadPixel(1, 1), 0xFF000000u);
    EXPECT_EQ(dest.ReadPixel(2, 2), 0xFF808080u);
    // This is source pixel (1,1). The marked corner would fall on (4,4), outside the 4x4
    // destination, and is clipped.
    EXPECT_EQ(dest.ReadPixel(3, 3), 0xFF808080u);
    // With a negative offset only source pixel (2,2) overlaps the destination, landing on (0,0);
    // its neighbour (1,0) must stay black.
    StampPixmap(source, 0, dest, -2, -2, 1.0f, 0);
    EXPECT_EQ(dest.ReadPixel(0, 0), 0xFF4080C0u);
    EXPECT_EQ(dest.ReadPixel(1, 0), 0xFF000000u);
    // Far away, empty or missing pixmaps: nothing happens.
    plat::Pixmap before = dest;
    // Adding the source's last column, 2, to this offset passes the 32-bit maximum, and signed
    // overflow is undefined, so clipping must not rely on that sum in 32 bits.
    StampPixmap(source, 0, dest, std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::min(),
                1.0f, 0);
    StampPixmap(plat::Pixmap(), 0, dest, 0, 0, 1.0f, 0);
    StampPixmap(plat::PixmapPtr(), 0, plat::CreatePixmap(2, 2), 0, 0, 1.0f, 0);
    // Comparing the whole buffer covers the far-away and empty stamps. The null source is stamped
    // onto a separate temporary pixmap, so that call only has to return.
    EXPECT_EQ(dest.pixels, before.pixels);
}

TEST(StampImage, StampsTheGivenFrame) {
    plat::ImagePtr image = plat::CreateImage(2, 2, 2);
    ASSERT_TRUE(image);
    // The frames get different greys so the result shows which one was stamped.
    image->frames[0]->Clear(0xFF111111u);
    image->frames[1]->Clear(0xFF606060u);
    plat::PixmapPtr dest = plat::CreatePixmap(3, 3, 0xFF000000u);
    StampImage(image, 1, dest, 1, 1, 1.0f, 0);
    EXPECT_EQ(dest->ReadPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(dest->ReadPixel(1, 1), 0xFF606060u);
    EXPECT_EQ(dest->ReadPixel(2, 2), 0xFF606060u);
    // A frame the image does not have stamps nothing.
    StampImage(image, 5, dest, 0, 0, 1.0f, 0);
    StampImage(plat::ImagePtr(), 0, dest, 0, 0, 1.0f, 0);
    // The first stamp started at (1,1), so this corner was still black and would reveal a stamp
    // from either of the last two calls.
    EXPECT_EQ(dest->ReadPixel(0, 0), 0xFF000000u);
}

class QuadBatch : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but TearDown still runs. The records are
        // cleared after opening, so what the test reads comes from its own drawing.
        ASSERT_TRUE(testsupport::OpenHeadlessScreen(640, 480));
        plat::ClearDrawRecords();
    }
    void TearDown() override { plat::ShutdownGraphics(); }
};

// EmitQuad neither opens nor closes a batch: two quads between one begin and end add up to a
// single record of 2 * 4 = 8 vertices.
TEST_F(QuadBatch, EmitsFourVerticesIntoTheOpenBatch) {
    plat::BeginBatch(plat::BatchKind::Quads);
    EmitQuad(10, 20, 30, 40);
    EmitQuad(0, 0, 5, 5);
    plat::EndBatch();
    const auto& records = plat::DrawRecords();
    // Must stop the test when there are no records, because back() on an empty container is
    // undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().op, plat::DrawRecord::Batch);
    EXPECT_EQ(records.back().vertices, 8);
}

}  // namespace
