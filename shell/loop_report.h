// What the game's loops report about themselves: each step of a logic tick
// and of a drawn frame to an observer (tests follow the dispatch by game
// state with it), and the first frame shown of each screen on stderr when
// ZARNOK_TEST_REPORT_FRAMES is set (whole-program tests wait for that line
// instead of guessing how long start-up takes).
#pragma once

#include <functional>
#include <string>

// Every step of UpdateState and DrawState reports its name once it has run;
// without an observer nothing happens.
using LoopStepObserver = std::function<void(const std::string& step)>;
void SetLoopStepObserver(LoopStepObserver observer);
void LoopStepDone(const char* step);

// Runs one step of a tick or a frame (any callable; a result is dropped)
// and reports it.
template <class Step>
void RunLoopStep(const char* name, Step&& step) {
    step();
    LoopStepDone(name);
}

// With ZARNOK_TEST_REPORT_FRAMES set, writes "Zarnok: shown: " + what to
// stderr the first time a frame of that screen was shown; otherwise nothing.
void ReportShownFrame(const std::string& what);

// With ZARNOK_TEST_REPORT_FRAMES set, writes "Zarnok: " + what to stderr
// every time (a state reached, the menu item under the cursor); otherwise
// nothing.
void ReportTestLine(const std::string& what);

// Whether ZARNOK_TEST_REPORT_FRAMES is set (a caller skips building a report
// it would not send).
bool TestReportsOn();

// Like ReportTestLine, but only when the text differs from the last one
// reported under the same prefix: a screen drawn every frame reports what it
// shows once, and again when that changes.
void ReportTestChange(const std::string& prefix, const std::string& what);
