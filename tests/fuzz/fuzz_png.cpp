// PNG images as they come out of data.big: decoded to a pixmap or refused.
#include <cstddef>
#include <cstdint>

#include "platform/core/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::PixmapPtr pixmap = plat::DecodePng(data, size);
    if (pixmap && pixmap->pixels.size() != static_cast<size_t>(pixmap->width) * pixmap->height) __builtin_trap();
    return 0;
}
