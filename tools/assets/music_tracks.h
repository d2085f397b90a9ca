// The seven music tracks of data.big: names, expected lengths, and how each
// is rendered and encoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {
namespace music {

struct TrackInfo {
    const char* name;     // archive path
    const char* title;    // TITLE comment
    int serial;           // Ogg stream serial
    double minSeconds;    // the length the game expects
    double maxSeconds;
};

// Vorbis quality of every track.
constexpr float kQuality = 0.4f;

const std::vector<TrackInfo>& Tracks();

// Renders and encodes one track; throws std::out_of_range for an unknown name.
std::vector<uint8_t> BuildTrack(const std::string& name);

}  // namespace music
}  // namespace assets
