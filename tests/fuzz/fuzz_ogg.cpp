// Ogg Vorbis music tracks: opened and decoded to the end, or refused.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio_ogg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bank = std::make_shared<plat::Bank>();
    bank->data.assign(data, data + size);
    plat::OggDecoder decoder;
    if (!decoder.Open(bank)) return 0;
    float frames[2 * 1024];
    // A bounded walk: a tiny input may still claim a long track.
    for (int i = 0; i < 32 && !decoder.Ended(); ++i)
        if (decoder.Read(frames, 1024) < 0) __builtin_trap();
    return 0;
}
