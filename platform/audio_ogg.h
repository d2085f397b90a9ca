// Ogg Vorbis decoding of a music track held in memory, resampled to the
// output rate as stereo floats. Runs on the decoder thread (never in the
// output callback).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "platform/core/stream.h"

namespace plat {

class OggDecoder {
public:
    static constexpr int kOutputRate = 44100;

    OggDecoder() = default;
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // False when the bank is missing or not an Ogg Vorbis stream.
    bool Open(const BankPtr& bank);
    bool IsOpen() const { return open_; }

    // Up to `frames` output frames (interleaved left, right) into out; fewer
    // only at the end of the track or where the stream is damaged.
    int Read(float* out, int frames);
    bool Ended() const { return ended_; }

    int SourceRate() const { return rate_; }
    int SourceChannels() const { return channels_; }
    // Frames of the track itself decoded so far (before resampling).
    int64_t SourceFramesDecoded() const { return sourceFrames_; }

private:
    static size_t ReadCallback(void* ptr, size_t size, size_t count, void* source);
    static int SeekCallback(void* source, ogg_int64_t offset, int whence);
    static long TellCallback(void* source);

    // The next source frame into (l, r); false at the end.
    bool NextSourceFrame(float& l, float& r);
    bool DecodeChunk();

    OggVorbis_File file_{};
    bool open_ = false;
    bool ended_ = false;
    BankPtr bank_;
    size_t pos_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    int64_t sourceFrames_ = 0;

    std::vector<float> chunk_;  // decoded source frames, interleaved stereo
    size_t chunkFrames_ = 0;
    size_t chunkPos_ = 0;

    // Linear resampling between the source frames a and b.
    bool primed_ = false;
    bool haveB_ = false;
    float aL_ = 0, aR_ = 0, bL_ = 0, bR_ = 0;
    double frac_ = 0.0;
    double step_ = 1.0;
};

}  // namespace plat
