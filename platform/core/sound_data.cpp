/*
 * Turns WAV bytes into 16-bit interleaved samples and hands them out by stream name.
 * ReadAheadSound queues the decode under the stream name with "sound:" in front, and LoadSound
 * asks for that same key before it reads and decodes on the calling thread. Both ways go through
 * DecodeWav, so they give the same samples.
 */
#include "platform/core/sound_data.h"

#include <cstring>

#include "platform/core/read_ahead.h"
#include "platform/core/stream.h"

namespace plat {
namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

SoundSamplePtr DecodeWav(const std::vector<uint8_t>& bytes) {
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // The whole 8-byte header must fit before it is read, which also keeps n - body from wrapping
    // below zero.
    while (pos + 8 <= n) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = Le32(chunk + 4);
        const size_t body = pos + 8;
        if (size > n - body) return nullptr;  // chunk runs past the end
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = static_cast<int>(Le32(chunk + 12));
            bits = Le16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunk bodies are padded to an even length: a size of 5 moves pos on by 8 + 5 + 1 = 14.
        pos = body + size + (size & 1);
    }
    // Checked only after the walk, so the two chunks may come in either order.
    if (format != 1 || (channels != 1 && channels != 2) || rate <= 0 || (bits != 8 && bits != 16) || !data)
        return nullptr;
    auto out = std::make_shared<SoundSample>();
    out->rate = rate;
    out->channels = channels;
    if (bits == 16) {
        out->samples.resize(dataSize / 2);
        for (size_t i = 0; i < out->samples.size(); ++i)
            out->samples[i] = static_cast<int16_t>(Le16(data + 2 * i));
    } else {
        out->samples.resize(dataSize);
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (size_t i = 0; i < dataSize; ++i) out->samples[i] = static_cast<int16_t>((data[i] - 128) * 256);
    }
    // Drops an incomplete last frame: 7 stereo samples become 6.
    out->samples.resize(out->samples.size() - out->samples.size() % static_cast<size_t>(channels));
    return out;
}

void ReadAheadSound(const std::string& stream) {
    ReadAheadDecoded("sound:" + stream, stream, [](const std::vector<uint8_t>& bytes) {
        return std::shared_ptr<void>(DecodeWav(bytes));
    });
}

SoundSamplePtr LoadSound(const std::string& stream, int flags) {
    SoundSamplePtr sound;
    // A prepared result may be null when its read or decode failed; it is returned as it is, with
    // no second try.
    if (auto ready = TakeReadAheadDecoded("sound:" + stream)) {
        sound = std::static_pointer_cast<SoundSample>(std::move(*ready));
    } else {
        auto bytes = ReadAll(stream);
        if (!bytes) return nullptr;
        sound = DecodeWav(*bytes);
    }
    if (sound) sound->flags = flags;
    return sound;
}

}  // namespace plat
