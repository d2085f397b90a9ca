#include "world/pestilence.h"

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "world/enemy_kit.h"

namespace {

// The blur of a cell's glow.
constexpr GlowBlur kCellGlow = {3, 220, 35, 245};

// Per tick: the flash in (40 ticks to full) and the fade out (2000 ticks).
constexpr float kFadeIn = 0.025f;
constexpr float kFadeOut = 0.0005f;

bool OnGrid(int32_t column, int32_t row) {
    return column >= 0 && column < TPestilence::AllocatedSizeX && row >= 0 && row < TPestilence::AllocatedSizeY;
}

}  // namespace

// --- generation ------------------------------------------------------------------

void TPestilence::Init() {}

void TPestilence::Generate(int width, int height, int count) {
    GenerateBank(count);
    MakeCells(width, height);
}

void TPestilence::ReGenerate(int width, int height) {
    DestroyAll();
    List.Clear();
    MakeCells(width, height);
}

void TPestilence::MakeCells(int width, int height) {
    // Both bounds are inclusive: a 1280 x 768 arena has 81 x 49 cells. A
    // cell beyond the grid would have no mark to watch, so none is made.
    for (int32_t c = 0; c < AllocatedSizeX && kSquare * c <= width; ++c) {
        for (int32_t r = 0; r < AllocatedSizeY && kSquare * r <= height; ++r) {
            auto cell = std::make_shared<TPestilence>();
            cell->X = static_cast<float>(kSquare * c);
            cell->Y = static_cast<float>(kSquare * r);
            List.Add(cell);
            Grid[c][r] = 0;
        }
    }
}

void TPestilence::GenerateVariant(int32_t index) {
    // c[a][b], a the column; only 0 to 4 are used, row and column 4 grow but
    // are never drawn.
    int32_t c[9][9] = {};
    int32_t s = 0;
    // The core: 3 to 15 of the 16 inner cells.
    do {
        s = 0;
        for (int a = 1; a <= 4; ++a)
            for (int b = 1; b <= 4; ++b) {
                c[a][b] = irnd(0, 1);
                s += c[a][b];
            }
    } while (s < 3 || s > 15);
    // Growth two cells out; a cell set here grows too when the walk reaches
    // it. Each roll is made only where its bound holds.
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b) {
            if (c[a][b] != 1) continue;
            if (a + 2 < 5 && irnd(0, s) < 2) c[a + 2][b] = 1;
            if (a - 2 > 0 && irnd(0, s) < 2) c[a - 2][b] = 1;
            if (b - 2 > 0 && irnd(0, s) < 2) c[a][b - 2] = 1;
            if (b + 2 < 5 && irnd(0, s) < 2) c[a][b + 2] = 1;
        }
    // The top row and the left column at random (the corner twice, the
    // second roll kept).
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b) {
            if (b == 0) c[a][b] = irnd(0, 1);
            if (a == 0) c[a][b] = irnd(0, 1);
        }
    // Lone cells go; neighbours in row or column 0 do not count.
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b) {
            if (c[a][b] != 1) continue;
            int n = 0;
            if (a + 1 < 5 && c[a + 1][b] != 0) ++n;
            if (a - 1 > 0 && c[a - 1][b] != 0) ++n;
            if (b - 1 > 0 && c[a][b - 1] != 0) ++n;
            if (b + 1 < 5 && c[a][b + 1] != 0) ++n;
            if (n == 0) c[a][b] = 0;
        }
    // A grey in colour mode 0 drawn blue, green, red; in the other modes the
    // third draw gives all three.
    const int32_t first = irnd(115, 188), second = irnd(115, 188), third = irnd(115, 188);
    EnemyColor color;
    if (ColorMode == 0)
        color = {third, second, first};
    else
        color = {third, third, third};
    auto pixmap = plat::CreatePixmap(8, 8, 0);
    StampCells(*pixmap, 4, 4, 2, 2, plat::PackARGB(255, color.red, color.green, color.blue),
               [&c](int a, int b) { return c[a][b] > 0; });
    Colors[index] = color;
    MakeVariantImages(pixmap, kCellGlow, Images[index], GlowImages[index]);
}

// --- the marks -------------------------------------------------------------------------

int TPestilence::Spawn(int32_t x, int32_t y) {
    const int32_t column = x / kSquare, row = y / kSquare;
    if (OnGrid(column, row)) Grid[column][row] = 1;
    return 0;
}

bool TPestilence::Marked(int32_t column, int32_t row) { return OnGrid(column, row) && Grid[column][row] != 0; }

void TPestilence::Reset() {
    List.ForEachObject([](TPestilence& cell) {
        cell.SpriteNumber = 0;
        cell.Transparency = 0.0f;
        cell.Alive = 0;
    });
    for (auto& column : Grid) column.fill(0);
}

// --- one tick ---------------------------------------------------------------------------

void TPestilence::UpdateAll() {
    // Some 4000 cells every tick: the walk takes no reference per cell, and
    // an unmarked cell costs one look at its mark.
    List.ForEachObject([](TPestilence& cell) { cell.Tick(); });
}

int TPestilence::Update() {
    Tick();
    return 0;
}

void TPestilence::Tick() {
    const int32_t column = static_cast<int32_t>(X / kSquare), row = static_cast<int32_t>(Y / kSquare);
    if (!OnGrid(column, row)) return;
    int32_t& mark = Grid[column][row];
    if (mark == 0) return;
    const float dt = static_cast<float>(Delta);
    // A cell lights once between two Resets: a later mark finds its sprite
    // chosen, fades nothing in and is cleared again at once.
    if (SpriteNumber == 0) {
        SpriteNumber = irnd(1, SpriteCount);
        Alive = 1;
    }
    if (Transparency < 1.0f && Alive == 1)
        Transparency += kFadeIn * dt;
    else if (Alive == 0)
        Transparency -= kFadeOut * dt;
    // Full: the fade out starts with the next tick.
    if (Transparency >= 1.0f) Alive = 0;
    // Faded: the mark goes, the sprite stays chosen.
    if (Transparency <= 0.0f && Alive == 0) {
        mark = 0;
        Transparency = 0.0f;
    }
}

// --- drawing -------------------------------------------------------------------------------

void TPestilence::DrawAll() {
    plat::SetRotation(0.0f);
    plat::SetScale(DrawScale, DrawScale);
    List.ForEachObject([](TPestilence& cell) { cell.Draw(); });
    plat::SetAlpha(1.0f);
}

void TPestilence::Draw() {
    // A dark cell, or one faded to nothing, shows nothing at all.
    if (SpriteNumber == 0 || Transparency <= 0.0f) return;
    plat::SetAlpha(Transparency);
    if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
    if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
}
