// Text, number and score helpers: score rounding and formatting, fixed-point
// texts, month names, cleaning typed names and seeds, the player id, the sort
// of the display-mode lists and the shifting of stored texts.
// Texts are byte strings, one character per byte; a character's code is its
// byte value (0-255).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rounds a score award to a multiple of ten, keeping a final 5; anything
// below 5 becomes 5.
int32_t RoundScoreValue(int32_t n);
// Decimal digits zero-padded to width and grouped by three with ".":
// FormatScore(1234567, 9) is "001.234.567".
std::string FormatScore(int32_t n, int32_t width);
// value with `places` digits after ".", truncated (never rounded).
std::string FormatDecimal(float value, int32_t places);
// floor(x + 0.5).
int32_t RoundHalfUp(float x);
// "JANUARY" to "DECEMBER" for 1 to 12, "" otherwise.
std::string MonthName(int32_t month);
// Cleans a typed name, seed or id: trims blanks (spaces and control codes),
// upper-cases unless keepCase, drops every character but space, digits,
// capitals (and small letters with keepCase), then keeps the first `maximum`
// characters.
std::string SanitizeName(const std::string& text, int32_t maximum, uint8_t keepCase);
// A new player id for the online board: 32 characters of A-Z, a-z and 0-9
// from the operating system's random source, so ids neither repeat between
// players nor follow from the seed or the clock. Takes no seeded draw.
std::string GenerateUniqueId();
// Sorts the pairs (keys[i], values[i]) ascending by key, each value moving
// with its key. Empty entries (key 0) go last, after every filled entry, in
// their previous order. The vector form sorts the first min(sizes) pairs.
void SortPairs(std::vector<int32_t>& keys, std::vector<int32_t>& values);
void SortPairs(int32_t* keys, int32_t* values, size_t count);
// Moves every character code 3 up (up set) or 3 down, wrapping within a
// byte, after upper-casing when upperFirst is set. Stored texts are kept
// shifted and restored with this at the moment of use.
std::string ShiftString(const std::string& text, uint8_t upperFirst, uint8_t up);
