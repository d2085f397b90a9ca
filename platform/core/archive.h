// Reading entries of zip archives (data.big) for the stream layer. Each
// archive is opened once and its directory kept, so the many asset loads of
// start-up only seek; a changed file (size, time or inode) is reopened.
// Safe to call from several threads: the file is read under one lock, the
// decryption, inflation and CRC check of each entry run outside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// The bytes of one entry of the archive at `archivePath` (already resolved).
// The entry name matches case-insensitively. An encrypted entry needs the
// right password. nullopt when the archive or entry is missing, the password
// is wrong, or the data is damaged or fails its CRC.
std::optional<std::vector<uint8_t>> ReadArchiveEntry(const std::string& archivePath, const std::string& entryName,
                                                     const std::string& password);

// The first `bytes` bytes of an entry's data (all of it when shorter), read
// and decrypted from the start of the stored data only: a cheap check that
// the entry is there, its directory record is sound and the password fits,
// without reading the whole entry. nullopt in the cases above; the CRC is not
// checked (only a whole read can).
std::optional<std::vector<uint8_t>> ReadArchiveEntryHead(const std::string& archivePath, const std::string& entryName,
                                                         const std::string& password, size_t bytes);

// The entry names of an archive as stored, in directory order; empty when it
// cannot be opened.
std::vector<std::string> ListArchiveEntries(const std::string& archivePath);

// Whether the password opens the archive's encrypted entries (a few are
// tried); NoArchive when the file is missing or not an archive.
enum class PasswordCheck { Opens, Wrong, NoArchive };
PasswordCheck CheckArchivePassword(const std::string& archivePath, const std::string& password);

// Closes every archive kept open.
void CloseArchives();

}  // namespace plat
