// The pictures of graphics/: each one the game loads exists, decodes and has
// the frames its loader cuts, and the few with drawing contracts (the shield
// mask, the bomb ring, the frenzy bar in its meter, the additive sprites, the
// label logo's tree area) keep them. The pictures are the ones the build put
// in data.big; one more build here shows every build gives the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "tests/support/built_assets.h"
#include "tools/assets/assets.h"

namespace {

// What the game's loaders ask for: the cell size and how many cells they
// reach (first cell + count), or a single picture (cell size 0).
struct Need {
    const char* name;
    int cellW, cellH, cellsReached;
};

const Need kNeeds[] = {
    {"graphics/cursor.png", 32, 32, 6},
    {"graphics/presentstatic.png", 460, 46, 3},
    {"graphics/gamelogo.png", 0, 0, 1},
    {"graphics/gamebuzz.png", 0, 0, 1},
    {"graphics/vintralogo.png", 0, 0, 1},
    {"graphics/frenzymeter.png", 0, 0, 1},
    {"graphics/frenzybar.png", 0, 0, 1},
    {"graphics/bombicon.png", 0, 0, 1},
    {"graphics/bombwave.png", 0, 0, 1},
    {"graphics/brightflash.png", 0, 0, 1},
    {"graphics/distortedflash.png", 0, 0, 1},
    {"graphics/exp_c.png", 71, 100, 16},
    {"graphics/exp_g.png", 71, 100, 16},
    {"graphics/expb_c.png", 104, 104, 25},
    {"graphics/shockwaves.png", 0, 0, 1},
    {"graphics/glow.png", 0, 0, 1},
    {"graphics/spawn.png", 0, 0, 1},
    {"graphics/particle.png", 0, 0, 1},
    {"graphics/playershield.png", 0, 0, 1},
    {"graphics/playershieldmask.png", 0, 0, 1},
    {"graphics/muzzle.png", 0, 0, 1},
    {"graphics/powerups.png", 39, 39, 11},
    {"graphics/marker.png", 0, 0, 1},
    {"graphics/chaosshield.png", 12, 3, 11},  // first cell 1, 10 cells
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class ImagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files_ = new assets::AssetList(testsupport::BuiltAssets("graphics"));
        pictures_ = new std::map<std::string, plat::PixmapPtr>();
        for (const assets::AssetFile& f : *files_) (*pictures_)[Lower(f.name)] = plat::DecodePng(f.data);
    }
    static void TearDownTestSuite() {
        delete files_;
        delete pictures_;
    }
    void SetUp() override { ASSERT_TRUE(plat::FileExists(ZARNOK_DATA_BIG)) << "the build makes data.big"; }
    static const plat::Pixmap& Picture(const std::string& name) {
        static const plat::Pixmap empty;
        auto it = pictures_->find(name);
        return (it == pictures_->end() || !it->second) ? empty : *it->second;
    }
    // The cell `index` of a sheet laid out left to right, then top to bottom.
    static plat::PixmapPtr Cell(const plat::Pixmap& sheet, int cw, int ch, int index) {
        int perRow = sheet.width / cw;
        return sheet.Window((index % perRow) * cw, (index / perRow) * ch, cw, ch);
    }
    static assets::AssetList* files_;
    static std::map<std::string, plat::PixmapPtr>* pictures_;
};

assets::AssetList* ImagesTest::files_ = nullptr;
std::map<std::string, plat::PixmapPtr>* ImagesTest::pictures_ = nullptr;

float Light(uint32_t p) {
    return plat::PixelA(p) / 255.f * std::max({plat::PixelR(p), plat::PixelG(p), plat::PixelB(p)}) / 255.f;
}

TEST_F(ImagesTest, ProducesExactlyTheLoadedNamesAsValidPngs) {
    std::set<std::string> produced, needed;
    for (const assets::AssetFile& f : *files_) {
        EXPECT_TRUE(produced.insert(Lower(f.name)).second) << "duplicate " << f.name;
        EXPECT_NE(plat::DecodePng(f.data), nullptr) << f.name;
    }
    for (const Need& n : kNeeds) needed.insert(n.name);
    EXPECT_EQ(produced, needed);
}

TEST_F(ImagesTest, SheetsHoldWholeCellsForTheirLoaders) {
    for (const Need& n : kNeeds) {
        SCOPED_TRACE(n.name);
        const plat::Pixmap& p = Picture(n.name);
        ASSERT_GT(p.width, 0);
        ASSERT_GT(p.height, 0);
        if (n.cellW == 0) continue;
        EXPECT_EQ(p.width % n.cellW, 0);
        EXPECT_EQ(p.height % n.cellH, 0);
        EXPECT_GE((p.width / n.cellW) * (p.height / n.cellH), n.cellsReached);
    }
}

TEST_F(ImagesTest, TitleLogoAndGlitchStripsFitTheTitleDrawing) {
    // The strips are cut as (0, i, 812, 2) for i up to 54 with the handle
    // (406, 29): both pictures are 812 wide and the band reaches row 55.
    const plat::Pixmap& logo = Picture("graphics/gamelogo.png");
    const plat::Pixmap& buzz = Picture("graphics/gamebuzz.png");
    EXPECT_EQ(logo.width, 812);
    EXPECT_EQ(buzz.width, 812);
    EXPECT_GE(buzz.height, 56);
    EXPECT_GE(logo.height, 150);
    // Drawn over the menu with alpha blending: no box may show around it.
    for (int x = 0; x < logo.width; ++x) {
        ASSERT_EQ(plat::PixelA(logo.ReadPixel(x, 0)), 0) << "top row, x " << x;
        ASSERT_EQ(plat::PixelA(logo.ReadPixel(x, logo.height - 1)), 0) << "bottom row, x " << x;
    }
    for (int y = 0; y < logo.height; ++y) {
        ASSERT_EQ(plat::PixelA(logo.ReadPixel(0, y)), 0) << "left column, y " << y;
        ASSERT_EQ(plat::PixelA(logo.ReadPixel(logo.width - 1, y)), 0) << "right column, y " << y;
    }
}

TEST_F(ImagesTest, ShieldMaskIsOpaqueBlackWhereItCutsAndClearWhereTheMazeShows) {
    const plat::Pixmap& m = Picture("graphics/playershieldmask.png");
    ASSERT_GT(m.width, 0);
    EXPECT_LE(m.width, 101);
    EXPECT_LE(m.height, 101);
    for (uint32_t p : m.pixels) {
        if (plat::PixelA(p) == 0) continue;
        ASSERT_LT(plat::PixelR(p), 10);
        ASSERT_LT(plat::PixelG(p), 10);
        ASSERT_LT(plat::PixelB(p), 10);
    }
    EXPECT_EQ(plat::PixelA(m.ReadPixel(0, 0)), 255);
    EXPECT_EQ(plat::PixelA(m.ReadPixel(m.width - 1, m.height - 1)), 255);
    EXPECT_EQ(plat::PixelA(m.ReadPixel(48, 40)), 0) << "the shield's middle shows the maze";
}

TEST_F(ImagesTest, BombRingPeaksAtTwentyPixels) {
    // Drawn at scale radius / 20, so the radial profile must peak at 20 px.
    const plat::Pixmap& p = Picture("graphics/bombwave.png");
    ASSERT_GT(p.width, 0);
    float cx = p.width * 0.5f, cy = p.height * 0.5f;
    std::vector<float> sum(64, 0.f), count(64, 0.f);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            int r = static_cast<int>(std::hypot(x + 0.5f - cx, y + 0.5f - cy));
            if (r >= 64) continue;
            sum[r] += Light(p.ReadPixel(x, y));
            count[r] += 1.f;
        }
    int peak = 0;
    for (int r = 1; r < 64; ++r)
        if (count[r] > 0 && sum[r] / count[r] > sum[peak] / std::max(1.f, count[peak])) peak = r;
    EXPECT_GE(peak, 19);
    EXPECT_LE(peak, 20);  // the bin [r, r + 1) holding the peak: 19.x or 20.x
    EXPECT_LT(sum[4] / count[4], 0.2f * sum[peak] / count[peak]) << "a ring, not a disc";
}

TEST_F(ImagesTest, AdditiveSpritesFadeToBlackBeforeTheirEdges) {
    // Drawn additively (or blurred as whole sheets): every cell must leave its
    // border dark, or the sprite shows a box and the blur bleeds between cells.
    struct Case {
        const char* name;
        int cellW, cellH, border;
    };
    const Case cases[] = {
        {"graphics/brightflash.png", 0, 0, 1},  {"graphics/distortedflash.png", 0, 0, 1},
        {"graphics/exp_c.png", 71, 100, 4},     {"graphics/exp_g.png", 71, 100, 4},
        {"graphics/expb_c.png", 104, 104, 4},   {"graphics/bombwave.png", 0, 0, 1},
        {"graphics/particle.png", 0, 0, 1},     {"graphics/glow.png", 0, 0, 1},
        {"graphics/shockwaves.png", 0, 0, 1},   {"graphics/spawn.png", 0, 0, 1},
        {"graphics/muzzle.png", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::Pixmap& sheet = Picture(c.name);
        ASSERT_GT(sheet.width, 0);
        int cw = c.cellW ? c.cellW : sheet.width, ch = c.cellH ? c.cellH : sheet.height;
        int cells = (sheet.width / cw) * (sheet.height / ch);
        for (int i = 0; i < cells; ++i) {
            plat::PixmapPtr cell = Cell(sheet, cw, ch, i);
            float lit = 0.f, edge = 0.f;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    float v = Light(cell->ReadPixel(x, y));
                    lit = std::max(lit, v);
                    bool onBorder = x < c.border || y < c.border || x >= cw - c.border || y >= ch - c.border;
                    if (onBorder) edge = std::max(edge, v);
                }
            EXPECT_LE(edge, 1.f / 255.f) << "cell " << i;
            if (i > 0) {
                EXPECT_GT(lit, 0.05f) << "cell " << i << " is empty";
            }
        }
    }
}

TEST_F(ImagesTest, FrenzyBarLiesInsideTheMeterFrameAndGrowsFourColumnsAStep) {
    // Both are drawn at one point; the game shows the bar's first 1 + 4 x level
    // columns (level 0 to 16), 7 rows high.
    const plat::Pixmap& bar = Picture("graphics/frenzybar.png");
    const plat::Pixmap& meter = Picture("graphics/frenzymeter.png");
    ASSERT_GE(bar.width, 65);
    ASSERT_GE(bar.height, 7);
    auto opaque = [](const plat::Pixmap& p, int x, int y) { return plat::PixelA(p.ReadPixel(x, y)) > 128; };
    for (int y = 0; y < 7; ++y) EXPECT_FALSE(opaque(bar, 0, y)) << "level 0 must show nothing";
    for (int level = 1; level <= 16; ++level) {
        bool grew = false;
        for (int x = 4 * level - 3; x <= 4 * level; ++x)
            for (int y = 0; y < 7; ++y) grew = grew || opaque(bar, x, y);
        EXPECT_TRUE(grew) << "level " << level;
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < bar.width; ++x) {
            if (!opaque(bar, x, y)) continue;
            bool above = false, below = false, left = false, right = false;
            for (int yy = 0; yy < y; ++yy) above = above || opaque(meter, x, yy);
            for (int yy = y + 1; yy < meter.height; ++yy) below = below || opaque(meter, x, yy);
            for (int xx = 0; xx < x; ++xx) left = left || opaque(meter, xx, y);
            for (int xx = x + 1; xx < meter.width; ++xx) right = right || opaque(meter, xx, y);
            ASSERT_TRUE(above && below && left && right) << "bar pixel " << x << "," << y << " outside the frame";
        }
}

TEST_F(ImagesTest, LabelLogoLeavesTheTreeAreaEmpty) {
    // The tree is drawn additively over (40, 35) - (334, 429) of the label.
    const plat::Pixmap& p = Picture("graphics/vintralogo.png");
    ASSERT_GE(p.width, 334);
    ASSERT_GE(p.height, 429);
    float inside = 0.f, outside = 0.f;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            float a = plat::PixelA(p.ReadPixel(x, y)) / 255.f;
            if (x >= 40 && x < 334 && y >= 35 && y < 429)
                inside = std::max(inside, a);
            else
                outside = std::max(outside, a);
        }
    EXPECT_EQ(inside, 0.f);
    EXPECT_GT(outside, 0.9f) << "the label itself is below the tree";
}

TEST_F(ImagesTest, PresentsLineHasOneCleanAndTwoDisturbedFrames) {
    const plat::Pixmap& p = Picture("graphics/presentstatic.png");
    ASSERT_GT(p.width, 0);
    auto clean = Cell(p, 460, 46, 0);
    for (int f = 1; f <= 2; ++f) EXPECT_NE(clean->pixels, Cell(p, 460, 46, f)->pixels) << "frame " << f;
    EXPECT_GT(std::count_if(clean->pixels.begin(), clean->pixels.end(),
                            [](uint32_t v) { return plat::PixelA(v) > 200; }),
              500);
}

TEST_F(ImagesTest, PowerUpIconsAreDistinct) {
    const plat::Pixmap& p = Picture("graphics/powerups.png");
    ASSERT_GE(p.width, 39 * 11);
    for (int a = 0; a < 11; ++a)
        for (int b = a + 1; b < 11; ++b) EXPECT_NE(Cell(p, 39, 39, a)->pixels, Cell(p, 39, 39, b)->pixels);
}

// The pictures built again here are those of the build's data.big, byte for
// byte (the archive keeps them in the order of their names).
TEST_F(ImagesTest, TwoBuildsGiveIdenticalBytes) {
    assets::AssetList again = assets::BuildImages();
    ASSERT_EQ(again.size(), files_->size());
    std::map<std::string, const assets::AssetFile*> built;
    for (const assets::AssetFile& f : *files_) built[f.name] = &f;
    for (const assets::AssetFile& f : again) {
        SCOPED_TRACE(f.name);
        auto it = built.find(f.name);
        ASSERT_NE(it, built.end()) << "not in data.big";
        EXPECT_TRUE(f.data == it->second->data);
    }
}

}  // namespace
