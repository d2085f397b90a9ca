// Where the game writes its files: the program's folder while it can be
// written, else the user's data folder; and the temporaries it writes
// through. Read-only folders are laid out for an unprivileged user: run as
// root, the checks run in a child process that becomes "nobody".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/data_folder.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "shell/settings.h"
#include "tests/support/fixture_archive.h"
#include "tests/support/test_paths.h"

namespace {

constexpr uid_t kNobody = 65534;

// Runs the body in a child process as a user without root's rights and
// returns what it reported (or how it died).
std::string AsPlainUser(const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return "<no pipe>";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        std::string report;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            report = "<could not drop root>";
        else
            report = body();
        if (write(out[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    }
    close(out[1]);
    std::string report;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += "<child died>";
    return report;
}

std::string ModeOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "missing";
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(st.st_mode & 0777));
    return text;
}

// A game folder and a home folder as a plain user sees them.
class Install {
public:
    Install() {
        chmod(dir.Path().c_str(), 0755);
        mkdir(Game().c_str(), 0755);
        mkdir(Home().c_str(), 0755);
        if (geteuid() == 0) chown(Home().c_str(), kNobody, kNobody);
        mkdir(Locked().c_str(), 0555);
    }
    std::string Game() const { return dir.File("game"); }
    std::string Home() const { return dir.File("home"); }
    // A folder nothing can be created in.
    std::string Locked() const { return dir.File("locked"); }
    void GameWritable(bool writable) const { chmod(Game().c_str(), writable ? 0777 : 0555); }

    testsupport::TempDir dir;
};

void SetOrClear(const char* name, const std::string& value) {
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}

TEST(WritableDataFolder, ProgramFolderWhileWritableElseTheUsersDataFolder) {
    const Install install;
    struct Case {
        const char* what;
        bool gameWritable;
        std::string dataHome;  // XDG_DATA_HOME, "" unset
        std::string expected;  // the folder chosen, and its mode when it is not the game's
    };
    const std::string home = install.Home();
    const Case cases[] = {
        {"a writable game folder", true, home + "/data", install.Game()},
        {"read-only, XDG_DATA_HOME set", false, home + "/data", home + "/data/zarnok 700"},
        {"read-only, no XDG_DATA_HOME", false, "", home + "/.local/share/zarnok 700"},
        {"read-only, a relative XDG_DATA_HOME is ignored", false, "data", home + "/.local/share/zarnok 700"},
        {"nothing writable anywhere", false, install.Locked() + "/data", install.Game()},
    };
    for (const Case& c : cases) {
        install.GameWritable(c.gameWritable);
        const std::string report = AsPlainUser([&] {
            plat::SetBaseFolder(install.Game());
            SetOrClear("XDG_DATA_HOME", c.dataHome);
            setenv("HOME", home.c_str(), 1);
            const std::string folder = plat::WritableDataFolder();
            if (folder == install.Game()) return folder;
            return folder + " " + ModeOf(folder);
        });
        EXPECT_EQ(report, c.expected) << c.what;
        EXPECT_EQ(plat::ListFolder(install.Game()), std::vector<std::string>{}) << c.what << ": a probe was left";
    }
}

struct Stopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A game installed read-only: the default settings are restored into the
// user's data folder, the end of the run saves there, and the next start
// reads them back; the game's folder is never written.
TEST(WritableDataFolder, ReadOnlyInstallKeepsItsSettingsInTheUsersDataFolder) {
    const Install install;
    ASSERT_FALSE(testsupport::WriteGameArchive(install.Game() + "/data.big",
                                               {{"settings.ini", testsupport::Bytes("[Settings]\r\nCURSOR_TYPE=7\r\n")}})
                     .empty());
    install.GameWritable(false);
    const std::string data = install.Home() + "/data";
    const std::string report = AsPlainUser([&] {
        plat::InitGraphics(plat::Backend::Headless);
        plat::SetBaseFolder(install.Game());
        plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        SetFatalErrorHandler([](const std::string& message) { throw Stopped(message); });
        std::string out;
        try {
            ResetSettings();
            LoadSettings();  // first start: the default copy
            out += "first " + std::to_string(CursorType);
            CursorType = 3;
            SaveSettings();
            ResetSettings();
            LoadSettings();  // next start: what was saved
            out += ", next " + std::to_string(CursorType);
            out += ", at " + SettingsFilePath();
        } catch (const Stopped& stop) {
            out += " stopped: " + std::string(stop.what());
        }
        return out;
    });
    EXPECT_EQ(report, "first 7, next 3, at " + data + "/zarnok/settings.ini");
    std::optional<std::vector<uint8_t>> saved = plat::ReadAll(data + "/zarnok/settings.ini");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::string(saved->begin(), saved->end()), "[Settings]\r\nCURSOR_TYPE=3\r\n");
    EXPECT_EQ(plat::ListFolder(install.Game()), std::vector<std::string>{"data.big"});
    EXPECT_EQ(plat::ListFolder(data + "/zarnok"), std::vector<std::string>{"settings.ini"});
}

// A pid that ran and has ended.
pid_t EndedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST(Temporaries, EachCopyWritesItsOwnAndStaleOnesGo) {
    testsupport::TempDir dir;
    const std::string target = dir.File("hiscores.dat");
    const std::string own = plat::UniqueTempPath(target);
    EXPECT_EQ(own, target + "." + std::to_string(getpid()) + ".tmp");

    const std::string gone = target + "." + std::to_string(EndedProcess()) + ".tmp";
    const std::string running = target + ".1.tmp";  // pid 1 always runs
    const std::vector<std::string> others = {dir.File("other.dat.77.tmp"), dir.File("hiscores.dat.x.tmp"),
                                             dir.File("hiscores.dat.12")};
    for (const std::string& path : std::vector<std::string>{target + ".tmp", gone, running, own})
        ASSERT_TRUE(plat::WriteFileAtomic(path, {1})) << path;
    for (const std::string& path : others) ASSERT_TRUE(plat::WriteFileAtomic(path, {1})) << path;
    plat::RemoveStaleTemps(target);
    EXPECT_EQ(plat::ListFolder(dir.Path()),
              (std::vector<std::string>{"hiscores.dat.1.tmp", "hiscores.dat.12", "hiscores.dat.x.tmp",
                                        "other.dat.77.tmp"}));

    // The atomic write clears the stale ones itself and leaves none of its own.
    ASSERT_TRUE(plat::WriteFileAtomic(gone, {1}));
    ASSERT_TRUE(plat::WriteFileAtomic(target, {'n', 'e', 'w'}));
    EXPECT_EQ(plat::FileSize(target), 3);
    EXPECT_FALSE(plat::FileExists(gone));
    EXPECT_FALSE(plat::FileExists(own));
    EXPECT_TRUE(plat::FileExists(running));
}

TEST(Temporaries, ALinkInTheTemporarysPlaceIsNeverFollowed) {
    testsupport::TempDir dir;
    const std::string target = dir.File("settings.ini");
    ASSERT_EQ(symlink(dir.File("victim").c_str(), plat::UniqueTempPath(target).c_str()), 0);
    EXPECT_EQ(plat::OpenNewFile(plat::UniqueTempPath(target)), nullptr);
    ASSERT_TRUE(plat::WriteFileAtomic(target, {'o', 'k'}));
    EXPECT_FALSE(plat::FileExists(dir.File("victim")));
    EXPECT_EQ(plat::FileSize(target), 2);
}

}  // namespace
