// PNG decoding of every colour type into ARGB pixmaps, repeatable encoding,
// and clean refusal of damaged files.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "tests/support/test_paths.h"

// The largest single allocation since the last reset, so a test can see what
// a damaged size claim makes the decoder reserve.
static std::atomic<size_t> gLargestAllocation{0};

// gcc cannot tell that these replace the global pair and warns on the free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    // A failed exchange reloads seen with the value now stored, so the loop ends once this size is
    // recorded or another thread has recorded one at least as large. The maximum cannot go
    // backwards between resets.
    size_t seen = gLargestAllocation.load();
    while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
    }
    // malloc may return null for zero bytes, while operator new has to return a usable pointer or
    // throw, so a request for 0 is served as 1. Memory that a C library takes through plain malloc
    // is not recorded here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The operator new above takes its memory from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using plat::PackARGB;

// A PNG written straight through libpng with the given layout, so the decoder
// is checked against images it did not write itself.
struct RawPng {
    int width;
    int height;
    int colorType;
    int bitDepth;
    std::vector<std::vector<uint8_t>> rows;  // packed sample bytes as stored
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;   // tRNS for palette images
    // -1 stands for no tRNS chunk, because 0 is a valid gray value that can itself be marked
    // transparent.
    int transparentGray = -1;            // tRNS for gray images
    bool interlaced = false;
};

// libpng calls this with the output as it is produced. The io pointer is the vector that EncodeRaw
// passed to png_set_write_fn, which has to outlive the write.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

bool WriteRaw(png_structp png, png_infop info, const RawPng& raw, std::vector<png_bytep>& rows) {
    // libpng reports an error by jumping back here, and setjmp then returns non-zero. The row
    // vector belongs to the caller, so the jump passes over no destructor in this function.
    if (setjmp(png_jmpbuf(png))) return false;
    // The header goes in first, since libpng checks the palette and the transparency against the
    // colour type and bit depth set here.
    png_set_IHDR(png, info, raw.width, raw.height, raw.bitDepth, raw.colorType,
                 raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!raw.palette.empty()) png_set_PLTE(png, info, raw.palette.data(), static_cast<int>(raw.palette.size()));
    // The alpha list may be shorter than the palette, and the remaining entries are then opaque.
    // With {0, 128} and four colours, entries 2 and 3 keep alpha 255.
    if (!raw.paletteAlpha.empty())
        png_set_tRNS(png, info, raw.paletteAlpha.data(), static_cast<int>(raw.paletteAlpha.size()), nullptr);
    png_color_16 gray{};
    if (raw.transparentGray >= 0) {
        gray.gray = static_cast<png_uint_16>(raw.transparentGray);
        png_set_tRNS(png, info, nullptr, 0, &gray);
    }
    png_write_info(png, info);
    // png_write_image runs all the Adam7 passes itself when the image is interlaced, so one call
    // serves both layouts.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

std::vector<uint8_t> EncodeRaw(const RawPng& raw) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    // libpng takes non-const row pointers, so the rows are copied out of the const input. The
    // copies are not resized once their addresses are taken, which keeps the pointers valid.
    std::vector<std::vector<uint8_t>> copies = raw.rows;
    std::vector<png_bytep> rows;
    for (auto& r : copies) rows.push_back(r.data());
    const bool ok = WriteRaw(png, info, raw, rows);
    png_destroy_write_struct(&png, &info);
    // A write that failed part way can leave bytes in out. Returning an empty vector keeps them
    // from being taken for an image.
    return ok ? out : std::vector<uint8_t>();
}

plat::Pixmap Sample(int w, int h) {
    plat::Pixmap p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha varies with the position. At x 4, y 11 the sum is 148 + 121 = 269, which wraps
            // to 13 and is stored as 0, so the 64x17 sample holds a second fully transparent
            // pixel.
            const int a = (x * 37 + y * 11) % 256;
            p.WritePixel(x, y, PackARGB(a == 13 ? 0 : a, x * 29, y * 53, (x ^ y) * 7));
        }
    p.WritePixel(0, 0, PackARGB(0, 255, 0, 255));  // transparent but coloured
    return p;
}

// The chunk types of a PNG in file order.
std::vector<std::string> ChunkTypes(const std::vector<uint8_t>& png) {
    std::vector<std::string> types;
    size_t pos = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC with 4 bytes each. The
    // condition keeps the reads of length and type inside the buffer, and a length that runs past
    // the end just stops the walk.
    while (pos + 12 <= png.size()) {
        const size_t length = (size_t{png[pos]} << 24) | (size_t{png[pos + 1]} << 16) | (size_t{png[pos + 2]} << 8) |
                              png[pos + 3];
        types.emplace_back(reinterpret_cast<const char*>(&png[pos + 4]), 4);
        pos += 12 + length;
    }
    return types;
}

TEST(Png, EncodeDecodeKeepsEveryPixelAndAlpha) {
    for (int level : {0, 6, 9}) {
        for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{64, 17}}) {
            const plat::Pixmap original = Sample(w, h);
            const std::vector<uint8_t> bytes = plat::EncodePng(original, level);
            ASSERT_FALSE(bytes.empty());
            auto decoded = plat::DecodePng(bytes);
            ASSERT_NE(decoded, nullptr) << w << "x" << h << " level " << level;
            EXPECT_EQ(decoded->width, w);
            EXPECT_EQ(decoded->height, h);
            // The packed values are compared whole, so a codec that clears the colour under zero
            // alpha fails here.
            EXPECT_EQ(decoded->pixels, original.pixels) << w << "x" << h << " level " << level;
        }
    }
}

TEST(Png, EncodingRepeatsAndCarriesNoTime) {
    const plat::Pixmap image = Sample(40, 30);
    const std::vector<uint8_t> first = plat::EncodePng(image, 9);
    EXPECT_EQ(plat::EncodePng(image, 9), first);
    // The list has to match exactly: a tIME or text chunk would show up, and so would pixel data
    // split over a second IDAT.
    EXPECT_EQ(ChunkTypes(first), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_TRUE(plat::EncodePng(plat::Pixmap(), 9).empty());
}

TEST(Png, EveryColourTypeDecodesToArgb) {
    struct Case {
        const char* label;
        RawPng raw;
        std::vector<uint32_t> expected;
    };
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // Packed samples are read from the high bits down: 0x1B is 00 01 10 11, palette entries 0 to
    // 3, and 0xA0 begins 1 0 1, so white, black, white. The 16-bit samples are expected to keep
    // their high byte, as in 0x1234 giving 0x12. A transparent gray of 7 gets alpha 0 but keeps
    // its colour.
    const std::vector<Case> cases = {
        {"palette 8-bit with tRNS",
         {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 3}}, palette, {0, 128}},
         {PackARGB(0, 255, 0, 0), PackARGB(128, 0, 255, 0), PackARGB(255, 10, 20, 30)}},
        {"palette 2-bit",
         {4, 1, PNG_COLOR_TYPE_PALETTE, 2, {{0x1B}}, palette, {}},
         {PackARGB(255, 255, 0, 0), PackARGB(255, 0, 255, 0), PackARGB(255, 0, 0, 255), PackARGB(255, 10, 20, 30)}},
        {"gray 1-bit",
         {3, 1, PNG_COLOR_TYPE_GRAY, 1, {{0xA0}}, {}, {}},
         {PackARGB(255, 255, 255, 255), PackARGB(255, 0, 0, 0), PackARGB(255, 255, 255, 255)}},
        {"gray 8-bit with tRNS",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {{7, 200}}, {}, {}, 7},
         {PackARGB(0, 7, 7, 7), PackARGB(255, 200, 200, 200)}},
        {"gray 16-bit",
         {2, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x80, 0x00, 0xFF, 0xFF}}, {}, {}},
         {PackARGB(255, 0x80, 0x80, 0x80), PackARGB(255, 255, 255, 255)}},
        {"gray and alpha",
         {1, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{90, 40}, {10, 255}}, {}, {}},
         {PackARGB(40, 90, 90, 90), PackARGB(255, 10, 10, 10)}},
        {"RGB 8-bit",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {{1, 2, 3, 250, 251, 252}}, {}, {}},
         {PackARGB(255, 1, 2, 3), PackARGB(255, 250, 251, 252)}},
        {"RGB 16-bit",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}}, {}, {}},
         {PackARGB(255, 0x12, 0x56, 0x9A)}},
        {"RGBA 16-bit",
         {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {{0x12, 0, 0x34, 0, 0x56, 0, 0x78, 0}}, {}, {}},
         {PackARGB(0x78, 0x12, 0x34, 0x56)}},
        {"RGBA interlaced",
         {3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8,
          {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
           {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}},
          {}, {}, -1, true},
         {PackARGB(4, 1, 2, 3), PackARGB(8, 5, 6, 7), PackARGB(12, 9, 10, 11), PackARGB(16, 13, 14, 15),
          PackARGB(20, 17, 18, 19), PackARGB(24, 21, 22, 23), PackARGB(28, 25, 26, 27), PackARGB(32, 29, 30, 31),
          PackARGB(36, 33, 34, 35)}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = EncodeRaw(c.raw);
        // An empty vector means that libpng refused to write the case, which is told apart here
        // from a decoder that refuses to read it.
        ASSERT_FALSE(bytes.empty()) << c.label;
        auto decoded = plat::DecodePng(bytes);
        ASSERT_NE(decoded, nullptr) << c.label;
        EXPECT_EQ(decoded->width, c.raw.width) << c.label;
        EXPECT_EQ(decoded->height, c.raw.height) << c.label;
        EXPECT_EQ(decoded->pixels, c.expected) << c.label;
    }
}

TEST(Png, DamagedDataGivesNothing) {
    const std::vector<uint8_t> good = plat::EncodePng(Sample(32, 32), 9);
    // The undamaged bytes have to decode first, otherwise the refusals below would prove nothing
    // about the damage.
    ASSERT_NE(plat::DecodePng(good), nullptr);
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in the pixel data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"not a PNG", std::vector<uint8_t>(200, 0x42)},
    };
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x10;  // inside IDAT: its CRC no longer matches
    cases.push_back({"byte flipped in the pixel data", flipped});
    std::vector<uint8_t> huge = good;  // IHDR claims 1,000,000 columns, with a correct chunk CRC
    // 0x000F4240 is 1,000,000, high byte first. The width starts at offset 16, after the 8-byte
    // signature, the 4-byte length and the 4-byte type.
    huge[16] = 0x00, huge[17] = 0x0F, huge[18] = 0x42, huge[19] = 0x40;
    // The CRC covers the type and the 13 data bytes, 17 in all from offset 12, and is stored at
    // offset 29. With the old CRC the file could be refused for its checksum alone, and the width
    // would go untested.
    const uLong crc = crc32(0, &huge[12], 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    cases.push_back({"absurd width", huge});
    for (const Case& c : cases) EXPECT_EQ(plat::DecodePng(c.bytes), nullptr) << c.label;
    EXPECT_EQ(plat::DecodePng(nullptr, 100), nullptr);
}

// IHDR of a PNG rewritten to another size, with a correct chunk CRC.
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, &png[12], 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// A side over 4096 is refused; so is a size the file's bytes could not hold
// even at deflate's best ratio, before any pixel memory is taken.
TEST(Png, SizeIsBoundedBySideAndByTheBytesGiven) {
    EXPECT_NE(plat::DecodePng(plat::EncodePng(plat::Pixmap(4096, 2, 0xFF000000u), 9)), nullptr);
    EXPECT_NE(plat::DecodePng(plat::EncodePng(plat::Pixmap(2, 4096, 0xFF000000u), 9)), nullptr);
    EXPECT_EQ(plat::DecodePng(plat::EncodePng(plat::Pixmap(4097, 2, 0xFF000000u), 9)), nullptr);
    EXPECT_EQ(plat::DecodePng(plat::EncodePng(plat::Pixmap(2, 4097, 0xFF000000u), 9)), nullptr);

    const std::vector<uint8_t> small = plat::EncodePng(Sample(32, 32), 9);
    // Deflate shrinks data by at most about 1032 to 1. The 64 MiB of a 4096x4096 ARGB image would
    // need some 65,000 bytes, so a file under 8000 cannot hold them.
    ASSERT_LT(small.size(), 8000u);
    const std::vector<uint8_t> claim = WithClaimedSize(small, 4096, 4096);
    // The reset comes right before the call, so that the allocations made for encoding are not
    // counted against the decoder.
    gLargestAllocation = 0;
    EXPECT_EQ(plat::DecodePng(claim), nullptr);
    EXPECT_LT(gLargestAllocation.load(), size_t{1} << 20) << "the claimed 64 MiB were reserved";
}

TEST(Png, SavePngWritesAFileThatDecodes) {
    testsupport::TempDir dir;
    const plat::Pixmap image = Sample(20, 10);
    const std::string path = dir.File("screenshot001.png");
    ASSERT_TRUE(plat::SavePng(image, path));
    // No file named with .tmp may be left beside the finished one.
    EXPECT_FALSE(plat::FileExists(path + ".tmp"));
    auto bytes = plat::ReadAll(path);
    ASSERT_TRUE(bytes.has_value());
    auto decoded = plat::DecodePng(*bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->pixels, image.pixels);
    EXPECT_FALSE(plat::SavePng(image, dir.File("missing/folder/x.png")));
    EXPECT_FALSE(plat::SavePng(plat::Pixmap(), dir.File("empty.png")));
}

}  // namespace
