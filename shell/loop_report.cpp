/*
 * Passes step names to one observer and writes test lines to stderr, flushed one by one so that a
 * waiting test sees them at once. The report functions share one switch, and two of them remember
 * what they have already written.
 */
#include "shell/loop_report.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

namespace {

LoopStepObserver g_observer;

}  // namespace

void SetLoopStepObserver(LoopStepObserver observer) { g_observer = std::move(observer); }

void LoopStepDone(const char* step) {
    if (g_observer) g_observer(step);
}

bool TestReportsOn() {
    // Read once; changing the variable later has no effect.
    static const bool enabled = std::getenv("ZARNOK_TEST_REPORT_FRAMES") != nullptr;
    return enabled;
}

void ReportShownFrame(const std::string& what) {
    if (!TestReportsOn()) return;
    static std::set<std::string> reported;
    if (!reported.insert(what).second) return;
    ReportTestLine("shown: " + what);
}

void ReportTestLine(const std::string& what) {
    if (!TestReportsOn()) return;
    std::fprintf(stderr, "Zarnok: %s\n", what.c_str());
    std::fflush(stderr);
}

void ReportTestChange(const std::string& prefix, const std::string& what) {
    if (!TestReportsOn()) return;
    static std::map<std::string, std::string> last;
    auto [at, fresh] = last.try_emplace(prefix, what);
    // A prefix seen for the first time is reported even when its text is empty.
    if (!fresh && at->second == what) return;
    at->second = what;
    ReportTestLine(prefix + what);
}
