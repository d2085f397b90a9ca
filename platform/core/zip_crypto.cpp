/*
 * Turns zip entry data into its encrypted form and back with a stream cipher whose three keys
 * advance on each plain byte. ZipEncrypt puts the header and payload in one buffer and runs a
 * single cipher over both, so the header bytes also shape the keys that the payload meets.
 * ZipDecrypt mirrors this but stops after the header to compare the check byte. An entry therefore
 * needs a freshly keyed cipher and its bytes in order, each passed once.
 */
#include "platform/core/zip_crypto.h"

#include <zlib.h>

namespace plat {

namespace {

const z_crc_t* CrcTable() {
    static const z_crc_t* table = get_crc_table();
    return table;
}

// Advances the raw CRC register by one byte, without the inversions that zlib's crc32() applies
// before and after, so the two are not interchangeable.
uint32_t CrcStep(uint32_t crc, uint8_t byte) {
    return static_cast<uint32_t>(CrcTable()[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

// SplitMix64: a small fixed-seed generator for the header's filler bytes.
uint64_t NextMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

ZipCipher::ZipCipher(const std::string& password) : keys_{0x12345678u, 0x23456789u, 0x34567890u} {
    for (unsigned char c : password) Update(c);
}

uint8_t ZipCipher::KeyStream() const {
    // The product is at most 0xFFFF * 0xFFFE and fits 32 bits. An empty password leaves the third
    // key at 0x34567890: temp is 0x7892, and bits 8 to 15 of 0x7892 * 0x7893 give 0xAB.
    const uint32_t temp = (keys_[2] & 0xFFFFu) | 2u;
    return static_cast<uint8_t>(((temp * (temp ^ 1u)) >> 8) & 0xFFu);
}

void ZipCipher::Update(uint8_t plain) {
    // Each step uses the key updated just before it, so the order matters; the arithmetic wraps
    // modulo 2^32.
    keys_[0] = CrcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = CrcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

uint8_t ZipCipher::Encrypt(uint8_t plain) {
    const uint8_t out = plain ^ KeyStream();
    Update(plain);
    return out;
}

uint8_t ZipCipher::Decrypt(uint8_t cipher) {
    const uint8_t plain = cipher ^ KeyStream();
    // The keys follow the plain byte, not the cipher byte, to stay in step with Encrypt.
    Update(plain);
    return plain;
}

// The block forms keep the keys and the table in registers: written through
// a byte pointer, the members could alias the data, and the compiler would
// store and reload all three keys for every byte.
namespace {

template <bool kDecrypt>
void CipherBlock(uint32_t (&keys)[3], uint8_t* data, size_t size) {
    const z_crc_t* const table = CrcTable();
    uint32_t k0 = keys[0], k1 = keys[1], k2 = keys[2];
    for (size_t i = 0; i < size; ++i) {
        const uint32_t temp = (k2 & 0xFFFFu) | 2u;
        const uint8_t stream = static_cast<uint8_t>((temp * (temp ^ 1u)) >> 8);
        const uint8_t in = data[i];
        const uint8_t plain = kDecrypt ? static_cast<uint8_t>(in ^ stream) : in;
        data[i] = static_cast<uint8_t>(in ^ stream);
        k0 = static_cast<uint32_t>(table[(k0 ^ plain) & 0xFFu]) ^ (k0 >> 8);
        k1 = (k1 + (k0 & 0xFFu)) * 134775813u + 1u;
        k2 = static_cast<uint32_t>(table[(k2 ^ (k1 >> 24)) & 0xFFu]) ^ (k2 >> 8);
    }
    // Storing the keys lets a later call continue the stream, as ZipDecrypt does between header
    // and payload.
    keys[0] = k0;
    keys[1] = k1;
    keys[2] = k2;
}

}  // namespace

void ZipCipher::Encrypt(uint8_t* data, size_t size) { CipherBlock<false>(keys_, data, size); }

void ZipCipher::Decrypt(uint8_t* data, size_t size) { CipherBlock<true>(keys_, data, size); }

std::vector<uint8_t> MakeZipCryptHeader(const std::string& entryName, uint32_t crc) {
    uint64_t state = 0xCBF29CE484222325ULL;  // FNV-1a of the name, then the CRC
    for (unsigned char c : entryName) state = (state ^ c) * 0x100000001B3ULL;
    state ^= static_cast<uint64_t>(crc) << 17;
    std::vector<uint8_t> header(kZipCryptHeaderSize);
    for (size_t i = 0; i < kZipCryptHeaderSize - 2; ++i) header[i] = static_cast<uint8_t>(NextMix(state) >> 56);
    // For a CRC of 0xAABBCCDD these are 0xBB and 0xAA.
    header[10] = static_cast<uint8_t>(crc >> 16);
    header[11] = static_cast<uint8_t>(crc >> 24);
    return header;
}

std::vector<uint8_t> ZipEncrypt(const std::string& password, const std::string& entryName, uint32_t crc,
                                const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out = MakeZipCryptHeader(entryName, crc);
    out.insert(out.end(), payload.begin(), payload.end());
    ZipCipher cipher(password);
    cipher.Encrypt(out.data(), out.size());
    return out;
}

bool ZipDecrypt(const std::string& password, uint8_t check, std::vector<uint8_t>& stored) {
    if (stored.size() < kZipCryptHeaderSize) return false;
    ZipCipher cipher(password);
    cipher.Decrypt(stored.data(), kZipCryptHeaderSize);
    // On a mismatch the header is already decrypted in place, so another password needs a fresh
    // copy of the stored bytes.
    if (stored[kZipCryptHeaderSize - 1] != check) return false;
    cipher.Decrypt(stored.data() + kZipCryptHeaderSize, stored.size() - kZipCryptHeaderSize);
    return true;
}

uint32_t ZipCrc32(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes a uInt length, so larger buffers go in pieces: 2.5 GiB runs as 1, 1 and 0.5
        // GiB.
        const uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace plat
