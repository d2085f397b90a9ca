// One copy of the game per data folder, in separate processes: the lock holds
// whether or not its file can be had, a file laid out in advance by someone
// else (a link, another user's file) neither stops nor fools it, the runtime
// folder plays no part, and a child process of the game does not keep it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/stream.h"
#include "platform/instance_lock.h"
#include "tests/support/test_paths.h"

namespace {

constexpr const char* kName = "Zarnok";

// Where a copy of the game runs from: its program folder, its user data
// folder and its runtime folder.
struct Copy {
    std::string programFolder;
    std::string dataHome;
    std::string runtimeFolder;
};

void BecomeCopy(const Copy& copy) {
    plat::SetBaseFolder(copy.programFolder);
    setenv("XDG_DATA_HOME", copy.dataHome.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", copy.runtimeFolder.c_str(), 1);
}

// The lock file that copy would use (worked out in this process).
std::string LockPathOf(const Copy& copy) {
    const std::string savedBase = plat::BaseFolder();
    const char* savedHome = std::getenv("XDG_DATA_HOME");
    const std::string home = savedHome ? savedHome : "";
    BecomeCopy(copy);
    const std::string path = plat::InstanceLockPath(kName);
    plat::SetBaseFolder(savedBase);
    if (savedHome) setenv("XDG_DATA_HOME", home.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    return path;
}

// A child process that takes the lock as that copy and keeps it until it is
// let go. With `forkChild` it first starts a child of its own that outlives
// it, as the notice box of some displays does.
class LockHolder {
public:
    explicit LockHolder(const Copy& copy, bool forkChild = false) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            BecomeCopy(copy);
            const char taken = plat::AcquireInstanceLock(kName) ? 'y' : 'n';
            if (forkChild && fork() == 0) {
                // Lives on until the test lets go of the release pipe.
                char c;
                while (read(release[0], &c, 1) > 0) {
                }
                _exit(0);
            }
            if (write(ready[1], &taken, 1) != 1) _exit(2);
            if (forkChild) _exit(0);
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
        if (forkChild) {
            waitpid(pid_, nullptr, 0);  // the holder is gone, its child is not
            pid_ = 0;
        }
    }
    ~LockHolder() { Release(); }
    bool Taken() const { return taken_; }
    void Release() {
        if (release_ >= 0) close(release_);
        release_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool taken_ = false;
};

// Whether a fresh process running as that copy gets the lock.
bool CopyGetsTheLock(const Copy& copy) {
    LockHolder other(copy);
    return other.Taken();
}

struct LockCase {
    const char* what;
    bool needsRoot;
    // Lays out the folders; returns the program folder of the copies.
    std::function<std::string(const testsupport::TempDir&, const Copy& plain)> prepare;
};

TEST(InstanceLock, OneCopyPerDataFolderHoweverTheFolderLooks) {
    const LockCase cases[] = {
        {"a program folder the game writes to", false,
         [](const testsupport::TempDir&, const Copy& plain) { return plain.programFolder; }},
        {"a program folder that does not exist (the user's folder is used)", false,
         [](const testsupport::TempDir& dir, const Copy&) { return dir.File("gone"); }},
        {"a link laid in the lock file's place", false,
         [](const testsupport::TempDir& dir, const Copy& plain) {
             symlink(dir.File("victim").c_str(), LockPathOf(plain).c_str());
             return plain.programFolder;
         }},
        {"another user's lock file, open to all", true,
         [](const testsupport::TempDir&, const Copy& plain) {
             const std::string path = LockPathOf(plain);
             close(open(path.c_str(), O_CREAT | O_WRONLY, 0666));
             chmod(path.c_str(), 0666);
             if (chown(path.c_str(), 65534, 65534) != 0) ADD_FAILURE() << "chown";
             return plain.programFolder;
         }},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && geteuid() != 0) continue;
        testsupport::TempDir dir;
        mkdir(dir.File("game").c_str(), 0700);
        mkdir(dir.File("run-a").c_str(), 0700);
        mkdir(dir.File("run-b").c_str(), 0700);
        Copy first{dir.File("game"), dir.File("home"), dir.File("run-a")};
        first.programFolder = c.prepare(dir, first);
        // The second copy has a runtime folder of its own: only the data
        // folder they share counts.
        Copy second = first;
        second.runtimeFolder = dir.File("run-b");

        LockHolder holder(first);
        ASSERT_TRUE(holder.Taken());
        EXPECT_FALSE(CopyGetsTheLock(second)) << "a second copy ran beside the first";
        holder.Release();
        EXPECT_TRUE(CopyGetsTheLock(second)) << "the lock outlived its holder";

        struct stat st {};
        EXPECT_NE(lstat(dir.File("victim").c_str(), &st), 0) << "the link was followed";
    }
}

TEST(InstanceLock, AFolderReachedThroughALinkIsTheSameFolder) {
    testsupport::TempDir dir;
    mkdir(dir.File("game").c_str(), 0700);
    ASSERT_EQ(symlink(dir.File("game").c_str(), dir.File("shortcut").c_str()), 0);
    LockHolder holder(Copy{dir.File("game"), dir.File("home"), dir.Path()});
    ASSERT_TRUE(holder.Taken());
    EXPECT_FALSE(CopyGetsTheLock(Copy{dir.File("shortcut"), dir.File("home"), dir.Path()}));
}

TEST(InstanceLock, CopiesWithDifferentDataFoldersDoNotMeet) {
    testsupport::TempDir a, b;
    // Even with one runtime folder between them.
    LockHolder first(Copy{a.Path(), a.File("home"), "/tmp"});
    ASSERT_TRUE(first.Taken());
    EXPECT_TRUE(CopyGetsTheLock(Copy{b.Path(), b.File("home"), "/tmp"}));
    EXPECT_TRUE(CopyGetsTheLock(Copy{b.File("gone"), b.File("home"), "/tmp"}));
}

TEST(InstanceLock, AChildOfTheGameDoesNotKeepTheLock) {
    const struct {
        const char* what;
        bool linkInThePlaceOfTheFile;  // the socket stands in for the file
    } cases[] = {
        {"the lock file", false},
        {"the socket that stands in for a lock file that cannot be had", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const Copy copy{dir.Path(), dir.File("home"), dir.Path()};
        if (c.linkInThePlaceOfTheFile) {
            ASSERT_EQ(symlink(dir.File("victim").c_str(), LockPathOf(copy).c_str()), 0);
        }
        // The holder has ended; the child it started still runs.
        LockHolder orphaned(copy, true);
        ASSERT_TRUE(orphaned.Taken());
        EXPECT_TRUE(CopyGetsTheLock(copy)) << "the holder's child kept the lock";
    }
}

}  // namespace
