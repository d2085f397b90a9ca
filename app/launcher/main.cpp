// Zarnok's launcher: the program players start (`zarnok`). It gives the C
// library the huge-page setting for the game's heap where the kernel offers
// such pages on request, then turns into the game binary beside it
// (`zarnok-game`) in the same process, with the same arguments and
// environment. Linked statically with nothing but the C and C++ libraries,
// it is ready in well under a millisecond, where the game restarting itself
// for the setting loads its shared libraries a second time.
//
// It links no display library: when the game cannot be started it says so
// on stderr and ends with status 127, as a shell does for a command it
// cannot run.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/process_memory.h"

namespace {

constexpr const char* kGameFile = "zarnok-game";
constexpr int kCouldNotStart = 127;

// The folder of this program's own file, symbolic links resolved, found as
// the game finds its own folder: the game binary is installed beside it.
std::string OwnFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return ".";
    const std::string exe(buf, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return exe.substr(0, slash);
}

// The kernel's transparent huge page mode ("always [madvise] never"); empty
// where the kernel has no such setting.
std::string KernelHugePageMode() {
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

}  // namespace

int main(int /*argc*/, char** argv) {
    const auto tunables =
        plat::HugePageTunables(std::getenv("GLIBC_TUNABLES"), KernelHugePageMode(), std::getenv("ZARNOK_HUGE_PAGES"));
    // Should this fail, the game still starts and, finding no setting, restarts
    // itself with it.
    if (tunables) setenv("GLIBC_TUNABLES", tunables->c_str(), 1);

    const std::string folder = OwnFolder();
    const std::string game = (folder == "/" ? std::string() : folder) + "/" + kGameFile;
    execv(game.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "zarnok: could not start %s: %s\n", game.c_str(), std::strerror(error));
    return kCouldNotStart;
}
