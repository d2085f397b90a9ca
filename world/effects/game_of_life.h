// The game-of-life backdrop (styles 1 to 4): Conway's rule on an 8-px grid,
// three cells seeded under the ship at every step, so that the ship leaves a
// trail of growing patterns. One object, GameOfLife, made once at start-up
// with the virtual screen of that moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/object.h"

// The cells of the grid backdrops (life and water) for one draw: with the GL
// driver they go out as one untextured quad batch, otherwise as filled
// rectangles at scale 1. Each cell takes the drawing colour in force when it
// is added.
class TBackdropCells {
public:
    TBackdropCells();
    ~TBackdropCells();
    TBackdropCells(const TBackdropCells&) = delete;
    TBackdropCells& operator=(const TBackdropCells&) = delete;

    void Cell(int32_t x, int32_t y, int32_t w, int32_t h);

private:
    bool batch_;
    bool open_ = false;
};

// The cells of an 8-px backdrop grid across `pixels` of the virtual screen,
// trunc(pixels / 8), plus `spare` ones; at least 1.
int32_t BackdropGridCells(int32_t pixels, int32_t spare);
// The cell of a screen position along one axis of such a grid of `cells`,
// or -1 when the position lies before the first cell or past the last (NaN
// too).
int32_t BackdropCellOf(float position, int32_t cells);

class TGameOfLife : public TListed<TGameOfLife> {
public:
    // Sized by the virtual screen: trunc(VirtualWidth / 8) + 2 columns and
    // trunc(VirtualHeight / 8) + 2 rows, kept for the object's life.
    TGameOfLife();

    int32_t Width = 0;
    int32_t Height = 0;
    // 1 = live; cell (i, j), at index j * Width + i, covers the 8 x 8 square
    // at (8i, 8j).
    std::vector<uint8_t> Array;

    // The next generation, written by Update.
    static inline std::vector<uint8_t> NextGrid;
    // The colour of the live cells, drawn by Init.
    static inline int32_t Color[3] = {0, 0, 0};

    // Start-up and a new core seed: cleared grids and a new colour.
    void Init();
    // After the 4:3 / wide toggle: cleared grids of the same size (the size
    // stays that of start-up).
    void AspectChange();
    // Start of a run: no live cells.
    void Clear();
    // One generation, seeded under the ship.
    int Update() override;
    // Every live cell, in the shape of the current BackgroundType.
    void Draw();
    // The live cells among the eight around (x, y) that lie inside the grid.
    int32_t Neighbours(int32_t x, int32_t y) const;

    // Whether (x, y) is a cell of the grid, and its state (0 outside).
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
    uint8_t At(int32_t x, int32_t y) const {
        return Inside(x, y) ? Array[static_cast<size_t>(y) * Width + x] : 0;
    }
    void Set(int32_t x, int32_t y, uint8_t live) {
        if (Inside(x, y)) Array[static_cast<size_t>(y) * Width + x] = live;
    }

    // The first part of Update: the ship's cell and the ones to its right
    // and below become live; a cell past the grid's edge is left out.
    void SeedAtShip();

private:
    void MakeGrids();
};
