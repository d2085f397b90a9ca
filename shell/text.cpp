/*
 * Turns numbers into display text, cleans typed text, makes random ids, sorts paired arrays and
 * shifts character codes. The functions work on their arguments and keep nothing between calls,
 * apart from the running counter of the fallback byte source. Small helpers carry the shared edge
 * cases: the part-cutting ones clamp their counts, so callers may pass a length longer than the
 * text or below zero. Sorting runs in two passes that depend on each other: the quick sort leaves
 * short runs unsorted and the insertion sort finishes them.
 */
#include "shell/text.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/input.h"

namespace {

// A 32-bit word read as a signed number (two's complement).
int32_t AsSigned(uint32_t u) {
    // Above 0x7FFFFFFF the complement fits in int32_t, so no out-of-range cast is needed:
    // 0xFFFFFFFF has complement 0 and gives -1, and 0x80000000 gives the minimum.
    return u <= 0x7FFFFFFFu ? static_cast<int32_t>(u) : -static_cast<int32_t>(~u) - 1;
}

// The first n characters (all when n is larger, none when n is negative).
std::string LeftPart(const std::string& s, int64_t n) {
    if (n <= 0) return std::string();
    return s.substr(0, static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(s.size()))));
}

// The last n characters (all when n is larger, none when n is negative).
std::string RightPart(const std::string& s, int64_t n) {
    if (n <= 0) return std::string();
    // The clamp also protects the subtraction below, which is unsigned and would wrap if k
    // exceeded the size.
    const size_t k = static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(s.size())));
    return s.substr(s.size() - k);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string s) {
    for (char& c : s) c = UpperAscii(c);
    return s;
}

// Plain char may be signed; without this cast a byte above 127 could turn negative and pass for a
// blank in IsBlank.
unsigned char Code(char c) { return static_cast<unsigned char>(c); }

bool IsBlank(char c) { return Code(c) <= 32; }

// The characters of a player id.
const char kIdCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Only where the system has no random source at all: bytes mixed from the
// fine clock, the process and an address (SplitMix64).
void FillFromClock(uint8_t* out, size_t size) {
    // Seeded on the first call only. Later calls carry on the same sequence, so a caller that asks
    // again gets new bytes.
    static uint64_t state = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                            (static_cast<uint64_t>(getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&state);
    for (size_t i = 0; i < size; ++i) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        out[i] = static_cast<uint8_t>((z ^ (z >> 31)) >> 24);
    }
}

// Median-of-three quick sort of keys[lo..hi], leaving segments of five or
// fewer for the final insertion sort.
void QuickSortPairs(int32_t* keys, int32_t* values, int64_t lo, int64_t hi) {
    auto swapAt = [keys, values](int64_t a, int64_t b) {
        std::swap(keys[a], keys[b]);
        std::swap(values[a], values[b]);
    };
    while (hi - lo + 1 > 5) {
        const int64_t mid = (lo + hi) / 2;
        // These three swaps order the first, middle and last keys. The ends then stop the scans
        // below: keys[lo] is no larger than the pivot, and the pivot itself waits at hi - 1, so
        // neither index needs a bounds check. This relies on the segment having at least six
        // entries.
        if (keys[lo] > keys[mid]) swapAt(lo, mid);
        if (keys[lo] > keys[hi]) swapAt(lo, hi);
        if (keys[mid] > keys[hi]) swapAt(mid, hi);
        swapAt(mid, hi - 1);
        const int32_t pivot = keys[hi - 1];
        int64_t j = lo + 1;
        int64_t i = hi - 2;
        while (keys[j] < pivot) ++j;
        while (pivot < keys[i]) --i;
        // Both scans also stop on keys equal to the pivot, so a run of duplicates is split between
        // the two sides instead of all falling on one.
        while (j < i) {
            swapAt(j, i);
            ++j;
            --i;
            while (keys[j] < pivot) ++j;
            while (pivot < keys[i]) --i;
        }
        // Once the scans have met, keys[j] is not below the pivot, so this swap puts the pivot in
        // its final place and only the two sides remain.
        swapAt(j, hi - 1);
        // Recurse into the smaller side and loop on the larger one, so that
        // the depth stays small whatever the input.
        if (i - lo < hi - (j + 1)) {
            QuickSortPairs(keys, values, lo, i);
            lo = j + 1;
        } else {
            QuickSortPairs(keys, values, j + 1, hi);
            hi = i;
        }
    }
}

// After the quick sort every key lies within a few places of its final position, so the shifts
// here stay short. With a count of 0 or 1 the loop does not run.
void InsertionSortPairs(int32_t* keys, int32_t* values, int64_t count) {
    for (int64_t k = 1; k < count; ++k) {
        const int32_t key = keys[k];
        const int32_t value = values[k];
        int64_t m = k;
        for (; m > 0 && keys[m - 1] > key; --m) {
            keys[m] = keys[m - 1];
            values[m] = values[m - 1];
        }
        keys[m] = key;
        values[m] = value;
    }
}

}  // namespace

int32_t RoundScoreValue(int32_t n) {
    const std::string t = std::to_string(n);
    if (t.back() == '5') return n;
    if (n < 5) return 5;
    // The last digit decides the direction: 12 becomes 10 and 17 becomes 20. The sum is unsigned
    // because adding ten near the int32_t maximum would be undefined in signed arithmetic.
    const int32_t d = t.back() - '0';
    const uint32_t u = static_cast<uint32_t>(n) - static_cast<uint32_t>(d);
    return AsSigned(d < 5 ? u : u + 10u);
}

std::string FormatScore(int32_t n, int32_t width) {
    std::string t = std::to_string(n);
    // The width counts digits without the dots, and a longer number is not cut.
    if (width > 0 && t.size() < static_cast<size_t>(width)) t.insert(0, static_cast<size_t>(width) - t.size(), '0');
    std::string out;
    // The first group takes the digits left over from groups of three: 1234 has four, so one goes
    // ahead and the result is "1.234".
    const size_t head = t.size() % 3 == 0 ? 3 : t.size() % 3;
    out.append(t, 0, head);
    for (size_t pos = head; pos < t.size(); pos += 3) {
        out.push_back('.');
        out.append(t, pos, 3);
    }
    return out;
}

std::string FormatDecimal(float value, int32_t places) {
    // Scales the wanted digits into the whole part, cuts off the rest and puts the point back as
    // text: 3.14159 with 2 places becomes 314, then "3.14".
    const double scaled = static_cast<double>(value) * std::pow(10.0, static_cast<double>(places));
    int64_t m = 0;
    // Casting NaN or a value outside the int64_t range is undefined, so those cases are settled
    // before the cast.
    if (std::isnan(scaled))
        m = 0;
    else if (scaled >= 9223372036854775807.0)
        m = std::numeric_limits<int64_t>::max();
    else if (scaled <= -9223372036854775808.0)
        m = std::numeric_limits<int64_t>::min();
    else
        m = static_cast<int64_t>(scaled);
    const std::string t = std::to_string(m);
    const int64_t length = static_cast<int64_t>(t.size());
    // Too few digits to split: 0.05 with 2 places scales to 5, which needs one zero in front to
    // give "0.05".
    if (places >= length) return "0." + std::string(static_cast<size_t>(places - length), '0') + t;
    return LeftPart(t, length - places) + "." + RightPart(t, places);
}

int32_t RoundHalfUp(float x) {
    // Halves go upwards, so 2.5 gives 3 and -2.5 gives -2. The sum is made in double because in
    // float the largest value below 0.5 would round up to 1.
    const double v = std::floor(static_cast<double>(x) + 0.5);
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

std::string MonthName(int32_t month) {
    static const char* const kMonths[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                            "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    if (month < 1 || month > 12) return std::string();
    return kMonths[month - 1];
}

std::string SanitizeName(const std::string& text, int32_t maximum, uint8_t keepCase) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    std::string t = text.substr(first, last - first);
    // Must come before the filter, which drops small letters when keepCase is 0; the other way
    // round "Bob" would shrink to "B".
    if (keepCase == 0) t = UpperCase(t);
    std::string out;
    for (char c : t) {
        const bool allowed = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (keepCase != 0 && c >= 'a' && c <= 'z');
        if (allowed) out.push_back(c);
    }
    // Cut last, so that dropped characters do not use up the limit.
    return LeftPart(out, maximum);
}

std::string GenerateUniqueId() {
    constexpr size_t kIdLength = 32;
    // The minus one leaves out the terminating zero, giving 62 characters; kAccepted is then 4 *
    // 62 = 248, and bytes 248 to 255 are dropped.
    constexpr unsigned kLetters = sizeof(kIdCharacters) - 1;
    // Bytes at or above the largest multiple of the set's size are dropped,
    // so every character is equally likely.
    constexpr unsigned kAccepted = 256 / kLetters * kLetters;
    std::string id;
    uint8_t bytes[64];
    // Dropped bytes can leave one batch short, so new batches are drawn until the id is full.
    while (id.size() < kIdLength) {
        if (!plat::SystemRandomBytes(bytes, sizeof bytes)) FillFromClock(bytes, sizeof bytes);
        for (uint8_t b : bytes)
            if (b < kAccepted && id.size() < kIdLength) id.push_back(kIdCharacters[b % kLetters]);
    }
    return id;
}

void SortPairs(int32_t* keys, int32_t* values, size_t count) {
    if (!keys || !values || count < 2) return;
    // Empty entries go last, keeping their order; the filled ones are sorted.
    size_t filled = 0;
    std::vector<std::pair<int32_t, int32_t>> empty;
    // Filled pairs are packed to the front in place. The write index never passes the read index,
    // so no unread pair is overwritten: keys 3, 0, 1 become 3, 1 with the 0 set aside, and end as
    // 1, 3, 0.
    for (size_t k = 0; k < count; ++k) {
        if (keys[k] == 0) {
            empty.emplace_back(keys[k], values[k]);
        } else {
            keys[filled] = keys[k];
            values[filled] = values[k];
            ++filled;
        }
    }
    for (size_t k = 0; k < empty.size(); ++k) {
        keys[filled + k] = empty[k].first;
        values[filled + k] = empty[k].second;
    }
    if (filled > 0) QuickSortPairs(keys, values, 0, static_cast<int64_t>(filled) - 1);
    InsertionSortPairs(keys, values, static_cast<int64_t>(filled));
}

void SortPairs(std::vector<int32_t>& keys, std::vector<int32_t>& values) {
    SortPairs(keys.data(), values.data(), std::min(keys.size(), values.size()));
}

std::string ShiftString(const std::string& text, uint8_t upperFirst, uint8_t up) {
    std::string out = upperFirst != 0 ? UpperCase(text) : text;
    // Adding 253 is subtracting 3 modulo 256: 'D' is 68, 68 + 253 = 321, which wraps to 65, 'A'.
    // Shifting up and then down therefore restores every byte, but not letters changed by
    // upper-casing.
    for (char& ch : out) ch = static_cast<char>(static_cast<unsigned char>(Code(ch) + (up != 0 ? 3 : 253)));
    return out;
}
