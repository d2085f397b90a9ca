// Mutated inputs mostly fail a checksum before the code behind it sees them:
// these put right the checksums of PNG chunks and Ogg pages, so that the
// harnesses reach the decoders with every other byte as the fuzzer made it.
// Each also says what share of inputs got through (ZARNOK_FUZZ_STATS=1
// prints it when the harness ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <zlib.h>

namespace fuzzfix {

// CRC-32 of PNG and zlib, as zlib computes it.
inline uint32_t Crc32(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(::crc32(0L, data, static_cast<uInt>(size)));
}

// The CRC of Ogg pages (0x04C11DB7 not reflected, zero in and out).
inline uint32_t OggCrc(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n << 24;
            for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFFu];
    return crc;
}

inline uint32_t ReadBig32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Puts a PNG's framing right around the fuzzer's bytes: the signature, each
// chunk's length cut to what is left of the file (a last piece too short
// for a chunk is dropped), and every chunk's CRC. The chunk types and data
// stay as they were, so the decoder behind the CRC check sees them.
inline void FixPngChunks(std::vector<uint8_t>& png) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8) return;
    for (int i = 0; i < 8; ++i) png[i] = kSignature[i];
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = ReadBig32(&png[at]);
        if (length > png.size() - at - 12) {
            length = static_cast<uint32_t>(png.size() - at - 12);
            for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        }
        const uint32_t crc = Crc32(&png[at + 4], 4 + static_cast<size_t>(length));
        uint8_t* field = &png[at + 8 + length];
        for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + static_cast<size_t>(length);
    }
    png.resize(at);
}

// Whether every chunk of a PNG passes its CRC check as it is.
inline bool PngChunksPass(const std::vector<uint8_t>& png) {
    size_t at = 8;
    if (png.size() < at) return false;
    while (at + 12 <= png.size()) {
        const uint32_t length = ReadBig32(&png[at]);
        if (length > png.size() - at - 12) return false;
        if (Crc32(&png[at + 4], 4 + static_cast<size_t>(length)) != ReadBig32(&png[at + 8 + length])) return false;
        at += 12 + static_cast<size_t>(length);
    }
    return at == png.size();
}

// Puts each Ogg page's framing right around the fuzzer's bytes: lacing
// values cut to what is left of the file, and the page CRC (stored little
// endian at byte 22, taken with the field zeroed). Bytes between pages stay
// for the reader to skip. The packets stay as they were, so the Vorbis
// decoder behind the CRC check sees them.
inline void FixOggPages(std::vector<uint8_t>& ogg) {
    size_t at = 0;
    while (at + 27 <= ogg.size()) {
        if (ogg[at] != 'O' || ogg[at + 1] != 'g' || ogg[at + 2] != 'g' || ogg[at + 3] != 'S') {
            ++at;  // the reader too searches for the next page
            continue;
        }
        size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) {
            segments = ogg.size() - at - 27;
            ogg[at + 26] = static_cast<uint8_t>(segments);
        }
        const size_t room = ogg.size() - at - 27 - segments;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            uint8_t& lace = ogg[at + 27 + i];
            if (lace > room - body) lace = static_cast<uint8_t>(room - body);
            body += lace;
        }
        const size_t length = 27 + segments + body;
        for (int i = 0; i < 4; ++i) ogg[at + 22 + i] = 0;
        const uint32_t crc = OggCrc(&ogg[at], length);
        for (int i = 0; i < 4; ++i) ogg[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += length;
    }
}

// Whether an Ogg stream has pages and every one passes its CRC check.
inline bool OggPagesPass(const std::vector<uint8_t>& ogg) {
    int pages = 0;
    size_t at = 0;
    while (at + 27 <= ogg.size()) {
        if (ogg[at] != 'O' || ogg[at + 1] != 'g' || ogg[at + 2] != 'g' || ogg[at + 3] != 'S') {
            ++at;
            continue;
        }
        const size_t segments = ogg[at + 26];
        if (at + 27 + segments > ogg.size()) return false;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
        const size_t length = 27 + segments + body;
        if (at + length > ogg.size()) return false;
        std::vector<uint8_t> page(ogg.begin() + static_cast<long>(at), ogg.begin() + static_cast<long>(at + length));
        const uint32_t stored = page[22] | page[23] << 8 | page[24] << 16 | static_cast<uint32_t>(page[25]) << 24;
        for (int i = 22; i < 26; ++i) page[i] = 0;
        if (OggCrc(page.data(), page.size()) != stored) return false;
        ++pages;
        at += length;
    }
    return pages > 0;
}

// Counts inputs and those that got through, and prints the share at exit
// when ZARNOK_FUZZ_STATS is set.
class Reach {
public:
    explicit Reach(const char* what) : what_(what) {}
    ~Reach() {
        if (std::getenv("ZARNOK_FUZZ_STATS") && inputs_ > 0)
            std::fprintf(stderr, "reach: %s: %llu of %llu inputs (%.0f %%)\n", what_,
                         static_cast<unsigned long long>(reached_), static_cast<unsigned long long>(inputs_),
                         100.0 * static_cast<double>(reached_) / static_cast<double>(inputs_));
    }
    void Count(bool reached) {
        ++inputs_;
        reached_ += reached ? 1 : 0;
    }

private:
    const char* what_;
    unsigned long long inputs_ = 0;
    unsigned long long reached_ = 0;
};

}  // namespace fuzzfix
