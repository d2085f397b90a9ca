#include "platform/core/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/core/data_folder.h"
#include "platform/core/stream.h"

namespace plat {

namespace {

// Blocks of this size are written one step each.
constexpr size_t kWriteBlock = 512;
// Links followed before a loop of links is given up on (as the kernel does).
constexpr int kMaxLinks = 40;

ReplaceStepHook& Hook() {
    static ReplaceStepHook hook;
    return hook;
}

bool Allowed(ReplaceStep step, size_t offset = 0) { return !Hook() || Hook()(step, offset); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (!Allowed(ReplaceStep::Write, done)) return false;
        const size_t want = std::min(kWriteBlock, bytes.size() - done);
        const ssize_t n = write(fd, bytes.data() + done, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A file that is there but that the game could not read back: not a plain
// file (a folder, a pipe), or one it may not open.
bool ThereButUnreadable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
    if (!S_ISREG(st.st_mode)) return true;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    close(fd);
    return false;
}

}  // namespace

void SetReplaceStepHook(ReplaceStepHook hook) { Hook() = std::move(hook); }

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return current;
        const std::string to(buffer, static_cast<size_t>(n));
        current = to[0] == '/' ? to : FolderOf(current) + "/" + to;
    }
    return current;
}

ReplaceResult ReplaceFileContent(const std::string& path, const std::vector<uint8_t>& bytes,
                                 const std::string& tempBase) {
    const std::string target = FollowLinks(ResolvePath(path));
    if (ThereButUnreadable(target)) return ReplaceResult::Unreadable;
    const std::string base = tempBase.empty() ? target : FolderOf(target) + "/" + tempBase;
    RemoveStaleTemps(base);
    const std::string temp = UniqueTempPath(base);
    if (!Allowed(ReplaceStep::CreateTemp)) return ReplaceResult::CannotCreate;
    // A link or anything else in the temporary's place is refused, never followed.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return ReplaceResult::CannotCreate;

    bool ok = WriteAll(fd, bytes);
    ok = ok && Allowed(ReplaceStep::Flush) && fsync(fd) == 0;
    const bool closeAllowed = Allowed(ReplaceStep::Close);
    ok = (close(fd) == 0) && closeAllowed && ok;
    if (!ok) {
        unlink(temp.c_str());
        return ReplaceResult::CannotWrite;
    }
    if (!Allowed(ReplaceStep::Rename) || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return ReplaceResult::CannotRename;
    }
    // The rename itself reaches the disk once the folder is synced; a
    // failure here cannot be undone and leaves the new file in place.
    if (Allowed(ReplaceStep::SyncFolder)) {
        const int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return ReplaceResult::Done;
}

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return ReplaceFileContent(path, bytes) == ReplaceResult::Done;
}

}  // namespace plat
