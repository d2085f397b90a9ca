// The default settings.ini: read the way the game reads it, every key must
// be there once with a value the reader accepts as it stands (no silent
// fallback), the bindings must be real control codes, and the lines must be
// in the order the reader's cross-checks need.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/assets/assets.h"

namespace {

struct Entry {
    std::string value;
    size_t line = 0;
    int count = 0;
};

std::string SettingsText() {
    const assets::AssetList files = assets::BuildSettings();
    if (files.size() != 1 || files[0].name != "settings.ini") return std::string();
    return std::string(files[0].data.begin(), files[0].data.end());
}

// Splits at CR LF and applies the reader's rules: skip empty, "[" and ";"
// lines, cut at the first ";", key before the first "=" upper-cased.
std::map<std::string, Entry> ReadLikeTheGame(const std::string& text) {
    std::map<std::string, Entry> out;
    size_t start = 0, lineNo = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 2;
        ++lineNo;
        if (line.empty() || line[0] == '[' || line[0] == ';') continue;
        line = line.substr(0, line.find(';'));
        const size_t eq = line.find('=');
        std::string key = line.substr(0, eq);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Entry& e = out[key];
        e.value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        e.line = lineNo;
        ++e.count;
    }
    return out;
}

bool IsInteger(const std::string& v) {
    if (v.empty()) return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return v.size() < 10;
}

std::function<bool(const std::string&)> Range(int lo, int hi) {
    return [lo, hi](const std::string& v) { return IsInteger(v) && std::stoi(v) >= lo && std::stoi(v) <= hi; };
}
std::function<bool(const std::string&)> OneOf(std::vector<std::string> values) {
    return [values](const std::string& v) {
        for (const std::string& ok : values)
            if (v == ok) return true;
        return false;
    };
}
// Empty means "follow the desktop"; otherwise a plain number.
bool EmptyOrNumber(const std::string& v) { return v.empty() || IsInteger(v); }
bool AnyText(const std::string&) { return true; }

struct SettingRule {
    const char* key;
    std::function<bool(const std::string&)> accepted;
};

const std::vector<SettingRule>& SettingRules() {
    static const std::vector<SettingRule> rules = {
        {"FULL_SCREEN", Range(0, 1)},
        {"BITS_PER_PIXEL", OneOf({"16", "24", "32"})},
        {"REFRESHRATE", Range(50, 300)},
        {"V_SYNC", Range(0, 1)},
        {"GRAPHICS_DRIVER", OneOf({"OPENGL", "DIRECTX"})},
        {"WIDESCREEN", EmptyOrNumber},
        {"SCREEN_WIDTH", EmptyOrNumber},
        {"SCREEN_HEIGHT", EmptyOrNumber},
        {"PARTICLE_DENSITY", Range(10, 400)},
        {"INPUT_METHOD", Range(0, 4)},
        {"MUSIC_VOLUME", Range(1, 100)},
        {"SOUND_VOLUME", Range(1, 100)},
        {"AUDIO_MODE", OneOf({"STEREO", "MONO"})},
        {"FORCE_RES", Range(0, 1)},
        {"BACKBUFFER_ENABLE", Range(0, 1)},
        {"AUTOFIRE", Range(0, 1)},
        {"MOTION_BLUR", Range(0, 2)},
        {"PURE_BLACKS", Range(0, 1)},
        {"SCREEN_SHAKE", Range(0, 1)},
        {"BACKGROUND_TYPE", Range(0, 16)},
        {"CURSOR_TYPE", Range(1, 12)},
        {"JOY_DEADZONE_ADJUST", Range(0, 10)},
        {"MOUSE_SENSIVITY", Range(1, 20)},
        {"RANDOM_SEED", AnyText},
        {"PLAYER_NAME", AnyText},
        {"UNIQUE_ID", AnyText},
        {"BACKBUFFER_RES", OneOf({"32", "64", "128", "256", "512", "768", "1024"})},
    };
    return rules;
}

const char* const kPrefixes[] = {"KB_", "M_", "JOY_", "DUO_"};
const char* const kSuffixes[] = {"MOVE_UP",      "MOVE_DOWN",  "MOVE_LEFT", "MOVE_RIGHT", "SHOOT_CANNON",
                                 "SHOOT_BOMB",   "AIM_UP",     "AIM_DOWN",  "AIM_LEFT",   "AIM_RIGHT"};

bool IsControlCode(int c) {
    return c == 0 || (c >= 1 && c <= 3) || (c >= 4 && c <= 199) || (c >= 200 && c <= 209) ||
           (c >= 220 && c <= 254) || (c >= 260 && c <= 269);
}
bool IsJoystickCode(int c) { return c >= 200 && IsControlCode(c); }

// Plain ASCII with CR LF after every line, including the last.
TEST(DefaultSettings, UsesCrLfLineEnds) {
    const std::string text = SettingsText();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        EXPECT_LT(c, 128u) << "at " << i;
        if (c == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
        }
    }
}

// Each settings key once, with a value the reader takes as it stands, and
// nothing the reader would not know.
TEST(DefaultSettings, HoldsEveryKeyOnceWithAnAcceptedValue) {
    const std::map<std::string, Entry> read = ReadLikeTheGame(SettingsText());
    size_t expected = 0;
    for (const SettingRule& rule : SettingRules()) {
        ++expected;
        auto it = read.find(rule.key);
        ASSERT_NE(it, read.end()) << rule.key << " missing";
        EXPECT_EQ(it->second.count, 1) << rule.key;
        EXPECT_TRUE(rule.accepted(it->second.value)) << rule.key << "=" << it->second.value;
    }
    for (const char* prefix : kPrefixes)
        for (const char* suffix : kSuffixes) {
            ++expected;
            const std::string key = std::string(prefix) + suffix;
            auto it = read.find(key);
            ASSERT_NE(it, read.end()) << key << " missing";
            EXPECT_EQ(it->second.count, 1) << key;
        }
    EXPECT_EQ(read.size(), expected) << "the file holds keys the game does not read";
}

// A first run: windowed, with sound and music, asking for a seed.
TEST(DefaultSettings, StartsWindowedAudibleAndWithoutSeed) {
    const std::map<std::string, Entry> read = ReadLikeTheGame(SettingsText());
    EXPECT_EQ(read.at("FULL_SCREEN").value, "0");
    EXPECT_EQ(read.at("RANDOM_SEED").value, "");
    EXPECT_EQ(read.at("PLAYER_NAME").value, "");
    EXPECT_EQ(read.at("UNIQUE_ID").value, "");
    EXPECT_GT(std::stoi(read.at("MUSIC_VOLUME").value), 0);
    EXPECT_GT(std::stoi(read.at("SOUND_VOLUME").value), 0);
}

// The aspect is known before the screen size is read, and the screen size
// before the glow target size is checked against it.
TEST(DefaultSettings, KeepsTheOrderLoadingReliesOn) {
    const std::map<std::string, Entry> read = ReadLikeTheGame(SettingsText());
    const size_t wide = read.at("WIDESCREEN").line;
    const size_t width = read.at("SCREEN_WIDTH").line;
    const size_t height = read.at("SCREEN_HEIGHT").line;
    const size_t res = read.at("BACKBUFFER_RES").line;
    EXPECT_LT(wide, width);
    EXPECT_LT(wide, height);
    EXPECT_LT(width, res);
    EXPECT_LT(height, res);
}

// Bindings are plain control codes of the right device for their column:
// keys for the keyboard, mouse buttons for the mouse's fire rows, joystick
// codes for the pads; every movement and fire row is bound, and the
// dual-analog pad has its aim rows too.
TEST(DefaultSettings, BindingsAreValidControlCodes) {
    const std::map<std::string, Entry> read = ReadLikeTheGame(SettingsText());
    for (const char* prefix : kPrefixes)
        for (int row = 1; row <= 10; ++row) {
            const std::string key = std::string(prefix) + kSuffixes[row - 1];
            const std::string& value = read.at(key).value;
            ASSERT_TRUE(IsInteger(value)) << key << "=" << value;
            const int code = std::stoi(value);
            EXPECT_TRUE(IsControlCode(code)) << key << "=" << code;
            const std::string p = prefix;
            const bool aim = row >= 7;
            bool right = true;
            if (aim) {
                right = p != "DUO_" || IsJoystickCode(code);
            } else if (p == "KB_") {
                right = code >= 4 && code <= 199;
            } else if (p == "M_") {
                right = row >= 5 ? (code >= 1 && code <= 3) : (code >= 4 && code <= 199);
            } else {
                right = IsJoystickCode(code);
            }
            EXPECT_TRUE(right) << key << "=" << code << " is not a control of that device";
            if (!aim) {
                EXPECT_NE(code, 0) << key << " unbound";
            }
        }
    // The keyboard and mouse columns match what the game falls back to.
    const std::vector<std::pair<const char*, const char*>> defaults = {
        {"KB_MOVE_UP", "87"},     {"KB_MOVE_DOWN", "83"},      {"KB_MOVE_LEFT", "65"},    {"KB_MOVE_RIGHT", "68"},
        {"KB_SHOOT_CANNON", "163"}, {"KB_SHOOT_BOMB", "165"},  {"M_MOVE_UP", "87"},       {"M_MOVE_DOWN", "83"},
        {"M_MOVE_LEFT", "65"},    {"M_MOVE_RIGHT", "68"},      {"M_SHOOT_CANNON", "1"},   {"M_SHOOT_BOMB", "2"}};
    for (const auto& [key, value] : defaults) EXPECT_EQ(read.at(key).value, value) << key;
}

}  // namespace
