// The seeded maze textures: carving gives a perfect maze from a fixed number
// of draws in a fixed order, and each drawing style lays its pixels out as the
// shield and Pestilence textures expect.
#include "world/effects/maze.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace {

using Edge = std::pair<std::pair<int, int>, std::pair<int, int>>;

Edge MakeEdge(int ax, int ay, int bx, int by) {
    std::pair<int, int> a{ax, ay}, b{bx, by};
    return a < b ? Edge{a, b} : Edge{b, a};
}

// The passages of a carved maze, read from its walls. Fails the test when two
// neighbours disagree about the wall between them or the outer wall is open.
std::set<Edge> Passages(const TMaze& maze) {
    std::set<Edge> edges;
    for (int x = 0; x < maze.CellQX; ++x) {
        for (int y = 0; y < maze.CellQY; ++y) {
            const TMazeCell& c = *maze.Cell[x][y];
            const bool outerOpen = (x == 0 && !c.leftwall) || (y == 0 && !c.topwall) ||
                                   (x == maze.CellQX - 1 && !c.rightwall) || (y == maze.CellQY - 1 && !c.bottomwall);
            EXPECT_FALSE(outerOpen) << "outer wall open at " << x << "," << y;
            if (x + 1 < maze.CellQX) {
                EXPECT_EQ(c.rightwall, maze.Cell[x + 1][y]->leftwall) << x << "," << y;
                if (c.rightwall == 0) edges.insert(MakeEdge(x, y, x + 1, y));
            }
            if (y + 1 < maze.CellQY) {
                EXPECT_EQ(c.bottomwall, maze.Cell[x][y + 1]->topwall) << x << "," << y;
                if (c.bottomwall == 0) edges.insert(MakeEdge(x, y, x, y + 1));
            }
        }
    }
    return edges;
}

// The first 64-bit output after seeding and making n raw draws.
uint64_t NextAfterRawDraws(int32_t seed, int n) {
    plat::SeedRnd(seed);
    for (int i = 0; i < n; ++i) plat::Rand64();
    return plat::Rand64();
}

// Whether the shared generator stands exactly n draws after SeedRnd(seed):
// its next output is compared with a reference run (and consumed).
::testing::AssertionResult DrawsSinceSeed(int32_t seed, int n) {
    const uint64_t next = plat::Rand64();
    if (next == NextAfterRawDraws(seed, n)) return ::testing::AssertionSuccess();
    plat::SeedRnd(seed);
    for (int m = 0; m <= n + 5000; ++m)
        if (plat::Rand64() == next) return ::testing::AssertionFailure() << m << " draws since the seed, expected " << n;
    return ::testing::AssertionFailure() << "not within " << n + 5000 << " draws of the seed, expected " << n;
}

// A pixmap as text, one string per row, with a character per known colour
// ('.' for 0, '?' for anything unexpected).
std::vector<std::string> Picture(const plat::Pixmap& pm, const std::map<uint32_t, char>& key) {
    std::vector<std::string> rows;
    for (int y = 0; y < pm.height; ++y) {
        std::string row;
        for (int x = 0; x < pm.width; ++x) {
            const uint32_t p = pm.ReadPixel(x, y);
            auto it = key.find(p);
            row += p == 0 ? '.' : (it == key.end() ? '?' : it->second);
        }
        rows.push_back(row);
    }
    return rows;
}

// ---- carving ----

struct SizeCase {
    int w, h;
};

class MazeCarving : public ::testing::TestWithParam<SizeCase> {};

// Every finished maze is a spanning tree of its grid: w h - 1 passages between
// neighbours, all cells joined, no cycle; every cell ends inside the maze.
TEST_P(MazeCarving, IsASpanningTree) {
    const SizeCase c = GetParam();
    plat::SeedRnd(20240611 + c.w);
    TMazePtr maze = TMazeGenerator::createMaze(c.w, c.h);
    ASSERT_TRUE(maze);
    ASSERT_EQ(maze->CellQX, c.w);
    ASSERT_EQ(maze->CellQY, c.h);
    EXPECT_EQ(maze->Cellsize, 2);

    const std::set<Edge> edges = Passages(*maze);
    EXPECT_EQ(edges.size(), static_cast<size_t>(c.w * c.h - 1));

    // Union-find: a passage joining two already joined cells would close a cycle.
    std::vector<int> parent(static_cast<size_t>(c.w * c.h));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    int joins = 0;
    for (const Edge& e : edges) {
        const int a = find(e.first.first * c.h + e.first.second);
        const int b = find(e.second.first * c.h + e.second.second);
        EXPECT_NE(a, b) << "cycle through (" << e.second.first << "," << e.second.second << ")";
        if (a != b) {
            parent[a] = b;
            ++joins;
        }
    }
    EXPECT_EQ(joins, c.w * c.h - 1) << "not every cell is reachable";

    int id = 1;
    for (int x = 0; x < c.w; ++x) {
        for (int y = 0; y < c.h; ++y) {
            const TMazeCell& cell = *maze->Cell[x][y];
            EXPECT_EQ(cell.CellId, id++);
            EXPECT_EQ(cell.CordX, x);
            EXPECT_EQ(cell.CordY, y);
            EXPECT_EQ(cell.drawxrelative, 2 * x);
            EXPECT_EQ(cell.drawyrelative, 2 * y);
            EXPECT_EQ(cell.CellStatus, PRIMCELL_IN);
            EXPECT_EQ(cell.visited, 0);
        }
    }
}

// A w x h maze takes exactly 4 + 2 (w h - 1) draws, and the same seed gives the
// same maze.
TEST_P(MazeCarving, TakesFixedDrawsAndRepeatsPerSeed) {
    const SizeCase c = GetParam();
    const int32_t seed = 77 * c.w + c.h;
    plat::SeedRnd(seed);
    TMazePtr first = TMazeGenerator::createMaze(c.w, c.h);
    const uint64_t after = plat::Rand64();
    EXPECT_EQ(after, NextAfterRawDraws(seed, 4 + 2 * (c.w * c.h - 1)));

    plat::SeedRnd(seed);
    TMazePtr second = TMazeGenerator::createMaze(c.w, c.h);
    EXPECT_EQ(plat::Rand64(), after);
    EXPECT_EQ(Passages(*first), Passages(*second));
    EXPECT_EQ(first->StartCell->CellId, second->StartCell->CellId);
    EXPECT_EQ(first->EndCell->CellId, second->EndCell->CellId);
}

INSTANTIATE_TEST_SUITE_P(GameSizes, MazeCarving,
                         ::testing::Values(SizeCase{2, 2}, SizeCase{8, 8}, SizeCase{26, 26}, SizeCase{48, 48},
                                           SizeCase{2, 7}, SizeCase{9, 3}));

// The 2 x 2 maze traced by hand from the raw draws: start and end cell (column
// before row), then per pass a pick from the frontier list and one from the
// picked cell's grown neighbours, lists in append order and neighbours in the
// order left, right, up, down.
TEST(MazeCarvingTrace, TwoByTwoFollowsTheDrawsInOrder) {
    using P = std::pair<int, int>;
    for (int32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        plat::SeedRnd(seed);
        const int sx = irnd(0, 1), sy = irnd(0, 1), ex = irnd(0, 1), ey = irnd(0, 1);
        // Pass 1 from [1, 1]: frontier is [0,1] (left) then [1,0] (up).
        const P f1 = irnd(1, 2) == 1 ? P{0, 1} : P{1, 0};
        irnd(1, 1);  // its one grown neighbour, [1, 1]
        const P other = f1 == P{0, 1} ? P{1, 0} : P{0, 1};
        // Pass 2: frontier is [other, [0,0]]; either has exactly one grown neighbour.
        const P f2 = irnd(1, 2) == 1 ? other : P{0, 0};
        irnd(1, 1);
        const P n2 = f2 == other ? P{1, 1} : f1;
        // Pass 3: the last cell, with two grown neighbours in neighbour order.
        const P last = f2 == other ? P{0, 0} : other;
        irnd(1, 1);
        const bool firstNeighbour = irnd(1, 2) == 1;
        P n3;
        if (last == P{0, 0}) n3 = firstNeighbour ? P{1, 0} : P{0, 1};       // right, down
        else if (last == P{1, 0}) n3 = firstNeighbour ? P{0, 0} : P{1, 1};  // left, down
        else n3 = firstNeighbour ? P{1, 1} : P{0, 0};                       // right, up
        const uint64_t next = plat::Rand64();

        plat::SeedRnd(seed);
        TMazePtr maze = TMazeGenerator::createMaze(2, 2);
        ASSERT_TRUE(maze);
        EXPECT_EQ(plat::Rand64(), next) << "2 x 2 takes 10 draws";
        const std::set<Edge> expected{MakeEdge(1, 1, f1.first, f1.second),
                                      MakeEdge(f2.first, f2.second, n2.first, n2.second),
                                      MakeEdge(last.first, last.second, n3.first, n3.second)};
        EXPECT_EQ(Passages(*maze), expected);

        EXPECT_EQ(maze->StartCell, maze->Cell[sx][sy]);
        EXPECT_EQ(maze->EndCell, maze->Cell[ex][ey]);
        EXPECT_EQ(maze->EndCell->CellType, CELL_END);
        EXPECT_EQ(maze->StartCell->CellType, sx == ex && sy == ey ? CELL_END : CELL_START);
    }
}

// Sides outside 2 to 255 make no maze and cost no draw.
TEST(MazeCarvingTrace, RejectsSidesOutOfRangeWithoutDrawing) {
    const SizeCase bad[] = {{1, 5}, {5, 1}, {0, 0}, {-3, 4}, {256, 2}, {2, 256}};
    for (const SizeCase& c : bad) {
        plat::SeedRnd(5);
        EXPECT_EQ(TMazeGenerator::createMaze(c.w, c.h), nullptr) << c.w << "x" << c.h;
        EXPECT_TRUE(DrawsSinceSeed(5, 0)) << c.w << "x" << c.h;
    }
}

// Picking always spends one draw, even from an empty list, and takes the
// element out of the list.
TEST(MazeCarvingTrace, PickSpendsOneDrawAndRemoves) {
    TMazePtr grid = TMaze::CreateMaze(3, 1, 2);
    TMazeCellList list{grid->Cell[0][0], grid->Cell[1][0], grid->Cell[2][0]};
    plat::SeedRnd(9);
    const int k = irnd(1, 3);
    plat::SeedRnd(9);
    TMazeCellPtr picked = TMazeGenerator::PickAndRemoveRndObj(list);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->CordX, k - 1);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(DrawsSinceSeed(9, 1));

    TMazeCellList empty;
    plat::SeedRnd(9);
    EXPECT_EQ(TMazeGenerator::PickAndRemoveRndObj(empty), nullptr);
    EXPECT_TRUE(DrawsSinceSeed(9, 1));
}

// ---- pixel packing ----

// Channels are packed a << 24 | r << 16 | g << 8 | b on 32 bits without clamping:
// a negative alpha keeps its low 8 bits and an oversized channel ORs its high
// bits into the byte above (no carry).
TEST(MazePixels, ToRGBAWrapsLikeThirtyTwoBitInts) {
    struct Case {
        int r, g, b, a;
        uint32_t expected;
    } cases[] = {
        {0x12, 0x34, 0x56, 255, 0xFF123456u},
        {10, 20, 30, -9, 0xF70A141Eu},    // -9 becomes 247
        {10, 20, 30, -264, 0xF80A141Eu},  // low 8 bits of -264 are 248
        {0xC1, 263, 0, 255, 0xFFC10700u}, // green 263 ORs into red's low bit, no carry
        {0, 0, 300, 0, 0x0000012Cu},
        {1, 2, 3, 256, 0x00010203u},      // alpha 256 leaves the word
        {0, 0, -1, 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMazeCell::ToRGBA(c.r, c.g, c.b, c.a), c.expected) << c.r << " " << c.g << " " << c.b << " " << c.a;
        EXPECT_EQ(TMaze::ToRGBA(c.r, c.g, c.b, c.a), c.expected);
    }
}

// ---- drawing styles ----

constexpr int kR = 0x20, kG = 0x40, kB = 0x60;

// A hand-walled 4 x 4 grid whose four inner cells show each wall rule:
// [1,1] only its left and top wall, [2,1] top and right, [1,2] left and
// bottom, [2,2] right and bottom (no corner pixel: left and top are open).
// The outer ring keeps all its walls but is never drawn.
TMazePtr HandMaze() {
    TMazePtr maze = TMaze::CreateMaze(4, 4, 2);
    TMazeGen::CarveCell(*maze->Cell[1][1], *maze->Cell[2][1]);
    TMazeGen::CarveCell(*maze->Cell[1][1], *maze->Cell[1][2]);
    TMazeGen::CarveCell(*maze->Cell[2][2], *maze->Cell[2][1]);
    TMazeGen::CarveCell(*maze->Cell[2][2], *maze->Cell[1][2]);
    return maze;
}

// styleA: opaque walls whatever the alpha, nothing else, no draws (and styleB
// is ignored).
TEST(MazeStyles, StyleADrawsOpaqueWallsOnly) {
    for (uint8_t styleB : {0, 1}) {
        plat::SeedRnd(3);
        plat::PixmapPtr pm = HandMaze()->Generate(kR, kG, kB, 7, 1, styleB);
        EXPECT_TRUE(DrawsSinceSeed(3, 0));
        ASSERT_EQ(pm->width, 14);
        ASSERT_EQ(pm->height, 14);
        const std::vector<std::string> expected{
            "..............", "..............", "..............", "..............", "..............",
            ".....#.##.....", "..............", ".....#..#.....", ".....#.#......", "..............",
            "..............", "..............", "..............", "..............",
        };
        EXPECT_EQ(Picture(*pm, {{TMaze::ToRGBA(kR, kG, kB, 255), '#'}}), expected);
    }
}

// Plain: a faint backdrop over x, y = 4 .. 2 CellQX + 1 under walls in the
// given alpha; no draws.
TEST(MazeStyles, PlainStyleLaysABackdropUnderTheWalls) {
    plat::SeedRnd(3);
    plat::PixmapPtr pm = HandMaze()->Generate(kR, kG, kB, 200, 0, 0);
    EXPECT_TRUE(DrawsSinceSeed(3, 0));
    const std::vector<std::string> expected{
        "..............", "..............", "..............", "..............", "....------....",
        "....-#-##-....", "....------....", "....-#--#-....", "....-#-#--....", "....------....",
        "..............", "..............", "..............", "..............",
    };
    EXPECT_EQ(Picture(*pm, {{TMaze::ToRGBA(kR, kG, kB, 200), '#'}, {TMaze::ToRGBA(kR, kG, kB, 32), '-'}}),
              expected);
}

// Fading border on a fully walled 4 x 4 grid, every pixel and cell inside a
// frame. Seed 30341 puts specks (draw 2 of 0..7) at fill steps 3, 5, 19, 21,
// 32 and 34 (x outer, y inner: pixels (4,7), (4,9), (7,5), (7,7), (9,6),
// (9,8)), the inner-frame speck (draw 2 of 0..3) on step 14 (pixel (6,6)),
// and passes all four cell gates. From alpha 10 the cells fade by 22, 11, 11
// and 0, so [1,1] gets -12 (244), [1,2] and [2,1] -1 (255), [2,2] 10.
TEST(MazeStyles, FadingBorderFollowsItsDraws) {
    plat::SeedRnd(30341);
    plat::PixmapPtr pm = TMaze::CreateMaze(4, 4, 2)->Generate(kR, kG, kB, 10, 0, 1);
    EXPECT_TRUE(DrawsSinceSeed(30341, 36 + 4));
    const std::vector<std::string> expected{
        "..............", "..............", "..............", "..............", "..............",
        ".....AABB.....", ".....AiB.o....", "....oBBCC.....", ".....B.C.o....", "....o.........",
        "..............", "..............", "..............", "..............",
    };
    EXPECT_EQ(Picture(*pm, {{TMaze::ToRGBA(kR, kG, kB, 24), 'o'},
                            {TMaze::ToRGBA(kR, kG, kB, 26), 'i'},
                            {TMaze::ToRGBA(kR, kG, kB, 244), 'A'},
                            {TMaze::ToRGBA(kR, kG, kB, 255), 'B'},
                            {TMaze::ToRGBA(kR, kG, kB, 10), 'C'}}),
              expected);
}

// The fading border spends one draw per frame pixel and per frame cell:
// 4 x 4: 36 + 4; 12 x 12: 22² − 9² pixels and 10² − 1 cells; 26 x 26:
// 50² − 37² and 24² − 15². The centre of the fill is colour with alpha 0,
// seen where no cell writes (both pixel coordinates even).
TEST(MazeStyles, FadingBorderDrawCountsAndClearCentre) {
    struct Case {
        int side;
        int draws;
    } cases[] = {{4, 40}, {12, 403 + 99}, {26, 1131 + 351}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        plat::SeedRnd(11);
        TMazePtr maze = TMazeGenerator::createMaze(c.side, c.side);
        const uint64_t afterCarve = plat::Rand64();
        const int carveDraws = 4 + 2 * (c.side * c.side - 1);
        ASSERT_EQ(afterCarve, NextAfterRawDraws(11, carveDraws));
        plat::PixmapPtr pm = maze->Generate(kR, kG, kB, 255, 0, 1);
        EXPECT_TRUE(DrawsSinceSeed(11, carveDraws + 1 + c.draws));
        EXPECT_EQ(pm->width, 2 * c.side + 6);
        const int w = 2 * c.side;
        for (int x = 7; x <= w - 9; ++x)
            for (int y = 7; y <= w - 9; ++y)
                if ((x + 3) % 2 == 0 && (y + 3) % 2 == 0) {
                    EXPECT_EQ(pm->ReadPixel(x + 3, y + 3), TMaze::ToRGBA(kR, kG, kB, 0)) << x << "," << y;
                }
    }
}

// The shield pattern: a carved 48 x 48 maze in styleA is 102 x 102, its outer
// 5 pixels clear, and each inner cell's 2 x 2 block shows exactly its walls.
TEST(MazeStyles, ShieldPatternShowsTheCarvedWalls) {
    plat::SeedRnd(424242);
    TMazePtr maze = TMazeGenerator::createMaze(48, 48);
    plat::PixmapPtr pm = maze->Generate(300, 263, 292, 0, 1, 0);  // ship colours can exceed 255
    ASSERT_EQ(pm->width, 102);
    ASSERT_EQ(pm->height, 102);
    const uint32_t wall = TMaze::ToRGBA(300, 263, 292, 255);
    for (int y = 0; y < 102; ++y)
        for (int x = 0; x < 102; ++x)
            if (x < 5 || y < 5 || x > 96 || y > 96) {
                EXPECT_EQ(pm->ReadPixel(x, y), 0u) << x << "," << y;
            }
    for (int cx = 1; cx <= 46; ++cx) {
        for (int cy = 1; cy <= 46; ++cy) {
            const TMazeCell& c = *maze->Cell[cx][cy];
            const int px = 2 * cx + 3, py = 2 * cy + 3;
            EXPECT_EQ(pm->ReadPixel(px, py), c.leftwall || c.topwall ? wall : 0u) << cx << "," << cy;
            EXPECT_EQ(pm->ReadPixel(px + 1, py), c.rightwall ? wall : 0u) << cx << "," << cy;
            EXPECT_EQ(pm->ReadPixel(px, py + 1), c.bottomwall ? wall : 0u) << cx << "," << cy;
            EXPECT_EQ(pm->ReadPixel(px + 1, py + 1), 0u) << cx << "," << cy;
        }
    }
}

}  // namespace
