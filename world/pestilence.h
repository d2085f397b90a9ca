// The Pestilence cells: the stain the Pestilence leaves on the arena floor.
// One cell object per 16 x 16 px square of the arena and one grid of marks;
// the infection, a stain drop and a bombed node only mark squares (Spawn),
// and each cell watches its own mark: it flashes in within a fifth of a
// second, fades out over about ten seconds and stays dark until the next
// Reset. Nothing in the game reads the stain.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "world/enemy.h"

class TPestilence : public TEnemy<TPestilence> {
public:
    // The size of the mark grid, in squares: room for arenas up to
    // 1344 x 816 px.
    static constexpr int32_t AllocatedSizeX = 85;
    static constexpr int32_t AllocatedSizeY = 52;
    static constexpr int32_t kSquare = 16;

    // 1 where a square is marked, indexed [x div 16][y div 16].
    static inline std::array<std::array<int32_t, AllocatedSizeY>, AllocatedSizeX> Grid{};
    static inline float DrawScale = 4.0f;

    // (SpriteNumber 0: the cell has not lit since the last Reset.)
    float Transparency = 0.0f;  // current alpha, 0 to 1
    uint8_t Alive = 0;          // 1 while the cell is fading in

    // --- type-level ---------------------------------------------------------

    // New run: the list lives as long as the program, so there is nothing to make.
    static void Init();
    // Clearing the world: every cell dark and the whole grid unmarked, also
    // outside the present arena.
    static void Reset();
    // `count` cell sprites from the seeded sequence, then the cells of a
    // width x height arena with their marks cleared.
    static void Generate(int width, int height, int count);
    // The arena changed its size: new cells for it, the sprites kept.
    static void ReGenerate(int width, int height);
    // Variant `index`: a small grown blob of grey pixels in an 8 x 8 image.
    static void GenerateVariant(int32_t index);
    // Uploads the sprites and the cells' sheet again (after a seed change).
    static void ReCache();
    // Drops the sprites and the sheet, so that the next generation replaces them.
    static void ReleaseSprites();
    // The cells do not count among the live enemies.
    static int EnemyWeight(bool) { return 0; }

    // Every cell's tick, and every lit cell drawn at the cells' scale (the
    // blend is the caller's); the glow texture takes the same picture.
    static void UpdateAll();
    static void DrawAll();
    static void DrawAllGlow() { DrawAll(); }

    // Whether a square of the grid is marked (false outside it).
    static bool Marked(int32_t column, int32_t row);

// --- placing ---------------------------------------------------------------

    // Marks the arena square under (x, y) for the stain to grow into (the
    // division truncates toward zero, so x = -7 is column 0); a mark outside
    // the grid is ignored. The result is 0.
    static int Spawn(int32_t x, int32_t y);

    // --- one cell ---------------------------------------------------------------

    int Update() override;
    void Draw() override;
    void DrawGlow() override { Draw(); }

    // One filtered image holding every variant's glow and a patch of its
    // body's colour, so that the lit cells draw from it in one go: each
    // cell's body as one stretched sample of the patch per block of its grey
    // pixels, then its glow. Null until the sprites are generated (the cells
    // then draw their own images).
    static inline plat::ImagePtr Sheet;

    // A block of a body's pixels: columns x .. x + width - 1 of rows
    // y .. y + height - 1.
    struct BodyBlock {
        int32_t x, y, width, height;
    };

private:
    // Where a variant sits on the sheet and its body's pixels, as blocks.
    struct SheetSlot {
        float glowX = 0, glowY = 0;    // the glow's first pixel on the sheet
        float patchX = 0, patchY = 0;  // the middle pixel of the colour patch
        std::vector<BodyBlock> blocks;
    };
    static inline std::vector<SheetSlot> Slots;
    // The sheet of the variants generated; null (and the cells draw their
    // own images) when a body is not of one colour or an image is missing.
    static void MakeSheet();
    // The lit cell's quads from the sheet: its body's blocks, then its glow.
    void AddSheetQuads(std::vector<plat::SubImageQuad>& quads) const;

    // The cells of a width x height arena, each on the grid, marks cleared.
    static void MakeCells(int width, int height);
    void Tick();
};
