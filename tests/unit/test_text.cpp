// Text, number and score helpers: score rounding and formatting, fixed-point
// texts, names, the player id, the pair sort and the text shift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/text.h"

namespace {

// Inputs below 5 become 5 unless they end in 5; other values go to the nearest ten, so 14 gives 10
// and 16 gives 20. The largest int ends in 7 and goes up by 3 to 2147483650, which wraps to the
// minimum plus 2. That negative result stays, so the lower limit applies to the input, not to the
// rounded value.
TEST(RoundScoreValue, RoundsToTensKeepingAFinalFive) {
    const std::pair<int32_t, int32_t> cases[] = {
        {5, 5},   {3, 5},     {0, 5},       {4, 5},       {10, 10},     {14, 10}, {16, 20},
        {95, 95}, {99, 100},  {12, 10},     {17, 20},     {25, 25},     {1234, 1230}, {1235, 1235},
        {1236, 1240}, {-15, -15}, {-17, 5},  // negatives: a final 5 stays, the rest is below 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(RoundScoreValue(c.first), c.second);
    }
    // At the top of the int range the rounding wraps instead of being undefined.
    EXPECT_EQ(RoundScoreValue(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::min() + 2);
}

struct FormatScoreCase {
    // The width is a minimum count of digits, separators not included.
    int32_t n, width;
    const char* expected;
};

TEST(FormatScore, PadsAndGroupsByThree) {
    // Zeros are added before grouping: 12 at width 4 becomes 0012, then "0.012". A width smaller
    // than the number, zero or negative cuts nothing.
    const FormatScoreCase cases[] = {
        {1234567, 9, "001.234.567"}, {0, 1, "0"},       {123, 0, "123"},        {1000, 0, "1.000"},
        {0, 9, "000.000.000"},       {12, 4, "0.012"},  {999999, 2, "999.999"}, {1234567, 3, "1.234.567"},
        {42, -3, "42"},              {2147483647, 0, "2.147.483.647"},
    };
    for (const FormatScoreCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " width " << c.width);
        EXPECT_EQ(FormatScore(c.n, c.width), c.expected);
    }
}

struct FormatDecimalCase {
    float value;
    int32_t places;
    const char* expected;
};

TEST(FormatDecimal, TruncatesToFixedPoint) {
    // Digits past the last place are dropped, so 2.25 at one place is "2.2". Zeros after the point
    // must survive, as in "0.05", and with 0 places the point itself stays.
    const FormatDecimalCase cases[] = {
        {12.5f, 1, "12.5"},  {0.05f, 2, "0.05"}, {7.0f, 0, "7."},   {1.99f, 1, "1.9"},  // truncated, not rounded
        {0.0f, 1, "0.0"},    {3.14159f, 3, "3.141"}, {123.0f, 2, "123.00"}, {0.5f, 3, "0.500"},
        {2.25f, 1, "2.2"},   {100.0f, 1, "100.0"},
    };
    for (const FormatDecimalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " places " << c.places);
        EXPECT_EQ(FormatDecimal(c.value, c.places), c.expected);
    }
    // Values the 64-bit intermediate cannot hold stay defined.
    EXPECT_FALSE(FormatDecimal(std::numeric_limits<float>::quiet_NaN(), 1).empty());
    // Only a non-empty text is required here; no particular digits are promised for such values.
    EXPECT_FALSE(FormatDecimal(3.0e38f, 2).empty());
}

TEST(RoundHalfUp, FloorOfXPlusHalf) {
    // Halves go up, also below zero: -1.5 + 0.5 is -1, and -0.51 + 0.5 is just below 0, so its
    // floor is -1. For the last entry, adding 0.5 in float precision would round the sum to 1.0
    // and give 1, so the result needs a finer sum or another method.
    const std::pair<float, int32_t> cases[] = {
        {0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {-0.5f, 0}, {-0.51f, -1}, {-1.5f, -1},
        {0.49999997f, 0},  // the largest float below one half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(RoundHalfUp(c.first), c.second);
    }
}

TEST(MonthName, OneToTwelve) {
    EXPECT_EQ(MonthName(1), "JANUARY");
    EXPECT_EQ(MonthName(5), "MAY");
    EXPECT_EQ(MonthName(9), "SEPTEMBER");
    EXPECT_EQ(MonthName(12), "DECEMBER");
    // Numbers outside 1 to 12 give an empty name.
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
    EXPECT_EQ(MonthName(-1), "");
}

struct SanitizeCase {
    std::string text;
    int32_t maximum;
    // 0 turns letters into capitals, 1 leaves them as typed.
    uint8_t keepCase;
    std::string expected;
};

TEST(SanitizeName, CleansNamesSeedsAndIds) {
    // Blanks at the ends are trimmed once, before forbidden characters go: "- x" starts with a
    // dash, so its blank survives as " X", while " -x" gives "X". The cut to the maximum is not
    // followed by a trim either, so "x y" at 2 ends in a blank. A maximum of 0 or less gives an
    // empty name.
    const SanitizeCase cases[] = {
        {"  Max-Power  ", 21, 0, "MAXPOWER"},
        {"a*b", 21, 1, "ab"},
        {"x y", 2, 0, "X "},
        {"**", 21, 0, ""},
        {"", 21, 0, ""},
        {"abcdefghijklmnopqrstuvwxyz", 21, 0, "ABCDEFGHIJKLMNOPQRSTU"},  // a name of 22 typed characters is cut
        {"Seed 42!", 25, 0, "SEED 42"},
        {"aB3 z", 33, 1, "aB3 z"},
        {"a-b", 21, 0, "AB"},
        {"-x-", 21, 0, "X"},
        {" -x", 21, 0, "X"},
        {"x - y", 21, 0, "X  Y"},
        {"- x", 21, 0, " X"},  // removing a character can leave a blank at an end
        {"\tname\r\n", 21, 0, "NAME"},
        {std::string("a\0b", 3), 21, 1, "ab"},
        {"caf\xE9!", 21, 1, "caf"},  // bytes above 127 are never allowed
        {"abc", 0, 0, ""},
        {"abc", -4, 0, ""},
    };
    for (const SanitizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << c.text << "\" max " << c.maximum << " keepCase "
                                        << int(c.keepCase));
        EXPECT_EQ(SanitizeName(c.text, c.maximum, c.keepCase), c.expected);
    }
}

// The second argument makes capitals before the shift, so "abc" gives "DEF"; the third picks up
// (1) or down (0). Blanks shift as well: 32 - 3 is 29, the \x1D below.
TEST(ShiftString, MovesEveryCodeByThree) {
    EXPECT_EQ(ShiftString("ABC", 0, 1), "DEF");
    EXPECT_EQ(ShiftString("DEF", 0, 0), "ABC");
    EXPECT_EQ(ShiftString("abc", 1, 1), "DEF");
    EXPECT_EQ(ShiftString("abc", 0, 1), "def");
    EXPECT_EQ(ShiftString("x y", 0, 0), "u\x1Dv");
    EXPECT_EQ(ShiftString("", 1, 1), "");
    // Every byte value shifts and shifts back, wrapping within a byte.
    std::string all;
    for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
    const std::string up = ShiftString(all, 0, 1);
    EXPECT_EQ(static_cast<unsigned char>(up[0]), 3);
    // 254 + 3 is 257, which wraps to 1.
    EXPECT_EQ(static_cast<unsigned char>(up[254]), 1);
    // Code 253 became a zero byte in the middle, so the way back must go by length, not stop at a
    // zero.
    EXPECT_EQ(ShiftString(up, 0, 0), all);
}

// Sorts a copy of the pairs with std::sort for comparison.
std::vector<std::pair<int32_t, int32_t>> Reference(const std::vector<int32_t>& keys,
                                                   const std::vector<int32_t>& values) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(keys[i], values[i]);
    // Pairs compare by key, then by value, which fixes the order of ties. Zero keys come before
    // positive ones here, whereas SortPairs puts them last, so the tests using this reference have
    // no zero keys.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Keeps the order as it is, to show which value ended up beside each key.
std::vector<std::pair<int32_t, int32_t>> Zip(const std::vector<int32_t>& keys, const std::vector<int32_t>& values) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(keys[i], values[i]);
    return pairs;
}

TEST(SortPairs, MatchesStdSortWithPairsKeptTogether) {
    // The fixed seed makes a failing case repeatable.
    std::mt19937 gen(1234);
    for (int size : {0, 1, 2, 5, 6, 7, 19, 20, 64, 257, 1000}) {
        for (int range : {3, 50, 100000}) {  // many ties, some, almost none
            SCOPED_TRACE(testing::Message() << size << " elements, keys 1.." << range);
            std::vector<int32_t> keys(size), values(size);
            std::uniform_int_distribution<int32_t> key(1, range);
            for (int i = 0; i < size; ++i) {
                // Every second key is negative in the widest range; draws start at 1, so no key is
                // 0.
                keys[i] = (range == 100000 && i % 2) ? -key(gen) : key(gen);
                // Adding i, which stays below 1000, makes each value unique, so a value that
                // strays from its key shows up. The largest, 100000999, fits in 32 bits.
                values[i] = key(gen) * 1000 + i;
            }
            // Taken first, because SortPairs changes both lists in place.
            auto expected = Reference(keys, values);
            SortPairs(keys, values);
            auto got = Zip(keys, values);
            // Same keys in order, and the same pairs (values stay with their keys).
            for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].first, expected[i].first) << "at " << i;
            // The order of values under equal keys is left open, so ties are put in a common order
            // before comparing. The key order had to be checked above, since this sort would hide
            // a mistake in it.
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(SortPairs, PresortedReversedAndConstantInputs) {
    const int n = 300;
    std::vector<int32_t> ascending(n), descending(n), constant(n, 7), values(n);
    for (int i = 0; i < n; ++i) {
        ascending[i] = i + 1;
        descending[i] = n - i;
        values[i] = i;
    }
    // Each list is copied into the loop, and the values are copied again below, so sorting one
    // input does not disturb the next.
    for (auto keys : {ascending, descending, constant}) {
        std::vector<int32_t> v = values;
        auto expected = Reference(keys, v);
        SortPairs(keys, v);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        auto got = Zip(keys, v);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

TEST(SortPairs, DisplayModeListsKeepEmptyEntriesAtTheEnd) {
    // A list of 20 entries with seven modes found, widths with their heights.
    std::vector<int32_t> widths = {1920, 800, 1280, 1024, 1600, 1152, 1366, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<int32_t> heights = {1080, 600, 720, 768, 900, 864, 768, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    SortPairs(widths, heights);
    const std::vector<int32_t> sortedWidths = {800, 1024, 1152, 1280, 1366, 1600, 1920, 0, 0, 0,
                                               0,   0,    0,    0,    0,    0,    0,    0, 0, 0};
    const std::vector<int32_t> sortedHeights = {600, 768, 864, 720, 768, 900, 1080, 0, 0, 0,
                                                0,   0,   0,   0,   0,   0,   0,    0, 0, 0};
    EXPECT_EQ(widths, sortedWidths);
    EXPECT_EQ(heights, sortedHeights);

    // Empty entries that sit between filled ones also move to the end.
    std::vector<int32_t> keys = {0, 640, 0, 320, 0};
    std::vector<int32_t> values = {1, 2, 3, 4, 5};
    SortPairs(keys, values);
    EXPECT_EQ(keys, (std::vector<int32_t>{320, 640, 0, 0, 0}));
    // The values 1, 3 and 5 of the zero keys follow in their old order, after those of 320 and
    // 640.
    EXPECT_EQ(values, (std::vector<int32_t>{4, 2, 1, 3, 5}));
}

TEST(SortPairs, UnequalLengthsSortTheCommonPart) {
    std::vector<int32_t> keys = {3, 1, 2, 9};
    std::vector<int32_t> values = {30, 10, 20};
    // Three values limit the sort to the first three keys; the fourth key, 9, stays where it is.
    SortPairs(keys, values);
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 9}));
    EXPECT_EQ(values, (std::vector<int32_t>{10, 20, 30}));
    SortPairs(nullptr, nullptr, 10);  // nothing to sort
}

// A new player id comes from the system's random source: 32 characters of
// A-Z, a-z and 0-9, never from the seeded sequence, the seed or the clock.
TEST(UniqueId, ThirtyTwoCharactersFromTheSystemSource) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    plat::SetClockSource([] { return 1000000; });
    std::set<std::string> ids;
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        // The same seed and the same fixed clock in every round: an id built from either would
        // repeat.
        plat::SeedRnd(4711);
        // Counted after seeding, so the comparison below covers the id's making alone.
        const uint64_t draws = plat::RandDrawCount();
        const std::string id = GenerateUniqueId();
        EXPECT_EQ(plat::RandDrawCount(), draws) << "the seeded sequence was drawn from";
        ASSERT_EQ(id.size(), 32u);
        for (char c : id) {
            ASSERT_NE(alphabet.find(c), std::string::npos) << id;
            seen.insert(c);
        }
        ids.insert(id);
    }
    plat::SetClockSource(nullptr);
    EXPECT_EQ(ids.size(), 200u) << "ids repeat with the same seed position and clock";
    // 200 ids of 32 characters give each of the 62 about 103 chances to appear, so a missing one
    // points to a character that cannot be reached.
    EXPECT_EQ(seen.size(), alphabet.size()) << "6400 characters should reach all 62";
}

TEST(UniqueId, SystemSourceFillsWholeBuffers) {
    // Both buffers start as zeros, so a part left unfilled would push the count of zeros up.
    std::vector<uint8_t> a(4096, 0), b(4096, 0);
    ASSERT_TRUE(plat::SystemRandomBytes(a.data(), a.size()));
    ASSERT_TRUE(plat::SystemRandomBytes(b.data(), b.size()));
    EXPECT_NE(a, b);
    // 4096 / 256 gives about 16 zeros, so finding none would suggest that zero bytes are being
    // left out.
    EXPECT_GT(std::count(a.begin(), a.end(), 0), 0);
    EXPECT_LT(std::count(a.begin(), a.end(), 0), 64);  // about 16 expected
    // A request for no bytes succeeds even without a buffer.
    EXPECT_TRUE(plat::SystemRandomBytes(nullptr, 0));
}

}  // namespace
