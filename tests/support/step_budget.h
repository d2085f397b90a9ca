// The steps of a long whole-program test, each with its share of the time
// ctest gives the test. A test's shares add up to less than the whole, so a
// step that stalls runs out of time first and fails under its own name,
// instead of ctest killing the test with nothing said. While a step runs,
// every wait of the test support ends by the step's deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace testsupport {

// Seconds ctest gives one test of this build.
int TestTimeLimitSeconds();

// The most of its time limit a test's steps may take together; the rest is
// for what runs outside them (copying the game, starting the test).
constexpr double kStepsShareOfTheLimit = 0.9;

// Steps follow one another in a test; one is not started inside another.
class Step {
public:
    // Starts the step with `share` of the test's time limit (0.1 is a tenth).
    // Fails the test when its steps so far add up past kStepsShareOfTheLimit.
    Step(const std::string& name, double share);
    // Ends the step and says how long it took of its budget.
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    std::string name_;
    int budgetMs_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point savedEnd_;
    ::testing::ScopedTrace trace_;
};

// The end of a wait of `timeoutMs` that started now: that time, or the end
// of the step that runs, when sooner.
std::chrono::steady_clock::time_point DeadlineIn(int timeoutMs);
// Whether the step that runs is past its deadline (never without one).
bool StepTimeIsUp();

}  // namespace testsupport
