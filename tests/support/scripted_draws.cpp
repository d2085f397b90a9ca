/*
 * Turns wanted draw results into raw 64-bit generator outputs, collects them in order and hands
 * them to the shared generator on Start(). The destructor gives the generator an empty script, so
 * leftovers do not reach the next test.
 */
#include "tests/support/scripted_draws.h"

#include <stdexcept>

#include "platform/core/random.h"

namespace testsupport {

uint64_t OutputForIrnd(int32_t a, int32_t b, int32_t value) {
    // The bounds may come in either order; 64 bits keep the span of the full int32 range from
    // overflowing.
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    if (value < lo || value > hi) throw std::invalid_argument("scripted value outside its bounds");
    // The middle of the value's share of [0, 1): irnd truncates r x (span + 1).
    const double r = (static_cast<double>(value - lo) + 0.5) / static_cast<double>(hi - lo + 1);
    // For irnd(1, 4) to give 3, r is 2.5 / 4 = 0.625, and 0.625 x 4 truncates to 2 above the low
    // bound.
    return static_cast<uint64_t>(r * 18446744073709551616.0);
}

ScriptedDraws::~ScriptedDraws() { plat::ScriptRandOutputs({}); }

ScriptedDraws& ScriptedDraws::Int(int32_t a, int32_t b, int32_t value) {
    outputs_.push_back(OutputForIrnd(a, b, value));
    return *this;
}

ScriptedDraws& ScriptedDraws::Unit(double r) {
    // Written as a negation so that NaN is refused too.
    if (!(r >= 0.0 && r < 1.0)) throw std::invalid_argument("scripted unit outside [0, 1)");
    outputs_.push_back(static_cast<uint64_t>(r * 18446744073709551616.0));
    return *this;
}

void ScriptedDraws::Start() const { plat::ScriptRandOutputs(outputs_); }

size_t ScriptedDraws::Left() { return plat::ScriptedRandOutputsLeft(); }

}  // namespace testsupport
