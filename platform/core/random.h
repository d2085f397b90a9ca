// The one random generator of the game: SFMT-19937 with 64-bit outputs.
// Seeded runs depend on its exact sequence, so it follows the published
// algorithm bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

class Sfmt19937 {
public:
    static constexpr int kN = 156;  // 128-bit words in the state
    void Seed(uint32_t seed);       // init_gen_rand
    uint64_t Next64();              // gen_rand64
    void Next64s(uint64_t* out, size_t n);  // n calls of Next64
    bool Seeded() const { return seeded_; }

private:
    void Regenerate();
    uint32_t state_[kN * 4];
    int index_ = 0;
    bool seeded_ = false;
};

// The shared generator. A draw before any seeding seeds it with 0.
void SeedRnd(int32_t seed);
uint64_t Rand64();
// The next n outputs at once, exactly as n calls of Rand64 give them (each
// counted as a draw, scripted or sourced alike): for a loop that draws many
// times per pass, at a fraction of the cost per draw.
void Rand64s(uint64_t* out, size_t n);
// r = Rand64() / 2^64 in double precision: in [0, 1], reaching 1.0 only for
// the very top outputs (about one in 2^54), which irnd clamps to its bound.
double RandUnit();
// The same r of a given output.
inline double UnitOf(uint64_t output) { return static_cast<double>(output) * (1.0 / 18446744073709551616.0); }
// Outputs the shared generator has given since the program started (every
// draw takes one); tests count the draws of each generating step with it.
uint64_t RandDrawCount();
// Tests script the generator: while a source is set, every draw takes its
// 64-bit output from it instead (the draws are still counted). An empty
// function restores the generator, its sequence untouched.
void SetRandomSource(std::function<uint64_t()> source);

// Tests: generator outputs handed out in order, each counting as a draw,
// before the generator's own resume; an empty list ends the script.
void ScriptRandOutputs(const std::vector<uint64_t>& outputs);
size_t ScriptedRandOutputsLeft();

// Fills `out` from the operating system's random source (getrandom, else
// /dev/urandom), never from the shared generator: for what must differ from
// player to player. False when no such source answers.
bool SystemRandomBytes(void* out, size_t size);

}  // namespace plat

// The game's two draws. Both take their bounds in either order.
// irnd: the lower bound plus the truncated product of r and (span + 1).
int32_t irnd(int32_t a, int32_t b);
// The integer irnd(a, b) makes of a given output: irnd(a, b) is
// IrndOf(plat::Rand64(), a, b).
inline int32_t IrndOf(uint64_t output, int32_t a, int32_t b) {
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    // The product is truncated towards zero; the top few outputs round r up
    // to exactly 1, which would land one past the upper bound.
    const int64_t v = lo + static_cast<int64_t>(plat::UnitOf(output) * static_cast<double>(hi - lo + 1));
    return static_cast<int32_t>(v < hi ? v : hi);
}
// IrndOf(output, 0, 1) without the arithmetic: r rounds to a half or more,
// and the coin shows 1, exactly from 2^63 - 512 up (below 2^63 the doubles
// lie 1024 apart, and the tie at 2^63 - 512 rounds to the even 2^63).
inline int32_t CoinOf(uint64_t output) { return output >= 0x7FFFFFFFFFFFFE00ULL ? 1 : 0; }
// frnd: low + r * (high - low).
double frnd(double a, double b);
