// The two grid backdrops: the game of life (styles 1 to 4) and the water
// (styles 7 and 8), their rules, what disturbs them, and the cells they
// draw through the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/render.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/scripted_random.h"
#include "tests/support/headless_screen.h"
#include "world/effects/explosion.h"
#include "world/effects/game_of_life.h"
#include "world/effects/water.h"
#include "world/effects/world_pass.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

using Cells = std::set<std::pair<int, int>>;
using plat::DrawRecord;

// The headless backend, a 4:3 virtual screen, a ship parked off the grid
// (so that it seeds and stirs nothing until a test moves it).
class CellBackdrops : public testsupport::HeadlessSuite<1024, 768> {
protected:
    // The grids read VirtualWidth and VirtualHeight when they are constructed, so these have to be
    // set before a test builds one. The remaining globals choose between drawing variants; tests
    // overwrite them freely and rely on this reset for a known start.
    void SetUp() override {
        VirtualWidth = ArenaWidth = 1024;
        VirtualHeight = ArenaHeight = 768;
        Widescreen = 0;
        UseGL = 1;
        ColorMode = 0;
        BackgroundType = 1;
        BackbufferEnable = 1;
        BackbufferRes = 256;
        // The ship has to exist before Park() writes its position and speed through the pointer.
        Player = std::make_shared<TPlayerShip>();
        Park();
        // Both lists are static and the water looks through them on each update, so an explosion
        // or wave left by another test would splash into this one.
        TExplosion::List.Clear();
        TPlayerBomb::List.Clear();
        plat::SetColor(255, 255, 255);
        plat::SetAlpha(1.0f);
        plat::SetTransform(0, 1, 1);
        plat::SetOrigin(0, 0);
    }
    // The lists, the ship and the screen settings are globals that outlive the fixture. They are
    // put back here so that a wide screen or a grid style chosen by one test does not leak into
    // the next.
    void TearDown() override {
        TExplosion::List.Clear();
        TPlayerBomb::List.Clear();
        Player.reset();
        Widescreen = 0;
        VirtualWidth = ArenaWidth = 1024;
        BackgroundType = 0;
        ColorMode = 0;
    }

    // Two separate conditions are met here: -100 px lies 12.5 cells before the grid's first cell,
    // so no cell is found under the ship, and zero speed makes no wake.
    static void Park() {
        Player->X = Player->Y = -100.0f;
        Player->XSpeed = Player->YSpeed = 0.0f;
    }

    // Collects the whole grid instead of probing chosen cells, so a comparison fails on a stray
    // live cell as well as on a missing one.
    static Cells LiveCells(const TGameOfLife& life) {
        Cells out;
        for (int j = 0; j < life.Height; ++j)
            for (int i = 0; i < life.Width; ++i)
                if (life.At(i, j)) out.insert({i, j});
        return out;
    }
    // Adds to what is already alive and clears nothing. For an exact pattern it needs a new or
    // emptied grid.
    static void Place(TGameOfLife& life, const Cells& cells) {
        for (const auto& [x, y] : cells) life.Set(x, y, 1);
    }
    // Shifts without a bounds check; the caller keeps the moved pattern inside the grid.
    static Cells Moved(const Cells& cells, int dx, int dy) {
        Cells out;
        for (const auto& [x, y] : cells) out.insert({x + dx, y + dy});
        return out;
    }

    // The draws of one backdrop draw, texture uploads left out.
    template <class F>
    static std::vector<DrawRecord> DrawsOf(F&& draw) {
        // Records pile up from draw to draw, so the old ones go first and the result holds just
        // what the callable sent.
        plat::ClearDrawRecords();
        draw();
        std::vector<DrawRecord> out;
        // With the uploads filtered out, the number of records does not depend on whether a
        // texture was already prepared by an earlier draw.
        for (const DrawRecord& r : plat::DrawRecords())
            if (r.op != DrawRecord::Prepare) out.push_back(r);
        return out;
    }
};

// --- the game of life --------------------------------------------------------------

TEST_F(CellBackdrops, LifeGridIsSizedByTheScreenWithTwoSpareColumnsAndRows) {
    // Cells are 8 px: 1024 / 8 + 2 = 130 columns and 768 / 8 + 2 = 98 rows. The wide screen below
    // gives 1280 / 8 + 2 = 162.
    const TGameOfLife standard;
    EXPECT_EQ(standard.Width, 130);
    EXPECT_EQ(standard.Height, 98);
    VirtualWidth = 1280;
    const TGameOfLife wide;
    EXPECT_EQ(wide.Width, 162);
}

// The ship stays parked here, so Update() seeds nothing and the rule alone decides the outcome.
TEST_F(CellBackdrops, LifePatternsFollowConwaysRule) {
    const Cells blinker = {{20, 20}, {21, 20}, {22, 20}};
    const Cells blinkerUpright = {{21, 19}, {21, 20}, {21, 21}};
    // A glider repeats its shape every four steps, one cell further along the diagonal, so twenty
    // steps move it by 20 / 4 = 5 cells each way.
    const Cells glider = {{11, 10}, {12, 11}, {10, 12}, {11, 12}, {12, 12}};
    const Cells block = {{40, 40}, {41, 40}, {40, 41}, {41, 41}};
    struct Case {
        const char* name;
        Cells start;
        int steps;
        Cells expected;
    };
    // A blinker flips at each step, so an odd count such as seven leaves it upright. At the left
    // edge (0, 5) has two neighbours and survives, (1, 5) has three and is born, and the two ends
    // have one each and die. The third cell of a full blinker would be (-1, 5), which does not
    // exist.
    const Case cases[] = {
        {"blinker, one step", blinker, 1, blinkerUpright},
        {"blinker, two steps", blinker, 2, blinker},
        {"blinker, seven steps", blinker, 7, blinkerUpright},
        {"glider, four steps: one cell down and right", glider, 4, Moved(glider, 1, 1)},
        {"glider, twenty steps", glider, 20, Moved(glider, 5, 5)},
        {"block stays", block, 5, block},
        {"lonely cell dies", {{30, 30}}, 1, {}},
        {"pair dies", {{30, 30}, {31, 30}}, 1, {}},
        // Past the grid's edge nothing lives and nothing wraps round: an
        // upright blinker on the left column leaves a pair, none on the right.
        {"blinker on the left edge", {{0, 4}, {0, 5}, {0, 6}}, 1, {{0, 5}, {1, 5}}},
        {"blinker on the top edge", {{4, 0}, {5, 0}, {6, 0}}, 1, {{5, 0}, {5, 1}}},
        {"blinker on the far corner", {{129, 95}, {129, 96}, {129, 97}}, 1, {{128, 96}, {129, 96}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case keeps survivors of the previous pattern out of the comparison.
        TGameOfLife life;
        Place(life, c.start);
        for (int s = 0; s < c.steps; ++s) life.Update();
        EXPECT_EQ(LiveCells(life), c.expected);
    }
}

TEST_F(CellBackdrops, NeighboursCountOnlyCellsInsideTheGrid) {
    TGameOfLife life;
    for (int j = 0; j < life.Height; ++j)
        for (int i = 0; i < life.Width; ++i) life.Set(i, j, 1);
    // On a full grid the count equals the number of neighbours that exist: 8 inside, 5 along an
    // edge, 3 in a corner.
    EXPECT_EQ(life.Neighbours(10, 10), 8);
    EXPECT_EQ(life.Neighbours(0, 10), 5);
    EXPECT_EQ(life.Neighbours(0, 0), 3);
    EXPECT_EQ(life.Neighbours(life.Width - 1, life.Height - 1), 3);
    // The cell asked about may itself lie outside. From column -1 the neighbours inside the grid
    // are (0, 9), (0, 10) and (0, 11).
    EXPECT_EQ(life.Neighbours(-1, 10), 3);
}

// The ship's cell is its position divided by 8 and cut to a whole number: (100, 60) gives (12.5,
// 7.5), so cell (12, 7), plus the cells to its right and below.
TEST_F(CellBackdrops, TheShipSeedsThreeCellsUnderItAtEveryStep) {
    struct Case {
        const char* name;
        float x, y;
        Cells expected;
    };
    // The last two cases matter for the conversion: turning 1e30 or NaN into an int is undefined
    // in C++, so the position has to be ruled out while it is still a float.
    const Case cases[] = {
        {"ship in the arena", 100.0f, 60.0f, {{12, 7}, {13, 7}, {12, 8}}},
        {"ship on a cell's last pixel", 111.9f, 63.9f, {{13, 7}, {14, 7}, {13, 8}}},
        {"ship in the second column", 8.0f, 60.0f, {{1, 7}, {2, 7}, {1, 8}}},
        // The first column and row are never seeded.
        {"ship in column 0", 7.9f, 60.0f, {}},
        {"ship in row 0", 100.0f, 7.0f, {}},
        {"ship just left of the grid", -4.0f, 60.0f, {}},
        {"ship below the arena", 100.0f, 784.0f, {}},
        {"ship on the last row: the cell below is past the grid", 100.0f, 97 * 8.0f, {{12, 97}, {13, 97}}},
        {"ship far outside", 1e30f, 60.0f, {}},
        {"ship nowhere", std::numeric_limits<float>::quiet_NaN(), 60.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGameOfLife life;
        Player->X = c.x;
        Player->Y = c.y;
        // Called directly instead of through Update(), so the three seeds are seen before the rule
        // has acted on them.
        life.SeedAtShip();
        EXPECT_EQ(LiveCells(life), c.expected);
    }

    // A ship at rest keeps seeding: the L of three cells fills to a block
    // that the next seeds do not disturb.
    TGameOfLife life;
    Player->X = 100.0f;
    Player->Y = 60.0f;
    // This shows the order inside Update(): the seeds go in first and the rule runs on them. Each
    // cell of the L has two neighbours and survives, and (13, 8) has three and is born. Seeding
    // after the rule would leave just the L.
    life.Update();
    const Cells square = {{12, 7}, {13, 7}, {12, 8}, {13, 8}};
    EXPECT_EQ(LiveCells(life), square);
    // Each cell of the block has three neighbours and survives, while the three seeds land on
    // cells that are already alive.
    life.Update();
    EXPECT_EQ(LiveCells(life), square);
}

TEST_F(CellBackdrops, AfterTheSwitchToWideTheGridKeepsItsSizeAndSeedsOnlyInsideIt) {
    TGameOfLife life;
    Place(life, {{50, 50}, {51, 50}, {52, 50}});
    ASSERT_EQ(life.Width, 130);

    VirtualWidth = ArenaWidth = 1280;
    Widescreen = 1;
    // The live cells are dropped but the dimensions from construction stay, so from here on the
    // arena is wider than the grid and bounds must be checked against Width, not against the
    // screen.
    life.AspectChange();
    EXPECT_EQ(life.Width, 130);
    EXPECT_EQ(life.Height, 98);
    EXPECT_TRUE(LiveCells(life).empty());

    // In the last column the cell to the right lies past the grid: it is
    // left out instead of landing on the first cell of the next row.
    Player->X = 129 * 8.0f + 3.0f;
    Player->Y = 40 * 8.0f;
    // The ship is at column 1035 / 8 = 129, the last one, so its right neighbour is column 130.
    // Stored row by row, (130, 40) would share its place with (0, 41), which is why that cell is
    // checked by name below.
    life.SeedAtShip();
    EXPECT_EQ(LiveCells(life), (Cells{{129, 40}, {129, 41}}));
    EXPECT_EQ(life.At(0, 41), 0);

    // Further right the arena has no life at all.
    life.Clear();
    // 1200 / 8 is column 150, well past the grid's 130. Three updates check that none of them
    // seeds.
    Player->X = 1200.0f;
    for (int s = 0; s < 3; ++s) life.Update();
    EXPECT_TRUE(LiveCells(life).empty());
}

TEST_F(CellBackdrops, LifeInitClearsAndDrawsTheColourAndClearEmptiesTheGrid) {
    TGameOfLife life;
    Place(life, {{5, 5}, {6, 6}});
    {
        ScriptedRandom script;
        // Three draws from the same range with three different results, so that a swapped channel
        // would show up in the colour checks.
        script.Int(45, 135, 45).Int(45, 135, 90).Int(45, 135, 135);
        life.Init();
        EXPECT_EQ(script.Used(), 3u);
    }
    EXPECT_EQ(TGameOfLife::Color[0], 45);
    EXPECT_EQ(TGameOfLife::Color[1], 90);
    EXPECT_EQ(TGameOfLife::Color[2], 135);
    EXPECT_TRUE(LiveCells(life).empty());

    // Init() has just emptied the grid, so cells are placed again to give Clear() something to
    // remove.
    Place(life, {{5, 5}, {6, 6}});
    life.Clear();
    EXPECT_TRUE(LiveCells(life).empty());
}

TEST_F(CellBackdrops, LifeDrawsOneShapePerLiveCellByStyle) {
    // Color is static, shared by all grids, so setting it once serves each grid built in the loops
    // below.
    TGameOfLife::Color[0] = 100;
    TGameOfLife::Color[1] = 60;
    TGameOfLife::Color[2] = 130;
    struct Shape {
        // The offset is measured in pixels from the cell's top left corner at (8 * i, 8 * j).
        float dx, dy, w, h;
        int r, g, b;
    };
    struct Case {
        int style;
        int32_t wide;
        std::vector<Shape> shapes;  // per live cell
    };
    const Shape body6{0, 0, 6, 6, 100, 60, 130};
    // Style 1 is a pixel narrower on a wide screen. Style 4 is style 3's bar with a dot on top,
    // each channel of the dot 55 brighter: 100, 60, 130 becomes 155, 115, 185.
    const Case cases[] = {
        {1, 0, {body6}},
        {1, 1, {{0, 0, 5, 6, 100, 60, 130}}},
        {2, 0, {{0, 0, 8, 8, 100, 60, 130}}},
        {3, 1, {{0, 0, 8, 3, 100, 60, 130}}},
        {4, 0, {{0, 0, 8, 3, 100, 60, 130}, {2, 2, 4, 4, 155, 115, 185}}},
    };
    // In drawing order: row by row.
    const std::vector<std::pair<int, int>> live = {{10, 2}, {3, 4}, {129, 97}};
    for (const Case& c : cases) {
        // Both drawing paths must yield the same shapes, so the results of each are brought into
        // one list and compared by the same loop.
        for (int32_t gl : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << (c.wide ? " wide" : " 4:3")
                                            << (gl ? ", quad batch" : ", rectangles"));
            BackgroundType = c.style;
            Widescreen = c.wide;
            UseGL = gl;
            // Built while VirtualWidth is still 1024 even in the wide cases, so the grid has 130 x
            // 98 cells and (129, 97) is its last one.
            TGameOfLife life;
            for (const auto& [i, j] : live) life.Set(i, j, 1);
            const std::vector<DrawRecord> draws = DrawsOf([&] { life.Draw(); });
            const auto& calls = plat::gfx::RecordedDrawCalls();
            const size_t perCell = c.shapes.size();
            std::vector<Shape> got;
            if (gl) {
                // One batch for the whole grid, four corners per shape.
                ASSERT_EQ(draws.size(), 1u);
                ASSERT_EQ(draws[0].op, DrawRecord::Batch);
                // Three live cells with one shape make 4 * 1 * 3 = 12 vertices; style 4 with two
                // shapes makes 24.
                ASSERT_EQ(draws[0].vertices, static_cast<int>(4 * perCell * live.size()));
                // The checks above leave one batch from this draw, so the newest recorded call is
                // the one to take apart.
                const plat::gfx::DrawCall& call = calls.back();
                // Corners 0 and 2 of a quad are opposite each other, so their difference is the
                // width and height. The colour is left at zero because the quad path is not
                // compared for colour.
                for (size_t q = 0; q + 3 < call.vertices.size(); q += 4) {
                    const auto& a = call.vertices[q];
                    const auto& c2 = call.vertices[q + 2];
                    got.push_back({a.x, a.y, c2.x - a.x, c2.y - a.y, 0, 0, 0});
                }
            } else {
                ASSERT_EQ(draws.size(), perCell * live.size());
                for (const DrawRecord& r : draws) {
                    EXPECT_EQ(r.op, DrawRecord::Rect);
                    // Sizes are compared in pixels, which is meaningful just as long as the
                    // rectangle is not scaled as well.
                    EXPECT_EQ(r.scaleX, 1.0f);
                    EXPECT_EQ(r.scaleY, 1.0f);
                    got.push_back({r.x, r.y, r.w, r.h, r.r, r.g, r.b});
                }
            }
            size_t k = 0;
            // The nesting fixes the expected order too: a cell's shapes follow one another before
            // the next cell starts, so style 4 draws bar, dot, bar, dot. For cell (10, 2) the dot
            // is at 8 * 10 + 2 = 82 and 8 * 2 + 2 = 18.
            for (const auto& [i, j] : live)
                for (const Shape& s : c.shapes) {
                    // Asserted, not merely expected, because got[k] is read right after it.
                    ASSERT_LT(k, got.size());
                    EXPECT_EQ(got[k].dx, 8.0f * i + s.dx);
                    EXPECT_EQ(got[k].dy, 8.0f * j + s.dy);
                    EXPECT_EQ(got[k].w, s.w);
                    EXPECT_EQ(got[k].h, s.h);
                    if (!gl) {
                        EXPECT_EQ((std::vector<int>{got[k].r, got[k].g, got[k].b}), (std::vector<int>{s.r, s.g, s.b}));
                    }
                    ++k;
                }
            // Drawing must leave the colour white, since the setting is shared with whatever is
            // drawn next.
            int r, g, b;
            plat::GetColor(r, g, b);
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
        }
    }
}

// --- the water -----------------------------------------------------------------

// A 40 x 32 screen makes an 8 x 7 grid: inner cells 1..5 by 1..4.
class SmallWater : public CellBackdrops {
protected:
    // The water has three spare columns and rows: 40 / 8 + 3 = 8 and 32 / 8 + 3 = 7. The screen
    // size goes back to normal straight after construction, because the grid keeps the size it was
    // built with.
    void SetUp() override {
        CellBackdrops::SetUp();
        VirtualWidth = 40;
        VirtualHeight = 32;
        water = std::make_unique<TWater>();
        VirtualWidth = 1024;
        VirtualHeight = 768;
    }
    bool BufferStill() const {
        for (float v : water->Buffer)
            if (v != 0.0f) return false;
        return true;
    }
    std::unique_ptr<TWater> water;
};

// Buffer holds the current heights and Pool the ones before them. A step overwrites each inner
// cell of Pool with half the sum of its four neighbours in Buffer, less its own old value, damped
// by 0.966. For (2, 2) that is (3.75 / 2 - 0.4) * 0.966 = 1.42485.
TEST_F(SmallWater, OneRippleStepMatchesTheHandWorkedHeights) {
    ASSERT_EQ(water->Width, 8);
    ASSERT_EQ(water->Height, 7);
    auto buffer = [&](int x, int y, float v) { water->Buffer[water->Index(x, y)] = v; };
    auto pool = [&](int x, int y, float v) { water->Pool[water->Index(x, y)] = v; };
    buffer(2, 1, 0.5f);
    buffer(1, 2, 1.0f);
    buffer(3, 2, 2.0f);
    buffer(2, 3, 0.25f);
    pool(2, 2, 0.4f);
    // Unequal heights are placed around the border so that a cell stepped by mistake would not
    // keep its value.
    buffer(0, 4, 3.0f);  // a border cell: read by its inner neighbour only
    pool(0, 4, 7.0f);    // never written
    pool(6, 2, 5.0f);    // the second-last column is not stepped either
    pool(3, 5, 4.0f);    // nor the second-last row
    water->Update();

    struct Want {
        int x, y;
        float height;
    };
    const Want wants[] = {
        {2, 2, 1.424850f},   // ((1 + 2 + 0.5 + 0.25) / 2 - 0.4) * 0.966
        {1, 1, 0.724500f},   // (0.5 + 1) / 2 * 0.966
        {2, 1, 0.0f},        // its neighbours are all still
        {1, 2, 0.0f},        // (0 + 0 + 0 + 0) / 2
        {3, 1, 1.207500f},   // (0.5 + 2) / 2 * 0.966
        {4, 2, 0.966000f},   // (2) / 2 * 0.966
        {1, 3, 0.603750f},   // (1 + 0.25) / 2 * 0.966
        {1, 4, 1.449000f},   // (3) / 2 * 0.966, the border cell's height
        {2, 4, 0.120750f},   // (0.25) / 2 * 0.966
        {0, 4, 7.0f},
        {6, 2, 5.0f},
        {3, 5, 4.0f},
    };
    for (const Want& w : wants)
        EXPECT_NEAR(water->PoolAt(w.x, w.y), w.height, 1e-5f) << "cell " << w.x << "," << w.y;
    // The flag marks a step that has not been drawn yet; while it is 1, further updates leave the
    // surface alone.
    EXPECT_EQ(water->DidUpdate, 1);
    EXPECT_EQ(water->BufferAt(1, 2), 1.0f);  // the previous heights stay as they were

    // A second step before a draw does nothing; after the draw the surface
    // just drawn becomes the previous one and the step runs on it.
    const std::vector<float> stepped = water->Pool;
    water->Update();
    EXPECT_EQ(water->Pool, stepped);
    // Drawing clears DidUpdate and raises ClearBit, and this is what allows the next Update() to
    // move on.
    DrawsOf([&] { water->Draw(0); });
    EXPECT_EQ(water->ClearBit, 1);
    EXPECT_EQ(water->DidUpdate, 0);
    // The arrays change roles: the surface stepped before is now Buffer, and the heights before it
    // are the old values to subtract. That is why cell (1, 2) loses the 1.0 it was given at the
    // start.
    water->Update();
    EXPECT_EQ(water->Buffer, stepped);
    // ((1.42485 + 0.60375 + 0.7245) / 2 - 1, the previous height) * 0.966
    EXPECT_NEAR(water->PoolAt(1, 2), 0.363747f, 1e-5f);
}

TEST_F(SmallWater, TwoDrawsWithoutAStepBetweenAdvanceTheWaterOnce) {
    water->Buffer[water->Index(2, 2)] = 1.0f;
    water->Update();
    // A copy, because the array is reused as the water moves on.
    const std::vector<float> first = water->Pool;
    // If each draw exchanged the two arrays, a second one would put them back and the step would
    // run on the wrong surface. The check that Buffer equals `first` rules this out.
    DrawsOf([&] { water->Draw(1); });
    DrawsOf([&] { water->Draw(1); });
    water->Update();
    const std::vector<float> second = water->Pool;
    // No draw came between, so this call must change neither array.
    water->Update();
    EXPECT_EQ(water->Pool, second);
    EXPECT_EQ(water->Buffer, first);
}

TEST_F(CellBackdrops, TheMovingShipStirsTheWaterAndAShipAtRestDoesNot) {
    struct Case {
        const char* name;
        float xs, ys;
        float height;  // at the ship's cell; 0 for none
    };
    const Case cases[] = {
        {"at rest", 0.0f, 0.0f, 0.0f},
        {"drifting at the threshold", 0.1f, -0.1f, 0.0f},
        {"just above it", 0.15f, -0.1f, 0.25f},
        {"fast: the wake is capped", -3.0f, 2.0f, 1.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TWater water;
        Player->X = 200.0f;
        Player->Y = 100.0f;
        Player->XSpeed = c.xs;
        Player->YSpeed = c.ys;
        water.Update();
        for (int j = 0; j < water.Height; ++j)
            for (int i = 0; i < water.Width; ++i) {
                // The ship at (200, 100) is over cell (200 / 8, 100 / 8) = (25, 12). The rest of
                // the grid is checked as well, so a wake that spills over fails.
                const float want = (i == 25 && j == 12) ? c.height : 0.0f;
                ASSERT_NEAR(water.BufferAt(i, j), want, 1e-6f) << "cell " << i << "," << j;
            }
    }
}

TEST_F(CellBackdrops, FreshExplosionsAndBombWavesSplashAtTheirCellsOnly) {
    struct Source {
        bool bomb;
        float x, y;
        // The animation frame for an explosion, the radius for a bomb wave. The size below it is
        // used for explosions alone.
        float frameOrRadius;
        float size;
    };
    struct Case {
        const char* name;
        Source source;
        float height;  // at cell (12, 7); 0 for none anywhere
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An explosion splashes up to and including frame 2, and its size sets the height. A wave
    // splashes at a radius above 0 and up to 6, with the same 25 at both ends. NaN has to be
    // stopped at the source: a single NaN height would pass to its neighbours with each step.
    const Case cases[] = {
        {"explosion in its first frame", {false, 100, 60, 0, 2}, 6.0f},
        {"explosion in its third frame", {false, 100, 60, 2, 0.4f}, 2.0f},
        {"explosion past its fresh frames", {false, 100, 60, 2.5f, 2}, 0.0f},
        {"bomb wave just fired", {true, 100, 60, 0.5f, 0}, 25.0f},
        {"bomb wave at 6 px", {true, 100, 60, 6.0f, 0}, 25.0f},
        {"bomb wave not yet grown", {true, 100, 60, 0.0f, 0}, 0.0f},
        {"bomb wave past 6 px", {true, 100, 60, 6.5f, 0}, 0.0f},
        // Disturbances outside the grid, or in its first row or column, are ignored.
        {"explosion in column 0", {false, 7, 60, 0, 2}, 0.0f},
        {"explosion in row 0", {false, 100, 7, 0, 2}, 0.0f},
        {"explosion left of the screen", {false, -20, 60, 0, 2}, 0.0f},
        {"explosion past the right column", {false, 131 * 8.0f, 60, 0, 2}, 0.0f},
        {"explosion past the last row", {false, 100, 99 * 8.0f, 0, 2}, 0.0f},
        {"explosion far away", {false, 1e30f, 1e30f, 0, 2}, 0.0f},
        {"explosion nowhere", {false, nan, 60, 0, 2}, 0.0f},
        {"explosion of no size", {false, 100, 60, 0, nan}, 0.0f},
        {"bomb wave left of the screen", {true, -300, 60, 3, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source of the previous case would otherwise still be listed and splash again.
        TExplosion::List.Clear();
        TPlayerBomb::List.Clear();
        if (c.source.bomb) {
            testsupport::PlaceWave(c.source.x, c.source.y, c.source.frameOrRadius);
        } else {
            auto e = std::make_shared<TExplosion>();
            e->X = c.source.x;
            e->Y = c.source.y;
            e->CurrentFrame = c.source.frameOrRadius;
            e->Size = c.source.size;
            TExplosion::List.Add(e);
        }
        TWater water;
        water.Update();
        for (int j = 0; j < water.Height; ++j)
            for (int i = 0; i < water.Width; ++i) {
                // The point (100, 60) falls in cell (12, 7). The parked ship adds nothing, so the
                // rest must be still.
                const float want = (i == 12 && j == 7) ? c.height : 0.0f;
                ASSERT_NEAR(water.BufferAt(i, j), want, 1e-6f) << "cell " << i << "," << j;
            }
    }
}

TEST_F(CellBackdrops, WaterColoursAreLiftedFromTheSeededDraws) {
    TWater water;
    // A height is set beforehand so that the check after Init() can tell whether the surface was
    // stilled.
    water.Buffer[water.Index(3, 3)] = 9.0f;
    ScriptedRandom script;
    // A grey of lightness 0.588 and no saturation: both are raised.
    script.Int(120, 210, 150).Int(120, 210, 150).Int(120, 210, 150).Int(50, 320, 200);
    // The fourth draw replaces the hue of the mixed colour. For ColorA the spread between highest
    // and lowest channel is (1 - |2 * 0.788 - 1|) * 0.515 = 0.218. Blue is therefore 0.788 + 0.109
    // = 0.897 and red 0.679; times 255 and cut to whole numbers they are 228 and 173.
    water.Init();
    EXPECT_EQ(script.Used(), 4u);
    EXPECT_EQ(water.BufferAt(3, 3), 0.0f);
    // Hue 200, saturation 0.515, lightness 0.788; then 0.53 and 0.823.
    EXPECT_EQ((std::vector<int>{TWater::ColorA[0], TWater::ColorA[1], TWater::ColorA[2]}),
              (std::vector<int>{173, 210, 228}));
    EXPECT_EQ((std::vector<int>{TWater::ColorB[0], TWater::ColorB[1], TWater::ColorB[2]}),
              (std::vector<int>{186, 217, 233}));
}

TEST_F(CellBackdrops, WaterCellsBySizeQualityAndColour) {
    // The channels differ from one another so that the tinted path's changed channel order can be
    // seen. The 300 carries through as 300 * 0.88 = 264, which is capped at 255, and as 300 * 0.3
    // = 90.
    TWater::ColorA[0] = 100;
    TWater::ColorA[1] = 200;
    TWater::ColorA[2] = 300;  // over-bright channels happen
    TWater::ColorB[0] = 180;
    TWater::ColorB[1] = 220;
    TWater::ColorB[2] = 240;
    struct Case {
        const char* name;
        uint8_t coloured;
        int32_t enable, res, wide;
        bool tintedFirst;  // a tinted draw just before
        float w, h;
    };
    // Tinted cells keep their 9 px width and grow taller with the quality; the wide screen matters
    // to plain cells, which lose a pixel of width.
    const Case cases[] = {
        {"tinted, low quality", 1, 1, 256, 0, false, 9, 2},
        {"tinted, glow off", 1, 0, 256, 0, false, 9, 3},
        {"tinted, 512", 1, 1, 512, 0, false, 9, 3},
        {"tinted, high quality", 1, 1, 1024, 1, false, 9, 4},
        {"plain, low quality, 4:3", 0, 1, 256, 0, false, 9, 9},
        {"plain, low quality, wide", 0, 1, 256, 1, false, 8, 9},
        {"plain, low quality, wide, after a tinted draw", 0, 1, 256, 1, true, 8, 9},
        {"plain, glow off, wide", 0, 0, 256, 1, false, 5, 6},
        {"plain, glow off, 4:3", 0, 0, 256, 0, false, 6, 6},
        {"plain, high quality, wide", 0, 1, 1024, 1, false, 5, 6},
    };
    struct Cell {
        int i, j;
        float height;
    };
    // Heights around both thresholds: plain cells show above 0.047, tinted
    // ones above 0.12 and brighter above 0.3.
    const Cell cells[] = {{0, 0, 0.5f}, {3, 2, 0.04f}, {4, 2, 0.1f}, {5, 9, 0.2f}, {129, 97, 1.0f}};
    for (const Case& c : cases) {
        for (int32_t gl : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.name << (gl ? ", quad batch" : ", rectangles"));
            UseGL = gl;
            BackbufferEnable = c.enable;
            BackbufferRes = c.res;
            Widescreen = c.wide;
            TWater water;
            // Heights go straight into Pool, the surface that is drawn, and no step runs before
            // the draw, so the thresholds are met with exact values.
            for (const Cell& cell : cells) water.Pool[water.Index(cell.i, cell.j)] = cell.height;
            // Made outside DrawsOf(), whose clearing then drops its records. It checks that the
            // size used for tinted cells does not stay behind for the plain draw.
            if (c.tintedFirst) water.Draw(1);
            struct Want {
                float x, y;
                int r, g, b;
            };
            std::vector<Want> wants;
            for (const Cell& cell : cells) {
                // The water is drawn one cell up and to the left of its index: cell (1, 1) starts
                // at the screen's corner and (0, 0) at (-8, -8), just outside it.
                const float x = 8.0f * cell.i - 8.0f, y = 8.0f * cell.j - 8.0f;
                if (c.coloured == 1) {
                    // Of the five heights 0.5, 0.2 and 1.0 pass, so a tinted draw makes 12
                    // vertices. The plain threshold also lets 0.1 through, for 16.
                    if (cell.height <= 0.12f) continue;
                    if (cell.height > 0.3f)  // green, blue, red of ColorA x 0.88
                        wants.push_back({x, y, 176, 255, 88});
                    else  // x 0.3
                        wants.push_back({x, y, 60, 90, 30});
                } else {
                    if (cell.height <= 0.047f) continue;
                    // Plain cells fade with their height instead of using fixed steps: at 0.5 the
                    // colour 180, 220, 240 becomes 90, 110, 120.
                    wants.push_back({x, y, static_cast<int>(180 * cell.height), static_cast<int>(220 * cell.height),
                                     static_cast<int>(240 * cell.height)});
                }
            }
            const std::vector<DrawRecord> draws = DrawsOf([&] { water.Draw(c.coloured); });
            if (gl) {
                ASSERT_EQ(draws.size(), 1u);
                ASSERT_EQ(draws[0].vertices, static_cast<int>(4 * wants.size()));
                const plat::gfx::DrawCall& call = plat::gfx::RecordedDrawCalls().back();
                for (size_t k = 0; k < wants.size(); ++k) {
                    // The vertices are in groups of four, so cell k starts at 4 * k and its
                    // opposite corner is two further on.
                    EXPECT_EQ(call.vertices[4 * k].x, wants[k].x);
                    EXPECT_EQ(call.vertices[4 * k].y, wants[k].y);
                    EXPECT_EQ(call.vertices[4 * k + 2].x - call.vertices[4 * k].x, c.w);
                    EXPECT_EQ(call.vertices[4 * k + 2].y - call.vertices[4 * k].y, c.h);
                }
            } else {
                ASSERT_EQ(draws.size(), wants.size());
                for (size_t k = 0; k < wants.size(); ++k) {
                    EXPECT_EQ(draws[k].x, wants[k].x);
                    EXPECT_EQ(draws[k].y, wants[k].y);
                    EXPECT_EQ(draws[k].w, c.w);
                    EXPECT_EQ(draws[k].h, c.h);
                    EXPECT_EQ((std::vector<int>{draws[k].r, draws[k].g, draws[k].b}),
                              (std::vector<int>{std::min(wants[k].r, 255), std::min(wants[k].g, 255),
                                                std::min(wants[k].b, 255)}));
                }
            }
            int r, g, b;
            plat::GetColor(r, g, b);
            EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
        }
    }
}

TEST_F(CellBackdrops, WaterAspectChangeKeepsTheSizeAndStillsTheSurface) {
    TWater water;
    ASSERT_EQ(water.Width, 131);
    ASSERT_EQ(water.Height, 99);
    // One height in each array, because both have to be emptied: either one left over would feed
    // the next step.
    water.Pool[water.Index(20, 20)] = 3.0f;
    water.Buffer[water.Index(21, 20)] = 2.0f;
    VirtualWidth = ArenaWidth = 1280;
    Widescreen = 1;
    water.AspectChange();
    EXPECT_EQ(water.Width, 131);
    EXPECT_EQ(water.Height, 99);
    EXPECT_EQ(water.PoolAt(20, 20), 0.0f);
    EXPECT_EQ(water.BufferAt(21, 20), 0.0f);

    // The arena right of the grid makes no ripples.
    Player->X = 1200.0f;
    Player->Y = 300.0f;
    Player->XSpeed = 3.0f;
    // The ship moves fast enough to make a wake, but 1200 / 8 is column 150 and the grid ends at
    // 130.
    water.Update();
    for (float v : water.Buffer) ASSERT_EQ(v, 0.0f);

    // The surface is still again by now, so both arrays are filled anew before Clear() is tried.
    water.Pool[water.Index(20, 20)] = 3.0f;
    water.Buffer[water.Index(21, 20)] = 2.0f;
    water.Clear();
    for (float v : water.Pool) ASSERT_EQ(v, 0.0f);
    for (float v : water.Buffer) ASSERT_EQ(v, 0.0f);
}

// --- in the world pass ------------------------------------------------------------

// Behind the world, on the plain path and into the glow texture, each of the
// six grid styles sends its cells as one quad batch (four corners a shape,
// eight for the dotted bars): at alpha 0.55 on the plain path, 1 in the glow
// texture.
TEST_F(CellBackdrops, EachGridStyleDrawsOneQuadBatchOnBothPaths) {
    // The world pass draws these global objects, so the test swaps in its own. The shared pointers
    // kept here hold the originals alive until they are put back at the end.
    const std::shared_ptr<TGameOfLife> savedLife = GameOfLife;
    const std::shared_ptr<TWater> savedWater = Water;
    const plat::ImagePtr savedTexture = BackbufferImage;
    GameOfLife = std::make_shared<TGameOfLife>();
    Water = std::make_shared<TWater>();
    BackbufferImage = plat::CreateImage(256, 256, 1, plat::IMG_FILTERED);
    LogicRate = 200.0f;
    for (const auto& [i, j] : std::vector<std::pair<int, int>>{{5, 5}, {40, 30}, {100, 80}}) {
        GameOfLife->Set(i, j, 1);
        Water->Pool[Water->Index(i, j)] = 0.5f;  // above both water thresholds
    }
    struct Case {
        int style;
        int vertices;
    };
    // Three cells at four corners make 12. Style 4 draws two shapes a cell and makes 24.
    const Case cases[] = {{1, 12}, {2, 12}, {3, 12}, {4, 24}, {7, 12}, {8, 12}};
    for (const Case& c : cases) {
        for (int32_t glow : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << (glow ? ", glow path" : ", plain path"));
            BackgroundType = c.style;
            BackbufferEnable = glow;
            const std::vector<DrawRecord> draws = DrawsOf([] { DrawWorld(); });
            // The world pass may record other kinds of draw as well, so the quad batches are
            // picked out before they are counted.
            std::vector<DrawRecord> batches;
            for (const DrawRecord& r : draws)
                if (r.op == DrawRecord::Batch) batches.push_back(r);
            // Asserted because the first batch is read below; it also catches a backdrop drawn
            // twice or split up.
            ASSERT_EQ(batches.size(), 1u);
            EXPECT_EQ(batches[0].vertices, c.vertices);
            EXPECT_FLOAT_EQ(batches[0].alpha, glow ? 1.0f : 0.55f);
        }
    }
    BackbufferEnable = 1;
    BackbufferImage = savedTexture;
    GameOfLife = savedLife;
    Water = savedWater;
}

}  // namespace
