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

void ReportShownFrame(const std::string& what) {
    static const bool enabled = std::getenv("ZARNOK_TEST_REPORT_FRAMES") != nullptr;
    if (!enabled) return;
    static std::set<std::string> reported;
    if (!reported.insert(what).second) return;
    std::fprintf(stderr, "Zarnok: shown: %s\n", what.c_str());
    std::fflush(stderr);
}
