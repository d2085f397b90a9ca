/*
 * Tells the time and sleeps, either for real or through installed replacements. MilliSecs and
 * Delay copy the replacement under the shared lock and call it after release, so it may itself use
 * the clock or install another function without a deadlock.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace plat {
namespace {

using Steady = std::chrono::steady_clock;

// The real clock counts from 1,000,000 at the first call (program launch).
int32_t RealMilliSecs() {
    static const Steady::time_point start = Steady::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
    return static_cast<int32_t>(1000000 + ms);
}

// The lock and the sources live inside functions so that they exist at first use, even when
// another file's static initialiser asks for the time.
std::mutex& SourceLock() {
    static std::mutex m;
    return m;
}
std::function<int32_t()>& Source() {
    static std::function<int32_t()> source;
    return source;
}

// Touch the clock at load time so that "launch" means program start.
const int32_t kLaunch = RealMilliSecs();

}  // namespace

int32_t MilliSecs() {
    std::function<int32_t()> source;
    {
        std::lock_guard<std::mutex> lock(SourceLock());
        source = Source();
    }
    return source ? source() : RealMilliSecs();
}

void SetClockSource(std::function<int32_t()> source) {
    std::lock_guard<std::mutex> lock(SourceLock());
    Source() = std::move(source);
}

static std::function<void(int)>& DelaySink() {
    static std::function<void(int)> sink;
    return sink;
}

void Delay(int ms) {
    std::function<void(int)> sink;
    {
        std::lock_guard<std::mutex> lock(SourceLock());
        sink = DelaySink();
    }
    if (sink) {
        sink(ms);
        return;
    }
    // Zero and negative times return at once; a sink is given them unchanged.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetDelaySink(std::function<void(int ms)> sink) {
    std::lock_guard<std::mutex> lock(SourceLock());
    DelaySink() = std::move(sink);
}

}  // namespace plat
