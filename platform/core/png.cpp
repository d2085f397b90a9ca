/*
 * Converts between PNG bytes and ARGB pixmaps through libpng. Decoding checks the signature, lets
 * DecodeRows expand the image to 8-bit RGBA and then packs those bytes into pixels; encoding
 * unpacks the pixels first and then runs EncodeRows. Those two functions hold the setjmp that
 * libpng errors jump to, while the buffers belong to their callers and so are freed normally after
 * a jump. In DecodePng and EncodePng, libpng errors and C++ exceptions both end as an empty
 * result.
 */
#include "platform/core/png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/core/stream.h"

namespace plat {

namespace {

// Images larger than this on either side are refused rather than allocated.
constexpr png_uint_32 kMaxSide = 4096;
// Deflate expands at most about 1032:1: pixel rows that would need more than
// this from the bytes given are a damaged size claim.
constexpr uint64_t kMaxInflateRatio = 1040;

// A read cursor over bytes that stay the caller's. pos never passes size, which the subtraction in
// ReadFromMemory relies on.
struct MemoryInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // Comparing with the bytes left cannot wrap around, as pos + length could. png_error does not
    // return, so the copy runs only when enough bytes are there.
    if (length > in->size - in->pos) png_error(png, "truncated PNG");
    std::memcpy(out, in->data + in->pos, length);
    in->pos += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // The exception must not travel through libpng's C frames, and longjmp must not leave a catch
    // block. So the handler only notes the failure, and the error is raised once it has ended.
    bool grown = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        grown = false;
    }
    if (!grown) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// libpng reports through longjmp; warnings are ignored, errors unwind to the caller.
void SilentWarning(png_structp, png_const_charp) {}
// Lands in the setjmp of whichever of DecodeRows and EncodeRows is running, which then returns
// false.
void JumpOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// What DecodeRows fills in; kept outside the setjmp frame so nothing in it is
// lost when libpng jumps back.
struct DecodeTarget {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<uint8_t> rgba;
    std::vector<png_bytep> rows;
};

bool DecodeRows(png_structp png, png_infop info, size_t inputSize, DecodeTarget& target) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Set before the header is read, so that an oversized image already fails there.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &target.width, &target.height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    // The row size as stored, before the conversions below change it, plus one filter byte for
    // each row.
    const uint64_t storedRows = (static_cast<uint64_t>(png_get_rowbytes(png, info)) + 1) * target.height;
    // Checked before the pixels are allocated. For example, 100 input bytes allow 105,024 bytes of
    // rows, while a claim of 4096 by 4096 in 8-bit RGBA needs 67,112,960 and is refused.
    if (storedRows > static_cast<uint64_t>(inputSize) * kMaxInflateRatio + 1024) return false;
    png_set_expand(png);  // palette and low-depth gray to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);  // only where the image has no alpha yet
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers below step by four bytes a pixel; with a wider layout libpng would write
    // past the end of a row.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(target.width) * 4) return false;
    target.rgba.resize(static_cast<size_t>(target.width) * target.height * 4);
    target.rows.resize(target.height);
    // Taken after the resize, since resizing may move the buffer.
    for (png_uint_32 y = 0; y < target.height; ++y) target.rows[y] = target.rgba.data() + static_cast<size_t>(y) * target.width * 4;
    png_read_image(png, target.rows.data());
    // Reads on to the end chunk, so data cut off after the pixels fails as well.
    png_read_end(png, nullptr);
    return true;
}

bool EncodeRows(png_structp png, png_infop info, const Pixmap& pixmap, int level, std::vector<png_bytep>& rows,
                std::vector<uint8_t>& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixmap.width), static_cast<png_uint_32>(pixmap.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

PixmapPtr DecodePng(const uint8_t* data, size_t size) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return nullptr;
    try {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, SilentWarning);
        if (!png) return nullptr;
        png_infop info = png_create_info_struct(png);
        if (!info) {
            png_destroy_read_struct(&png, nullptr, nullptr);
            return nullptr;
        }
        // Starts at 0 because the signature check consumed nothing: libpng reads those eight bytes
        // again itself.
        MemoryInput input{data, size, 0};
        png_set_read_fn(png, &input, ReadFromMemory);
        DecodeTarget target;
        const bool ok = DecodeRows(png, info, size, target);
        // Freed before the result is looked at, so success and failure release the same objects.
        png_destroy_read_struct(&png, &info, nullptr);
        if (!ok) return nullptr;

        auto pixmap = CreatePixmap(static_cast<int>(target.width), static_cast<int>(target.height));
        const uint8_t* p = target.rgba.data();
        for (uint32_t& px : pixmap->pixels) {
            // The bytes 10 20 30 FF (hexadecimal) in R, G, B, A order become 0xFF102030.
            px = PackARGB(p[3], p[0], p[1], p[2]);
            p += 4;
        }
        return pixmap;
    } catch (...) {
        return nullptr;
    }
}

std::vector<uint8_t> EncodePng(const Pixmap& pixmap, int level) {
    // The fields are public, so the vector may not match the sides; the row pointers below rely on
    // that match.
    if (pixmap.width <= 0 || pixmap.height <= 0 ||
        pixmap.pixels.size() != static_cast<size_t>(pixmap.width) * static_cast<size_t>(pixmap.height))
        return {};
    try {
        std::vector<uint8_t> rgba(pixmap.pixels.size() * 4);
        uint8_t* p = rgba.data();
        for (uint32_t px : pixmap.pixels) {
            *p++ = static_cast<uint8_t>(PixelR(px));
            *p++ = static_cast<uint8_t>(PixelG(px));
            *p++ = static_cast<uint8_t>(PixelB(px));
            *p++ = static_cast<uint8_t>(PixelA(px));
        }
        std::vector<png_bytep> rows(static_cast<size_t>(pixmap.height));
        // These point into rgba, which must stay alive and unresized until EncodeRows returns.
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = rgba.data() + y * static_cast<size_t>(pixmap.width) * 4;

        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, SilentWarning);
        if (!png) return {};
        png_infop info = png_create_info_struct(png);
        if (!info) {
            png_destroy_write_struct(&png, nullptr);
            return {};
        }
        std::vector<uint8_t> out;
        // Levels out of range are clamped: -1 becomes 0 and 12 becomes 9.
        const bool ok = EncodeRows(png, info, pixmap, level < 0 ? 0 : (level > 9 ? 9 : level), rows, out);
        png_destroy_write_struct(&png, &info);
        if (!ok) return {};
        return out;
    } catch (...) {
        return {};
    }
}

bool SavePng(const Pixmap& pixmap, const std::string& path, int level) {
    const std::vector<uint8_t> bytes = EncodePng(pixmap, level);
    // An empty vector means that encoding failed, and then no write is attempted.
    return !bytes.empty() && WriteFileAtomic(path, bytes);
}

}  // namespace plat
