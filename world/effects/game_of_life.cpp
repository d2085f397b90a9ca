#include "world/effects/game_of_life.h"

#include <algorithm>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "world/effects/backdrop_style.h"
#include "world/player_ship.h"

// --- the cells of a grid backdrop --------------------------------------------

TBackdropCells::TBackdropCells() : batch_(UseGL != 0) {
    if (!batch_) {
        plat::SetRotation(0.0f);
        plat::SetScale(1.0f, 1.0f);
    }
}

TBackdropCells::~TBackdropCells() {
    if (open_) plat::EndBatch();
}

void TBackdropCells::Cell(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (batch_) {
        // Opened with the first cell: an empty grid sends nothing.
        if (!open_) plat::BeginBatch(plat::BatchKind::Quads);
        open_ = true;
        EmitQuad(x, y, w, h);
    } else {
        plat::DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    }
}

// --- the game of life ----------------------------------------------------------

namespace {

constexpr float kCellScale = 0.125f;  // 8 px per cell

}  // namespace

int32_t BackdropCellOf(float position, int32_t cells) {
    const float c = position * kCellScale;
    return c >= 0.0f && c < static_cast<float>(cells) ? static_cast<int32_t>(c) : -1;
}

int32_t BackdropGridCells(int32_t pixels, int32_t spare) {
    return std::max(static_cast<int32_t>(static_cast<float>(pixels) * kCellScale) + spare, 1);
}

TGameOfLife::TGameOfLife() : Width(BackdropGridCells(VirtualWidth, 2)), Height(BackdropGridCells(VirtualHeight, 2)) {
    MakeGrids();
}

void TGameOfLife::MakeGrids() {
    const size_t cells = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    Array.assign(cells, 0);
    NextGrid.assign(cells, 0);
}

void TGameOfLife::Init() {
    MakeGrids();
    for (int32_t& channel : Color) channel = irnd(45, 135);
}

void TGameOfLife::AspectChange() { MakeGrids(); }

void TGameOfLife::Clear() { std::fill(Array.begin(), Array.end(), 0); }

int32_t TGameOfLife::Neighbours(int32_t x, int32_t y) const {
    int32_t n = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            if ((dx != 0 || dy != 0) && At(x + dx, y + dy)) ++n;
    return n;
}

// The ship's cell and the ones to its right and below become live when the
// ship's cell lies inside the grid away from its top row and left column.
// The right or lower one can fall past the grid (a ship near the right wall
// after a switch to the wide screen, whose grid keeps its 4:3 size): only
// the cells inside are set.
void TGameOfLife::SeedAtShip() {
    if (!Player) return;
    const int32_t a = BackdropCellOf(Player->X, Width);
    const int32_t b = BackdropCellOf(Player->Y, Height);
    if (a <= 0 || b <= 0) return;
    Set(a, b, 1);
    Set(a + 1, b, 1);
    Set(a, b + 1, 1);
}

int TGameOfLife::Update() {
    SeedAtShip();
    const size_t cells = Array.size();
    if (NextGrid.size() != cells) NextGrid.assign(cells, 0);
    // Border cells count only the neighbours inside; the inner ones read
    // their eight directly.
    for (int32_t j = 0; j < Height; ++j) {
        const bool innerRow = j > 0 && j < Height - 1;
        const uint8_t* above = innerRow ? &Array[static_cast<size_t>(j - 1) * Width] : nullptr;
        const uint8_t* row = &Array[static_cast<size_t>(j) * Width];
        const uint8_t* below = innerRow ? &Array[static_cast<size_t>(j + 1) * Width] : nullptr;
        uint8_t* next = &NextGrid[static_cast<size_t>(j) * Width];
        for (int32_t i = 0; i < Width; ++i) {
            int32_t n;
            if (innerRow && i > 0 && i < Width - 1) {
                n = above[i - 1] + above[i] + above[i + 1] + row[i - 1] + row[i + 1] + below[i - 1] + below[i] +
                    below[i + 1];
            } else {
                n = Neighbours(i, j);
            }
            next[i] = (n == 3 || (row[i] && n == 2)) ? 1 : 0;
        }
    }
    Array.swap(NextGrid);
    return 0;
}

void TGameOfLife::Draw() {
    const BackdropStyle style = BackdropOf(BackgroundType).style;
    int32_t w = 8, h = 8;
    bool dotted = false;
    switch (style) {
        case BackdropStyle::LifeCells:
            w = Widescreen == 1 ? 5 : 6;
            h = 6;
            break;
        case BackdropStyle::LifeBlocks: break;
        case BackdropStyle::LifeBars: h = 3; break;
        case BackdropStyle::LifeDottedBars:
            h = 3;
            dotted = true;
            break;
        default: return;
    }
    SetGameColor(Color[0], Color[1], Color[2]);
    {
        TBackdropCells cells;
        for (int32_t j = 0; j < Height; ++j) {
            const uint8_t* row = &Array[static_cast<size_t>(j) * Width];
            for (int32_t i = 0; i < Width; ++i) {
                if (!row[i]) continue;
                cells.Cell(8 * i, 8 * j, w, h);
                if (dotted) {
                    SetGameColor(Color[0] + 55, Color[1] + 55, Color[2] + 55);
                    cells.Cell(8 * i + 2, 8 * j + 2, 4, 4);
                    SetGameColor(Color[0], Color[1], Color[2]);
                }
            }
        }
    }
    SetGameColor(255, 255, 255);
}
