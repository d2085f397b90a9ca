// Sound effects as decoded PCM, read from WAV streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

struct SoundSample {
    int rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
    int flags = 0;
    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};
using SoundSamplePtr = std::shared_ptr<SoundSample>;

// PCM WAV (8 or 16 bit, mono or stereo) from memory; nullptr when it is not one.
SoundSamplePtr DecodeWav(const std::vector<uint8_t>& bytes);
// From a stream name (see stream.h); nullptr when it cannot be read or decoded.
SoundSamplePtr LoadSound(const std::string& stream, int flags);
// Queues a sound to be read and decoded ahead (see read_ahead.h); the next
// LoadSound of the same stream takes it.
void ReadAheadSound(const std::string& stream);

}  // namespace plat
