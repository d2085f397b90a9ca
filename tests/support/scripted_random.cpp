/*
 * Puts itself in place of the game's random source and answers each draw from a queue of prepared
 * outputs, oldest first. When the queue is empty, draws get the fill value and are counted as
 * overrun, so a test can notice draws it did not plan.
 */
#include "tests/support/scripted_random.h"

#include <algorithm>
#include <limits>

#include "platform/core/random.h"

namespace {

constexpr uint64_t kTop = std::numeric_limits<uint64_t>::max();

}  // namespace

ScriptedRandom::ScriptedRandom() {
    // The source keeps this object's address, so the object must stay where it is until the
    // destructor removes the source.
    plat::SetRandomSource([this] { return Next(); });
}

ScriptedRandom::~ScriptedRandom() { plat::SetRandomSource(nullptr); }

// The output in the middle of value's share of [0, 2^64), so that irnd's
// truncation lands on it exactly.
ScriptedRandom& ScriptedRandom::Int(int32_t low, int32_t high, int32_t value) {
    const long double lo = std::min(low, high), hi = std::max(low, high);
    const long double r = (static_cast<long double>(value) - lo + 0.5L) / (hi - lo + 1.0L);
    script_.push_back(static_cast<uint64_t>(r * 18446744073709551616.0L));
    return *this;
}

ScriptedRandom& ScriptedRandom::Unit(long double r) {
    // From 1 upwards the product would not fit 64 bits, so the highest output stands in; negative
    // values become 0.
    script_.push_back(r >= 1.0L ? kTop : static_cast<uint64_t>(std::max(r, 0.0L) * 18446744073709551616.0L));
    return *this;
}

ScriptedRandom& ScriptedRandom::Lowest(int n) {
    for (int i = 0; i < n; ++i) script_.push_back(0);
    return *this;
}

ScriptedRandom& ScriptedRandom::Highest(int n) {
    for (int i = 0; i < n; ++i) script_.push_back(kTop);
    return *this;
}

void ScriptedRandom::Fill(bool highest) { fill_ = highest ? kTop : 0; }

uint64_t ScriptedRandom::Next() {
    // Overrun draws count as used too.
    ++used_;
    if (script_.empty()) {
        ++overrun_;
        return fill_;
    }
    const uint64_t v = script_.front();
    script_.pop_front();
    return v;
}
