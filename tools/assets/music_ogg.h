// Ogg Vorbis encoding of a rendered music track, in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {
namespace music {

// Encodes 44100 Hz stereo floats as Ogg Vorbis (VBR at `quality`). The
// stream serial and the comments are fixed, so equal input gives equal bytes.
std::vector<uint8_t> EncodeOgg(const std::vector<float>& left, const std::vector<float>& right,
                               int serial, const std::string& title, float quality);

}  // namespace music
}  // namespace assets
