#include "world/pestilence.h"

#include <algorithm>

#include "platform/core/pixmap.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "world/enemy_sprites.h"

namespace {

// The blur of a cell's glow.
constexpr GlowBlur kCellGlow = {3, 220, 35, 245};

// Per tick: the flash in (40 ticks to full) and the fade out (2000 ticks).
constexpr float kFadeIn = 0.025f;
constexpr float kFadeOut = 0.0005f;

// A body's visible pixels as few blocks: runs along the rows merged down,
// or runs down the columns merged across, whichever makes fewer. Each pixel
// lies in exactly one block.
std::vector<TPestilence::BodyBlock> BodyBlocks(const plat::Pixmap& body) {
    auto blocks = [&body](bool rowsFirst) {
        std::vector<TPestilence::BodyBlock> out;
        const int lines = rowsFirst ? body.height : body.width, along = rowsFirst ? body.width : body.height;
        for (int line = 0; line < lines; ++line)
            for (int at = 0; at < along;) {
                auto visible = [&](int k) {
                    return plat::PixelA(rowsFirst ? body.ReadPixel(k, line) : body.ReadPixel(line, k)) != 0;
                };
                if (!visible(at)) {
                    ++at;
                    continue;
                }
                int end = at;
                while (end < along && visible(end)) ++end;
                // (start, line) .. (end - 1, line) in the walk's own axes.
                TPestilence::BodyBlock run = rowsFirst ? TPestilence::BodyBlock{at, line, end - at, 1}
                                                       : TPestilence::BodyBlock{line, at, 1, end - at};
                auto before = std::find_if(out.begin(), out.end(), [&](const TPestilence::BodyBlock& b) {
                    return rowsFirst ? b.x == run.x && b.width == run.width && b.y + b.height == run.y
                                     : b.y == run.y && b.height == run.height && b.x + b.width == run.x;
                });
                if (before == out.end())
                    out.push_back(run);
                else if (rowsFirst)
                    ++before->height;
                else
                    ++before->width;
                at = end;
            }
        return out;
    };
    std::vector<TPestilence::BodyBlock> rows = blocks(true), columns = blocks(false);
    return columns.size() < rows.size() ? columns : rows;
}

bool OnGrid(int32_t column, int32_t row) {
    return column >= 0 && column < TPestilence::AllocatedSizeX && row >= 0 && row < TPestilence::AllocatedSizeY;
}

}  // namespace

// --- generation ------------------------------------------------------------------

void TPestilence::Init() {}

void TPestilence::Generate(int width, int height, int count) {
    GenerateBank(count);
    MakeSheet();
    MakeCells(width, height);
}

void TPestilence::ReCache() {
    TEnemy<TPestilence>::ReCache();
    if (Sheet) PrecacheImageFrames(*Sheet);
}

void TPestilence::ReleaseSprites() {
    TEnemy<TPestilence>::ReleaseSprites();
    Sheet.reset();
    Slots.clear();
}

// Each variant takes a 16 x 16 slot of the sheet: its glow with a border of
// its own edge pixels (the clamp at the edge of the glow's own image, so the
// filter reads at the glow's border what it read there before) at (0, 0), and
// a 3 x 3 patch of its body's colour at (11, 11), whose middle samples to
// exactly that colour. The sheet's sides are powers of two, so the positions
// on it are exact fractions.
void TPestilence::MakeSheet() {
    Sheet.reset();
    Slots.assign(static_cast<size_t>(SpriteCount) + 1, SheetSlot{});
    constexpr int kSlot = 16, kPerRow = 8, kSide = 8;
    int sheetW = kSlot * kPerRow, sheetH = kSlot;
    while (sheetH < kSlot * ((SpriteCount + kPerRow - 1) / kPerRow)) sheetH *= 2;
    plat::PixmapPtr sheet = plat::CreatePixmap(sheetW, sheetH, 0);
    for (int32_t i = 1; i <= SpriteCount; ++i) {
        const plat::ImagePtr& body = Images[i];
        const plat::ImagePtr& glow = GlowImages[i];
        if (!body || !glow || body->FrameCount() < 1 || glow->FrameCount() < 1) return;
        const plat::Pixmap& b = *body->frames[0];
        const plat::Pixmap& g = *glow->frames[0];
        if (b.width != kSide || b.height != kSide || g.width != kSide || g.height != kSide) return;
        const int x0 = kSlot * ((i - 1) % kPerRow), y0 = kSlot * ((i - 1) / kPerRow);
        for (int y = -1; y <= kSide; ++y)
            for (int x = -1; x <= kSide; ++x)
                sheet->WritePixel(x0 + 1 + x, y0 + 1 + y,
                                  g.ReadPixel(std::clamp(x, 0, kSide - 1), std::clamp(y, 0, kSide - 1)));
        SheetSlot& slot = Slots[i];
        slot.glowX = static_cast<float>(x0 + 1);
        slot.glowY = static_cast<float>(y0 + 1);
        slot.patchX = static_cast<float>(x0 + 12);
        slot.patchY = static_cast<float>(y0 + 12);
        uint32_t colour = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint32_t p = b.ReadPixel(x, y);
                if (plat::PixelA(p) == 0) continue;
                if (colour != 0 && p != colour) return;
                colour = p;
            }
        slot.blocks = BodyBlocks(b);
        for (int y = 11; y <= 13; ++y)
            for (int x = 11; x <= 13; ++x) sheet->WritePixel(x0 + x, y0 + y, colour);
    }
    Sheet = plat::LoadImage(sheet, plat::IMG_FILTERED);
    if (Sheet) plat::PrepareImageFrame(*Sheet, 0);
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
    if (Sheet) {
        // Every lit cell's quads from the sheet, handed to the driver together.
        static std::vector<plat::SubImageQuad> quads;
        quads.clear();
        List.ForEachObject([](const TPestilence& cell) { cell.AddSheetQuads(quads); });
        plat::DrawSubImageRects(*Sheet, quads);
    } else {
        List.ForEachObject([](TPestilence& cell) { cell.Draw(); });
    }
    plat::SetAlpha(1.0f);
}

void TPestilence::Draw() {
    // A dark cell, or one faded to nothing, shows nothing at all.
    if (SpriteNumber == 0 || Transparency <= 0.0f) return;
    if (Sheet && static_cast<size_t>(SpriteNumber) < Slots.size()) {
        std::vector<plat::SubImageQuad> quads;
        AddSheetQuads(quads);
        plat::DrawSubImageRects(*Sheet, quads);
        return;
    }
    plat::SetAlpha(Transparency);
    if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
    if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
}

void TPestilence::AddSheetQuads(std::vector<plat::SubImageQuad>& quads) const {
    if (SpriteNumber == 0 || Transparency <= 0.0f || static_cast<size_t>(SpriteNumber) >= Slots.size()) return;
    // The body's pixels are 8 x 8 with their handle in the middle; a block
    // covers exactly its pixels' squares at the cells' scale, filled with
    // the patch's colour as the nearest sample of the body would.
    const SheetSlot& slot = Slots[static_cast<size_t>(SpriteNumber)];
    constexpr float kHandle = 4.0f;
    for (const BodyBlock& block : slot.blocks)
        quads.push_back({X, Y, static_cast<float>(block.width), static_cast<float>(block.height), slot.patchX + 0.25f,
                         slot.patchY + 0.25f, 0.5f, 0.5f, kHandle - static_cast<float>(block.x),
                         kHandle - static_cast<float>(block.y), Transparency});
    quads.push_back({X, Y, 8.0f, 8.0f, slot.glowX, slot.glowY, 8.0f, 8.0f, kHandle, kHandle, Transparency});
}
