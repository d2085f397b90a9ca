// Builders of archives and files for tests of the archive, the start-up size
// gate and the asset loaders.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using ArchiveEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes a zip archive of the entries (deflated, encrypted when a password is
// given). Returns `path`, or an empty text when writing failed.
std::string WriteFixtureArchive(const std::string& path, const ArchiveEntries& entries, const std::string& password);

// The same, with the game's built-in data.big password.
std::string WriteGameArchive(const std::string& path, const ArchiveEntries& entries);

// Writes a valid archive of exactly `size` bytes: the entries (encrypted with
// `password` when given) plus a stored "padding.bin" entry of zeros sized to
// fit. Returns `path`, or an empty text when the size is too small or writing
// failed. For start-up tests that need both the size gate and real assets.
std::string WriteFixtureArchiveOfSize(const std::string& path, const ArchiveEntries& entries,
                                      const std::string& password, int64_t size);

// A file of exactly `size` zero bytes (sparse; enough for the size gate).
bool WriteFileOfSize(const std::string& path, int64_t size);

// The bytes of a text, for entries.
std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace testsupport
