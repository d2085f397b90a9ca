// A scripted random generator: while one exists, every draw of the shared
// generator takes the next scripted output, so a test decides exactly what
// each irnd returns and sees how many draws were made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

class ScriptedRandom {
public:
    // Installs the script; the destructor gives the real generator back.
    ScriptedRandom();
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // The next draw, made as irnd(low, high), returns value.
    ScriptedRandom& Int(int32_t low, int32_t high, int32_t value);
    // The next draw's r (its output over 2^64), for a chance at its very
    // edge: irnd(0, 300) gives 0 for r below 1/301 only.
    ScriptedRandom& Unit(long double r);
    // The next n draws return their lower (r = 0) or upper (r = 1) bound.
    ScriptedRandom& Lowest(int n = 1);
    ScriptedRandom& Highest(int n = 1);
    // What every draw past the end of the script gets (the lower bound
    // unless set).
    void Fill(bool highest);

    size_t Used() const { return used_; }         // draws made so far
    size_t Pending() const { return script_.size(); }  // scripted draws not yet made
    size_t Overrun() const { return overrun_; }   // draws made past the script

private:
    uint64_t Next();

    std::deque<uint64_t> script_;
    uint64_t fill_ = 0;
    size_t used_ = 0;
    size_t overrun_ = 0;
};
