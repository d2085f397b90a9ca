/*
 * Supplies random numbers from one process-wide SFMT generator, which computes a block of 128-bit
 * words in place and hands it out as 64-bit values. Rand64 and Rand64s choose where an output
 * comes from: an installed source first, then a test's script, then the generator, seeded with 0
 * if nobody has seeded it. RandUnit, irnd and frnd each draw one output through Rand64, so they
 * follow the same choice and are counted too. SystemRandomBytes stands apart: it asks the kernel,
 * and seeding has no effect on it.
 */
#include "platform/core/random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>

namespace plat {
namespace {

// The state's length in 32-bit words, four to each 128-bit word; index_ counts in these units.
constexpr int kN32 = Sfmt19937::kN * 4;
constexpr int kPos1 = 122;
constexpr int kSl1 = 18;
constexpr int kSl2 = 1;  // bytes
constexpr int kSr1 = 11;
constexpr int kSr2 = 1;  // bytes
constexpr uint32_t kMask[4] = {0xdfffffefU, 0xddfecb7fU, 0xbffaffffU, 0xbffffff6U};
constexpr uint32_t kParity[4] = {0x00000001U, 0x00000000U, 0x00000000U, 0x13c9e684U};

// A 128-bit word as four 32-bit lanes, lowest lane first.
struct W128 {
    uint32_t u[4];
};

W128 Load(const uint32_t* p) { return {{p[0], p[1], p[2], p[3]}}; }

// Shifts a 128-bit word left by whole bytes.
W128 ShiftLeftBytes(const W128& in, int bytes) {
    // The word is handled as two 64-bit halves, and the bits leaving one are carried into the
    // other. bytes must be 1 to 7, since 0 or 8 would shift a half by 64 bits, which is undefined.
    // Shifting by 1 moves the top byte of lo into the bottom byte of hi.
    uint64_t hi = (uint64_t(in.u[3]) << 32) | in.u[2];
    uint64_t lo = (uint64_t(in.u[1]) << 32) | in.u[0];
    const int bits = bytes * 8;
    uint64_t oh = (hi << bits) | (lo >> (64 - bits));
    uint64_t ol = lo << bits;
    return {{uint32_t(ol), uint32_t(ol >> 32), uint32_t(oh), uint32_t(oh >> 32)}};
}

// Shifts a 128-bit word right by whole bytes.
W128 ShiftRightBytes(const W128& in, int bytes) {
    uint64_t hi = (uint64_t(in.u[3]) << 32) | in.u[2];
    uint64_t lo = (uint64_t(in.u[1]) << 32) | in.u[0];
    const int bits = bytes * 8;
    uint64_t oh = hi >> bits;
    uint64_t ol = (lo >> bits) | (hi << (64 - bits));
    return {{uint32_t(ol), uint32_t(ol >> 32), uint32_t(oh), uint32_t(oh >> 32)}};
}

// One step of the recurrence: r = a ^ (a << SL2) ^ ((b >> SR1) & MSK) ^ (c >> SR2) ^ (d << SL1).
void Recursion(uint32_t* r, const W128& a, const W128& b, const W128& c, const W128& d) {
    // The byte shifts cross lanes, while the shifts by kSr1 and kSl1 stay within each lane. r may
    // be the place a was loaded from, because the inputs are copies.
    const W128 x = ShiftLeftBytes(a, kSl2);
    const W128 y = ShiftRightBytes(c, kSr2);
    for (int k = 0; k < 4; ++k)
        r[k] = a.u[k] ^ x.u[k] ^ ((b.u[k] >> kSr1) & kMask[k]) ^ y.u[k] ^ (d.u[k] << kSl1);
}

}  // namespace

// Fills the state from a 32-bit seed and makes sure the period is the full one.
void Sfmt19937::Seed(uint32_t seed) {
    state_[0] = seed;
    // Each word is mixed from the one before it and its own index; the arithmetic wraps at 32
    // bits.
    for (int i = 1; i < kN32; ++i)
        state_[i] = 1812433253U * (state_[i - 1] ^ (state_[i - 1] >> 30)) + uint32_t(i);

    uint32_t inner = 0;
    for (int i = 0; i < 4; ++i) inner ^= state_[i] & kParity[i];
    // Folds the 32 bits down so that bit 0 holds their parity: 3 has two bits set and ends with
    // bit 0 clear.
    for (int s = 16; s > 0; s >>= 1) inner ^= inner >> s;
    // Even parity means the full period is not assured. Flipping one bit that kParity selects
    // makes it odd; the search stops at the first, which is bit 0 of state_[0].
    if ((inner & 1) == 0) {
        bool fixed = false;
        for (int i = 0; i < 4 && !fixed; ++i) {
            for (int bit = 0; bit < 32; ++bit) {
                const uint32_t work = 1U << bit;
                if (work & kParity[i]) {
                    state_[i] ^= work;
                    fixed = true;
                    break;
                }
            }
        }
    }
    // Marks the block as used up, so the first draw regenerates it and the raw seed words are
    // never handed out.
    index_ = kN32;
    seeded_ = true;
}

// Produces the next whole block of outputs in place.
void Sfmt19937::Regenerate() {
    // The last two words of the old block; in the loop they move on to the two words written most
    // recently.
    const uint32_t* r1 = &state_[(kN - 2) * 4];
    const uint32_t* r2 = &state_[(kN - 1) * 4];
    for (int i = 0; i < kN; ++i) {
        uint32_t* cur = &state_[i * 4];
        // Wraps around the block: at i = kN - kPos1, j is 0, a word already renewed in this pass.
        // The order of the loop therefore matters.
        const int j = i < kN - kPos1 ? i + kPos1 : i + kPos1 - kN;
        Recursion(cur, Load(cur), Load(&state_[j * 4]), Load(r1), Load(r2));
        r1 = r2;
        r2 = cur;
    }
}

// Two consecutive 32-bit outputs, the first one as the low half.
uint64_t Sfmt19937::Next64() {
    // The caller must have seeded the generator, as Rand64 does; this is not checked here. index_
    // moves in steps of two through an even number of words, so a pair never straddles two blocks.
    if (index_ >= kN32) {
        Regenerate();
        index_ = 0;
    }
    const uint64_t v = uint64_t(state_[index_]) | (uint64_t(state_[index_ + 1]) << 32);
    index_ += 2;
    return v;
}

void Sfmt19937::Next64s(uint64_t* out, size_t n) {
    while (n > 0) {
        if (index_ >= kN32) {
            Regenerate();
            index_ = 0;
        }
        // Copies what the block still holds, then goes round again. With 10 words left and n = 8,
        // the first run gives 5 outputs and the next block the other 3, the same sequence as eight
        // calls of Next64.
        const size_t run = std::min(n, static_cast<size_t>(kN32 - index_) / 2);
        const uint32_t* from = &state_[index_];
        for (size_t i = 0; i < run; ++i) out[i] = uint64_t(from[2 * i]) | (uint64_t(from[2 * i + 1]) << 32);
        index_ += static_cast<int>(run * 2);
        out += run;
        n -= run;
    }
}

namespace {

Sfmt19937& Shared() {
    static Sfmt19937 gen;
    return gen;
}

// Counts the outputs asked for, whether they come from the source, the script or the generator;
// seeding does not reset it.
uint64_t g_drawCount = 0;
std::function<uint64_t()> g_source;

// A test's script of outputs, taken from the front.
std::vector<uint64_t> g_script;
size_t g_scriptNext = 0;

}  // namespace

// Negative seeds wrap to unsigned, so -1 seeds with 0xFFFFFFFF. An installed source or script
// stays in force.
void SeedRnd(int32_t seed) { Shared().Seed(static_cast<uint32_t>(seed)); }

// An empty function removes the source. While one is set, the script is not consumed.
void SetRandomSource(std::function<uint64_t()> source) { g_source = std::move(source); }

uint64_t Rand64() {
    ++g_drawCount;
    if (g_source) return g_source();
    if (g_scriptNext < g_script.size()) return g_script[g_scriptNext++];
    Sfmt19937& gen = Shared();
    if (!gen.Seeded()) gen.Seed(0);
    return gen.Next64();
}

void Rand64s(uint64_t* out, size_t n) {
    if (g_source || g_scriptNext < g_script.size()) {
        // Going through Rand64 lets the script run out midway: with 3 scripted outputs left and n
        // = 5, the last two come from the generator. Rand64 also does the counting here.
        for (size_t i = 0; i < n; ++i) out[i] = Rand64();
        return;
    }
    g_drawCount += n;
    Sfmt19937& gen = Shared();
    if (!gen.Seeded()) gen.Seed(0);
    gen.Next64s(out, n);
}

uint64_t RandDrawCount() { return g_drawCount; }

// Replaces any unfinished script; an empty vector ends scripting.
void ScriptRandOutputs(const std::vector<uint64_t>& outputs) {
    g_script = outputs;
    g_scriptNext = 0;
}

size_t ScriptedRandOutputsLeft() { return g_script.size() - g_scriptNext; }

bool SystemRandomBytes(void* out, size_t size) {
    auto* p = static_cast<uint8_t*>(out);
    size_t got = 0;
    while (got < size) {
        // The kernel may deliver fewer bytes than asked for, so got keeps the progress and an
        // interrupted call is repeated.
        const ssize_t n = getrandom(p + got, size - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (got == size) return true;
    // Takes over where getrandom stopped and keeps the bytes already received. If this fails too,
    // the result is false and the buffer may be partly filled.
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    while (got < size) {
        const ssize_t n = read(fd, p + got, size - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (!(n < 0 && errno == EINTR)) {
            break;
        }
    }
    close(fd);
    return got == size;
}

double RandUnit() { return UnitOf(Rand64()); }

}  // namespace plat

// One output is used up even when a equals b, so the sequence does not depend on the bounds.
int32_t irnd(int32_t a, int32_t b) { return IrndOf(plat::Rand64(), a, b); }

double frnd(double a, double b) {
    // The bounds may come in either order: for (10, 2) and r = 0.25 the result is 2 + 0.25 * 8 =
    // 4.
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    const double r = plat::RandUnit();
    return low + r * (high - low);
}
