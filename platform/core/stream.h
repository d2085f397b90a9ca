// Files and the asset archive, opened by stream names:
//   "zip::<archive>//<entry>"   an entry of a zip archive (entry names match
//                               case-insensitively; a password set for the
//                               archive decrypts traditionally encrypted entries)
//   "littleendian::<name>"      the same stream; our binary files are little endian
//   "<path>"                    a plain file
// Relative paths are taken from the base folder (the program's folder), never
// from the working directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// The folder relative stream names and paths are resolved against.
void SetBaseFolder(const std::string& folder);
const std::string& BaseFolder();
// A path as the game means it: absolute paths stay, others go below BaseFolder().
std::string ResolvePath(const std::string& path);

// The password of an archive, keyed by its file name as written in stream
// names ("data.big"). An empty password removes it.
void SetArchivePassword(const std::string& archive, const std::string& password);

// The whole content of a stream; nullopt when it is missing, damaged, fails
// its CRC or cannot be decrypted. Never throws.
std::optional<std::vector<uint8_t>> ReadAll(const std::string& name);
// The name without its byte-order prefixes ("littleendian::").
std::string WithoutByteOrder(const std::string& name);

// A stream name as the player reads it: the path without the stream kinds in
// front ("littleendian::zip::data.big//fonts/a.fnt" gives "data.big//fonts/a.fnt").
std::string StreamPath(const std::string& name);

// For a stream inside an archive whose password does not open it, the
// archive's name as written in the stream name; otherwise an empty text.
std::string ArchiveRefusingPassword(const std::string& name);

// The first `bytes` bytes of a stream (all of it when shorter) without
// reading the rest: the stream is there, and for an archive entry its record
// is sound and its password fits. The CRC of an entry is checked only by a
// whole read. nullopt when missing or unreadable.
std::optional<std::vector<uint8_t>> ReadHead(const std::string& name, size_t bytes);

// A whole stream read into memory (music tracks, sound files).
struct Bank {
    std::vector<uint8_t> data;
    size_t Size() const { return data.size(); }
};
using BankPtr = std::shared_ptr<Bank>;
BankPtr LoadBank(const std::string& name);  // nullptr on failure

// Text lines of a stream, LF or CR LF ends, a last line without an end kept.
// nullopt when the stream cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& name);

// Plain-file services (paths resolved as above).
int64_t FileSize(const std::string& path);  // -1 when missing or not a file
bool FileExists(const std::string& path);
bool DeleteFile(const std::string& path);
bool RenameFile(const std::string& from, const std::string& to);  // replaces `to`
// ReplaceFile (replace_file.h): the bytes go to a temporary beside the file,
// flushed and renamed over it; a crash leaves the old or the new file.
bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
// Creates a file that must not exist yet (a link in its place is refused,
// never followed) and opens it for writing; nullptr when that fails. The
// path is taken as given.
FILE* OpenNewFile(const std::string& path);
// Lists the plain file names (not paths) in a folder; empty when it is missing.
std::vector<std::string> ListFolder(const std::string& folder);

// Little-endian reading from memory with a sticky failure flag: reads past
// the end give 0 / empty and set Failed().
class ByteReader {
public:
    explicit ByteReader(const std::vector<uint8_t>& bytes) : data_(bytes) {}
    int32_t ReadInt();
    uint32_t ReadUInt();
    uint8_t ReadByte();
    std::string ReadString(size_t length);
    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    bool Eof() const { return pos_ >= data_.size(); }
    bool Failed() const { return failed_; }

private:
    const std::vector<uint8_t>& data_;
    size_t pos_ = 0;
    bool failed_ = false;
};

class ByteWriter {
public:
    void WriteInt(int32_t v);
    void WriteUInt(uint32_t v);
    void WriteByte(uint8_t v);
    void WriteString(const std::string& s);  // the bytes only, no length
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace plat
