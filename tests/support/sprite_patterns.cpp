/*
 * Turns a generated sprite image into rows of text, and a pattern given as text into the draws
 * that produce it.
 */
#include "tests/support/sprite_patterns.h"

#include "platform/core/pixmap.h"

namespace testsupport {

std::vector<std::string> PatternCells(const plat::ImagePtr& image) {
    std::vector<std::string> rows(5, std::string(5, '.'));
    const plat::Pixmap& px = *image->frames.at(0);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (plat::PixelA(px.ReadPixel(c + 2, r + 2)) != 0) rows[r][c] = '#';
    return rows;
}

void ScriptPatternAttempt(ScriptedRandom& rnd, const char* col0, const char* col1, const char* col2, int32_t low,
                          int32_t high, const int32_t color[3]) {
    const char* cols[3] = {col0, col1, col2};
    for (int c = 0; c < 3; ++c) {
        // One draw per cell, then the colour draw after the column's last cell: "#.#" scripts 1,
        // 0, 1 and then color[c].
        for (const char* cell = cols[c]; *cell; ++cell) rnd.Int(0, 1, *cell == '#' ? 1 : 0);
        rnd.Int(low, high, color[c]);
    }
}

}  // namespace testsupport
