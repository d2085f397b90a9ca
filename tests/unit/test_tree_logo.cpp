// The intro's logo tree: its place in the random sequence, what each render
// draws and grabs, and the start values of its set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/tree_logo.h"
#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"

namespace {

// Read before any test runs Init, which changes it.
const float kBranchAngleAtStart = TreeLogo::BranchAngle;

constexpr int kTreeFloatDraws = 81900;
constexpr int kThickLines = 4 * 15;     // four lines per branch on the first four levels
constexpr int kTwigLines = 16383 - 15;  // one line per branch below
constexpr size_t kRenderRecords = 1 + kThickLines + kTwigLines + 1;  // between two clears

class TreeLogoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(plat::InitGraphics(plat::Backend::Headless)); }
    static void TearDownTestSuite() {
        TreeLogo::LogoImage = nullptr;
        TreeLogo::TreeImage = nullptr;
        TreeLogo::TreePixmap = nullptr;
        plat::ShutdownGraphics();
    }

    void SetUp() override {
        Display(1024, 768, 1024, 768);
        TreeLogo::TreeImage = nullptr;
        TreeLogo::TreePixmap = nullptr;
        // The label logo counts as loaded; the tests that load it reset it.
        TreeLogo::LogoImage = plat::CreateImage(374, 564);
        savedSeed_ = RandomSeed;
        RandomSeed = "ZARNOK";
        ColorMode = 0;
    }
    void TearDown() override {
        RandomSeed = savedSeed_;
        ColorMode = 0;
    }

    // A window of w x h display pixels showing a virtual screen of vw x vh.
    static void Display(int w, int h, float vw, float vh) {
        ASSERT_TRUE(plat::OpenGraphics(w, h, false));
        plat::SetVirtualResolution(vw, vh);
        plat::ClearDrawRecords();
    }

    // The next raw output after seeding and a render.
    static uint64_t NextAfterRender(int32_t seed, int flag) {
        plat::SeedRnd(seed);
        TreeLogo::Render(flag);
        return plat::Rand64();
    }
    // The next raw output after seeding, `floats` float draws and one integer draw.
    static uint64_t NextAfterDraws(int32_t seed, int floats) {
        plat::SeedRnd(seed);
        for (int i = 0; i < floats; ++i) frnd(0.0, 1.0);
        irnd(-20, 15);
        return plat::Rand64();
    }

private:
    std::string savedSeed_;
};

// --- the random sequence ---------------------------------------------------

TEST_F(TreeLogoTest, EachRenderTakesTheTreesFloatDrawsThenOneIntegerDraw) {
    for (int flag : {0, 1}) {
        for (int32_t seed : {0, 4321, -77}) {
            SCOPED_TRACE("flag " + std::to_string(flag) + ", seed " + std::to_string(seed));
            const uint64_t afterRender = NextAfterRender(seed, flag);
            EXPECT_EQ(afterRender, NextAfterDraws(seed, kTreeFloatDraws));
            EXPECT_NE(afterRender, NextAfterDraws(seed, kTreeFloatDraws - 1));
            EXPECT_EQ(TreeLogo::Depth, 0);
        }
    }
}

// The grab's top edge is 90 + k with k the integer draw after the tree; a
// window 400 pixels high clips the grab there, so its height shows k.
TEST_F(TreeLogoTest, TheIntegerDrawAfterTheTreePlacesTheGrab) {
    Display(512, 400, 512, 400);
    for (int32_t seed : {1, 2, 3, 99}) {
        plat::SeedRnd(seed);
        for (int i = 0; i < kTreeFloatDraws; ++i) frnd(0.0, 1.0);
        const int32_t k = irnd(-20, 15);
        plat::SeedRnd(seed);
        TreeLogo::Render(0);
        ASSERT_TRUE(TreeLogo::TreePixmap);
        EXPECT_EQ(TreeLogo::TreePixmap->height, 400 - (90 + k)) << "seed " << seed;
        EXPECT_EQ(TreeLogo::TreePixmap->width, 294);
    }
}

// The seeded render after a first one from another seed still lands on the
// same place in the sequence: the tree's look never feeds its draw count.
TEST_F(TreeLogoTest, ASeededRenderDoesNotDependOnEarlierRenders) {
    plat::SeedRnd(4321);
    TreeLogo::Render(1);
    const uint64_t first = plat::Rand64();
    NextAfterRender(987654, 0);
    NextAfterRender(5, 1);
    plat::SeedRnd(4321);
    TreeLogo::Render(1);
    EXPECT_EQ(plat::Rand64(), first);
}

// --- what each render draws ------------------------------------------------------

TEST_F(TreeLogoTest, RenderZeroDrawsTheWholeTreeBetweenTwoClears) {
    plat::SeedRnd(4321);
    TreeLogo::Render(0);
    const auto& records = plat::DrawRecords();
    ASSERT_EQ(records.size(), kRenderRecords);
    EXPECT_EQ(records.front().op, plat::DrawRecord::Cls);
    EXPECT_EQ(records.back().op, plat::DrawRecord::Cls);
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        ASSERT_EQ(records[i].op, plat::DrawRecord::Line) << "record " << i;
        EXPECT_TRUE(records[i].r == records[i].g && records[i].g == records[i].b) << "record " << i;
    }
    // The trunk: 150 pixels straight up from (256, 512), drawn four times in
    // the layered greys.
    const int trunkGreys[] = {140, 130, 100, 100};
    for (int i = 0; i < 4; ++i) {
        const auto& line = records[1 + i];
        EXPECT_FLOAT_EQ(line.x, 256.0f);
        EXPECT_FLOAT_EQ(line.y, 512.0f);
        EXPECT_NEAR(line.w, 0.0f, 1e-4f);
        EXPECT_NEAR(line.h, -150.0f, 1e-3f);
        EXPECT_EQ(line.r, trunkGreys[i]);
    }
    // Branches of the first four levels are at least 150 * 0.75^3 long and
    // layered; the twigs below, at most 150 * 0.75^4, take a grey of 230
    // times a draw between 0.4 and 1.
    int thick = 0, twigs = 0;
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        const int grey = records[i].r;
        if (std::hypot(records[i].w, records[i].h) > 55.0f) {
            ++thick;
            EXPECT_TRUE(grey == 140 || grey == 130 || grey == 100) << "record " << i;
        } else {
            ++twigs;
            EXPECT_GE(grey, 92) << "record " << i;
            EXPECT_LE(grey, 230) << "record " << i;
        }
    }
    EXPECT_EQ(thick, kThickLines);
    EXPECT_EQ(twigs, kTwigLines);
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255);
}

TEST_F(TreeLogoTest, TheTreesColoursFollowTheColourMode) {
    ColorMode = 1;
    plat::SeedRnd(4321);
    TreeLogo::Render(0);
    const auto& records = plat::DrawRecords();
    ASSERT_EQ(records.size(), kRenderRecords);
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        ASSERT_GT(records[i].g, records[i].r) << "record " << i;
        ASSERT_GT(records[i].g, records[i].b) << "record " << i;
    }
}

TEST_F(TreeLogoTest, RenderOneDrawsNothingAndKeepsTheTreeImage) {
    plat::SeedRnd(1);
    TreeLogo::Render(0);
    const plat::ImagePtr image = TreeLogo::TreeImage;
    const plat::PixmapPtr pixmap = TreeLogo::TreePixmap;
    ASSERT_TRUE(image);
    plat::ClearDrawRecords();
    plat::SetColor(1, 2, 3);
    plat::SetLineWidth(9.0f);

    plat::SeedRnd(2);
    TreeLogo::Render(1);
    EXPECT_TRUE(plat::DrawRecords().empty());
    EXPECT_EQ(TreeLogo::TreeImage, image);
    EXPECT_EQ(TreeLogo::TreePixmap, pixmap);
    int r, g, b;
    plat::GetColor(r, g, b);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(plat::GetLineWidth(), 9.0f);
}

// --- the grabbed image -----------------------------------------------------------

TEST_F(TreeLogoTest, RenderZeroGrabsTheTreeInDisplayPixels) {
    struct Case {
        int w, h;
        float vw, vh;
        int imageW, imageH;
    };
    const Case cases[] = {
        {1024, 768, 1024, 768, 294, 394},   // one display pixel per virtual pixel
        {1280, 960, 1024, 768, 367, 492},   // 294 / 0.8 and 394 / 0.8, truncated
        {2048, 1536, 1024, 768, 588, 788},  // twice the virtual size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Display(c.w, c.h, c.vw, c.vh);
        TreeLogo::TreeImage = nullptr;
        plat::SeedRnd(7);
        TreeLogo::Render(0);
        EXPECT_FLOAT_EQ(TreeLogo::ScaleX, c.vw / c.w);
        EXPECT_FLOAT_EQ(TreeLogo::ScaleY, c.vh / c.h);
        ASSERT_TRUE(TreeLogo::TreeImage);
        EXPECT_EQ(TreeLogo::TreeImage->width, c.imageW);
        EXPECT_EQ(TreeLogo::TreeImage->height, c.imageH);
        EXPECT_EQ(TreeLogo::TreeImage->flags, plat::IMG_MASKED);
    }
}

TEST_F(TreeLogoTest, TheCoarseSeedShrinksTheTreeToAQuarter) {
    RandomSeed = "pixeltree";  // compared upper-cased
    EXPECT_TRUE(TreeLogo::CoarseSeedActive());
    plat::SeedRnd(7);
    TreeLogo::Render(0);
    ASSERT_TRUE(TreeLogo::TreeImage);
    EXPECT_EQ(TreeLogo::TreeImage->width, 294 / 4);
    EXPECT_EQ(TreeLogo::TreeImage->height, 394 / 4);

    for (const char* other : {"PIXELTREES", "PIXELTRE", "", "ZARNOK"}) {
        RandomSeed = other;
        EXPECT_FALSE(TreeLogo::CoarseSeedActive()) << other;
    }
}

TEST_F(TreeLogoTest, ATreeOutsideTheWindowLeavesNoImage) {
    Display(64, 48, 64, 48);  // the grab starts right of the window
    plat::SeedRnd(7);
    TreeLogo::Render(0);
    EXPECT_FALSE(TreeLogo::TreeImage);
}

TEST(TreeLogoDate, OnlyTheFifthOfOctoberTurnsTheTree) {
    struct Case {
        int day, month;
        bool upsideDown;
    };
    const Case cases[] = {{5, 10, true}, {5, 11, false}, {5, 9, false}, {4, 10, false}, {15, 10, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TreeLogo::IsUpsideDownDay(c.day, c.month), c.upsideDown) << c.day << "." << c.month;
}

// A pixmap whose every pixel holds its row number and column.
plat::Pixmap Numbered(int w, int h) {
    plat::Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.WritePixel(x, y, static_cast<uint32_t>(y * 100 + x));
    return p;
}

TEST(TreeLogoPixmaps, TurningUpsideDownReversesTheRows) {
    for (int h : {1, 2, 5}) {
        plat::Pixmap p = Numbered(3, h);
        TreeLogo::TurnUpsideDown(p);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(p.ReadPixel(x, y), static_cast<uint32_t>((h - 1 - y) * 100 + x))
                    << h << " rows, at " << x << "," << y;
    }
}

TEST(TreeLogoPixmaps, ShrinkingAveragesFourByFourBlocks) {
    plat::Pixmap p(9, 7, plat::PackARGB(255, 0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) p.WritePixel(x, y, plat::PackARGB(255, x < 6 ? 200 : 0, 0, 80));
    const plat::PixmapPtr small = TreeLogo::ShrinkToQuarter(p);
    ASSERT_EQ(small->width, 2);
    ASSERT_EQ(small->height, 1);
    EXPECT_EQ(small->ReadPixel(0, 0), plat::PackARGB(255, 0, 0, 0));
    EXPECT_EQ(small->ReadPixel(1, 0), plat::PackARGB(255, 100, 0, 80));
    EXPECT_EQ(TreeLogo::ShrinkToQuarter(plat::Pixmap(3, 3))->width, 0);
}

// --- set-up ---------------------------------------------------------------------

TEST_F(TreeLogoTest, StartValuesAndWhatEveryInitChanges) {
    EXPECT_EQ(kBranchAngleAtStart, 33.0f);
    EXPECT_EQ(TreeLogo::LengthFactor, 0.75f);
    EXPECT_EQ(TreeLogo::TrunkLength, 150.0f);
    EXPECT_EQ(TreeLogo::Depth, 0);

    Display(1280, 960, 1024, 768);
    for (int flag : {1, 0}) {
        const float before = TreeLogo::BranchAngle;
        TreeLogo::Init(flag);
        EXPECT_EQ(TreeLogo::Tilt, -5);
        EXPECT_NEAR(TreeLogo::BranchAngle, before - 2.0 * std::sin(5.0 * 3.14159265358979 / 180.0), 1e-5);
        EXPECT_FLOAT_EQ(TreeLogo::ScaleX, 0.8f);
        EXPECT_FLOAT_EQ(TreeLogo::ScaleY, 0.8f);
    }
}

TEST_F(TreeLogoTest, InitLoadsTheLabelLogoOnceAndOnlyWithFlagZero) {
    testsupport::TempDir dir;
    const plat::Pixmap logo(374, 564, plat::PackARGB(255, 90, 90, 90));
    ASSERT_FALSE(
        testsupport::WriteGameArchive(dir.File("data.big"), {{"graphics/vintralogo.png", plat::EncodePng(logo)}})
            .empty());
    const std::string savedBase = plat::BaseFolder();
    plat::SetBaseFolder(dir.Path());
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    TreeLogo::LogoImage = nullptr;

    TreeLogo::Init(1);
    EXPECT_FALSE(TreeLogo::LogoImage);
    TreeLogo::Init(0);
    ASSERT_TRUE(TreeLogo::LogoImage);
    EXPECT_EQ(TreeLogo::LogoImage->width, 374);
    EXPECT_EQ(TreeLogo::LogoImage->height, 564);
    const plat::ImagePtr loaded = TreeLogo::LogoImage;
    TreeLogo::Init(0);
    EXPECT_EQ(TreeLogo::LogoImage, loaded);

    plat::SetBaseFolder(savedBase);
}

TEST_F(TreeLogoTest, AMissingLabelLogoStopsTheProgram) {
    testsupport::TempDir dir;
    const std::string savedBase = plat::BaseFolder();
    plat::SetBaseFolder(dir.Path());
    TreeLogo::LogoImage = nullptr;
    struct Stop {
        std::string message;
    };
    SetFatalErrorHandler([](const std::string& message) { throw Stop{message}; });
    std::string message;
    try {
        TreeLogo::Init(0);
    } catch (const Stop& stop) {
        message = stop.message;
    }
    SetFatalErrorHandler(nullptr);
    plat::SetBaseFolder(savedBase);
    EXPECT_EQ(message,
              "The following image failed to load: ''data.big//graphics/vintralogo.png''.  Please reinstall the game.");
    EXPECT_FALSE(TreeLogo::LogoImage);
}

}  // namespace
