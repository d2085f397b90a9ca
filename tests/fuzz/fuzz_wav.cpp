// WAV sound effects: decoded to samples or refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/sound_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    plat::SoundSamplePtr sound = plat::DecodeWav(bytes);
    if (sound && sound->samples.size() % static_cast<size_t>(sound->channels) != 0) __builtin_trap();
    return 0;
}
