// The one random generator of the game: SFMT-19937 with 64-bit outputs.
// Seeded runs depend on its exact sequence, so it follows the published
// algorithm bit for bit.
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

class Sfmt19937 {
public:
    static constexpr int kN = 156;  // 128-bit words in the state
    void Seed(uint32_t seed);       // init_gen_rand
    uint64_t Next64();              // gen_rand64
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
// r = Rand64() / 2^64 in double precision: in [0, 1], reaching 1.0 only for
// the very top outputs (about one in 2^54), which irnd clamps to its bound.
double RandUnit();
// Outputs the shared generator has given since the program started (every
// draw takes one); tests count the draws of each generating step with it.
uint64_t RandDrawCount();
// Tests script the generator: while a source is set, every draw takes its
// 64-bit output from it instead (the draws are still counted). An empty
// function restores the generator, its sequence untouched.
void SetRandomSource(std::function<uint64_t()> source);

}  // namespace plat

// The game's two draws. Both take their bounds in either order.
// irnd: the lower bound plus the truncated product of r and (span + 1).
int32_t irnd(int32_t a, int32_t b);
// frnd: low + r * (high - low).
double frnd(double a, double b);
