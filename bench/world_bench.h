// What the drawing benchmarks share: whether a display is there, where
// data.big is, and a world opened in a real window with its effects set up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool HaveDisplay();
// The short form of a run (ZARNOK_BENCH_SHORT set; scripts/bench.sh --short,
// as CI runs them, to show they build and run): every scene and figure once.
bool ShortBenchRun();
// The repeats of a benchmark: `full`, or one in the short form.
int BenchRepeats(int full);
// The main of a benchmark that needs an X display: without one it says it
// skipped (exit status 0); otherwise it runs the registered benchmarks.
// Returns false when the program should end at once with `status`.
bool RunDisplayBenchmarks(const char* name, int argc, char** argv, int& status);
// "machine: N processors, rasteriser threads T" for the closing report.
std::string MachineLine();
// The value at fraction q (0 the least, 1 the most) of the figures; 0 for none.
double Percentile(std::vector<double> v, double q);
// This thread's processor time so far, in milliseconds.
double ThreadCpuMs();
// How long threads of this process stood ready to run with no processor free
// (the kernel's schedstat), in milliseconds so far: the calling thread, and
// the software renderer's rasteriser threads together (0 where there are
// none, or the kernel does not count it); and the processor time those
// rasteriser threads had, and how many there are.
struct ThreadWaits {
    double selfMs = 0;
    double rasteriserMs = 0;
    double rasteriserRunMs = 0;
    int rasteriserThreads = 0;
};
ThreadWaits WaitsForAProcessor();
// data.big: ZARNOK_DATA_BIG when set, else the one the build made beside the game.
std::string DataBig();
// The window, the glow target and the effect images; the error text on
// failure, empty on success.
std::string OpenWorld(int width, int height, int32_t backbufferRes, int32_t backgroundType);
// A folder of its own for a whole start-up: a link to the built data.big
// and the given settings.ini, made the game's folder. "" with the reason in
// `error` when it cannot be made.
std::string MakeGameFolder(const std::string& settings, std::string& error);
// Removes what the game left in that folder, and the folder.
void RemoveGameFolder(const std::string& folder);
