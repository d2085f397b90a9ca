#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace plat {
namespace {

// The lock lives in the user's runtime folder, or /tmp without one.
std::string LockPath(const std::string& name) {
    std::string dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) dir = run;
    else dir = "/tmp";
    std::string safe;
    for (char c : name) safe.push_back((c == '/' || c == '\0') ? '_' : c);
    return dir + "/" + safe + "-" + std::to_string(getuid()) + ".lock";
}

int g_lockFd = -1;

}  // namespace

bool AcquireInstanceLock(const std::string& name) {
    if (g_lockFd >= 0) return true;
    int fd = open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // cannot even create the file: do not stop the game for it
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    g_lockFd = fd;  // kept open (and locked) for the rest of the process
    return true;
}

}  // namespace plat
