/*
 * Gives a step a deadline that DeadlineIn and StepTimeIsUp read from one global, and adds up the
 * shares a test has handed out. The constructor of Step sets the deadline and its destructor puts
 * the earlier one back, so waits in between are cut short without being told of the step.
 */
#include "tests/support/step_budget.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The far end of time stands for no step, so std::min in DeadlineIn then leaves a wait its own
// timeout.
Clock::time_point g_stepEnd = Clock::time_point::max();
// The shares given out in the test that runs.
std::string g_sharesOf;
double g_shares = 0.0;

std::string CurrentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : "";
}

std::string Label(const std::string& name, int budgetMs) {
    char budget[32];
    std::snprintf(budget, sizeof budget, " (a step of %.0f s)", budgetMs / 1000.0);
    return "step: " + name + budget;
}

int BudgetMs(double share) { return static_cast<int>(share * TestTimeLimitSeconds() * 1000.0); }

}  // namespace

int TestTimeLimitSeconds() { return ZARNOK_TEST_TIMEOUT_S; }

Step::Step(const std::string& name, double share)
    : name_(name),
      budgetMs_(BudgetMs(share)),
      start_(Clock::now()),
      savedEnd_(g_stepEnd),
      trace_(__FILE__, __LINE__, Label(name, BudgetMs(share))) {
    const std::string test = CurrentTest();
    // The first step of another test starts the sum again.
    if (test != g_sharesOf) {
        g_sharesOf = test;
        g_shares = 0.0;
    }
    g_shares += share;
    // The small margin keeps rounding from failing shares that add up to exactly the limit.
    if (g_shares > kStepsShareOfTheLimit + 1e-9) {
        char text[160];
        std::snprintf(text, sizeof text, "the steps up to this one take %.0f s, past the %.0f s they may have",
                      g_shares * TestTimeLimitSeconds(), kStepsShareOfTheLimit * TestTimeLimitSeconds());
        ADD_FAILURE() << text;
    }
    g_stepEnd = std::min(savedEnd_, start_ + std::chrono::milliseconds(budgetMs_));
}

Step::~Step() {
    const double took = std::chrono::duration<double>(Clock::now() - start_).count();
    std::printf("[   step   ] %s: %.1f s of %.0f s\n", name_.c_str(), took, budgetMs_ / 1000.0);
    std::fflush(stdout);
    g_stepEnd = savedEnd_;
}

Clock::time_point DeadlineIn(int timeoutMs) {
    return std::min(g_stepEnd, Clock::now() + std::chrono::milliseconds(timeoutMs));
}

bool StepTimeIsUp() { return Clock::now() >= g_stepEnd; }

}  // namespace testsupport
