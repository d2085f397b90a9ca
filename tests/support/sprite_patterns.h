// Reading and scripting the small generated sprite patterns of the enemies:
// a test scripts the bits and colours of each attempt and reads back the
// cells that ended up in the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/scripted_random.h"

namespace testsupport {

// The set cells of a generated 9 x 9 body image (the 5 x 5 pattern at (2, 2)),
// as rows of "#" and ".".
std::vector<std::string> PatternCells(const plat::ImagePtr& image);

// Scripts one attempt: columns 0 to 2 given top to bottom (as many rows as
// each text has), each followed by its colour entry irnd(low, high).
void ScriptPatternAttempt(ScriptedRandom& rnd, const char* col0, const char* col1, const char* col2, int32_t low,
                          int32_t high, const int32_t color[3]);

}  // namespace testsupport
