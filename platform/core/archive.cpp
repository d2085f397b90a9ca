/*
 * Reads whole entries, entry heads and name lists out of zip archives, and tests passwords against
 * them. Each of these calls takes gMutex and asks FindArchive for the cached archive, which is
 * indexed again when the file on disk has changed. An unzip handle has a single current entry, so
 * moving to an entry and reading its bytes must happen within one hold of the lock.
 * ReadArchiveEntry copies the stored bytes out and decodes them after letting the lock go, while
 * head reads and password checks finish under it. Exceptions in these calls become the empty or
 * NoArchive result.
 */
#include "platform/core/archive.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/core/zip_crypto.h"

namespace plat {

namespace {

constexpr uLong kFlagEncrypted = 1u << 0;
// With this bit set the CRC and sizes follow the entry's data, so the CRC was not yet known when
// the encryption header was written. PasswordCheckByte depends on that.
constexpr uLong kFlagDataDescriptor = 1u << 3;
// Deflate cannot expand more than about 1032:1; a larger claim means damage.
constexpr uint64_t kMaxInflateRatio = 1040;
// The longest entry name the index takes, in bytes.
constexpr uLong kMaxEntryName = 1023;

// Changes only the letters A to Z and leaves every other byte alone, so the result does not depend
// on the locale. The index keys and the lookups must both go through it, or names stop matching.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// What identifies one version of an archive file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // A real file's size is never negative, so a default stamp equals none that StampOf returns.
    off_t size = -1;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs;
    }
};

// stat follows symbolic links, so the stamp describes the file a link leads to. Folders, devices
// and missing paths give nullopt.
std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    // Whole seconds and nanoseconds are joined into one number, so two writes within the same
    // second can still differ: 5 s and 250 ns become 5000000250.
    stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

// One archive held open with its directory.
struct OpenArchive {
    unzFile handle = nullptr;
    FileStamp stamp;
    std::unordered_map<std::string, unz64_file_pos> entries;  // lower-cased name -> position
    // Duplicate names all stay in this list, although the map keeps just one position for them.
    std::vector<std::string> names;                           // as stored, in order

    // Also runs when OpenAndIndex gives up half way, which is why its early returns need no close
    // of their own.
    ~OpenArchive() {
        if (handle) unzClose(handle);
    }
};

// Guards the map and also the handles inside it, since reading through a handle moves its
// position.
std::mutex gMutex;
std::map<std::string, std::unique_ptr<OpenArchive>> gArchives;

// Walks the directory once and gives back a complete index or nothing. The stamp was taken before
// the file is opened: if the file is replaced in between, the kept stamp no longer matches the
// disk and the next FindArchive indexes it again.
std::unique_ptr<OpenArchive> OpenAndIndex(const std::string& path, const FileStamp& stamp) {
    auto archive = std::make_unique<OpenArchive>();
    archive->stamp = stamp;
    archive->handle = unzOpen64(path.c_str());
    if (!archive->handle) return nullptr;
    int rc = unzGoToFirstFile(archive->handle);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        // This first call passes no name buffer and only learns how long the name is.
        if (unzGetCurrentFileInfo64(archive->handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return nullptr;
        // The name is taken by its stored length; one too long for any of our
        // paths (a garbled directory) leaves the entry out of the index.
        if (info.size_filename > 0 && info.size_filename <= kMaxEntryName) {
            // A name of exactly 1023 bytes fills the buffer and leaves no room for a terminator,
            // so the string below is built from the stored length and not from a terminating zero.
            char name[kMaxEntryName];
            if (unzGetCurrentFileInfo64(archive->handle, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
                return nullptr;
            unz64_file_pos pos{};
            if (unzGetFilePos64(archive->handle, &pos) != UNZ_OK) return nullptr;
            std::string stored(name, static_cast<size_t>(info.size_filename));
            // The key is made before the stored name is moved away on the next line. "Gfx/A.png"
            // and "gfx/a.PNG" share one key, and emplace leaves the position already there
            // untouched.
            archive->entries.emplace(LowerAscii(stored), pos);  // the first of duplicate names wins
            archive->names.push_back(std::move(stored));
        }
        rc = unzGoToNextFile(archive->handle);
    }
    // The loop also stops on a read error; only the regular end of the list counts as a full
    // index.
    if (rc != UNZ_END_OF_LIST_OF_FILE) return nullptr;
    return archive;
}

// The cached archive for a path, reopened when the file changed. Call with gMutex held.
OpenArchive* FindArchive(const std::string& path) {
    // The file is looked up on disk at every call, so a change is noticed at the next read without
    // any notice from outside.
    const auto stamp = StampOf(path);
    auto it = gArchives.find(path);
    if (!stamp) {
        if (it != gArchives.end()) gArchives.erase(it);
        return nullptr;
    }
    if (it != gArchives.end() && it->second->stamp == *stamp) return it->second.get();
    // The old archive goes before the new one is opened. If opening fails, nothing stale stays in
    // the map and the next call tries again.
    if (it != gArchives.end()) gArchives.erase(it);
    auto archive = OpenAndIndex(path, *stamp);
    if (!archive) return nullptr;
    // The map owns the archive, so the pointer holds only until the entry is erased, which another
    // thread can do as soon as gMutex is free.
    return gArchives.emplace(path, std::move(archive)).first->second.get();
}

// The stored bytes of the current entry, exactly as in the archive.
std::optional<std::vector<uint8_t>> ReadRawEntry(unzFile handle, uint64_t compressedSize) {
    // Both are only filled in by the call below and not used; the method is taken from the
    // directory record.
    int method = 0;
    int level = 0;
    // The last argument asks for raw mode: minizip neither decrypts nor inflates, and hands out
    // compressedSize bytes including any encryption header.
    if (unzOpenCurrentFile2(handle, &method, &level, 1) != UNZ_OK) return std::nullopt;
    std::vector<uint8_t> raw(static_cast<size_t>(compressedSize));
    size_t got = 0;
    bool ok = true;
    while (got < raw.size()) {
        // A read may return less than asked, so the loop goes on from what has arrived, in pieces
        // of at most 1 MiB that fit the unsigned length argument.
        const size_t want = std::min<size_t>(raw.size() - got, 1u << 20);
        const int n = unzReadCurrentFile(handle, raw.data() + got, static_cast<unsigned>(want));
        // Zero means the data ended before the promised size, which is as much a failure as a
        // negative error code. An entry of size 0 never enters the loop and gives an empty vector.
        if (n <= 0) {
            ok = false;
            break;
        }
        got += static_cast<size_t>(n);
    }
    unzCloseCurrentFile(handle);
    if (!ok) return std::nullopt;
    return raw;
}

// Inflates raw deflate data that must give exactly `expected` bytes.
std::optional<std::vector<uint8_t>> InflateRaw(const uint8_t* data, size_t size, size_t expected) {
    z_stream zs{};
    // Negative window bits select bare deflate data, without the zlib header and checksum that zip
    // entries do not have.
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out(expected);
    uint8_t spare = 0;  // catches output beyond the expected size
    int rc = Z_OK;
    size_t consumed = 0;
    while (rc == Z_OK) {
        const size_t inLeft = size - consumed;
        // zlib counts in uInt, which can be narrower than size_t, so input and output are offered
        // in windows of at most 1 GiB. Each round works out both windows afresh from the totals so
        // far.
        zs.avail_in = static_cast<uInt>(std::min<size_t>(inLeft, 1u << 30));
        zs.next_in = const_cast<Bytef*>(data + consumed);
        const size_t produced = static_cast<size_t>(zs.total_out);
        if (produced < expected) {
            zs.next_out = out.data() + produced;
            zs.avail_out = static_cast<uInt>(std::min<size_t>(expected - produced, 1u << 30));
        } else {
            // With the output full, the stream may still have its end marker to deliver, and
            // inflate needs somewhere to write if it has more. For an expected size of 100, a
            // total of 100 with Z_STREAM_END passes, while a byte landing here makes 101 and ends
            // the loop. An expected size of 0 starts here at once.
            zs.next_out = &spare;
            zs.avail_out = 1;
        }
        const uInt before = zs.avail_in;
        rc = inflate(&zs, Z_NO_FLUSH);
        consumed += before - zs.avail_in;
        // Z_BUF_ERROR means no progress was possible, as when the input runs out before the stream
        // ends; without this exit cut-off data would have no result.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && static_cast<size_t>(zs.total_out) > expected)) break;
    }
    const bool ok = rc == Z_STREAM_END && static_cast<size_t>(zs.total_out) == expected;
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

// The directory record of the current entry when its method and sizes are
// ones this reader can trust.
std::optional<unz_file_info64> PlausibleEntryInfo(unzFile handle, uint64_t archiveSize) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return std::nullopt;
    // An entry cannot be larger than its archive. This bounds the buffer that ReadRawEntry
    // allocates from the same number.
    if (info.compressed_size > archiveSize) return std::nullopt;
    const bool encrypted = (info.flag & kFlagEncrypted) != 0;
    // Must come before the subtraction below, which would wrap around to a huge unsigned value for
    // an entry shorter than its encryption header.
    if (encrypted && info.compressed_size < kZipCryptHeaderSize) return std::nullopt;
    const uint64_t payloadSize = info.compressed_size - (encrypted ? kZipCryptHeaderSize : 0);
    if (info.compression_method == 0 && info.uncompressed_size != payloadSize) return std::nullopt;
    // Bounds the output buffer before it is allocated. A payload of 1000 bytes may claim up to
    // 1000 * 1040 + 64 = 1,040,064 bytes; the added 64 leaves slack for very small payloads.
    if (info.uncompressed_size > payloadSize * kMaxInflateRatio + 64) return std::nullopt;
    return info;
}

// The byte that the decrypted encryption header is checked against. It is the top byte of the CRC,
// or the high byte of the DOS time when the CRC came too late for the header. A crc of 0x89ABCDEF
// gives 0x89; a dosDate of 0x5A217C40 gives 0x7C, since the time is its low 16 bits.
uint8_t PasswordCheckByte(const unz_file_info64& info) {
    return (info.flag & kFlagDataDescriptor) ? static_cast<uint8_t>(info.dosDate >> 8)
                                             : static_cast<uint8_t>(info.crc >> 24);
}

// An entry's stored bytes with its directory record, read while the archive
// lock is held; the decoding below runs without it, so that several threads
// can decrypt and inflate entries at once.
struct StoredEntry {
    unz_file_info64 info{};
    std::vector<uint8_t> raw;
};

// The handle must already stand on the wanted entry. The record is checked before the read because
// its compressed size decides how much memory the read takes.
std::optional<StoredEntry> ReadStoredEntry(unzFile handle, uint64_t archiveSize) {
    auto info = PlausibleEntryInfo(handle, archiveSize);
    if (!info) return std::nullopt;
    auto raw = ReadRawEntry(handle, info->compressed_size);
    if (!raw) return std::nullopt;
    return StoredEntry{*info, std::move(*raw)};
}

// Works only on its arguments and needs no lock. The bytes are decrypted in the caller's
// StoredEntry, so the same one must not be decoded a second time.
std::optional<std::vector<uint8_t>> DecodeStoredEntry(StoredEntry& stored, const std::string& password) {
    const unz_file_info64& info = stored.info;
    std::vector<uint8_t>& raw = stored.raw;
    size_t offset = 0;
    if ((info.flag & kFlagEncrypted) != 0) {
        if (password.empty()) return std::nullopt;
        if (!ZipDecrypt(password, PasswordCheckByte(info), raw)) return std::nullopt;
        // The encryption header still stands in front of the data after decryption and has to be
        // skipped.
        offset = kZipCryptHeaderSize;
    }

    std::vector<uint8_t> data;
    if (info.compression_method == 0) {
        data.assign(raw.begin() + static_cast<std::ptrdiff_t>(offset), raw.end());
    } else {
        auto inflated = InflateRaw(raw.data() + offset, raw.size() - offset, static_cast<size_t>(info.uncompressed_size));
        if (!inflated) return std::nullopt;
        data = std::move(*inflated);
    }
    // The CRC covers the finished data for both methods. It also catches a wrong password that
    // happened to match the single check byte.
    if (ZipCrc32(data.data(), data.size()) != static_cast<uint32_t>(info.crc)) return std::nullopt;
    return data;
}

// The first `want` bytes of the current entry's data (fewer when the entry
// is shorter), from only as much of the stored data as they need.
std::optional<std::vector<uint8_t>> ReadCurrentEntryHead(unzFile handle, const std::string& password,
                                                         uint64_t archiveSize, size_t want) {
    auto info = PlausibleEntryInfo(handle, archiveSize);
    if (!info) return std::nullopt;
    const bool encrypted = (info->flag & kFlagEncrypted) != 0;
    if (encrypted && password.empty()) return std::nullopt;
    // Asking for more than the entry holds gives the whole entry: 4096 bytes wanted from an entry
    // of 300 become 300.
    want = static_cast<size_t>(std::min<uint64_t>(want, info->uncompressed_size));
    // A stored entry's head is its first bytes. Deflate rarely needs more
    // input than output for a head; a generous margin covers block headers
    // and code tables.
    const uint64_t header = encrypted ? kZipCryptHeaderSize : 0;
    const uint64_t margin = info->compression_method == 0 ? 0 : 64 * 1024;
    // For 16 bytes of a deflated entry this reads the encryption header, if there is one, plus 16
    // + 65536 bytes, or the whole entry when that is less. A stored entry needs no margin.
    const uint64_t rawWant = std::min<uint64_t>(info->compressed_size, header + want + margin);
    if (unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK) return std::nullopt;
    std::vector<uint8_t> raw(static_cast<size_t>(rawWant));
    size_t got = 0;
    while (got < raw.size()) {
        const int n = unzReadCurrentFile(handle, raw.data() + got, static_cast<unsigned>(raw.size() - got));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    unzCloseCurrentFile(handle);
    // rawWant never exceeds the compressed size, so a short read means the archive ends too early.
    if (got != raw.size()) return std::nullopt;
    if (encrypted && !ZipDecrypt(password, PasswordCheckByte(*info), raw)) return std::nullopt;
    const uint8_t* payload = raw.data() + header;
    const size_t payloadSize = raw.size() - static_cast<size_t>(header);
    if (info->compression_method == 0) return std::vector<uint8_t>(payload, payload + std::min(want, payloadSize));

    std::vector<uint8_t> out(want);
    // No bytes wanted is a success, and an empty vector may have no buffer to give inflate as its
    // output.
    if (want == 0) return out;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(payload);
    zs.avail_in = static_cast<uInt>(payloadSize);
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(want);
    int rc = Z_OK;
    while (rc == Z_OK && zs.avail_out > 0) rc = inflate(&zs, Z_NO_FLUSH);
    // Only a full output buffer counts. The input is usually cut in the middle of the stream, so
    // Z_STREAM_END is not required here as it is in InflateRaw.
    const bool ok = zs.avail_out == 0 && (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR);
    inflateEnd(&zs);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadArchiveEntry(const std::string& archivePath, const std::string& entryName,
                                                     const std::string& password) {
    try {
        // Declared outside the locked block so that the bytes outlive it. The archive pointer
        // stays inside, because another thread may close the archive once the lock is gone.
        std::optional<StoredEntry> stored;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            OpenArchive* archive = FindArchive(archivePath);
            if (!archive) return std::nullopt;
            auto it = archive->entries.find(LowerAscii(entryName));
            if (it == archive->entries.end()) return std::nullopt;
            if (unzGoToFilePos64(archive->handle, &it->second) != UNZ_OK) return std::nullopt;
            // The size from the stamp is the upper limit for the entry's compressed size.
            stored = ReadStoredEntry(archive->handle, static_cast<uint64_t>(archive->stamp.size));
        }
        if (!stored) return std::nullopt;
        return DecodeStoredEntry(*stored, password);
    } catch (...) {
        return std::nullopt;  // out of memory on a damaged size claim, or similar
    }
}

std::optional<std::vector<uint8_t>> ReadArchiveEntryHead(const std::string& archivePath, const std::string& entryName,
                                                         const std::string& password, size_t bytes) {
    try {
        std::lock_guard<std::mutex> lock(gMutex);
        OpenArchive* archive = FindArchive(archivePath);
        if (!archive) return std::nullopt;
        auto it = archive->entries.find(LowerAscii(entryName));
        if (it == archive->entries.end()) return std::nullopt;
        if (unzGoToFilePos64(archive->handle, &it->second) != UNZ_OK) return std::nullopt;
        // Decryption and inflation run under the lock here, unlike in ReadArchiveEntry; the amount
        // of data follows the bytes asked for, not the size of the entry.
        return ReadCurrentEntryHead(archive->handle, password, static_cast<uint64_t>(archive->stamp.size), bytes);
    } catch (...) {
        return std::nullopt;
    }
}

PasswordCheck CheckArchivePassword(const std::string& archivePath, const std::string& password) {
    try {
        std::lock_guard<std::mutex> lock(gMutex);
        OpenArchive* archive = FindArchive(archivePath);
        if (!archive) return PasswordCheck::NoArchive;
        // The check byte of a wrong password matches one entry in 256: a few
        // encrypted entries in a row settle it.
        constexpr int kEntriesChecked = 4;
        // Counts only encrypted entries whose check byte matched. A wrong password gets past all
        // four with a chance of 1 in 256^4, about one in 4.3 billion.
        int checked = 0;
        for (const std::string& name : archive->names) {
            if (checked == kEntriesChecked) break;
            auto it = archive->entries.find(LowerAscii(name));
            if (it == archive->entries.end() || unzGoToFilePos64(archive->handle, &it->second) != UNZ_OK) continue;
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(archive->handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                continue;
            if ((info.flag & kFlagEncrypted) == 0 || info.compressed_size < kZipCryptHeaderSize) continue;
            // An empty password is wrong only once an encrypted entry turns up; an archive without
            // any still gives Opens.
            if (password.empty()) return PasswordCheck::Wrong;
            int method = 0, level = 0;
            if (unzOpenCurrentFile2(archive->handle, &method, &level, 1) != UNZ_OK) continue;
            // The check byte lies in the encryption header, so that is all that is read and
            // decrypted of each entry.
            std::vector<uint8_t> header(kZipCryptHeaderSize);
            const int n = unzReadCurrentFile(archive->handle, header.data(), static_cast<unsigned>(header.size()));
            unzCloseCurrentFile(archive->handle);
            // An entry that cannot be read says nothing about the password, so it is passed over
            // and not counted.
            if (n != static_cast<int>(header.size())) continue;
            const uint8_t check = (info.flag & kFlagDataDescriptor) ? static_cast<uint8_t>(info.dosDate >> 8)
                                                                     : static_cast<uint8_t>(info.crc >> 24);
            // One mismatch is enough, since the right password matches every intact entry.
            if (!ZipDecrypt(password, check, header)) return PasswordCheck::Wrong;
            ++checked;
        }
        // Reached when no entry disagreed, also when fewer than four or none at all could be
        // tried.
        return PasswordCheck::Opens;
    } catch (...) {
        return PasswordCheck::NoArchive;
    }
}

std::vector<std::string> ListArchiveEntries(const std::string& archivePath) {
    try {
        std::lock_guard<std::mutex> lock(gMutex);
        OpenArchive* archive = FindArchive(archivePath);
        if (!archive) return {};
        // Hands out a copy, which stays valid after the archive is closed or indexed again.
        return archive->names;
    } catch (...) {
        return {};
    }
}

void CloseArchives() {
    std::lock_guard<std::mutex> lock(gMutex);
    // Destroying the archives closes their handles. A later read simply opens and indexes its
    // archive again.
    gArchives.clear();
}

}  // namespace plat
