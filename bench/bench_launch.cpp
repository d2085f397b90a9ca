// Launch of the whole game for a returning player (a core seed already in
// settings.ini) up to its first frame after generation, against 0.3 s; and a
// re-seed (the world generated again for a new seed, as the seed screen does)
// up to the next frame. Each run starts the built game in a fresh folder, as
// scripts/play.sh does (with the huge-page setting where the kernel gives
// such pages on request), with ZARNOK_TEST_EXIT_AT_FIRST_FRAME, which makes
// it report and end at that frame. Each launch round also starts the floor
// program (launch_floor: the platform layer opening the same window and
// showing one frame, nothing else), and the launch is printed as a multiple
// of it, the median of the rounds' ratios, so that the figure says what the
// game adds whatever the machine's speed. With ZARNOK_LAUNCH_AGAINST (and
// ZARNOK_LAUNCH_AGAINST_DATA) naming another build of the game and its
// data.big, every round launches that build too and both are printed
// against each other and against the floor. Needs an X display; without one
// it reports that it skipped.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/world_bench.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kLaunchBudgetMs = 300.0;


// A folder with a copy of a program, data.big and a settings.ini that holds
// a core seed: what a returning player has.
struct Install {
    fs::path folder;
    fs::path binary;
    std::string error;

    Install(const std::string& program, const std::string& data) {
        char tmpl[] = "/tmp/zarnok-launch-XXXXXX";
        if (!mkdtemp(tmpl)) {
            error = "no temporary folder";
            return;
        }
        folder = tmpl;
        binary = folder / fs::path(program).filename();
        std::error_code ec;
        fs::copy_file(program, binary, ec);
        // A build whose program starts another beside it (zarnok-game, say)
        // has that one copied too.
        const std::string stem = fs::path(program).filename().string() + "-";
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(program).parent_path(), ec)) {
            const std::string name = entry.path().filename().string();
            if (!ec && entry.is_regular_file() && name.rfind(stem, 0) == 0)
                fs::copy_file(entry.path(), folder / name, ec);
        }
        if (!ec) fs::create_hard_link(data, folder / "data.big", ec);
        if (ec) fs::copy_file(data, folder / "data.big", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "could not copy " + program + ": " + ec.message();
            return;
        }
        fs::create_directory(folder / "run", ec);
        fs::permissions(folder / "run", fs::perms::owner_all, ec);
        std::ofstream ini(folder / "settings.ini");
        ini << "[Settings]\nFULL_SCREEN=0\nRANDOM_SEED=RETURNING PLAYER\nPLAYER_NAME=BENCH\n";
    }
    ~Install() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};

// The game.
Install& TheInstall() {
    static Install install(ZARNOK_BINARY, ZARNOK_DATA_BIG);
    return install;
}

// The floor program, which opens the same window and shows one frame.
Install& TheFloor() {
    static Install install(ZARNOK_LAUNCH_FLOOR, ZARNOK_DATA_BIG);
    return install;
}

// Another build of the game to set this one against, launch by launch:
// ZARNOK_LAUNCH_AGAINST names its binary, ZARNOK_LAUNCH_AGAINST_DATA its
// data.big (the one beside the binary unless set). Null when unset.
Install* TheOther() {
    static std::unique_ptr<Install> install = []() -> std::unique_ptr<Install> {
        const char* binary = std::getenv("ZARNOK_LAUNCH_AGAINST");
        if (!binary || !*binary) return nullptr;
        const char* data = std::getenv("ZARNOK_LAUNCH_AGAINST_DATA");
        const std::string dataBig =
            data && *data ? std::string(data) : (fs::path(binary).parent_path() / "data.big").string();
        return std::make_unique<Install>(binary, dataBig);
    }();
    return install.get();
}

// A desktop's X server always has other clients (the window manager, the
// panel), so it stays as it is from one game to the next. An X server left
// with no client at all, as Xvfb in CI is between two launches, starts over:
// it builds its screens and compiles its keymap again (xkbcomp), and the next
// game's first requests wait for that, some 30-50 ms of its start-up that no
// player sees. So the benchmark stays connected for its whole run, as the
// desktop's own clients would. The X library is looked up at run time: the
// benchmark links no display library of its own.
class DisplayHold {
public:
    DisplayHold() {
        library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        using OpenFn = void* (*)(const char*);
        const auto open = reinterpret_cast<OpenFn>(dlsym(library_, "XOpenDisplay"));
        close_ = reinterpret_cast<CloseFn>(dlsym(library_, "XCloseDisplay"));
        if (open && close_) display_ = open(nullptr);
    }
    ~DisplayHold() {
        if (display_) close_(display_);
        if (library_) dlclose(library_);
    }
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;
    bool Held() const { return display_ != nullptr; }

private:
    using CloseFn = int (*)(void*);
    void* library_ = nullptr;
    CloseFn close_ = nullptr;
    void* display_ = nullptr;
};

// One start-up step as the game reported it: when it ended, in wall time
// since start-up began and in the main thread's processor time.
struct Step {
    std::string name;
    double ms = 0;
    double cpu = 0;
};

struct Run {
    double wallMs = -1;   // launch to the report line, seen from here
    double gameMs = -1;   // what the game measured from the start of start-up
    double mainCpu = -1;  // processor time of the game's main thread
    double procCpu = -1;  // and of all its threads
    std::vector<Step> steps;
};

// What scripts/play.sh adds to the environment: the C library's huge-page
// setting for the heap, where the kernel gives such pages on request and the
// environment has no such setting already.
std::string HugePageTunables() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text((std::istreambuf_iterator<char>(mode)), std::istreambuf_iterator<char>());
    const char* own = std::getenv("GLIBC_TUNABLES");
    const char* off = std::getenv("ZARNOK_HUGE_PAGES");
    if (text.find("[madvise]") == std::string::npos || (off && std::string(off) == "0")) return own ? own : "";
    if (own && std::string(own).find("glibc.malloc.hugetlb=") != std::string::npos) return own;
    return (own && *own ? std::string(own) + ":" : std::string()) + "glibc.malloc.hugetlb=1";
}

// The "zarnok: step <name> ends at <ms> ms (main thread cpu <ms> ms)" lines.
std::vector<Step> ParseSteps(const std::string& text) {
    std::vector<Step> steps;
    const std::string tag = "zarnok: step ";
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const size_t end = text.find(" ends at ", at);
        const size_t eol = text.find('\n', at);
        if (end == std::string::npos || eol == std::string::npos || end > eol) continue;
        Step step;
        step.name = text.substr(at + tag.size(), end - at - tag.size());
        while (!step.name.empty() && step.name.back() == ' ') step.name.pop_back();
        if (std::sscanf(text.c_str() + end, " ends at %lf ms (main thread cpu %lf ms)", &step.ms, &step.cpu) == 2)
            steps.push_back(step);
    }
    return steps;
}

// Starts the installed program with the hook and waits for its report line.
Run LaunchOnce(const Install& install, const char* mode) {
    Run run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind("XDG_RUNTIME_DIR=", 0) == 0) {
            if (!std::getenv("PULSE_SERVER")) env.push_back("PULSE_SERVER=unix:" + s.substr(16) + "/pulse/native");
            continue;
        }
        if (s.rfind("ZARNOK_TEST_EXIT_AT_FIRST_FRAME=", 0) == 0) continue;
        if (s.rfind("GLIBC_TUNABLES=", 0) == 0) continue;
        env.push_back(s);
    }
    if (const std::string tunables = HugePageTunables(); !tunables.empty()) env.push_back("GLIBC_TUNABLES=" + tunables);
    env.push_back("XDG_RUNTIME_DIR=" + (install.folder / "run").string());
    env.push_back("ZARNOK_NO_MESSAGE_BOXES=1");
    env.push_back(std::string("ZARNOK_TEST_EXIT_AT_FIRST_FRAME=") + mode);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string bin = install.binary.string();
    char* argv[] = {bin.data(), nullptr};
    pid_t pid = -1;
    const auto start = Clock::now();
    const bool spawned = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (!spawned) {
        close(fds[0]);
        return run;
    }

    std::string text;
    const std::string marker = std::string("zarnok: first frame after ") + (std::string(mode) == "reseed" ? "re-seed" : "generation") + " at ";
    char buf[4096];
    while (true) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 30000) <= 0) break;  // no report within 30 s
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        const size_t at = text.find(marker);
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            run.gameMs = std::atof(text.c_str() + at + marker.size());
            std::sscanf(text.c_str() + text.find("(cpu: main thread ", at), "(cpu: main thread %lf ms, process %lf ms)",
                        &run.mainCpu, &run.procCpu);
            run.steps = ParseSteps(text.substr(0, at));
            break;
        }
    }
    close(fds[0]);
    if (run.wallMs < 0) {
        kill(pid, SIGKILL);
        std::fprintf(stderr, "bench_launch: no report from %s; it said:\n%s\n", bin.c_str(), text.c_str());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return run;
}

std::vector<std::string> g_summary;

// The median of the ratios a / b, pair by pair: two programs launched in
// turn meet the same moment of the machine's load.
double PairedRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return Percentile(ratios, 0.5);
}

void Launch(benchmark::State& state, const char* mode, const char* what) {
    const Install* const parties[] = {&TheInstall(), &TheFloor(), TheOther()};
    for (const Install* install : parties)
        if (install && !install->error.empty()) {
            state.SkipWithError(install->error.c_str());
            return;
        }
    // A launch is set against the floor, and against the other build when
    // one is named, in the same round; a re-seed has no floor.
    const bool launch = std::string(mode) != "reseed";
    Install* other = TheOther();
    // Warm-up: the files into the page cache.
    LaunchOnce(TheInstall(), mode);
    if (launch) LaunchOnce(TheFloor(), mode);
    if (other) LaunchOnce(*other, mode);
    std::vector<double> wall, game, mainCpu, procCpu, floorWall, floorCpu, otherWall, otherCpu;
    std::vector<std::vector<Step>> steps;
    for (auto _ : state) {
        const Run run = LaunchOnce(TheInstall(), mode);
        steps.push_back(run.steps);
        if (run.wallMs < 0) {
            state.SkipWithError("the game did not report its first frame");
            return;
        }
        wall.push_back(run.wallMs);
        game.push_back(run.gameMs);
        mainCpu.push_back(run.mainCpu);
        procCpu.push_back(run.procCpu);
        state.SetIterationTime(run.wallMs / 1000.0);
        if (launch) {
            const Run floor = LaunchOnce(TheFloor(), mode);
            floorWall.push_back(floor.wallMs);
            floorCpu.push_back(floor.procCpu);
        }
        if (other) {
            const Run then = LaunchOnce(*other, mode);
            otherWall.push_back(launch ? then.wallMs : then.gameMs);
            otherCpu.push_back(then.procCpu);
        }
    }
    // A re-seed is timed inside the game (from the seed change to its next
    // frame); a launch from here.
    const bool reseed = std::string(mode) == "reseed";
    const std::vector<double>& figure = reseed ? game : wall;
    const double p50 = Percentile(figure, 0.5);
    state.counters["p50_ms"] = p50;
    state.counters["max_ms"] = Percentile(figure, 1.0);
    state.counters["in_game_p50_ms"] = Percentile(game, 0.5);
    state.counters["of_300ms"] = p50 / kLaunchBudgetMs;
    state.counters["main_cpu_p50_ms"] = Percentile(mainCpu, 0.5);
    state.counters["process_cpu_p50_ms"] = Percentile(procCpu, 0.5);
    char line[400];
    std::snprintf(line, sizeof line,
                  "%s: p50 %.0f ms, min %.0f, max %.0f over %zu runs (%s p50 %.0f ms; cpu since launch, p50: main "
                  "thread %.0f ms, process %.0f ms)%s",
                  what, p50, Percentile(figure, 0.0), Percentile(figure, 1.0), figure.size(),
                  reseed ? "whole process" : "in-game", Percentile(reseed ? wall : game, 0.5), Percentile(mainCpu, 0.5),
                  Percentile(procCpu, 0.5),
                  reseed ? "" : (p50 < kLaunchBudgetMs ? ", under the 300 ms budget" : ", over the 300 ms budget"));
    g_summary.push_back(line);
    if (launch) {
        const double ratio = PairedRatio(wall, floorWall), cpuRatio = PairedRatio(procCpu, floorCpu);
        state.counters["of_floor"] = ratio;
        std::snprintf(line, sizeof line,
                      "  the floor (the same window opened and one frame shown, nothing else): p50 %.0f ms, process "
                      "cpu %.0f ms; the launch at %.2f x the floor (cpu %.2f x), the median of the rounds' ratios",
                      Percentile(floorWall, 0.5), Percentile(floorCpu, 0.5), ratio, cpuRatio);
        g_summary.push_back(line);
    }
    if (other) {
        std::snprintf(line, sizeof line,
                      "  against %s in the same rounds: p50 %.0f ms, process cpu %.0f ms; this build at %.2f x it "
                      "(cpu %.2f x)%s",
                      std::getenv("ZARNOK_LAUNCH_AGAINST"), Percentile(otherWall, 0.5), Percentile(otherCpu, 0.5),
                      PairedRatio(figure, otherWall), PairedRatio(procCpu, otherCpu), launch ? "" : ", in-game");
        g_summary.push_back(line);
        if (launch) {
            std::snprintf(line, sizeof line, "  the other build's launch at %.2f x the floor (cpu %.2f x)",
                          PairedRatio(otherWall, floorWall), PairedRatio(otherCpu, floorCpu));
            g_summary.push_back(line);
        }
    }
    // Where the time went: each step's median end, and what it took.
    if (reseed || steps.empty() || steps[0].empty()) return;
    g_summary.push_back("  start-up steps (median over the runs; wall, then main-thread cpu):");
    double prevMs = 0, prevCpu = 0;
    for (size_t i = 0; i < steps[0].size(); ++i) {
        std::vector<double> ms, cpu;
        for (const auto& run : steps)
            if (i < run.size() && run[i].name == steps[0][i].name) {
                ms.push_back(run[i].ms);
                cpu.push_back(run[i].cpu);
            }
        const double m = Percentile(ms, 0.5), c = Percentile(cpu, 0.5);
        std::snprintf(line, sizeof line, "    %-30s ends at %6.1f ms (+%5.1f), cpu %6.1f ms (+%5.1f)",
                      steps[0][i].name.c_str(), m, m - prevMs, c, c - prevCpu);
        g_summary.push_back(line);
        prevMs = m;
        prevCpu = c;
    }
    std::snprintf(line, sizeof line, "    %-30s at      %6.1f ms (+%5.1f)", "first frame", Percentile(game, 0.5),
                  Percentile(game, 0.5) - prevMs);
    g_summary.push_back(line);
}

void BM_LaunchReturningPlayer(benchmark::State& state) {
    Launch(state, "1", "launch to the first frame after generation, returning player");
}
BENCHMARK(BM_LaunchReturningPlayer)->Iterations(BenchRepeats(20))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReSeed(benchmark::State& state) { Launch(state, "reseed", "re-seed to its first frame"); }
BENCHMARK(BM_ReSeed)->Iterations(BenchRepeats(5))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const DisplayHold hold;
    if (!RunDisplayBenchmarks("bench_launch", argc, argv, status)) return status;
    std::printf("%s, window as settings.ini leaves it%s\n", MachineLine().c_str(),
                hold.Held() ? "" : " (no connection of its own held to the X server: launches may wait for its reset)");
    for (const std::string& line : g_summary) std::printf("%s\n", line.c_str());
    return 0;
}
