#include "bench/scene_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench/scene_plays.h"
#include "bench/world_bench.h"
#include "platform/core/random.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "world/effects/warm_up.h"
#include "world/pestilence.h"
#include "world/world_types.h"

namespace scene_bench {

namespace {

// Every enemy type's sprite bank and the shot's, generated through the type
// table as start-up generates them before the first run.
void GenerateBanks() {
    plat::SeedRnd(20261216);
    for (const WorldType* row : WorldTypes())
        if ((row->enemy || std::string(row->name) == "TShot") && row->generate.run) row->generate.run();
    // The scenes that want the cells' lattice make it.
    TPestilence::ReGenerate(0, -1);
}

// The world opened as a first run finds it: the sprite banks generated and
// frames shown before (the loading screen), the controls read (by the
// title's menu), the title's frames, each drawing the world after a step of
// the world pass's warm-up, then what the run begins with of the warm-up
// (nothing, once the title ran through its steps).
const std::string& World() {
    static const std::string error = [] {
        std::string e = OpenWorld(kWidth, kHeight, 512, 1);
        if (!e.empty()) return e;
        GenerateBanks();
        plat::Cls();
        plat::Flip(0);
        plat::InitInput();
        std::vector<double> stepMs, stepCpuMs;
        // The title's first frame, before its first step.
        plat::Cls();
        DrawWorld();
        plat::Flip(0);
        while (!WorldPassWarm()) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuMs();
            WarmUpWorldPassStep();
            stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            stepCpuMs.push_back(ThreadCpuMs() - cpuStart);
            plat::Cls();
            DrawWorld();
            plat::Flip(0);
        }
        double total = 0, cpuTotal = 0;
        for (size_t i = 0; i < stepMs.size(); ++i) {
            total += stepMs[i];
            cpuTotal += stepCpuMs[i];
        }
        std::printf("the world pass's warm-up over %zu title frames: %.1f ms in all (main thread %.1f ms), a step "
                    "p50 %.1f ms, the slowest %.1f ms (main thread %.1f ms)\n",
                    stepMs.size(), total, cpuTotal, Percentile(stepMs, 0.5), Percentile(stepMs, 1.0),
                    Percentile(stepCpuMs, 1.0));
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        FinishWorldPassWarmUp();
        std::printf("what the first run waits for of it: %.1f ms (the main thread's processor time %.1f ms)\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                    ThreadCpuMs() - cpuStart);
        return e;
    }();
    return error;
}

// The main thread's page faults and involuntary switches so far.
struct ThreadCounts {
    double faults = 0, preempted = 0;
};
ThreadCounts MainThreadCounts() {
    rusage use{};
    getrusage(RUSAGE_THREAD, &use);
    return {static_cast<double>(use.ru_minflt + use.ru_majflt), static_cast<double>(use.ru_nivcsw)};
}

std::vector<std::string> g_summary;

// A pass in which neither the main thread nor the rasteriser's threads
// together stood this long ready to run with no processor free.
constexpr double kCalmWaitMs = 1.0;

// A fresh start that the first start of the benchmark runs to play its
// scenes again: it writes their plays to the file this names, instead of
// its report.
const char* FreshStartFile() {
    const char* file = std::getenv("ZARNOK_SCENES_FRESH_START");
    return file && *file ? file : nullptr;
}

// Each scene's play in this start.
std::vector<ScenePlay> g_plays;

void WriteScenePlays(const char* file) {
    std::ofstream out(file);
    out.precision(17);
    for (const ScenePlay& play : g_plays) {
        out << play.scene << ' ' << play.ms.size();
        for (double m : play.ms) out << ' ' << m;
        for (double f : play.fill) out << ' ' << f;
        for (double c : play.drawCpu) out << ' ' << c;
        for (double l : play.fillLimit) out << ' ' << l;
        out << '\n';
    }
}

// Runs this benchmark once more as a fresh start of the same benchmarks;
// the plays of its scenes, none when it failed.
std::vector<ScenePlay> RunFreshStart() {
    std::vector<ScenePlay> plays;
    char file[] = "/tmp/zarnok-scenes-XXXXXX";
    const int fd = mkstemp(file);
    if (fd < 0) return plays;
    close(fd);
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = 0;
        const std::string filterArg = "--benchmark_filter=" + benchmark::GetBenchmarkFilter();
        char* args[] = {exe, const_cast<char*>(filterArg.c_str()), nullptr};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string("ZARNOK_SCENES_FRESH_START=") + file);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, exe, &quiet, nullptr, args, envp.data()) == 0 && waitpid(child, &status, 0) == child &&
            WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream in(file);
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                ScenePlay play;
                size_t count = 0;
                fields >> play.scene >> count;
                play.ms.resize(count);
                play.fill.resize(count);
                play.drawCpu.resize(count);
                play.fillLimit.resize(count);
                for (double& m : play.ms) fields >> m;
                for (double& f : play.fill) fields >> f;
                for (double& c : play.drawCpu) fields >> c;
                for (double& l : play.fillLimit) fields >> l;
                if (fields) plays.push_back(std::move(play));
            }
        }
        posix_spawn_file_actions_destroy(&quiet);
    }
    unlink(file);
    return plays;
}

// Every played scene, timed in this start and in fresh starts after it
// (ZARNOK_SCENES_FRESH_STARTS of them in all, 3 unless set), each running
// the same benchmarks and so meeting each scene as a first run does, after
// the same warm-up and the same scenes before it. A moment in which
// the machine's other load slowed the processors lands on another pass in
// each start, while what the game itself costs there (a drawing state used
// for the first time, a heavier frame) lands on the same pass in every
// start: so each pass counts the least time any start took, and the worst of
// those against their p95 is the scene's own worst pass. A start whose play
// drew another fill than this one's played another scene, and is left out.
void ReportScenePlays() {
    if (g_plays.empty()) return;
    const char* wanted = std::getenv("ZARNOK_SCENES_FRESH_STARTS");
    const int starts = std::max(1, wanted && *wanted ? std::atoi(wanted) : 3);
    std::vector<std::vector<ScenePlay>> others;
    for (int i = 1; i < starts; ++i) {
        others.push_back(RunFreshStart());
        if (others.back().empty()) std::printf("a fresh start of the scenes failed\n");
    }
    std::printf("the scenes as a first run meets them, each pass at the least time of the fresh starts that "
                "played it:\n");
    double most = 0.0;
    std::string mostScene;
    std::vector<std::string> draws;
    for (const ScenePlay& mine : g_plays) {
        const LeastTimes times = LeastOfStarts(mine, others);
        if (!times.ms.empty() && times.drawCpu.size() == times.ms.size() &&
            times.fillLimit.size() == times.ms.size()) {
            const double cpu50 = Percentile(times.drawCpu, 0.5), cpu95 = Percentile(times.drawCpu, 0.95);
            const double limit50 = Percentile(times.fillLimit, 0.5), p50 = Percentile(times.ms, 0.5);
            char line[400];
            std::snprintf(line, sizeof line,
                          "%-9s main thread in the draw p50 %6.2f ms (%.2f x 16.7 ms), p95 %6.2f ms;  fill limit p50 "
                          "%6.2f ms, the pass's p50 %.2f x it",
                          mine.scene.c_str(), cpu50, cpu50 / kFrameBudgetMs, cpu95, limit50,
                          limit50 > 0 ? p50 / limit50 : 0.0);
            draws.push_back(line);
        }
        const std::vector<double>& least = times.ms;
        const int played = times.played;
        if (times.leftOut > 0)
            std::printf("%s: %d fresh starts drew another fill, left out\n", mine.scene.c_str(), times.leftOut);
        if (least.empty()) continue;
        const double p50 = Percentile(least, 0.5), p95 = Percentile(least, 0.95);
        const size_t at = static_cast<size_t>(std::max_element(least.begin(), least.end()) - least.begin());
        const double ratio = p95 > 0 ? least[at] / p95 : 0.0;
        std::printf("%-9s %d starts  p50 %6.2f ms  p95 %6.2f ms  worst %6.2f ms (%.2f x p95, pass %zu of %zu)  "
                    "first pass %6.2f ms\n",
                    mine.scene.c_str(), played, p50, p95, least[at], ratio, at, least.size(), least[0]);
        if (ratio > most) {
            most = ratio;
            mostScene = mine.scene;
        }
    }
    std::printf("the most of any scene: %.2f x p95 (%s)\n", most, mostScene.c_str());
    // What the main thread spends issuing a frame's draw is the part of the
    // frame no rasteriser thread can take over; the fill limit is the part
    // they can (their processor time for the pass over their number).
    std::printf("each scene's draw, each pass at the least of the fresh starts:\n");
    for (const std::string& line : draws) std::printf("%s\n", line.c_str());
}

}  // namespace

// Whether the world opened; a benchmark without it is skipped with the reason.
bool WorldOpen(benchmark::State& state) {
    if (World().empty()) return true;
    state.SkipWithError(World().c_str());
    return false;
}

double Fill() {
    plat::gfx::Backend* b = plat::gfx::Active();
    return b ? b->FillPixels() : 0.0;
}

// A fresh arena with the same random sequence every time.
void ResetArena() {
    ClearGameObjects(0);
    CollectWorldGarbage();
    plat::SeedRnd(20261216);
    Delta = 1.0;
}

PassFigures TimedPass(const std::function<void()>& ticks) {
    const ThreadWaits waitsBefore = WaitsForAProcessor();
    const ThreadCounts countsBefore = MainThreadCounts();
    const auto start = std::chrono::steady_clock::now();
    ticks();
    const auto ticked = std::chrono::steady_clock::now();
    const double fillBefore = Fill();
    const double cpuBefore = ThreadCpuMs();
    const ThreadCounts drawBefore = MainThreadCounts();
    DrawWorld();
    plat::Flip(0);
    PassFigures f;
    f.fill = Fill() - fillBefore;
    f.drawCpuMs = ThreadCpuMs() - cpuBefore;
    const ThreadCounts after = MainThreadCounts();
    f.faults = after.faults - drawBefore.faults;
    f.preempted = after.preempted - countsBefore.preempted;
    const auto end = std::chrono::steady_clock::now();
    f.tickMs = std::chrono::duration<double, std::milli>(ticked - start).count();
    f.ms = std::chrono::duration<double, std::milli>(end - start).count();
    const ThreadWaits waitsAfter = WaitsForAProcessor();
    f.mainWaitMs = waitsAfter.selfMs - waitsBefore.selfMs;
    f.rasterWaitMs = waitsAfter.rasteriserMs - waitsBefore.rasteriserMs;
    f.rasterRunMs = waitsAfter.rasteriserRunMs - waitsBefore.rasteriserRunMs;
    if (waitsAfter.rasteriserThreads > 0) f.fillLimitMs = f.rasterRunMs / waitsAfter.rasteriserThreads;
    return f;
}

double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

void AddSummary(const std::string& line) { g_summary.push_back(line); }

void ReportScene(benchmark::State& state, const char* scene, const Passes& passes, bool played) {
    const std::vector<double>& ms = passes.ms;
    if (played) g_plays.push_back({scene, passes.ms, passes.fill, passes.cpu, passes.fillLimit});
    const std::vector<double>& drawCpu = passes.cpu;
    const double p50 = Percentile(ms, 0.5), p95 = Percentile(ms, 0.95), worst = Percentile(ms, 1.0);
    const double fillMean = Mean(passes.fill);
    const double fillMax = passes.fill.empty() ? 0.0 : *std::max_element(passes.fill.begin(), passes.fill.end());
    // Where the worst pass fell: a first use shows as an early frame of the
    // first play.
    const size_t at = static_cast<size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
    state.counters["p50_ms"] = p50;
    state.counters["p95_ms"] = p95;
    state.counters["worst_ms"] = worst;
    state.counters["worst_of_16.7ms"] = worst / kFrameBudgetMs;
    state.counters["worst_of_p95"] = p95 > 0 ? worst / p95 : 0.0;
    state.counters["fill_Mpx"] = fillMean / 1e6;
    state.counters["fill_max_Mpx"] = fillMax / 1e6;
    const double cpuP50 = Percentile(drawCpu, 0.5), cpuMost = Percentile(drawCpu, 1.0);
    const size_t cpuAt = static_cast<size_t>(std::max_element(drawCpu.begin(), drawCpu.end()) - drawCpu.begin());
    const double cpuFirst = drawCpu.empty() ? 0.0 : drawCpu[0];
    state.counters["draw_cpu_first_ms"] = cpuFirst;
    state.counters["draw_cpu_p50_ms"] = cpuP50;
    state.counters["faults_p50"] = Percentile(passes.faults, 0.5);
    // What the worst pass was made of: its ticks, the main thread's own work
    // in the draw, the page faults it took there (each one the kernel's time
    // on a first touch of memory) and the times the machine took its
    // processor away. What is left of the pass is the wait for the
    // rasteriser's threads at the flip.
    auto atWorst = [at](const std::vector<double>& v) { return at < v.size() ? v[at] : 0.0; };
    // The passes in which no thread of the game stood waiting for a
    // processor: on a shared machine the others are where its load shows.
    double calmWorst = 0.0;
    size_t calm = 0;
    for (size_t i = 0; i < ms.size() && i < passes.mainWait.size(); ++i)
        if (passes.mainWait[i] < kCalmWaitMs && passes.rasterWait[i] < kCalmWaitMs) {
            ++calm;
            calmWorst = std::max(calmWorst, ms[i]);
        }
    state.counters["worst_undisturbed_of_p95"] = p95 > 0 ? calmWorst / p95 : 0.0;
    char line[1000];
    std::snprintf(line, sizeof line,
                  "%-6s p50 %6.2f ms  p95 %6.2f ms  worst %6.2f ms (%.2f x p95, %.2f x 16.7 ms, pass %zu)  "
                  "first pass %6.2f ms  fill %5.2f Mpx/frame, most %5.2f\n"
                  "       main thread in the draw: first pass %6.2f ms, p50 %5.2f ms, most %6.2f ms (pass %zu); "
                  "page faults p50 %.0f, first pass %.0f, most %.0f\n"
                  "       worst pass: ticks %.2f ms, main thread in the draw %.2f ms, %.0f page faults, off its "
                  "processor %.0f times (p50 %.0f); waiting for a free processor: main thread %.2f ms (p50 %.2f), "
                  "rasteriser threads %.2f ms (p50 %.2f); the rasteriser threads' processor time %.2f ms (p50 "
                  "%.2f); fill %.2f Mpx (p50 %.2f)\n"
                  "       passes no thread waited %.0f ms for a processor in: %zu of %zu, the worst of them %.2f ms "
                  "(%.2f x p95)",
                  scene, p50, p95, worst, p95 > 0 ? worst / p95 : 0.0, worst / kFrameBudgetMs, ms.empty() ? 0 : at,
                  ms.empty() ? 0.0 : ms[0], fillMean / 1e6, fillMax / 1e6, cpuFirst, cpuP50, cpuMost,
                  drawCpu.empty() ? 0 : cpuAt, Percentile(passes.faults, 0.5),
                  passes.faults.empty() ? 0.0 : passes.faults[0], Percentile(passes.faults, 1.0), atWorst(passes.tickMs),
                  atWorst(passes.cpu), atWorst(passes.faults), atWorst(passes.preempted), Percentile(passes.preempted, 0.5),
                  atWorst(passes.mainWait), Percentile(passes.mainWait, 0.5), atWorst(passes.rasterWait),
                  Percentile(passes.rasterWait, 0.5), atWorst(passes.rasterRun), Percentile(passes.rasterRun, 0.5),
                  atWorst(passes.fill) / 1e6, Percentile(passes.fill, 0.5) / 1e6,
                  kCalmWaitMs, calm, ms.size(), calmWorst, p95 > 0 ? calmWorst / p95 : 0.0);
    g_summary.push_back(line);
}

int RunScenes(const char* name, int argc, char** argv, void (*moreLines)()) {
    int status = 0;
    if (!RunDisplayBenchmarks(name, argc, argv, status)) return status;
    if (const char* file = FreshStartFile()) {
        WriteScenePlays(file);
        plat::ShutdownGraphics();
        return 0;
    }
    const char* cacheOff = std::getenv("MESA_SHADER_CACHE_DISABLE");
    std::printf("%s, window %dx%d, glow texture %d, batching %s, Mesa's shader cache %s\n", MachineLine().c_str(),
                kWidth, kHeight, BackbufferRes, plat::gfx::DrawBatching() ? "on" : "off",
                cacheOff && *cacheOff ? "off" : "as the system has it");
    for (const std::string& line : g_summary) std::printf("%s\n", line.c_str());
    if (moreLines) moreLines();
    std::fflush(stdout);
    // The window closes before the fresh starts open theirs, so each has the
    // X server to itself as a player's start has.
    plat::ShutdownGraphics();
    ReportScenePlays();
    return 0;
}

}  // namespace scene_bench
