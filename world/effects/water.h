// The water backdrop (styles 7 and 8): a damped two-buffer ripple surface on
// an 8-px grid, disturbed by fresh explosions, fresh bomb waves and the
// moving ship. One object, Water, made once at start-up with the virtual
// screen of that moment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/object.h"

class TWater : public TListed<TWater> {
public:
    static constexpr float Dampening = 0.966f;

    // Sized by the virtual screen: trunc(VirtualWidth / 8) + 3 columns and
    // trunc(VirtualHeight / 8) + 3 rows, kept for the object's life.
    TWater();

    int32_t Width = 0;
    int32_t Height = 0;
    // Cell (i, j) at index j * Width + i, drawn at (8i - 8, 8j - 8).
    std::vector<float> Pool;    // current surface heights (drawn)
    std::vector<float> Buffer;  // previous heights; disturbances land here
    uint8_t ClearBit = 0;       // 1 after a draw: the next update swaps Pool and Buffer first
    uint8_t DidUpdate = 0;      // 1 after a step: no further step until the next draw

    // The two seeded colours; their channels may lie outside 0-255 (the
    // drawing colour clamps them).
    static inline int32_t ColorA[3] = {0, 0, 0};
    static inline int32_t ColorB[3] = {0, 0, 0};
    // The cell size the last draw chose by the glow texture's quality.
    static inline int32_t DotSize = 6;
    static inline float DotOffset = 1.0f;

    // Start-up (last step of the generation) and a new core seed: still
    // water of a new colour.
    void Init();
    // After the 4:3 / wide toggle: still water of the same size.
    void AspectChange();
    // Start of a run: still water.
    void Clear();
    // One ripple step, at most one per drawn frame.
    int Update() override;
    // The water surface; coloured 1 draws the tinted style.
    void Draw(uint8_t coloured);

    float PoolAt(int32_t x, int32_t y) const { return Pool[Index(x, y)]; }
    float BufferAt(int32_t x, int32_t y) const { return Buffer[Index(x, y)]; }
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * Width + x; }

private:
    void MakeBuffers();
    // Writes a disturbance into Buffer at the cell of a screen position,
    // unless the cell lies in the first row or column or past the grid.
    void Disturb(float x, float y, float height);
    // The cell size for this draw by the glow texture's quality.
    static void ChooseDotSize(uint8_t coloured);
};
