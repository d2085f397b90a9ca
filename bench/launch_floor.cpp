// The floor of a launch, for bench_launch to set the game's launch against:
// the least any program on this platform does before its first frame. It
// opens the window the game opens (1024 x 768, OpenGL 2.1 compatibility
// profile, through the platform layer the game draws with), clears it and
// shows that one frame, and then says so in the words the game uses with
// ZARNOK_TEST_EXIT_AT_FIRST_FRAME, with the same processor times.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/graphics.h"

namespace {

double CpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    if (!plat::InitGraphics(plat::Backend::GL) || !plat::OpenGraphics(1024, 768, false)) {
        std::fprintf(stderr, "launch_floor: no window could be opened\n");
        return 1;
    }
    plat::Cls();
    plat::Flip(0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "zarnok: first frame after generation at %.1f ms (cpu: main thread %.1f ms, process %.1f ms)\n",
                 ms, CpuMs(CLOCK_THREAD_CPUTIME_ID), CpuMs(CLOCK_PROCESS_CPUTIME_ID));
    std::fflush(stderr);
    std::_Exit(0);
}
