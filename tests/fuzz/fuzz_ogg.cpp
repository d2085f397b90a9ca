// Ogg Vorbis music tracks: opened and decoded to the end, or refused. Each
// input is decoded as it is and once more with its page framing and CRCs
// put right, so that mutated pages reach the Vorbis decoder behind the CRC
// check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio_ogg.h"
#include "tests/fuzz/checksum_fixup.h"

namespace {

void Decode(std::vector<uint8_t> bytes) {
    auto bank = std::make_shared<plat::Bank>();
    bank->data = std::move(bytes);
    plat::OggDecoder decoder;
    if (!decoder.Open(bank)) return;
    float frames[2 * 1024];
    // A bounded walk: a tiny input may still claim a long track.
    for (int i = 0; i < 32 && !decoder.Ended(); ++i)
        if (decoder.Read(frames, 1024) < 0) __builtin_trap();
}

fuzzfix::Reach reach("streams whose pages all pass their CRC check");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> raw(data, data + size);
    Decode(raw);
    std::vector<uint8_t> fixed = raw;
    fuzzfix::FixOggPages(fixed);
    reach.Count(fuzzfix::OggPagesPass(fixed));
    if (fixed != raw) Decode(fixed);
    return 0;
}
