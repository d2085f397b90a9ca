// One copy of the game per user, in separate processes: the lock holds
// whether or not its file can be had, and a file laid out in advance by
// someone else (a link, another user's file) neither stops nor fools it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/instance_lock.h"
#include "tests/support/test_paths.h"

namespace {

constexpr const char* kName = "Zarnok";

// A child process that takes the lock with the given runtime folder and
// keeps it until it is let go.
class LockHolder {
public:
    explicit LockHolder(const std::string& runtimeFolder) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
            const char taken = plat::AcquireInstanceLock(kName) ? 'y' : 'n';
            if (write(ready[1], &taken, 1) != 1) _exit(2);
            char c;
            while (read(release[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char c = 0;
        taken_ = read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
    }
    ~LockHolder() { Release(); }
    bool Taken() const { return taken_; }
    void Release() {
        if (pid_ <= 0) return;
        close(release_);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool taken_ = false;
};

// Whether a fresh process with that runtime folder gets the lock.
bool OtherCopyGetsTheLock(const std::string& runtimeFolder) {
    LockHolder other(runtimeFolder);
    return other.Taken();
}

struct LockCase {
    const char* what;
    // Lays out the runtime folder; returns the folder the copies are given.
    std::function<std::string(const testsupport::TempDir&)> prepare;
};

TEST(InstanceLock, OneCopyAtATimeHoweverTheLockFolderLooks) {
    const LockCase cases[] = {
        {"a private runtime folder", [](const testsupport::TempDir& dir) { return dir.Path(); }},
        {"a runtime folder that does not exist", [](const testsupport::TempDir& dir) { return dir.File("gone"); }},
        {"a runtime folder that is a file",
         [](const testsupport::TempDir& dir) {
             close(open(dir.File("file").c_str(), O_CREAT | O_WRONLY, 0600));
             return dir.File("file");
         }},
        {"a link laid in the lock file's place",
         [](const testsupport::TempDir& dir) {
             symlink(dir.File("victim").c_str(), plat::InstanceLockPath(kName).c_str());
             return dir.Path();
         }},
        {"another user's lock file, open to all",
         [](const testsupport::TempDir& dir) {
             const std::string path = plat::InstanceLockPath(kName);
             close(open(path.c_str(), O_CREAT | O_WRONLY, 0666));
             chmod(path.c_str(), 0666);
             if (chown(path.c_str(), 65534, 65534) != 0 && geteuid() == 0) ADD_FAILURE() << "chown";
             return dir.Path();
         }},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);  // where InstanceLockPath points while laying out
        const std::string folder = c.prepare(dir);
        if (geteuid() != 0 && std::string(c.what).find("another user") != std::string::npos) continue;

        LockHolder first(folder);
        ASSERT_TRUE(first.Taken());
        EXPECT_FALSE(OtherCopyGetsTheLock(folder)) << "a second copy ran beside the first";
        first.Release();
        EXPECT_TRUE(OtherCopyGetsTheLock(folder)) << "the lock outlived its holder";

        struct stat st {};
        EXPECT_NE(lstat(dir.File("victim").c_str(), &st), 0) << "the link was followed";
    }
}

TEST(InstanceLock, CopiesWithDifferentLockFoldersDoNotMeet) {
    testsupport::TempDir a, b;
    LockHolder first(a.File("missing"));
    ASSERT_TRUE(first.Taken());
    EXPECT_TRUE(OtherCopyGetsTheLock(b.File("missing")));
    EXPECT_TRUE(OtherCopyGetsTheLock(b.Path()));
}

}  // namespace
