#include "platform/core/process_memory.h"

#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

constexpr const char* kHugePageTunable = "glibc.malloc.hugetlb=1";
// What KeepFreedHeap keeps: a freed top up to this size, and blocks up to
// the C library's largest mapping threshold (32 MB) from the heap.
constexpr int kKeptHeapTop = 64 << 20;
constexpr int kHeapBlocksUpTo = 32 << 20;

}  // namespace

std::optional<std::string> HugePageTunables(const char* tunables, const std::string& kernelMode, const char* ownSwitch) {
    if (ownSwitch && std::strcmp(ownSwitch, "0") == 0) return std::nullopt;
    if (kernelMode.find("[madvise]") == std::string::npos) return std::nullopt;
    const std::string current = tunables ? tunables : "";
    // Any hugetlb setting already given (by the restart, or by the player)
    // is left as it is.
    if (current.find("glibc.malloc.hugetlb=") != std::string::npos) return std::nullopt;
    return current.empty() ? std::string(kHugePageTunable) : current + ":" + kHugePageTunable;
}

std::string KernelHugePageMode() {
    // Plain reads, no streams: the statically linked launcher uses this too.
    const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buf[256];
    std::string mode;
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            mode.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    close(fd);
    return mode;
}

std::optional<std::string> HugePageTunablesForThisProcess() {
    return HugePageTunables(std::getenv("GLIBC_TUNABLES"), KernelHugePageMode(), std::getenv("ZARNOK_HUGE_PAGES"));
}

void RestartWithHugePages(char** argv) {
    if (!argv || !argv[0]) return;
    const auto tunables = HugePageTunablesForThisProcess();
    if (!tunables) return;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    // The same program, the same arguments; on failure it simply goes on
    // (the tunable then stays set, so no later restart is tried either).
    execv("/proc/self/exe", argv);
}

void KeepFreedHeap() {
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
    mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
}

}  // namespace plat
