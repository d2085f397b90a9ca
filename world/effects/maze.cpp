// Seeded mazes for the shield and Pestilence textures.
#include "world/effects/maze.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/core/random.h"

namespace {

// a << 24 | r << 16 | g << 8 | b in unsigned arithmetic: out-of-range parts
// spill into the higher bytes and a negative alpha keeps its low 8 bits.
uint32_t PackMazePixel(int32_t r, int32_t g, int32_t b, int32_t a) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

// Pixel offset of the drawn cells inside the pixmap's border.
constexpr int32_t kDrawOffset = 3;

// The in-grid neighbours of (column, row), in the order left, right, up, down.
template <class F>
void ForEachNeighbor(const TMaze& maze, int32_t column, int32_t row, F&& f) {
    if (column - 1 >= 0) f(maze.Cell[column - 1][row]);
    if (column + 1 < maze.CellQX) f(maze.Cell[column + 1][row]);
    if (row - 1 >= 0) f(maze.Cell[column][row - 1]);
    if (row + 1 < maze.CellQY) f(maze.Cell[column][row + 1]);
}

// One draw in [0, range]; the frames' random gates pass on a 2.
bool DrawHitsTwo(int32_t range) { return irnd(0, range) == 2; }

}  // namespace

// ---- TMazeCell ----

uint32_t TMazeCell::ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a) { return PackMazePixel(r, g, b, a); }

TMazeCellPtr TMazeCell::CreateBaseCell(int32_t column, int32_t row, int32_t id, int32_t size) {
    auto cell = std::make_shared<TMazeCell>();
    cell->CordX = column;
    cell->CordY = row;
    cell->CellId = id;
    cell->CellSize = size;
    cell->drawxrelative = column * size;
    cell->drawyrelative = row * size;
    cell->SetWalls(1, 1, 1, 1);
    return cell;
}

void TMazeCell::SetCellType(uint8_t type) { CellType = type; }

void TMazeCell::SetWalls(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom) {
    leftwall = left;
    topwall = top;
    rightwall = right;
    bottomwall = bottom;
}

void TMazeCell::Draw(int32_t offset, plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b, int32_t alpha) const {
    const int32_t px = drawx + drawxrelative + offset;
    const int32_t py = drawy + drawyrelative + offset;
    const uint32_t c = ToRGBA(r, g, b, alpha);
    if (leftwall) pixmap.WritePixel(px, py, c);
    if (topwall) pixmap.WritePixel(px, py, c);
    if (rightwall) pixmap.WritePixel(px + 1, py, c);
    if (bottomwall) pixmap.WritePixel(px, py + 1, c);
}

// ---- TMaze ----

uint32_t TMaze::ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a) { return PackMazePixel(r, g, b, a); }

TMazePtr TMaze::CreateMaze(int32_t columns, int32_t rows, int32_t cellSize) {
    auto maze = std::make_shared<TMaze>();
    maze->CellQX = columns > 0 ? columns : 0;
    maze->CellQY = rows > 0 ? rows : 0;
    maze->Cellsize = cellSize;
    maze->Cell.assign(static_cast<size_t>(maze->CellQX), std::vector<TMazeCellPtr>(static_cast<size_t>(maze->CellQY)));
    int32_t id = 1;
    for (int32_t x = 0; x < maze->CellQX; ++x)
        for (int32_t y = 0; y < maze->CellQY; ++y) maze->Cell[x][y] = TMazeCell::CreateBaseCell(x, y, id++, cellSize);
    return maze;
}

void TMaze::setStartCell(const TMazeCellPtr& cell) { StartCell = cell; }

void TMaze::setEndCell(const TMazeCellPtr& cell) { EndCell = cell; }

// The walls of every cell but the outer ring, column by column.
void TMaze::DrawInnerCells(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b, int32_t alpha) const {
    for (int32_t cx = 1; cx <= CellQX - 2; ++cx)
        for (int32_t cy = 1; cy <= CellQY - 2; ++cy) Cell[cx][cy]->Draw(kDrawOffset, pixmap, r, g, b, alpha);
}

// The plain style's faint backdrop under the walls.
void TMaze::FillBackdrop(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b) const {
    const uint32_t c = ToRGBA(r, g, b, 32);
    for (int32_t x = 1; x <= 2 * CellQX - 2; ++x)
        for (int32_t y = 1; y <= 2 * CellQY - 2; ++y) pixmap.WritePixel(x + kDrawOffset, y + kDrawOffset, c);
}

// The fading-border style's backdrop: sparse specks in two frames, clear inside.
void TMaze::FillSpeckledFrame(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b) const {
    const int32_t w = 2 * CellQX;
    const int32_t h = 2 * CellQY;
    for (int32_t x = 1; x <= w - 2; ++x) {
        for (int32_t y = 1; y <= h - 2; ++y) {
            const int32_t px = x + kDrawOffset;
            const int32_t py = y + kDrawOffset;
            if (x < 3 || y < 3 || x > w - 5 || y > h - 5) {
                if (DrawHitsTwo(7)) pixmap.WritePixel(px, py, ToRGBA(r, g, b, 24));
            } else if (x < 7 || y < 7 || x > w - 9 || y > h - 9) {
                if (DrawHitsTwo(3)) pixmap.WritePixel(px, py, ToRGBA(r, g, b, 26));
            } else {
                pixmap.WritePixel(px, py, ToRGBA(r, g, b, 0));
            }
        }
    }
}

// The fading-border style's walls: fainter away from the centre, thinned out
// at random in the two outer frames of cells.
void TMaze::DrawFadingCells(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b, int32_t alpha) const {
    const int32_t midX = CellQX / 2;
    const int32_t midY = CellQY / 2;
    for (int32_t cx = 1; cx <= CellQX - 2; ++cx) {
        for (int32_t cy = 1; cy <= CellQY - 2; ++cy) {
            const int32_t fade = (std::abs(midX - cx) + std::abs(midY - cy)) * 11;
            const int32_t cellAlpha = alpha - fade;
            bool drawn = true;
            if (cx < 2 || cy < 2 || cx > CellQX - 3 || cy > CellQY - 3)
                drawn = DrawHitsTwo(7);
            else if (cx < 5 || cy < 5 || cx > CellQX - 7 || cy > CellQY - 7)
                drawn = DrawHitsTwo(2);
            if (drawn) Cell[cx][cy]->Draw(kDrawOffset, pixmap, r, g, b, cellAlpha);
        }
    }
}

plat::PixmapPtr TMaze::Generate(int32_t r, int32_t g, int32_t b, int32_t alpha, uint8_t styleA,
                                uint8_t styleB) const {
    auto pixmap = plat::CreatePixmap(2 * CellQX + 2 * kDrawOffset, 2 * CellQY + 2 * kDrawOffset, 0u);
    if (styleA) {
        DrawInnerCells(*pixmap, r, g, b, 255);
    } else if (styleB) {
        FillSpeckledFrame(*pixmap, r, g, b);
        DrawFadingCells(*pixmap, r, g, b, alpha);
    } else {
        FillBackdrop(*pixmap, r, g, b);
        DrawInnerCells(*pixmap, r, g, b, alpha);
    }
    return pixmap;
}

// ---- TMazeGen ----

void TMazeGen::ClearVisitedCells(TMaze& maze) {
    for (auto& column : maze.Cell)
        for (auto& cell : column)
            if (cell) cell->visited = 0;
}

void TMazeGen::CarveCell(TMazeCell& a, TMazeCell& b) {
    if (b.CordX == a.CordX + 1) {
        b.leftwall = 0;
        a.rightwall = 0;
    }
    if (a.CordX == b.CordX + 1) {
        b.rightwall = 0;
        a.leftwall = 0;
    }
    if (b.CordY == a.CordY + 1) {
        b.topwall = 0;
        a.bottomwall = 0;
    }
    if (a.CordY == b.CordY + 1) {
        b.bottomwall = 0;
        a.topwall = 0;
    }
}

// ---- TMazeGenerator ----

namespace {

// One draw in [1, count]: the position it picks, or -1 for an empty list.
int32_t PickPosition(size_t count) {
    const int32_t k = irnd(1, static_cast<int32_t>(count));
    return k >= 1 && k <= static_cast<int32_t>(count) ? k - 1 : -1;
}

// Takes the element at a random position out of the list: always one draw;
// nothing (null) when the list is empty.
template <class Container>
typename Container::value_type PickAndRemove(Container& list) {
    const int32_t at = PickPosition(list.size());
    if (at < 0) return {};
    auto it = std::next(list.begin(), at);
    typename Container::value_type picked = std::move(*it);
    list.erase(it);
    return picked;
}

}  // namespace

TMazePtr TMazeGenerator::createMaze(int32_t columns, int32_t rows) {
    if (columns < kMinSide || columns > kMaxSide || rows < kMinSide || rows > kMaxSide) return nullptr;

    TMazePtr maze = TMaze::CreateMaze(columns, rows, 2);
    for (auto& column : maze->Cell)
        for (auto& cell : column) cell->CellStatus = PRIMCELL_OUT;

    // Start and end cells: column drawn before row, start before end.
    const int32_t startX = irnd(0, columns - 1);
    const int32_t startY = irnd(0, rows - 1);
    maze->setStartCell(maze->Cell[startX][startY]);
    maze->StartCell->SetCellType(CELL_START);
    const int32_t endX = irnd(0, columns - 1);
    const int32_t endY = irnd(0, rows - 1);
    maze->setEndCell(maze->Cell[endX][endY]);
    maze->EndCell->SetCellType(CELL_END);

    // The frontier in the order its cells joined it: the pick is by position.
    std::vector<TMazeCell*> frontier;
    TMazeCell* current = maze->Cell[1][1].get();
    do {
        current->CellStatus = PRIMCELL_IN;
        ForEachNeighbor(*maze, current->CordX, current->CordY, [&frontier](const TMazeCellPtr& neighbor) {
            if (neighbor->CellStatus != PRIMCELL_OUT) return;
            neighbor->CellStatus = PRIMCELL_FRONTIER;
            frontier.push_back(neighbor.get());
        });
        TMazeCell* f = PickAndRemove(frontier);
        if (!f) break;  // cannot happen on a grid of at least 2 x 2
        // The neighbours already in the maze, left, right, up, down.
        TMazeCell* in[4];
        size_t count = 0;
        ForEachNeighbor(*maze, f->CordX, f->CordY, [&](const TMazeCellPtr& neighbor) {
            if (neighbor->CellStatus == PRIMCELL_IN) in[count++] = neighbor.get();
        });
        const int32_t at = PickPosition(count);
        if (at < 0) break;  // every frontier cell touches the grown maze
        TMazeCell* n = in[at];
        f->CellStatus = PRIMCELL_IN;
        CarveCell(*n, *f);
        current = f;
    } while (!frontier.empty());

    ClearVisitedCells(*maze);
    return maze;
}

TMazeCellPtr TMazeGenerator::PickAndRemoveRndObj(TMazeCellList& list) { return PickAndRemove(list); }
