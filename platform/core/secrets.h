// The archive password and, later, the cipher keys of the score files are
// kept only in scrambled form and built when they are needed. The asset
// builder packs data.big with the same password, so both read this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace secrets {

// Undoes the byte scramble: byte i was xored with (0x5A + 7 i) mod 256.
template <size_t N>
std::string Unscramble(const uint8_t (&bytes)[N]) {
    std::string out;
    out.reserve(N);
    for (size_t i = 0; i < N; ++i) out.push_back(static_cast<char>(bytes[i] ^ ((0x5A + 7 * i) & 0xFF)));
    return out;
}

// The built-in password of data.big.
inline std::string BuiltInArchivePassword() {
    static const uint8_t kScrambled[] = {0x00, 0x0A, 0x5F, 0x4E, 0x06, 0x38, 0xF7, 0xFF, 0xEC,
                                         0xEF, 0xC1, 0xD2, 0xC2, 0xC1, 0x91, 0xFA, 0xF8};
    return Unscramble(kScrambled);
}

// The built-in key of hiscores.dat in its stored form (each character three
// codes up); the table shifts it back at every use.
inline std::string BuiltInHiscoreKeyStored() {
    static const uint8_t kScrambled[] = {0x34, 0x38, 0x53, 0x49, 0x03, 0x29, 0xB1, 0xAF, 0xEF, 0xC2, 0x99, 0xE4, 0xDF, 0xE5,
                                         0x8B, 0xE4, 0xB0, 0x86, 0xE4, 0xF7, 0x83, 0xA0, 0xC0, 0x9A, 0x69, 0x5A, 0x28};
    return Unscramble(kScrambled);
}

// The built-in key of the score service in its stored form (each character
// three codes up); the score exchange shifts it back at every use.
inline std::string BuiltInScoreServiceKeyStored() {
    static const uint8_t kScrambled[] = {0x07, 0x0F, 0x52, 0x49, 0x20, 0x1B, 0xF6, 0xFE, 0xFA, 0xDC,
                                         0xD2, 0xC3, 0xDB, 0xD2, 0x98, 0xB7, 0xFF, 0x9E, 0xA8};
    return Unscramble(kScrambled);
}

}  // namespace secrets
