#include "app/launch_timing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/new_run.h"
#include "shell/settings.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* Setting() {
    static const char* const setting = std::getenv("ZARNOK_TEST_EXIT_AT_FIRST_FRAME");
    return setting;
}

Clock::time_point& LaunchStart() {
    static Clock::time_point start = Clock::now();
    return start;
}

double MsSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

double CpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The wall time, then the processor time of the main thread and of the
// whole process (the music reader and the driver's threads) since the
// process began: on a busy machine these say more than the wall time.
struct Step {
    const char* name;
    double ms;
    double cpu;
};

std::vector<Step>& Steps() {
    static std::vector<Step> steps;
    return steps;
}

[[noreturn]] void ReportAndEnd(const char* what, double ms) {
    for (const Step& step : Steps())
        std::fprintf(stderr, "zarnok: step %-28s ends at %7.1f ms (main thread cpu %7.1f ms)\n", step.name, step.ms,
                     step.cpu);
    std::fprintf(stderr, "zarnok: %s %.1f ms (cpu: main thread %.1f ms, process %.1f ms)\n", what, ms,
                 CpuMs(CLOCK_THREAD_CPUTIME_ID), CpuMs(CLOCK_PROCESS_CPUTIME_ID));
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace

void MarkLaunchStart() {
    LaunchStart() = Clock::now();
    LaunchStep("0 program loaded");  // its processor time is the loading before main
}

void LaunchStep(const char* name) {
    const char* setting = Setting();
    if (!setting || !*setting) return;
    Steps().push_back({name, MsSince(LaunchStart()), CpuMs(CLOCK_THREAD_CPUTIME_ID)});
}

void LaunchTimingAfterFrame() {
    const char* setting = Setting();
    if (!setting || !*setting) return;
    static int frames = 0;
    static Clock::time_point reseedStart;
    ++frames;
    if (std::strcmp(setting, "reseed") != 0) ReportAndEnd("first frame after generation at", MsSince(LaunchStart()));
    if (frames == 1) {
        reseedStart = Clock::now();
        RandomSeed = RandomSeed == "REMEASURE" ? "MEASURE AGAIN" : "REMEASURE";
        ReSeedWorld();
        return;
    }
    ReportAndEnd("first frame after re-seed at", MsSince(reseedStart));
}
