/*
 * Reads whole files and archive entries by name, and holds the small file helpers and the
 * little-endian byte reader and writer. A name loses its "littleendian::" prefixes first; what is
 * left is either "zip::" with an archive and entry, or a plain path resolved against the base
 * folder. ReadAll takes a result read ahead if there is one and otherwise goes to the archive or
 * the disk; LoadBank and ReadLines build on it. The password table is shared between threads under
 * a mutex, while the base folder has no lock and must be set before other threads resolve paths.
 */
#include "platform/core/stream.h"

#include "platform/core/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/core/archive.h"
#include "platform/core/data_folder.h"
#include "platform/core/own_folder.h"
#include "platform/core/read_ahead.h"

namespace plat {

namespace {

const char kZipPrefix[] = "zip::";
const char kLittleEndianPrefix[] = "littleendian::";

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Starts as the executable's folder on first use, so it is ready even for callers that run before
// SetBaseFolder.
std::string& BaseFolderStorage() {
    static std::string folder = ExecutableFolder();
    return folder;
}

// Guards gPasswords, which read-ahead workers consult through ReadAll while another thread may be
// setting a password.
std::mutex gPasswordMutex;
std::map<std::string, std::string> gPasswords;

// The password set for an archive: by the name as written, else by any name
// that resolves to the same file.
std::string PasswordFor(const std::string& archive) {
    std::lock_guard<std::mutex> lock(gPasswordMutex);
    auto it = gPasswords.find(archive);
    if (it != gPasswords.end()) return it->second;
    const std::string resolved = ResolvePath(archive);
    // The table is keyed by names as written, so each one is resolved to compare; if several
    // match, the first in name order wins.
    for (const auto& [name, password] : gPasswords)
        if (ResolvePath(name) == resolved) return password;
    return {};
}

bool IsRegularFile(const std::string& resolved) {
    struct stat st {};
    return stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> ReadPlainFile(const std::string& resolved) {
    // Checked before opening, because opening a pipe could block until a writer appears.
    if (!IsRegularFile(resolved)) return std::nullopt;
    FILE* f = std::fopen(resolved.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error; only ferror tells a complete file from a
    // cut one.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

// "zip::<archive>//<entry>" split into its archive and entry names.
bool SplitZipName(const std::string& rest, std::string& archive, std::string& entry) {
    // The first "//" divides the name: "data.big//a//b" gives the archive "data.big" and the entry
    // "a//b". An empty archive or entry name is refused.
    const size_t sep = rest.find("//");
    if (sep == std::string::npos || sep == 0) return false;
    archive = rest.substr(0, sep);
    entry = rest.substr(sep + 2);
    return !entry.empty();
}

}  // namespace

FILE* OpenNewFile(const std::string& path) {
    // O_EXCL makes this fail when anything already has the name, so an existing file is never
    // truncated.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, "wb");
    // Until fdopen succeeds the descriptor still belongs to this function; afterwards the caller's
    // fclose closes it.
    if (!f) close(fd);
    return f;
}

void SetBaseFolder(const std::string& folder) { BaseFolderStorage() = folder; }

const std::string& BaseFolder() { return BaseFolderStorage(); }

// With the base "/data", "a.txt" gives "/data/a.txt", an empty path gives the base itself and an
// absolute path stays as it is.
std::string ResolvePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    const std::string& base = BaseFolder();
    if (path.empty()) return base;
    if (!base.empty() && base.back() == '/') return base + path;
    return base + "/" + path;
}

void SetArchivePassword(const std::string& archive, const std::string& password) {
    std::lock_guard<std::mutex> lock(gPasswordMutex);
    if (password.empty())
        gPasswords.erase(archive);
    else
        gPasswords[archive] = password;
}

// Strips repeated prefixes too. Read-ahead builds its keys with this same function, so a file
// queued with the prefix is found without it.
std::string WithoutByteOrder(const std::string& name) {
    std::string rest = name;
    while (StartsWith(rest, kLittleEndianPrefix)) rest.erase(0, sizeof(kLittleEndianPrefix) - 1);
    return rest;
}

std::optional<std::vector<uint8_t>> ReadAll(const std::string& name) {
    try {
        std::string rest = WithoutByteOrder(name);
        // A job must not look for prepared results: a worker's job stays listed under its key
        // while it runs, so it would find itself and wait forever. Elsewhere a prepared failure is
        // returned as a failure, without reading again.
        if (!OnReadAheadWorker())
            if (auto ready = TakeReadAheadFile(rest)) return std::move(*ready);
        if (!StartsWith(rest, kZipPrefix)) return ReadPlainFile(ResolvePath(rest));
        std::string archive, entry;
        if (!SplitZipName(rest.substr(sizeof(kZipPrefix) - 1), archive, entry)) return std::nullopt;
        // The password is looked up by the archive's name as written, since PasswordFor tries that
        // before comparing resolved paths.
        return ReadArchiveEntry(ResolvePath(archive), entry, PasswordFor(archive));
    } catch (...) {
        return std::nullopt;
    }
}

std::string StreamPath(const std::string& name) {
    std::string rest = WithoutByteOrder(name);
    if (StartsWith(rest, kZipPrefix)) rest.erase(0, sizeof(kZipPrefix) - 1);
    return rest;
}

// Gives the archive's name as written only when the check answers Wrong; a plain path, a malformed
// name, any other answer or an exception gives an empty string.
std::string ArchiveRefusingPassword(const std::string& name) {
    try {
        std::string rest = WithoutByteOrder(name);
        if (!StartsWith(rest, kZipPrefix)) return {};
        std::string archive, entry;
        if (!SplitZipName(rest.substr(sizeof(kZipPrefix) - 1), archive, entry)) return {};
        if (CheckArchivePassword(ResolvePath(archive), PasswordFor(archive)) != PasswordCheck::Wrong) return {};
        return archive;
    } catch (...) {
        return {};
    }
}

// Doesn't consult read-ahead, so a result queued for the same name stays there for a later
// ReadAll.
std::optional<std::vector<uint8_t>> ReadHead(const std::string& name, size_t bytes) {
    try {
        std::string rest = WithoutByteOrder(name);
        if (!StartsWith(rest, kZipPrefix)) {
            const std::string resolved = ResolvePath(rest);
            if (!IsRegularFile(resolved)) return std::nullopt;
            FILE* f = std::fopen(resolved.c_str(), "rb");
            if (!f) return std::nullopt;
            std::vector<uint8_t> data(bytes);
            const size_t n = std::fread(data.data(), 1, bytes, f);
            const bool failed = std::ferror(f) != 0;
            std::fclose(f);
            if (failed) return std::nullopt;
            // A file shorter than asked is no failure: asking for 16 bytes of a 10-byte file gives
            // 10.
            data.resize(n);
            return data;
        }
        std::string archive, entry;
        if (!SplitZipName(rest.substr(sizeof(kZipPrefix) - 1), archive, entry)) return std::nullopt;
        return ReadArchiveEntryHead(ResolvePath(archive), entry, PasswordFor(archive), bytes);
    } catch (...) {
        return std::nullopt;
    }
}

BankPtr LoadBank(const std::string& name) {
    auto data = ReadAll(name);
    if (!data) return nullptr;
    auto bank = std::make_shared<Bank>();
    bank->data = std::move(*data);
    return bank;
}

std::optional<std::vector<std::string>> ReadLines(const std::string& name) {
    auto data = ReadAll(name);
    if (!data) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (uint8_t byte : *data) {
        if (byte == '\n') {
            // Takes off one carriage return, so files with Windows line ends give the same lines.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(std::move(line));
            // The string was just moved from, so its content is unspecified until cleared.
            line.clear();
        } else {
            line.push_back(static_cast<char>(byte));
        }
    }
    // Keeps a last line that has no newline, while a final newline adds no empty line: "a\n\nb\n"
    // gives "a", "" and "b".
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    // -1 stands for a missing path or one that is no regular file, which keeps it apart from an
    // empty file's 0.
    if (stat(ResolvePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool FileExists(const std::string& path) { return IsRegularFile(ResolvePath(path)); }

bool DeleteFile(const std::string& path) { return unlink(ResolvePath(path).c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
    return std::rename(ResolvePath(from).c_str(), ResolvePath(to).c_str()) == 0;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) { return ReplaceFile(path, bytes); }

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    const std::string resolved = ResolvePath(folder);
    DIR* dir = opendir(resolved.c_str());
    if (!dir) return names;
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (IsRegularFile(resolved + "/" + name)) names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order, so sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

int32_t ByteReader::ReadInt() { return static_cast<int32_t>(ReadUInt()); }

uint32_t ByteReader::ReadUInt() {
    // Failure sticks: a short read leaves pos_ where it was, and later reads give zero or an empty
    // string even if enough bytes remain for them.
    if (failed_ || Remaining() < 4) {
        failed_ = true;
        return 0;
    }
    uint32_t v = 0;
    // The lowest byte comes first, whatever the processor's own order: 01 02 00 00 gives 1 + 2 *
    // 256 = 513.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

uint8_t ByteReader::ReadByte() {
    if (failed_ || Remaining() < 1) {
        failed_ = true;
        return 0;
    }
    return data_[pos_++];
}

std::string ByteReader::ReadString(size_t length) {
    // The length is checked before the string is built, so a damaged length cannot read past the
    // data or cause a huge allocation.
    if (failed_ || Remaining() < length) {
        failed_ = true;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    return s;
}

void ByteWriter::WriteInt(int32_t v) { WriteUInt(static_cast<uint32_t>(v)); }

void ByteWriter::WriteUInt(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::WriteByte(uint8_t v) { bytes_.push_back(v); }

// Writes neither a length nor a terminator; the reader has to know the length to pass to
// ReadString.
void ByteWriter::WriteString(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }

}  // namespace plat
