// A font for tests that read drawn text from the headless draw record.
#pragma once

#include <memory>

#include "shell/bitmap_font.h"

namespace testsupport {

// A 4 x 4 glyph, 5 apart, for every printable character, on a page image of
// its own (the graphics must be open).
std::shared_ptr<TBitmapFont> SquareGlyphFont();

}  // namespace testsupport
