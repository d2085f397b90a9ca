#include "platform/core/page_fill.h"

#include "platform/core/background_job.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <system_error>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace plat {

namespace {

// Pages filled per request: a long request holds off the other threads'
// next mmap a while.
constexpr uintptr_t kPagesPerCall = 64;

uintptr_t PageSize() { return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)); }

std::string ReadMaps() {
    std::string text;
    if (FILE* file = std::fopen("/proc/self/maps", "re")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) text.append(buf, n);
        std::fclose(file);
    }
    return text;
}

// The last fill started, joined before the process ends.
BackgroundJob& TheFill() {
    static BackgroundJob fill;
    return fill;
}

}  // namespace

bool KernelFillsPages() {
    // Asked once: the driver's load and the back buffer's fill both ask.
    static const bool fills = [] {
        const uintptr_t page = PageSize();
        void* probe = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (probe == MAP_FAILED) return false;
        const bool filled = madvise(probe, page, MADV_POPULATE_WRITE) == 0;
        munmap(probe, page);
        return filled;
    }();
    return fills;
}

void FillPages(uintptr_t begin, uintptr_t end) {
    const uintptr_t page = PageSize();
    begin = begin / page * page;
    end = (end + page - 1) / page * page;
    for (uintptr_t at = begin; at < end; at += kPagesPerCall * page) {
        const uintptr_t stop = std::min(end, at + kPagesPerCall * page);
        madvise(reinterpret_cast<void*>(at), stop - at, MADV_POPULATE_WRITE);
    }
}

std::vector<AddressRange> SharedMemorySegments(const std::string& maps) {
    // "start-end perms offset dev inode   /SYSV0000abcd (deleted)"
    std::vector<AddressRange> segments;
    std::istringstream lines(maps);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned long begin = 0, end = 0;
        char perms[8] = {};
        int pathAt = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx %7s %*s %*s %*s %n", &begin, &end, perms, &pathAt) < 3) continue;
        if (pathAt <= 0 || std::strncmp(line.c_str() + pathAt, "/SYSV", 5) != 0) continue;
        if (perms[1] != 'w' || end <= begin) continue;
        segments.push_back({begin, end});
    }
    return segments;
}

void FillSharedMemoryAhead() {
    if (!KernelFillsPages()) return;
    const std::vector<AddressRange> segments = SharedMemorySegments(ReadMaps());
    if (segments.empty()) return;
    try {
        TheFill().Start([segments] {
            for (const AddressRange& segment : segments) FillPages(segment.begin, segment.end);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the pages come as they are first touched.
    }
}

void WaitForSharedMemoryFill() {
    TheFill().Wait();
}

}  // namespace plat
