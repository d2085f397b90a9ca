#include "shell/loop_report.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

LoopStepObserver g_observer;

}  // namespace

void SetLoopStepObserver(LoopStepObserver observer) { g_observer = std::move(observer); }

void LoopStepDone(const char* step) {
    if (g_observer) g_observer(step);
}

namespace {

bool TestReportsOn() {
    static const bool enabled = std::getenv("ZARNOK_TEST_REPORT_FRAMES") != nullptr;
    return enabled;
}

}  // namespace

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
