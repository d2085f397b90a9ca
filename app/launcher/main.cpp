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
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/own_folder.h"
#include "platform/core/process_memory.h"

namespace {

constexpr const char* kGameFile = "zarnok-game";
constexpr int kCouldNotStart = 127;

}  // namespace

int main(int /*argc*/, char** argv) {
    const auto tunables = plat::HugePageTunablesForThisProcess();
    // Should this fail, the game still starts and, finding no setting, restarts
    // itself with it.
    if (tunables) setenv("GLIBC_TUNABLES", tunables->c_str(), 1);

    // The game binary is installed beside this program, in the folder the
    // game itself reckons from.
    const std::string folder = plat::ExecutableFolder();
    const std::string game = (folder == "/" ? std::string() : folder) + "/" + kGameFile;
    execv(game.c_str(), argv);
    const int error = errno;
    std::fprintf(stderr, "zarnok: could not start %s: %s\n", game.c_str(), std::strerror(error));
    return kCouldNotStart;
}
