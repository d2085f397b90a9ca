// The traditional zip cipher (three keys driven by CRC-32) that protects the
// entries of data.big; shared by the archive reader and the zip writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Size of the encryption header in front of every encrypted entry.
constexpr size_t kZipCryptHeaderSize = 12;

class ZipCipher {
public:
    explicit ZipCipher(const std::string& password);
    uint8_t Encrypt(uint8_t plain);
    uint8_t Decrypt(uint8_t cipher);
    void Encrypt(uint8_t* data, size_t size);
    void Decrypt(uint8_t* data, size_t size);

private:
    uint8_t KeyStream() const;
    void Update(uint8_t plain);
    uint32_t keys_[3];
};

// The 12-byte header of an encrypted entry, not yet encrypted: ten bytes from
// a generator seeded by the entry's name and CRC (so builds repeat), then the
// two high bytes of the CRC, the last one being the password check byte.
std::vector<uint8_t> MakeZipCryptHeader(const std::string& entryName, uint32_t crc);

// Encrypts header + payload for an entry; the result is what the archive stores.
std::vector<uint8_t> ZipEncrypt(const std::string& password, const std::string& entryName, uint32_t crc,
                                const std::vector<uint8_t>& payload);

// Decrypts stored bytes (header + payload) in place and checks the header's
// last byte against `check`. Returns false when the password is wrong (or the
// data is too short to hold a header); the payload then starts at offset 12.
bool ZipDecrypt(const std::string& password, uint8_t check, std::vector<uint8_t>& stored);

// CRC-32 as zip uses it.
uint32_t ZipCrc32(const uint8_t* data, size_t size);

}  // namespace plat
