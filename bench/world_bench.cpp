/*
 * Gives the benchmarks a world to draw and the figures to time it by: a window with the globals
 * and effect images set, and the kernel's per-thread accounts. The scheduler and processor times
 * are running totals, so a caller reads them before and after a pass and subtracts, as TimedPass
 * does. RunDisplayBenchmarks decides whether anything runs at all. OpenWorld and MakeGameFolder
 * both find the archive through DataBig and hand failures back as text.
 */
#include "bench/world_bench.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/secrets.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/thrust.h"
#include "world/player_ship.h"
#include "world/world_types.h"

namespace {

// A schedstat file's first two fields: nanoseconds on a processor, and
// waiting on a run queue.
struct SchedStat {
    double runMs = 0, waitMs = 0;
};
SchedStat ReadSchedStat(const std::string& path) {
    std::ifstream in(path);
    unsigned long long run = 0, wait = 0;
    // A file that cannot be opened or parsed counts as zero time, not as an error. The fields are
    // nanoseconds, so 2500000 becomes 2.5 ms.
    if (!(in >> run >> wait)) return {};
    return {static_cast<double>(run) / 1e6, static_cast<double>(wait) / 1e6};
}

}  // namespace

ThreadWaits WaitsForAProcessor() {
    ThreadWaits w;
    // thread-self is whichever thread calls, so this is the main thread's wait only when the main
    // thread asks.
    w.selfMs = ReadSchedStat("/proc/thread-self/schedstat").waitMs;
    // The rasteriser's threads start with the GL context and last as long:
    // found once, by name.
    static std::vector<std::string> rasterisers;
    // While no thread has been found, each call searches again; once one has, the list stays as it
    // is.
    if (rasterisers.empty()) {
        if (DIR* dir = opendir("/proc/self/task")) {
            while (const dirent* entry = readdir(dir)) {
                if (entry->d_name[0] == '.') continue;
                const std::string task = std::string("/proc/self/task/") + entry->d_name;
                std::ifstream comm(task + "/comm");
                std::string name;
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test.
                if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0)
                    rasterisers.push_back(task + "/schedstat");
            }
            closedir(dir);
        }
    }
    w.rasteriserThreads = static_cast<int>(rasterisers.size());
    for (const std::string& path : rasterisers) {
        const SchedStat stat = ReadSchedStat(path);
        w.rasteriserMs += stat.waitMs;
        w.rasteriserRunMs += stat.runMs;
    }
    return w;
}

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

bool ShortBenchRun() {
    const char* s = std::getenv("ZARNOK_BENCH_SHORT");
    return s && *s && std::string(s) != "0";
}

int BenchRepeats(int full) { return ShortBenchRun() ? 1 : full; }

// True only when the benchmarks ran. A missing display leaves status 0, so such a machine does not
// count as a failure, while an unknown argument sets it to 1.
bool RunDisplayBenchmarks(const char* name, int argc, char** argv, int& status) {
    status = 0;
    if (!HaveDisplay()) {
        std::printf("%s: skipped, needs an X display (DISPLAY unset)\n", name);
        return false;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        status = 1;
        return false;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// Counts only while the calling thread runs, so time spent blocked, such as waiting for other
// threads, is not in it.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Takes its own copy because it sorts, leaving the caller's passes in play order. The rank is
// rounded to the nearest: for 180 values, 0.95 gives 170.05, so index 170, and 1.0 gives the
// largest.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

std::string MachineLine() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    char line[160];
    std::snprintf(line, sizeof line, "machine: %ld processors, rasteriser threads %s", sysconf(_SC_NPROCESSORS_ONLN),
                  threads && *threads ? threads : "(Mesa's default)");
    return line;
}

// data.big: ZARNOK_DATA_BIG when set, else the one the build made beside the game.
std::string DataBig() {
    if (const char* env = std::getenv("ZARNOK_DATA_BIG"); env && *env) return env;
    char exe[4096];
    // readlink writes no terminator, hence the byte kept free for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "data.big";
    exe[n] = 0;
    std::string dir(exe);
    dir = dir.substr(0, dir.rfind('/'));
    return dir + "/../game/data.big";
}

// The window, the glow target and the effect images; the error text on failure.
std::string OpenWorld(int width, int height, int32_t backbufferRes, int32_t backgroundType) {
    const std::string archive = DataBig();
    if (!plat::FileExists(archive)) return "no data.big at " + archive + " (set ZARNOK_DATA_BIG)";
    setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
    if (!plat::InitGraphics(plat::Backend::GL) || !plat::OpenGraphics(width, height, false))
        return "the GL backend did not start";
    plat::SetVirtualResolution(width, height);
    plat::SetBaseFolder(archive.substr(0, archive.rfind('/')));
    plat::SetArchivePassword("data.big", secrets::BuiltInArchivePassword());
    VirtualWidth = ArenaWidth = width;
    VirtualHeight = ArenaHeight = height;
    UseGL = 1;
    BackbufferEnable = 1;
    BackbufferRes = backbufferRes;
    BackgroundType = backgroundType;
    ColorMode = 0;
    // The harness's kTicksPerFrame counts on the same 200 ticks a second, about ten over three
    // passes at 60 Hz.
    LogicRate = TargetLogicRate = 200.0f;
    SlowMotionGlow = 0.0f;
    ParticleDensity = 1.0f;
    GameState = 1;
    ClearColor = 0xFF000000u;
    ScreenShake::ShakeStrength = 0.0f;
    ScreenShakeOn = 0;
    Player = std::make_shared<TPlayerShip>();
    tRender::Init();
    // Needs the open window and the BackbufferRes set above.
    BackbufferImage = tRender::Create(BackbufferRes, BackbufferRes, 2);
    tRender::Cls(0xFF000000u);
    ParticleManager::Init();
    TGlow::Init();
    TFlash::Init();
    TExplosion::Init();
    TShockWave::Init();
    TLightning::Init();
    TThrust::Init();
    return "";
}

std::string MakeGameFolder(const std::string& settings, std::string& error) {
    const std::string archive = DataBig();
    if (!plat::FileExists(archive)) {
        error = "no data.big at " + archive + " (set ZARNOK_DATA_BIG)";
        return "";
    }
    char folder[] = "/tmp/zarnok-bench-XXXXXX";
    // mkdtemp fills in the X's in place, so the name must be a writable array. The archive is
    // linked, not copied.
    if (!mkdtemp(folder) || symlink(archive.c_str(), (std::string(folder) + "/data.big").c_str()) != 0) {
        error = "cannot make its folder";
        return "";
    }
    // The unnamed stream closes at the end of this statement, so the settings are written out
    // before the folder is put to use.
    std::ofstream(std::string(folder) + "/settings.ini", std::ios::binary) << settings;
    setenv("ZARNOK_NO_MESSAGE_BOXES", "1", 1);
    plat::SetBaseFolder(folder);
    return folder;
}

// unlink removes the link to the archive, not the archive itself, and names that are absent are
// passed over. rmdir takes only an empty folder, so a file not listed here keeps it in place.
void RemoveGameFolder(const std::string& folder) {
    for (const char* name : {"data.big", "settings.ini", "temp.ini", "hiscores.dat"})
        unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}
