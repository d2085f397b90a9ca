// The zip archive data.big: its directory listed, a password checked and
// every entry read, from a file of fuzzed bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/archive.h"

namespace {

std::string ArchivePath() {
    static const std::string path = [] {
        const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(shm) + "/zarnok-fuzz-archive-" + std::to_string(getpid()) + ".big";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ArchivePath();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    plat::CloseArchives();  // a rewrite within one clock tick looks unchanged
    const std::vector<std::string> names = plat::ListArchiveEntries(path);
    plat::CheckArchivePassword(path, "fuzz");
    size_t read = 0;
    for (const std::string& name : names) {
        if (++read > 16) break;
        plat::ReadArchiveEntry(path, name, "fuzz");
        plat::ReadArchiveEntry(path, name, "");
    }
    plat::ReadArchiveEntry(path, "missing.bin", "fuzz");
    plat::CloseArchives();
    return 0;
}
