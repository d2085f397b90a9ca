// The assets of the data.big the build made, for the tests of their content:
// the asset builder runs once, in the build, and the tests read what it made
// through the game's own archive reader.
#pragma once

#include <string>

#include "tools/assets/assets.h"

namespace testsupport {

// The entries of the built data.big below `folder` ("music", "graphics"),
// in the archive's order; empty when there is no data.big (or no such
// entry). An entry that cannot be read comes with no bytes.
assets::AssetList BuiltAssets(const std::string& folder);

}  // namespace testsupport
