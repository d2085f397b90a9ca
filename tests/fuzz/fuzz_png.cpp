// PNG images as they come out of data.big: decoded to a pixmap or refused.
// Each input is decoded as it is and once more with its framing and chunk
// CRCs put right, so that mutated chunks reach the decoder behind the CRC
// check.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/png.h"
#include "tests/fuzz/checksum_fixup.h"

namespace {

void Decode(const uint8_t* data, size_t size) {
    plat::PixmapPtr pixmap = plat::DecodePng(data, size);
    if (pixmap && pixmap->pixels.size() != static_cast<size_t>(pixmap->width) * pixmap->height) __builtin_trap();
}

fuzzfix::Reach reach("chunks past their CRC check");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Decode(data, size);
    std::vector<uint8_t> fixed(data, data + size);
    fuzzfix::FixPngChunks(fixed);
    reach.Count(fuzzfix::PngChunksPass(fixed));
    if (fixed != std::vector<uint8_t>(data, data + size)) Decode(fixed.data(), fixed.size());
    return 0;
}
