/*
 * Copies the game into a fresh folder, starts it there as a child process and follows it through
 * its exit status, its captured stderr and the window list. The constructor completes the child's
 * environment and arguments before the spawn. After that, Running() alone reaps the child, and the
 * waiting methods poll it. Once it is reaped, exited_ keeps the pid from being waited on or
 * signalled again.
 */
#include "tests/support/game_process.h"

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/step_budget.h"

extern char** environ;

namespace testsupport {
namespace fs = std::filesystem;

GameInstall::GameInstall() {
    fs::copy_file(ZARNOK_BINARY, Binary());
    fs::copy_file(ZARNOK_DATA_BIG, dir_.File("data.big"));
    fs::create_directory(LockFolder());
    // create_directory leaves the mode to the umask; this folder becomes the child's
    // XDG_RUNTIME_DIR, which is meant to be open to its owner alone.
    chmod(LockFolder().c_str(), 0700);
}

GameProcess::GameProcess(const GameInstall& install, const std::vector<std::string>& extraEnv,
                         const std::vector<std::string>& launcher, const std::string& program) {
    static int counter = 0;
    // The counter runs through the whole test program, so a second process on the same install
    // does not overwrite the first one's output.
    stderrPath_ = install.Folder() + "/stderr-" + std::to_string(++counter) + ".txt";

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        // The prefix is 16 characters long, so substr(16) is the folder: /run/user/1000 gives
        // unix:/run/user/1000/pulse/native.
        if (s.rfind("XDG_RUNTIME_DIR=", 0) == 0) {
            // Sound still finds the test's PulseAudio through PULSE_SERVER.
            if (!std::getenv("PULSE_SERVER"))
                env.push_back("PULSE_SERVER=unix:" + s.substr(16) + "/pulse/native");
            continue;
        }
        env.push_back(s);
    }
    env.push_back("XDG_RUNTIME_DIR=" + install.LockFolder());
    std::vector<std::string> settings = {
        "ZARNOK_NO_MESSAGE_BOXES=1",
        "ZARNOK_TEST_REPORT_FRAMES=1",
        // Files the game cannot keep in its folder stay inside the install too.
        "XDG_DATA_HOME=" + install.Folder() + "/user-data",
    };
    // The caller's entries come last and so win over the settings above.
    settings.insert(settings.end(), extraEnv.begin(), extraEnv.end());
    // These replace any variable of the same name; a bare name removes it.
    for (const auto& e : settings) {
        const size_t eq = e.find('=');
        // The "=" is part of what is compared, so that removing HOME leaves a variable such as
        // HOMEPAGE alone.
        const std::string name = (eq == std::string::npos ? e : e.substr(0, eq)) + "=";
        for (auto it = env.begin(); it != env.end();) it = it->rfind(name, 0) == 0 ? env.erase(it) : it + 1;
        if (eq != std::string::npos) env.push_back(e);
    }
    // These pointers lead into the strings of env, which must not change from here to the spawn.
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // With a launcher, its first element is the file spawned and the game's path its last
    // argument. posix_spawn does not search PATH, so that element must be a path.
    std::vector<std::string> args = launcher;
    args.push_back(program.empty() ? install.Binary() : program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Started from another working directory on purpose: the game must use its own folder.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        Wait(5000);
    }
}

bool GameProcess::Running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        exited_ = true;
        // Exit code 3 stays 3, while a death by signal 11 gives -1011, which cannot be mistaken
        // for the -1 of a time-out.
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
        return false;
    }
    return true;
}

int GameProcess::Wait(int timeoutMs) {
    const auto end = DeadlineIn(timeoutMs);
    // The process is checked before the clock, so one that has already ended gives its code even
    // with a time-out of 0.
    while (Running()) {
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitCode_;
}

void GameProcess::Signal(int sig) {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
}

std::string GameProcess::Stderr() const {
    std::ifstream in(stderrPath_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool GameProcess::WaitForStderr(const std::string& text, int timeoutMs) {
    const auto end = DeadlineIn(timeoutMs);
    for (;;) {
        if (Stderr().find(text) != std::string::npos) return true;
        // The game may have written the text after the read above and then exited, so the file is
        // read once more.
        if (!Running()) return Stderr().find(text) != std::string::npos;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool WindowExists(const std::string& title) {
    FILE* p = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!p) return false;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) all.append(buf, n);
    pclose(p);
    // The quotes make the whole title match: "Zarnok" is not found in a window named "Zarnok
    // Help".
    return all.find("\"" + title + "\"") != std::string::npos;
}

bool WaitForWindow(const std::string& title, int timeoutMs) {
    const auto end = DeadlineIn(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (WindowExists(title)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace testsupport
