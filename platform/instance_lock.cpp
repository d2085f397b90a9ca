#include "platform/instance_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/core/data_folder.h"

namespace plat {
namespace {

// What holds the lock: a record lock on the lock file, or the socket that
// stands in for it.
enum class Held { Nothing, File, Socket };
Held g_held = Held::Nothing;
int g_lockFd = -1;

// A child the game forks (the notice box of some displays is one) must not
// hold the lock after the game has ended. The record lock on the file is the
// process's own and never passes to a child. The socket does: a forked child
// shares it until it closes its copy. So while the socket is the lock, a fork
// waits until the child has closed it (the child's first step, before fork()
// returns in it), and no child runs on with it however soon the game ends.
thread_local int t_childClosed[2] = {-1, -1};

// Longest a fork waits to hear from its child; the child writes at its
// start, so this only bounds a child that died before it could.
constexpr int kChildCloseWaitMs = 2000;

void BeforeFork() {
    if (g_held != Held::Socket) return;
    if (pipe2(t_childClosed, O_CLOEXEC) != 0) t_childClosed[0] = t_childClosed[1] = -1;
}

void InParentAfterFork() {
    if (t_childClosed[0] < 0) return;
    close(t_childClosed[1]);
    pollfd wait{t_childClosed[0], POLLIN, 0};
    char c;
    // A failed fork has no child: the pipe then reads as ended at once.
    while (poll(&wait, 1, kChildCloseWaitMs) < 0 && errno == EINTR) {
    }
    if (wait.revents & (POLLIN | POLLHUP)) (void)!read(t_childClosed[0], &c, 1);
    close(t_childClosed[0]);
    t_childClosed[0] = t_childClosed[1] = -1;
}

void InChildAfterFork() {
    if (g_lockFd >= 0) close(g_lockFd);
    g_lockFd = -1;
    g_held = Held::Nothing;
    if (t_childClosed[0] < 0) return;
    close(t_childClosed[0]);
    const char closed = 'c';
    (void)!write(t_childClosed[1], &closed, 1);
    close(t_childClosed[1]);
    t_childClosed[0] = t_childClosed[1] = -1;
}

void KeepLockFromChildren() {
    static const bool registered = pthread_atfork(BeforeFork, InParentAfterFork, InChildAfterFork) == 0;
    (void)registered;
}

// A lock file that is ours: created or opened without following a link,
// a plain file, and owned by this user, so that another local user cannot
// lay it out in advance (a link elsewhere, or a file of theirs to hold).
// -1 when there is no such file to be had.
int OpenOwnLockFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

// The lock that always works: a socket bound to a name in the abstract
// namespace (no file, nothing to create or pre-create), held by the process
// and let go by the kernel when it ends. The name follows the lock file's
// path, so that copies that would share the file share this too.
enum class Taken { Yes, Busy, Failed };
Taken BindAbstractSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Taken::Failed;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string name = "zarnok-lock:" + path;
    const size_t room = sizeof(addr.sun_path) - 1;  // sun_path[0] stays 0: abstract
    if (name.size() > room) name = "zarnok-lock:" + std::to_string(std::hash<std::string>{}(path));
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) != 0) {
        const bool busy = errno == EADDRINUSE;
        close(fd);
        return busy ? Taken::Busy : Taken::Failed;
    }
    g_lockFd = fd;
    g_held = Held::Socket;
    KeepLockFromChildren();
    return Taken::Yes;
}

}  // namespace

std::string InstanceLockPath(const std::string& name) {
    std::string folder = WritableDataFolder();
    // Copies that reach the folder by different paths (a link) meet too.
    if (char* real = realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string safe;
    for (char c : name) safe.push_back((c == '/' || c == '\0') ? '_' : c);
    return folder + "." + safe + ".lock";
}

bool AcquireInstanceLock(const std::string& name) {
    if (g_lockFd >= 0) return true;
    const std::string path = InstanceLockPath(name);
    const int fd = OpenOwnLockFile(path);
    if (fd >= 0) {
        // A record lock over the whole file. It is let go when the process
        // closes any descriptor of this file: nothing else in the game opens
        // the lock file, and this one stays open for the rest of the process.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fcntl(fd, F_SETLK, &whole) == 0) {
            g_lockFd = fd;
            g_held = Held::File;
            KeepLockFromChildren();
            return true;
        }
        const bool busy = errno == EACCES || errno == EAGAIN;
        close(fd);
        if (busy) return false;
        // A file system that keeps no record locks: the socket below.
    }
    // No lock file to be had (a folder we cannot write, a link or another
    // user's file in the way, no record locks there): the abstract socket
    // keeps it to one copy. Should even that fail (no unix sockets at all),
    // the game still runs.
    return BindAbstractSocket(path) != Taken::Busy;
}

}  // namespace plat
