// PNG reading and writing through libpng, to and from ARGB pixmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"

namespace plat {

// Decodes a PNG held in memory (any bit depth or colour type libpng knows).
// Returns nullptr on anything that is not a valid PNG, on a side over 4096
// pixels and on a size the given bytes cannot hold; never throws.
PixmapPtr DecodePng(const uint8_t* data, size_t size);
inline PixmapPtr DecodePng(const std::vector<uint8_t>& bytes) { return DecodePng(bytes.data(), bytes.size()); }

// Encodes as 8-bit RGBA. level is the zlib compression level 0-9; the output
// depends only on the pixels and the level, so asset builds are repeatable.
std::vector<uint8_t> EncodePng(const Pixmap& pixmap, int level = 9);

// Writes a PNG file through a temporary name and a rename; false on failure.
bool SavePng(const Pixmap& pixmap, const std::string& path, int level = 6);

}  // namespace plat
