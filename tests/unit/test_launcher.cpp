// The launcher players start: it finds the game binary beside its own file,
// hands it the arguments and the environment unchanged but for the
// huge-page tunable, and says clearly when the game cannot be started.
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool KernelGivesHugePagesOnRequest() {
    return ReadFile("/sys/kernel/mm/transparent_hugepage/enabled").find("[madvise]") != std::string::npos;
}

// A folder holding the launcher as `zarnok` and the stand-in game as
// `zarnok-game`, as an install has them.
struct LauncherInstall {
    testsupport::TempDir dir;
    std::string folder = fs::canonical(dir.Path()).string();
    std::string launcher = folder + "/zarnok";
    std::string game = folder + "/zarnok-game";
    std::string report = folder + "/report.txt";
    std::string errors = folder + "/stderr.txt";

    LauncherInstall() {
        fs::copy_file(ZARNOK_LAUNCHER, launcher);
        fs::copy_file(ZARNOK_FAKE_GAME, game);
    }
};

// Starts `program` with these arguments (argv[0] included) and the test's
// environment, less the tunables and the huge-page switch, plus `extraEnv`;
// stderr goes to `errors`. The exit status, or -1 when it did not end
// normally.
int RunProgram(const std::string& program, std::vector<std::string> args, const std::vector<std::string>& extraEnv,
               const std::string& errors) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("GLIBC_TUNABLES=", 0) == 0 || s.rfind("ZARNOK_HUGE_PAGES=", 0) == 0) continue;
        env.push_back(s);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, argv;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Launcher, StartsTheGameBesideItWithTheHugePageTunable) {
    struct Case {
        const char* label;
        const char* tunables;   // GLIBC_TUNABLES as the player starts it; null: unset
        const char* ownSwitch;  // ZARNOK_HUGE_PAGES; null: unset
        bool throughALink;      // started through a symbolic link in another folder
        // What the game sees where the kernel gives huge pages on request;
        // elsewhere it sees the player's own tunables, unchanged.
        std::optional<std::string> onRequest;
    };
    const Case cases[] = {
        {"huge pages asked for", nullptr, nullptr, false, std::string("glibc.malloc.hugetlb=1")},
        {"started through a link", nullptr, nullptr, true, std::string("glibc.malloc.hugetlb=1")},
        {"switched off", nullptr, "0", false, std::nullopt},
        {"switched on", nullptr, "1", false, std::string("glibc.malloc.hugetlb=1")},
        {"the player's tunables are kept", "glibc.malloc.arena_max=2", nullptr, false,
         std::string("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1")},
        {"the player's own huge-page setting is kept", "glibc.malloc.hugetlb=0", nullptr, false,
         std::string("glibc.malloc.hugetlb=0")},
        {"switched off, the player's tunables untouched", "glibc.malloc.arena_max=2", "0", false,
         std::string("glibc.malloc.arena_max=2")},
    };
    const bool onRequest = KernelGivesHugePagesOnRequest();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LauncherInstall install;
        testsupport::TempDir elsewhere;
        std::string program = install.launcher;
        if (c.throughALink) {
            program = elsewhere.File("play-zarnok");
            ASSERT_EQ(symlink(install.launcher.c_str(), program.c_str()), 0);
        }
        std::vector<std::string> env = {"ZARNOK_FAKE_GAME_REPORT=" + install.report, "ZARNOK_FAKE_GAME_MARK=kept"};
        if (c.tunables) env.push_back(std::string("GLIBC_TUNABLES=") + c.tunables);
        if (c.ownSwitch) env.push_back(std::string("ZARNOK_HUGE_PAGES=") + c.ownSwitch);

        // argv[0] is not the file's path: the game gets it as it was given.
        ASSERT_EQ(RunProgram(program, {"my zarnok", "--window", "two words", ""}, env, install.errors), 0)
            << ReadFile(install.errors);

        std::optional<std::string> seen = onRequest ? c.onRequest : std::optional<std::string>();
        if (!onRequest && c.tunables) seen = c.tunables;
        const std::string expected = "exe " + install.game +
                                     "\n"
                                     "arg my zarnok\n"
                                     "arg --window\n"
                                     "arg two words\n"
                                     "arg \n" +
                                     (seen ? "tunables " + *seen : std::string("no tunables")) +
                                     "\n"
                                     "mark kept\n";
        EXPECT_EQ(ReadFile(install.report), expected);
        EXPECT_EQ(ReadFile(install.errors), "");
    }
}

TEST(Launcher, AGameThatCannotStartIsNamedWithTheReason) {
    struct Case {
        const char* label;
        void (*spoil)(const std::string& game);
        const char* reason;
    };
    const Case cases[] = {
        {"no game binary", [](const std::string& game) { fs::remove(game); }, "No such file or directory"},
        {"a game binary that may not be run",
         [](const std::string& game) { chmod(game.c_str(), 0644); }, "Permission denied"},
        {"a folder in its place",
         [](const std::string& game) {
             fs::remove(game);
             fs::create_directory(game);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LauncherInstall install;
        c.spoil(install.game);
        EXPECT_EQ(RunProgram(install.launcher, {"zarnok"}, {"ZARNOK_FAKE_GAME_REPORT=" + install.report}, install.errors), 127);
        EXPECT_EQ(ReadFile(install.errors), "zarnok: could not start " + install.game + ": " + c.reason + "\n");
        EXPECT_FALSE(fs::exists(install.report));
    }
}

// It loads no shared library of its own before the game: an executable with
// no program interpreter is linked statically.
TEST(Launcher, IsLinkedStatically) {
    const std::string image = ReadFile(ZARNOK_LAUNCHER);
    ASSERT_GE(image.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    ASSERT_EQ(std::memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    ASSERT_GT(header.e_phnum, 0);
    ASSERT_LE(header.e_phoff + static_cast<size_t>(header.e_phnum) * sizeof(Elf64_Phdr), image.size());
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + static_cast<size_t>(i) * sizeof segment, sizeof segment);
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_INTERP)) << "the launcher asks for the dynamic loader";
    }
}

}  // namespace
