// The asset builder: every file of data.big is made here by code, from
// scratch or from free fonts of Debian packages, deterministically (the same
// sources give the same bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct AssetFile {
    std::string name;           // archive path, e.g. "graphics/glow.png"
    std::vector<uint8_t> data;  // the file's bytes
};
using AssetList = std::vector<AssetFile>;

AssetList BuildFonts();     // fonts/visitor, fruittwo, score: .png page + .fnt table
AssetList BuildImages();    // graphics/*.png
AssetList BuildSounds();    // sounds/*.wav, 47 effects
AssetList BuildMusic();     // music/*.ogg, 7 tracks
AssetList BuildSettings();  // settings.ini, the default copy

}  // namespace assets
