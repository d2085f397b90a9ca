// The random generator: the exact SFMT-19937 sequence that seeded runs rely
// on, the shared generator's seeding rules, and the game's two draws.
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The reference outputs of a file in the shared test data (comment lines skipped).
std::vector<uint64_t> ReadReference(const std::string& name) {
    std::vector<uint64_t> out;
    std::ifstream in(std::string(ZARNOK_TESTDATA) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        out.push_back(std::stoull(line));
    }
    return out;
}

struct ReferenceCase {
    const char* file;
    uint32_t seed;
    size_t count;
};

class SfmtReference : public ::testing::TestWithParam<ReferenceCase> {};

// The generator alone and the shared generator both give the published sequence,
// across several regenerations of the state (312 outputs each).
TEST_P(SfmtReference, ReproducesPublishedOutputs) {
    const ReferenceCase& c = GetParam();
    const std::vector<uint64_t> ref = ReadReference(c.file);
    ASSERT_EQ(ref.size(), c.count) << "cannot read " << c.file;

    plat::Sfmt19937 gen;
    EXPECT_FALSE(gen.Seeded());
    gen.Seed(c.seed);
    EXPECT_TRUE(gen.Seeded());
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(gen.Next64(), ref[i]) << "output " << i;

    plat::SeedRnd(static_cast<int32_t>(c.seed));
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(plat::Rand64(), ref[i]) << "output " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, SfmtReference,
                         ::testing::Values(ReferenceCase{"sfmt19937-64-seed0.txt", 0, 100},
                                           ReferenceCase{"sfmt19937-64-seed4321.txt", 4321, 1000}));

// Seed 1234 starts from a state whose period must be fixed up; its first
// outputs are the algorithm's published ones (as 32-bit words, low word first).
TEST(SfmtPeriod, SeedNeedingTheFixMatchesPublishedOutputs) {
    const uint32_t words[] = {3440181298u, 1564997079u, 1510669302u, 2930277156u, 1452439940u, 3796268453u};
    plat::Sfmt19937 gen;
    gen.Seed(1234);
    for (int i = 0; i < 3; ++i) {
        const uint64_t expected = uint64_t(words[2 * i]) | (uint64_t(words[2 * i + 1]) << 32);
        EXPECT_EQ(gen.Next64(), expected) << "output " << i;
    }
}

// Before anything seeds it, the shared generator behaves as if seeded with 0.
// Runs in a fresh process so that no earlier test has touched the generator.
TEST(SharedGenerator, DrawBeforeSeedingIsSeedZero) {
    const std::vector<uint64_t> ref = ReadReference("sfmt19937-64-seed0.txt");
    ASSERT_GE(ref.size(), 2u);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool first = plat::Rand64() == ref[0];
            const bool second = plat::Rand64() == ref[1];
            std::exit(first && second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Reseeding restarts the sequence, also from the middle of a later block.
TEST(SharedGenerator, ReseedingRestartsTheSequence) {
    plat::SeedRnd(777);
    std::vector<uint64_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(plat::Rand64());
    for (int i = 0; i < 400; ++i) plat::Rand64();

    plat::SeedRnd(777);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(plat::Rand64(), first[i]) << "output " << i;

    plat::SeedRnd(778);
    EXPECT_NE(plat::Rand64(), first[0]);
}

// A negative seed is taken as its 32-bit pattern.
TEST(SharedGenerator, NegativeSeedUsesItsBitPattern) {
    plat::Sfmt19937 gen;
    gen.Seed(0xFFFFFFFFu);
    plat::SeedRnd(-1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(plat::Rand64(), gen.Next64()) << "output " << i;
}

// RandUnit is the 64-bit output scaled by 2^-64.
TEST(SharedGenerator, UnitDrawIsOutputOver2To64) {
    const std::vector<uint64_t> ref = ReadReference("sfmt19937-64-seed0.txt");
    ASSERT_FALSE(ref.empty());
    plat::SeedRnd(0);
    for (size_t i = 0; i < ref.size(); ++i) {
        const double r = plat::RandUnit();
        EXPECT_EQ(r, std::ldexp(static_cast<double>(ref[i]), -64)) << "output " << i;
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

// Ends a test's script and source however the test leaves, so that a failed
// check does not hand its outputs on to the next test.
struct ScriptEnd {
    ~ScriptEnd() {
        plat::ScriptRandOutputs({});
        plat::SetRandomSource(nullptr);
    }
};

// Outputs taken in bulk are the ones single draws give, in the same order and
// counted alike: from any point of a block, across regenerations, after a
// script runs out part way through, and from a test's source.
TEST(SharedGenerator, BulkDrawsEqualSingleDrawsInOrder) {
    const ScriptEnd end;
    struct Case {
        const char* name;
        size_t before;  // single draws first, to start mid-block
        size_t bulk;    // outputs taken at once
        size_t script;  // scripted outputs in front of the generator's own
        bool source;    // a source set instead of the generator
    };
    const Case cases[] = {
        {"one", 0, 1, 0, false},           {"a try of a pattern", 5, 27, 0, false},
        {"up to the block's end", 1, 311, 0, false}, {"across one regeneration", 300, 30, 0, false},
        {"across several", 7, 1000, 0, false},       {"nothing", 3, 0, 0, false},
        {"a script running out", 0, 12, 5, false},   {"a source", 2, 9, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prepare = [&c] {
            plat::SeedRnd(2024);
            std::vector<uint64_t> script;
            for (size_t i = 0; i < c.script; ++i) script.push_back(0x1111111111111111ULL * (i + 1));
            plat::ScriptRandOutputs(script);
            uint64_t n = 0;
            if (c.source) plat::SetRandomSource([n]() mutable { return ++n * 0x9E3779B97F4A7C15ULL; });
            for (size_t i = 0; i < c.before; ++i) plat::Rand64();
        };
        prepare();
        std::vector<uint64_t> single;
        for (size_t i = 0; i < c.bulk + 1; ++i) single.push_back(plat::Rand64());
        plat::SetRandomSource(nullptr);

        prepare();
        const uint64_t start = plat::RandDrawCount();
        std::vector<uint64_t> bulk(c.bulk + 1);
        plat::Rand64s(bulk.data(), c.bulk);
        EXPECT_EQ(plat::RandDrawCount() - start, c.bulk);
        bulk[c.bulk] = plat::Rand64();  // the draw after continues the sequence
        plat::SetRandomSource(nullptr);
        EXPECT_EQ(bulk, single);
    }
}

// The exact integer draw: lo + floor(v * span / 2^64), worked out in 128 bits.
int64_t ExactIrnd(uint64_t v, int64_t lo, int64_t hi) {
    const unsigned __int128 span = static_cast<unsigned __int128>(hi - lo + 1);
    return lo + static_cast<int64_t>((static_cast<unsigned __int128>(v) * span) >> 64);
}

struct IntRange {
    int32_t a, b;
};

// Bounds in both orders, negative ranges, a single value, two values, the full range.
const IntRange kIntRanges[] = {
    {0, 100},   {100, 0},     {1, 15},           {-20, 15},         {15, -20},
    {-10, -5},  {-5, -10},    {0, -1},           {7, 7},            {-3, -3},
    {3, 4},     {INT32_MIN, INT32_MAX},          {INT32_MAX, INT32_MAX - 1},
    {INT32_MIN + 1, INT32_MIN},                  {0, INT32_MAX},
};

TEST(Irnd, FollowsTheOutputsWithinBoundsInEitherOrder) {
    constexpr int kDraws = 3000;
    for (const IntRange& c : kIntRanges) {
        SCOPED_TRACE(::testing::Message() << "irnd(" << c.a << ", " << c.b << ")");
        const int64_t lo = std::min(c.a, c.b);
        const int64_t hi = std::max(c.a, c.b);

        plat::Sfmt19937 gen;
        gen.Seed(99);
        plat::SeedRnd(99);
        std::vector<int32_t> forward;
        bool sawLo = false, sawHi = false;
        for (int i = 0; i < kDraws; ++i) {
            const int32_t v = irnd(c.a, c.b);
            forward.push_back(v);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            ASSERT_EQ(v, ExactIrnd(gen.Next64(), lo, hi)) << "draw " << i;
            sawLo |= v == lo;
            sawHi |= v == hi;
        }
        if (hi - lo <= 1) {
            EXPECT_TRUE(sawLo);
            EXPECT_TRUE(sawHi);
        }

        plat::SeedRnd(99);
        for (int i = 0; i < kDraws; ++i) ASSERT_EQ(irnd(c.b, c.a), forward[i]) << "draw " << i;
    }
}

// IrndOf is irnd applied to a given output, also at the outputs where the
// conversion to r rounds: just below and at a half, and the very top.
TEST(Irnd, OfAnOutputIsTheDrawItWouldGive) {
    const ScriptEnd end;
    const uint64_t outputs[] = {0,
                                1,
                                0x7FFFFFFFFFFFFDFFULL,
                                0x7FFFFFFFFFFFFE00ULL,
                                0x8000000000000000ULL,
                                0x5555555555555555ULL,
                                0xFFFFFFFFFFFFFBFFULL,
                                0xFFFFFFFFFFFFFC00ULL,
                                UINT64_MAX};
    for (const IntRange& c : kIntRanges) {
        plat::ScriptRandOutputs(std::vector<uint64_t>(std::begin(outputs), std::end(outputs)));
        for (uint64_t v : outputs)
            EXPECT_EQ(IrndOf(v, c.a, c.b), irnd(c.a, c.b)) << "irnd(" << c.a << ", " << c.b << ") of " << v;
    }
    // The two sides of the coin's edge.
    EXPECT_EQ(IrndOf(0x7FFFFFFFFFFFFDFFULL, 0, 1), 0);
    EXPECT_EQ(IrndOf(0x7FFFFFFFFFFFFE00ULL, 0, 1), 1);
}

// The coin is irnd(0, 1) of the same output: at its edge and the outputs
// around it, at both ends, and along a stretch of the sequence.
TEST(Irnd, CoinOfAnOutputIsTheZeroOrOneDraw) {
    const ScriptEnd end;
    std::vector<uint64_t> outputs = {0, 1, 0x8000000000000000ULL, 0xFFFFFFFFFFFFFC00ULL, UINT64_MAX};
    for (int64_t d = -1100; d <= 1100; d += 11) outputs.push_back(0x7FFFFFFFFFFFFE00ULL + d);
    for (int64_t d = -3; d <= 3; ++d) outputs.push_back(0x7FFFFFFFFFFFFE00ULL + d);
    plat::Sfmt19937 gen;
    gen.Seed(31);
    for (int i = 0; i < 5000; ++i) outputs.push_back(gen.Next64());
    plat::ScriptRandOutputs(outputs);
    for (uint64_t v : outputs) ASSERT_EQ(CoinOf(v), irnd(0, 1)) << "output " << v;
}

// Every value of a small span comes up, including both ends.
TEST(Irnd, SmallSpanReachesBothEnds) {
    const IntRange ranges[] = {{1, 4}, {-2, 2}, {-1, -4}};
    plat::SeedRnd(4321);
    for (const IntRange& c : ranges) {
        const int32_t lo = std::min(c.a, c.b);
        const int32_t hi = std::max(c.a, c.b);
        std::vector<int> seen(static_cast<size_t>(hi - lo + 1), 0);
        for (int i = 0; i < 500; ++i) ++seen[static_cast<size_t>(irnd(c.a, c.b) - lo)];
        for (size_t k = 0; k < seen.size(); ++k)
            EXPECT_GT(seen[k], 0) << "irnd(" << c.a << ", " << c.b << ") never gave " << lo + int(k);
    }
}

struct RealRange {
    double a, b;
};

const RealRange kRealRanges[] = {
    {0.82, 1.15}, {1.15, 0.82}, {-0.08, 0.115}, {0.115, -0.08},
    {-2.5, -0.5}, {-0.5, -2.5}, {3.0, 3.0},     {-359.0, 359.0},
};

TEST(Frnd, StaysWithinBoundsInEitherOrder) {
    constexpr int kDraws = 2000;
    for (const RealRange& c : kRealRanges) {
        SCOPED_TRACE(::testing::Message() << "frnd(" << c.a << ", " << c.b << ")");
        const double low = std::min(c.a, c.b);
        const double high = std::max(c.a, c.b);

        plat::SeedRnd(5);
        std::vector<double> forward;
        for (int i = 0; i < kDraws; ++i) {
            const double v = frnd(c.a, c.b);
            forward.push_back(v);
            ASSERT_GE(v, low);
            ASSERT_LE(v, high);
        }
        plat::SeedRnd(5);
        for (int i = 0; i < kDraws; ++i) ASSERT_EQ(frnd(c.b, c.a), forward[i]) << "draw " << i;
    }
}

// The float draw is low + r * (high - low) bit for bit, as seeded runs need.
TEST(Frnd, MatchesTheReferenceSequence) {
    const std::vector<uint64_t> ref = ReadReference("sfmt19937-64-seed0.txt");
    ASSERT_GE(ref.size(), 20u);
    plat::SeedRnd(0);
    for (size_t i = 0; i < 20; ++i) {
        const double r = std::ldexp(static_cast<double>(ref[i]), -64);
        const double expected = i % 2 == 0 ? -0.08 + r * (0.115 - -0.08) : -2.5 + r * (-0.5 - -2.5);
        const double v = i % 2 == 0 ? frnd(0.115, -0.08) : frnd(-2.5, -0.5);
        EXPECT_EQ(v, expected) << "draw " << i;
    }
}

}  // namespace
