#include "platform/core/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/core/stream.h"

namespace plat {

namespace {

// Blocks of this size are written one step each.
constexpr size_t kWriteBlock = 512;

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

}  // namespace

void SetReplaceStepHook(ReplaceStepHook hook) { Hook() = std::move(hook); }

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string target = ResolvePath(path);
    std::string temp = target + ".XXXXXX";
    if (!Allowed(ReplaceStep::CreateTemp)) return false;
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; a score or settings file is not secret.
    fchmod(fd, 0644);

    bool ok = WriteAll(fd, bytes);
    ok = ok && Allowed(ReplaceStep::Flush) && fsync(fd) == 0;
    const bool closeAllowed = Allowed(ReplaceStep::Close);
    ok = (close(fd) == 0) && closeAllowed && ok;
    ok = ok && Allowed(ReplaceStep::Rename) && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk once the folder is synced; a
    // failure here cannot be undone and leaves the new file in place.
    if (Allowed(ReplaceStep::SyncFolder)) {
        const int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    return true;
}

}  // namespace plat
