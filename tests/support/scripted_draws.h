// Scripted random draws: a test lists the results the game's draws must
// give, in draw order, and the shared generator hands them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

// The generator output for which irnd(a, b) gives `value` (a <= value <= b).
uint64_t OutputForIrnd(int32_t a, int32_t b, int32_t value);

class ScriptedDraws {
public:
    ~ScriptedDraws();
    ScriptedDraws& Int(int32_t a, int32_t b, int32_t value);
    ScriptedDraws& Bit(bool value) { return Int(0, 1, value ? 1 : 0); }
    // frnd(low, high) then gives low + r x (high - low), r in [0, 1).
    ScriptedDraws& Unit(double r);
    size_t Size() const { return outputs_.size(); }
    // Hands the script to the generator; the draws that follow take it.
    void Start() const;
    // Draws of the script not yet taken.
    static size_t Left();

private:
    std::vector<uint64_t> outputs_;
};

}  // namespace testsupport
