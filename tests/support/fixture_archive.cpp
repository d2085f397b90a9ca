/*
 * Makes zip archives and blank files for tests. The archive functions share one writer; the
 * exact-size form runs it twice, first to measure the archive with an empty padding entry, then to
 * fill that entry up to the wanted size. Failure comes back as an empty path or false, and nothing
 * here removes a file left half made.
 */
#include "tests/support/fixture_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/zip_writer.h"
#include "platform/core/secrets.h"

namespace testsupport {

namespace {

// A null padding adds no extra entry; an empty one still does, so that its headers count in the
// measured size.
bool WriteArchive(const std::string& path, const ArchiveEntries& entries, const std::string& password,
                  const std::vector<uint8_t>* padding) {
    plat::ZipWriter writer;
    if (!writer.Open(path)) return false;
    bool ok = true;
    for (const auto& [name, data] : entries) ok = ok && writer.Add(name, data, password);
    if (padding) ok = ok && writer.Add("padding.bin", *padding, "", 0);
    // Close stands first so that it runs even after a failed Add.
    return writer.Close() && ok;
}

int64_t SizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

std::string WriteFixtureArchive(const std::string& path, const ArchiveEntries& entries, const std::string& password) {
    return WriteArchive(path, entries, password, nullptr) ? path : std::string();
}

std::string WriteGameArchive(const std::string& path, const ArchiveEntries& entries) {
    return WriteFixtureArchive(path, entries, secrets::BuiltInArchivePassword());
}

std::string WriteFixtureArchiveOfSize(const std::string& path, const ArchiveEntries& entries,
                                      const std::string& password, int64_t size) {
    std::vector<uint8_t> padding;
    if (!WriteArchive(path, entries, password, &padding)) return {};
    const int64_t bare = SizeOf(path);
    if (bare < 0 || size < bare) return {};
    // With 300 bytes measured and 1000 wanted, 700 zeros go in.
    padding.assign(static_cast<size_t>(size - bare), 0);  // a stored entry grows byte for byte
    if (!WriteArchive(path, entries, password, &padding) || SizeOf(path) != size) return {};
    return path;
}

bool WriteFileOfSize(const std::string& path, int64_t size) {
    if (size < 0) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    // Sets the length without writing any data, so large sizes stay quick; the bytes read as
    // zeros.
    const bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    return (close(fd) == 0) && ok;
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace testsupport
