// Seeded mazes: a grid of cells carved into a perfect maze by randomized Prim,
// drawn into a pixmap as the texture of the ship's shield and the Pestilence
// node. Every random decision is an irnd draw from the run's one sequence, so
// the number and order of the draws are fixed: a w x h maze takes exactly
// 4 + 2 (w h - 1) draws, and the fading-border style draws once per cell and
// pixel of its frames.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "platform/core/pixmap.h"
#include "platform/graphics.h"

class TMazeCell;
class TMaze;
using TMazeCellPtr = std::shared_ptr<TMazeCell>;
using TMazePtr = std::shared_ptr<TMaze>;
// The carver's plain linked lists: a cell may sit in several at once.
using TMazeCellList = std::list<TMazeCellPtr>;

// Cell types; the carving and the drawing ignore them.
constexpr uint8_t CELL_START = 1;
constexpr uint8_t CELL_END = 2;
constexpr uint8_t CELL_REG = 3;

// Prim states of a cell while the maze is carved (CellStatus).
constexpr uint8_t PRIMCELL_FRONTIER = 1;
constexpr uint8_t PRIMCELL_IN = 2;
constexpr uint8_t PRIMCELL_OUT = 3;

// One cell of a maze with its four walls (1 = standing).
class TMazeCell {
public:
    int32_t CellId = 0;
    int32_t CordX = 0;
    int32_t CordY = 0;
    int32_t drawx = 0;
    int32_t drawy = 0;
    int32_t drawxrelative = 0;
    int32_t drawyrelative = 0;
    uint8_t visited = 0;
    uint8_t leftwall = 1;
    uint8_t rightwall = 1;
    uint8_t topwall = 1;
    uint8_t bottomwall = 1;
    int32_t CellSize = 0;
    uint8_t CellType = 0;
    uint8_t CellStatus = 0;
    int32_t solution = 0;
    int32_t solutionpathID = 0;
    int32_t cellpathid = 0;
    plat::ImagePtr img;

    // Packs a maze pixel: a << 24 | r << 16 | g << 8 | b on 32 bits, unclamped.
    static uint32_t ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a);
    // A new walled cell at (column, row) of a grid of size-pixel cells.
    static TMazeCellPtr CreateBaseCell(int32_t column, int32_t row, int32_t id, int32_t size);

    void SetCellType(uint8_t type);
    void SetWalls(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    // Writes the cell's standing walls into the pixmap, shifted by offset.
    void Draw(int32_t offset, plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b, int32_t alpha) const;
};

// A grid of cells, indexed Cell[column][row], that draws itself.
class TMaze {
public:
    int32_t MazeX = 0;
    int32_t MazeY = 0;
    int32_t CellQX = 0;
    int32_t CellQY = 0;
    std::vector<std::vector<TMazeCellPtr>> Cell;
    TMazeCellPtr StartCell;
    TMazeCellPtr EndCell;
    int32_t Cellsize = 0;

    static uint32_t ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a);
    // An uncarved grid of columns x rows walled cells, ids counting from 1
    // column by column. Negative sizes make an empty grid.
    static TMazePtr CreateMaze(int32_t columns, int32_t rows, int32_t cellSize);

    void setStartCell(const TMazeCellPtr& cell);
    void setEndCell(const TMazeCellPtr& cell);

    // Draws the inner cells into a new (2 CellQX + 6) x (2 CellQY + 6) pixmap:
    // styleA opaque walls only; neither style a faint backdrop under the walls;
    // styleB (without styleA) a speckled frame and walls fading away from the
    // centre, with draws for the frame pixels and cells.
    plat::PixmapPtr Generate(int32_t r, int32_t g, int32_t b, int32_t alpha, uint8_t styleA, uint8_t styleB) const;

private:
    void DrawInnerCells(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b, int32_t alpha) const;
    void FillBackdrop(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b) const;
    void FillSpeckledFrame(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b) const;
    void DrawFadingCells(plat::Pixmap& pixmap, int32_t r, int32_t g, int32_t b, int32_t alpha) const;
};

// Helpers that work on a whole maze or on two cells.
class TMazeGen {
public:
    // Clears the visited flag of every cell.
    static void ClearVisitedCells(TMaze& maze);
    // Opens the walls between two adjacent cells.
    static void CarveCell(TMazeCell& a, TMazeCell& b);
};

// The carver: randomized Prim from cell [1, 1]. Type-level only.
class TMazeGenerator : public TMazeGen {
public:
    static constexpr int32_t kMinSide = 2;
    static constexpr int32_t kMaxSide = 255;

    // A finished maze of columns x rows cells of size 2; null (and no draw)
    // when a side is outside 2 to 255.
    static TMazePtr createMaze(int32_t columns, int32_t rows);

    // Takes a random element out of the list: always one draw in [1, count];
    // null when the list is empty.
    static TMazeCellPtr PickAndRemoveRndObj(TMazeCellList& list);
};
