#include "platform/core/process_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace plat {

namespace {

constexpr const char* kHugePageTunable = "glibc.malloc.hugetlb=1";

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

void RestartWithHugePages(char** argv) {
    if (!argv || !argv[0]) return;
    std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string mode((std::istreambuf_iterator<char>(modeFile)), std::istreambuf_iterator<char>());
    const auto tunables = HugePageTunables(std::getenv("GLIBC_TUNABLES"), mode, std::getenv("ZARNOK_HUGE_PAGES"));
    if (!tunables) return;
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    // The same program, the same arguments; on failure it simply goes on
    // (the tunable then stays set, so no later restart is tried either).
    execv("/proc/self/exe", argv);
}

}  // namespace plat
