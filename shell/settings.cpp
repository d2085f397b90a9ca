#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/data_folder.h"
#include "platform/core/replace_file.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "shell/bindings.h"
#include "shell/display.h"
#include "shell/loaders.h"
#include "platform/core/secrets.h"
#include "shell/game_state.h"
#include "shell/text.h"

int32_t FullScreen = 0;
int32_t BitsPerPixel = 32;
int32_t RefreshRate = 60;
int32_t VSync = -1;
int32_t GraphicsDriver = 2;
int32_t ScreenWidth = 1024;
int32_t ScreenHeight = 768;
int32_t ForceRes = 0;
int32_t PureBlacks = 0;
int32_t BackbufferEnable = 1;
int32_t BackbufferRes = 256;

float ParticleDensity = 1.0f;
int32_t MotionBlur = 1;
float MotionBlurFactor = 2.4f;
int32_t ScreenShakeOn = 1;
int32_t BackgroundType = 1;
int32_t BackgroundRandom = 0;
int32_t BackgroundSeedType = 1;
int32_t CursorType = 1;

float MusicGain = 0.45f;
int32_t MusicVolume = 45;
float SoundGain = 0.85f;
int32_t SoundVolume = 85;
int32_t AudioMode = 1;

int32_t InputMethod = 1;
int32_t Autofire = 0;
int32_t JoyDeadzoneAdjust = 1;
int32_t MouseSensivity = 10;

std::string RandomSeed;
std::string PlayerName;
std::string UniqueId;

std::string DataPassword = secrets::BuiltInArchivePassword();
std::string HiscoreKey;
std::string ScoreServiceKey;
std::string ScoreServerHost = "127.0.0.1";
int32_t ScoreServerPort = 80;

namespace {

// The settings file's name, in the folder the game writes to and as the
// archive entry of the default copy.
constexpr const char* kSettingsEntry = "settings.ini";
constexpr const char* kTempFile = "temp.ini";
constexpr const char* kDefaultServerHost = "127.0.0.1";
constexpr int32_t kDefaultServerPort = 80;

constexpr const char* kMissingNotice = "Settings.ini - File could not be found, restoring default settings.";
constexpr const char* kCannotOpenNotice = "Settings.ini - File could not be opened, settings can not be retained.";
constexpr const char* kCannotCreateNotice =
    "Temporary settings file can not be created, settings will not be retained.";
constexpr const char* kCannotWriteNotice =
    "Temporary settings file can not be written, settings will not be retained.";
constexpr const char* kCannotRefreshNotice = "Ini file could not be refreshed. Settings can not be retained.";
constexpr const char* kUnreadableNotice =
    "Settings.ini - File could not be read, running on default settings; the file is left as it is.";
constexpr const char* kDamagedNotice =
    "Settings.ini - File is damaged (larger than 1 MiB), running on default settings; the file is left as it is.";

// A settings.ini without a single key of the game's, or too large to be
// settings, is kept under this name beside the default copy that replaces
// it; a later one under the same name and ".2", ".3" and so on.
constexpr const char* kDamagedSuffix = ".damaged";
constexpr int kMaxKeptCopies = 999;

// A settings.ini larger than this is damaged: it is never read.
constexpr int64_t kMaxSettingsFileSize = 1 << 20;

// Set when settings.ini exists but was not read: the save then leaves it alone.
bool gKeepSettingsFile = false;

// PARTICLE_DENSITY as read: the number the file held and the density it gave,
// written back as they were while the game leaves the density alone.
std::string gParticleDensityText;
float gParticleDensityRead = 0.0f;

// Whether a BACKBUFFER_RES line was read: it is fitted to the screen once
// every line is in.
bool gBackbufferResRead = false;

// A line longer than this is damaged: the reader skips it (the writer still
// keeps it, or rewrites it when it carries a written key).
constexpr size_t kMaxLineLength = 4096;

// The smallest window the screen-size keys leave; anything smaller is taken
// for a broken value and replaced by the default size.
constexpr int32_t kMinScreenWidth = 320;
constexpr int32_t kMinScreenHeight = 240;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string UpperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The decimal reading of a value ("150.5" is 150.5): blanks, sign, digits,
// an optional fraction; no exponent.
double SettingsTextToDecimal(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    double value = 0.0;
    for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10.0 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && IsDigit(text[i]); ++i, scale /= 10.0) value += (text[i] - '0') * scale;
    }
    return negative ? -value : value;
}

int32_t OneOf(int32_t value, std::initializer_list<int32_t> accepted, int32_t otherwise) {
    for (int32_t a : accepted)
        if (value == a) return value;
    return otherwise;
}

int32_t InRange(int32_t value, int32_t low, int32_t high, int32_t otherwise) {
    return value >= low && value <= high ? value : otherwise;
}

int32_t LimitToDesktop(int32_t value, int32_t desktop) { return desktop > 0 && value > desktop ? desktop : value; }

// The window size the current shape falls back on.
int32_t DefaultScreenWidth() {
    const int32_t width = Widescreen ? DefaultWideWidth : DefaultStandardWidth;
    if (width > 0) return width;
    return Widescreen ? 1280 : 1024;
}

int32_t DefaultScreenHeight() {
    const int32_t height = Widescreen ? DefaultWideHeight : DefaultStandardHeight;
    return height > 0 ? height : 768;
}

// The glow target shrinks on a screen smaller than it.
int32_t FitBackbufferRes(int32_t res, int32_t screenSize) {
    if (screenSize < res) {
        if (screenSize < 768) res = 512;
        if (screenSize < 512) res = 256;
    }
    return res;
}

// ---- key by key --------------------------------------------------------

void ReadWidescreen(const std::string& value) {
    const int32_t v = SettingsTextToInt(value);
    if (!value.empty() && v >= 0)
        Widescreen = (v & 0xFF) != 0 ? 1 : 0;
    else
        Widescreen = IsWideDesktop(DesktopWidth, DesktopHeight);
    if (Widescreen != 0 && DefaultWideWidth == 0 && DefaultWideHeight == 0) Widescreen = 0;
    if (Widescreen == 0 && DefaultStandardWidth == 0 && DefaultStandardHeight == 0) Widescreen = 1;
    VirtualWidth = ArenaWidth = Widescreen ? 1280 : 1024;
    VirtualHeight = ArenaHeight = 768;
}

void ReadScreenWidth(const std::string& value) {
    const int32_t v = SettingsTextToInt(value);
    ScreenWidth = LimitToDesktop(!value.empty() && v >= kMinScreenWidth ? v : DefaultScreenWidth(), DesktopWidth);
}

void ReadScreenHeight(const std::string& value) {
    const int32_t v = SettingsTextToInt(value);
    ScreenHeight =
        LimitToDesktop(!value.empty() && v >= kMinScreenHeight ? v : DefaultScreenHeight(), DesktopHeight);
}

// The number at the start of a value as written: blanks skipped, sign,
// digits and a fraction.
std::string NumberText(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    size_t end = first;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && IsDigit(text[end])) ++end;
    }
    return text.substr(first, end - first);
}

void ReadParticleDensity(const std::string& value) {
    const int32_t v = SettingsTextToInt(value);
    gParticleDensityText.clear();
    if (v < 10 || v > 400) {
        ParticleDensity = 1.0f;
        return;
    }
    gParticleDensityText = NumberText(value);
    const double density = SettingsTextToDecimal(value) / 100.0;
    if (density > 1.3 && density < 1.5)
        ParticleDensity = 1.4f;
    else if (density > 0.3 && density < 0.37)
        ParticleDensity = 0.35f;
    else
        ParticleDensity = static_cast<float>(density);
    gParticleDensityRead = ParticleDensity;
}

std::string WrittenParticleDensity() {
    if (!gParticleDensityText.empty() && ParticleDensity == gParticleDensityRead) return gParticleDensityText;
    const double percent = std::trunc(static_cast<double>(ParticleDensity) * 100.0);
    return std::to_string(static_cast<int32_t>(percent));
}

// A volume of 0 to 109 is taken; above that only the gain goes to full, and
// a negative value changes nothing.
void ReadVolume(const std::string& value, int32_t& volume, float& gain) {
    const int32_t v = SettingsTextToInt(value);
    if (v >= 0 && v <= 109) {
        volume = v;
        gain = static_cast<float>(v) / 100.0f;
    } else if (v > 109) {
        gain = 1.0f;
    }
}

void ReadMotionBlur(const std::string& value) {
    MotionBlur = InRange(SettingsTextToInt(value), 0, 2, 1);
    MotionBlurFactor = MotionBlur == 2 ? 3.6f : 2.4f;
}

void ReadBackgroundType(const std::string& value) {
    const int32_t v = SettingsTextToInt(value);
    if (v >= 0 && v <= 16) {
        BackgroundType = v;
        if (v == 16) BackgroundRandom = 1;
    } else {
        BackgroundType = 1;
        BackgroundRandom = 0;
    }
}

void ReadBackbufferRes(const std::string& value) {
    BackbufferRes = OneOf(SettingsTextToInt(value), {32, 64, 128, 256, 512, 768, 1024}, 256);
    gBackbufferResRead = true;
}

// After the last line: the glow target read from the file is lowered to fit
// the screen size the file ends with.
void FitBackbufferResToScreen() {
    if (!gBackbufferResRead) return;
    BackbufferRes = FitBackbufferRes(FitBackbufferRes(BackbufferRes, ScreenHeight), ScreenWidth);
}

void ReadDataPassword(const std::string& value) {
    DataPassword = value.empty() ? secrets::BuiltInArchivePassword() : value;
    plat::SetArchivePassword("data.big", DataPassword);
}

void ReadServerHost(const std::string& value) {
    const std::string host = Trimmed(value);
    ScoreServerHost = host.empty() ? kDefaultServerHost : host;
}

std::string Number(int32_t value) { return std::to_string(value); }

// One key of settings.ini: how the reader applies its value, and the value
// the writer puts back (nullptr: the writer keeps the line as it is; an
// empty optional also keeps it).
struct SettingKey {
    const char* key;
    void (*read)(const std::string& value);
    std::optional<std::string> (*write)();
};

const std::vector<SettingKey>& PlainKeys() {
    static const std::vector<SettingKey> keys = {
        {"FULL_SCREEN", [](const std::string& v) { FullScreen = OneOf(SettingsTextToInt(v), {0, 1}, 0); },
         [] { return std::optional<std::string>(Number(FullScreen)); }},
        {"BITS_PER_PIXEL", [](const std::string& v) { BitsPerPixel = OneOf(SettingsTextToInt(v), {16, 24, 32}, 32); },
         nullptr},
        {"REFRESHRATE", [](const std::string& v) { RefreshRate = InRange(SettingsTextToInt(v), 50, 300, 60); },
         nullptr},
        {"V_SYNC", [](const std::string& v) { VSync = SettingsTextToInt(v) == 1 ? -1 : 0; },
         [] { return std::optional<std::string>(VSync == -1 ? "1" : "0"); }},
        {"GRAPHICS_DRIVER", [](const std::string& v) { GraphicsDriver = UpperCase(v) == "DIRECTX" ? 1 : 2; },
         nullptr},
        {"WIDESCREEN", ReadWidescreen, [] { return std::optional<std::string>(Number(Widescreen)); }},
        {"SCREEN_WIDTH", ReadScreenWidth, [] { return std::optional<std::string>(Number(ScreenWidth)); }},
        {"SCREEN_HEIGHT", ReadScreenHeight, [] { return std::optional<std::string>(Number(ScreenHeight)); }},
        {"PARTICLE_DENSITY", ReadParticleDensity, [] { return std::optional<std::string>(WrittenParticleDensity()); }},
        {"INPUT_METHOD", [](const std::string& v) { InputMethod = InRange(SettingsTextToInt(v), 0, 4, 1); },
         [] { return std::optional<std::string>(Number(InputMethod)); }},
        {"MUSIC_VOLUME", [](const std::string& v) { ReadVolume(v, MusicVolume, MusicGain); },
         [] { return std::optional<std::string>(Number(MusicVolume)); }},
        {"SOUND_VOLUME", [](const std::string& v) { ReadVolume(v, SoundVolume, SoundGain); },
         [] { return std::optional<std::string>(Number(SoundVolume)); }},
        {"AUDIO_MODE", [](const std::string& v) { AudioMode = UpperCase(v) == "MONO" ? 0 : 1; },
         [] { return std::optional<std::string>(AudioMode == 1 ? "STEREO" : "MONO"); }},
        {"FORCE_RES", [](const std::string& v) { ForceRes = OneOf(SettingsTextToInt(v), {0, 1}, 0); },
         [] { return std::optional<std::string>(Number(ForceRes)); }},
        {"BACKBUFFER_ENABLE",
         [](const std::string& v) { BackbufferEnable = OneOf(SettingsTextToInt(v), {0, 1}, 0); },
         [] {
             if (BackbufferEnable == -1) return std::optional<std::string>();
             return std::optional<std::string>(Number(BackbufferEnable));
         }},
        {"AUTOFIRE", [](const std::string& v) { Autofire = OneOf(SettingsTextToInt(v), {0, 1}, 0); },
         [] { return std::optional<std::string>(Number(Autofire)); }},
        {"MOTION_BLUR", ReadMotionBlur, [] { return std::optional<std::string>(Number(MotionBlur)); }},
        {"PURE_BLACKS", [](const std::string& v) { PureBlacks = OneOf(SettingsTextToInt(v), {0, 1}, 0); },
         [] { return std::optional<std::string>(Number(PureBlacks)); }},
        {"SCREEN_SHAKE", [](const std::string& v) { ScreenShakeOn = OneOf(SettingsTextToInt(v), {0, 1}, 1); },
         [] { return std::optional<std::string>(Number(ScreenShakeOn)); }},
        {"BACKGROUND_TYPE", ReadBackgroundType,
         [] { return std::optional<std::string>(Number(BackgroundRandom ? 16 : BackgroundType)); }},
        {"CURSOR_TYPE", [](const std::string& v) { CursorType = InRange(SettingsTextToInt(v), 1, 12, 1); },
         [] { return std::optional<std::string>(Number(CursorType)); }},
        {"JOY_DEADZONE_ADJUST",
         [](const std::string& v) { JoyDeadzoneAdjust = InRange(SettingsTextToInt(v), 0, 10, 1); },
         [] { return std::optional<std::string>(Number(JoyDeadzoneAdjust)); }},
        {"MOUSE_SENSIVITY", [](const std::string& v) { MouseSensivity = InRange(SettingsTextToInt(v), 1, 20, 10); },
         [] { return std::optional<std::string>(Number(MouseSensivity)); }},
        {"RANDOM_SEED", [](const std::string& v) { RandomSeed = SanitizeName(v, 25, 0); },
         [] { return std::optional<std::string>(RandomSeed); }},
        {"PLAYER_NAME", [](const std::string& v) { PlayerName = SanitizeName(v, 21, 0); },
         [] { return std::optional<std::string>(PlayerName); }},
        {"UNIQUE_ID", [](const std::string& v) { UniqueId = SanitizeName(v, 33, 1); },
         [] { return std::optional<std::string>(UniqueId); }},
        {"BACKBUFFER_RES", ReadBackbufferRes, [] { return std::optional<std::string>(Number(BackbufferRes)); }},
        {"DATA_PASSWORD", ReadDataPassword, nullptr},
        {"HISCORE_KEY", [](const std::string& v) { HiscoreKey = v; }, nullptr},
        {"SCORE_SERVICE_KEY", [](const std::string& v) { ScoreServiceKey = v; }, nullptr},
        {"SCORE_SERVER_HOST", ReadServerHost, nullptr},
        {"SCORE_SERVER_PORT",
         [](const std::string& v) { ScoreServerPort = InRange(SettingsTextToInt(v), 1, 65535, kDefaultServerPort); },
         nullptr},
    };
    return keys;
}

// A binding key: one cell of the binding table (the M_ keys fill the mouse
// and the mouse-relative column alike; the writer takes the mouse column).
struct BindingKey {
    std::string key;
    int row;
    int column;
    int32_t fallback;
};

const std::vector<BindingKey>& BindingKeys() {
    struct Prefix {
        const char* name;
        int column;
        int32_t fallbacks[kLastBindingRow + 1];
    };
    // Rows 1 to 6: W, S, A, D, cannon, bomb.
    static const Prefix prefixes[] = {
        {"KB_", kInputKeyboard, {0, 87, 83, 65, 68, 163, 165, 0, 0, 0, 0}},
        {"M_", kInputMouse, {0, 87, 83, 65, 68, 1, 2, 0, 0, 0, 0}},
        {"JOY_", kInputJoypad, {}},
        {"DUO_", kInputDualAnalog, {}},
    };
    // AIM_LEFT is row 10 and AIM_RIGHT row 9 in the file, both ways.
    static const std::pair<const char*, int> suffixes[] = {
        {"MOVE_UP", kBindMoveUp},         {"MOVE_DOWN", kBindMoveDown},   {"MOVE_LEFT", kBindMoveLeft},
        {"MOVE_RIGHT", kBindMoveRight},   {"SHOOT_CANNON", kBindShootCannon}, {"SHOOT_BOMB", kBindShootBomb},
        {"AIM_UP", kBindAimUp},           {"AIM_DOWN", kBindAimDown},     {"AIM_LEFT", 10},
        {"AIM_RIGHT", 9},
    };
    static const std::vector<BindingKey> keys = [] {
        std::vector<BindingKey> all;
        for (const Prefix& p : prefixes)
            for (const auto& [suffix, row] : suffixes)
                all.push_back({std::string(p.name) + suffix, row, p.column, p.fallbacks[row]});
        return all;
    }();
    return keys;
}

const SettingKey* FindPlainKey(const std::string& key) {
    for (const SettingKey& k : PlainKeys())
        if (key == k.key) return &k;
    return nullptr;
}

const BindingKey* FindBindingKey(const std::string& key) {
    for (const BindingKey& k : BindingKeys())
        if (key == k.key) return &k;
    return nullptr;
}

void ReadBinding(const BindingKey& binding, const std::string& value) {
    const int32_t code = InRange(SettingsTextToInt(value), 0, 299, binding.fallback);
    BindingTable[binding.row][binding.column] = code;
    if (binding.column == kInputMouse) BindingTable[binding.row][kInputMouseRelative] = code;
}

// Splits a settings line into its upper-cased key and its value, the
// comment cut off. False for a line that holds no "=" before its comment.
bool SplitSetting(const std::string& line, std::string& key, std::string& value) {
    const std::string content = line.substr(0, line.find(';'));
    const size_t equals = content.find('=');
    if (equals == std::string::npos) return false;
    key = UpperCase(content.substr(0, equals));
    value = content.substr(equals + 1);
    return true;
}

// The key and value of a line the reader takes; false for a line it skips.
bool ReadableSetting(const std::string& line, std::string& key, std::string& value) {
    if (line.empty() || line.size() > kMaxLineLength || line[0] == '[' || line[0] == ';') return false;
    return SplitSetting(line, key, value);
}

bool HoldsAGameKey(const std::vector<std::string>& lines) {
    std::string key, value;
    for (const std::string& line : lines)
        if (ReadableSetting(line, key, value) && (FindPlainKey(key) || FindBindingKey(key))) return true;
    return false;
}

// The lines of a settings file: CR LF, LF and a lone CR all end a line (the
// file may have passed through any editor); a last line without an end is
// kept. nullopt when the file cannot be read.
std::optional<std::vector<std::string>> ReadSettingsLines(const std::string& name) {
    const auto bytes = plat::ReadAll(name);
    if (!bytes) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes->size(); ++i) {
        const char c = static_cast<char>((*bytes)[i]);
        if (c != '\r' && c != '\n') {
            line.push_back(c);
            continue;
        }
        if (c == '\r' && i + 1 < bytes->size() && (*bytes)[i + 1] == '\n') ++i;
        lines.push_back(std::move(line));
        line.clear();
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

void ApplySettingLine(const std::string& line) {
    std::string key, value;
    if (!ReadableSetting(line, key, value)) return;
    if (const SettingKey* plain = FindPlainKey(key)) {
        plain->read(value);
    } else if (const BindingKey* binding = FindBindingKey(key)) {
        ReadBinding(*binding, value);
    }
}

// The line the writer puts in place of a line of the old file.
std::string RewrittenLine(const std::string& line) {
    std::string key, value;
    if (!SplitSetting(line, key, value)) return line;
    if (const SettingKey* plain = FindPlainKey(key)) {
        if (!plain->write) return line;
        const std::optional<std::string> written = plain->write();
        return written ? key + "=" + *written : line;
    }
    if (const BindingKey* binding = FindBindingKey(key))
        return key + "=" + Number(BindingTable[binding->row][binding->column]);
    return line;
}

std::vector<std::string> WithoutLineEnds(std::vector<std::string> lines) {
    for (std::string& line : lines)
        while (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

// Writes the new settings into a temporary beside settings.ini, flushes it
// to disk and renames it over settings.ini, so that a crash at any moment
// leaves the old or the new settings, never none.
void ReplaceSettingsFile(const std::string& target, const std::string& bytes) {
    // A temp.ini of its own left by an older save goes first.
    unlink((target.substr(0, target.rfind('/') + 1) + kTempFile).c_str());
    switch (plat::ReplaceFileContent(target, std::vector<uint8_t>(bytes.begin(), bytes.end()), kTempFile)) {
        case plat::ReplaceResult::Done: return;
        case plat::ReplaceResult::Unreadable: FatalError(kCannotOpenNotice);
        case plat::ReplaceResult::CannotCreate: FatalError(kCannotCreateNotice);
        case plat::ReplaceResult::CannotWrite: FatalError(kCannotWriteNotice);
        case plat::ReplaceResult::CannotRename: FatalError(kCannotRefreshNotice);
    }
}

}  // namespace

int32_t SettingsTextToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr int64_t kLimit = 2147483648LL;
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value >= kLimit ? kLimit - 1 : value);
}

std::string SettingsFilePath() { return plat::WritablePath(kSettingsEntry); }

void ResetSettings() {
    FullScreen = 0;
    BitsPerPixel = 32;
    RefreshRate = 60;
    VSync = -1;
    GraphicsDriver = 2;
    ScreenWidth = 1024;
    ScreenHeight = 768;
    ForceRes = 0;
    PureBlacks = 0;
    BackbufferEnable = 1;
    BackbufferRes = 256;
    ParticleDensity = 1.0f;
    MotionBlur = 1;
    MotionBlurFactor = 2.4f;
    ScreenShakeOn = 1;
    BackgroundType = 1;
    BackgroundRandom = 0;
    BackgroundSeedType = 1;
    CursorType = 1;
    MusicGain = 0.45f;
    MusicVolume = 45;
    SoundGain = 0.85f;
    SoundVolume = 85;
    AudioMode = 1;
    InputMethod = 1;
    Autofire = 0;
    JoyDeadzoneAdjust = 1;
    MouseSensivity = 10;
    RandomSeed.clear();
    PlayerName.clear();
    UniqueId.clear();
    DataPassword = secrets::BuiltInArchivePassword();
    HiscoreKey.clear();
    ScoreServiceKey.clear();
    ScoreServerHost = kDefaultServerHost;
    ScoreServerPort = kDefaultServerPort;
    for (auto& row : BindingTable)
        for (int32_t& cell : row) cell = 0;
    for (int32_t& entry : Bindings) entry = 0;
    gKeepSettingsFile = false;
    gParticleDensityText.clear();
    gParticleDensityRead = 0.0f;
    gBackbufferResRead = false;
}

// Puts the default copy from data.big in place of settings.ini, with the
// notice, and returns its lines (nullopt when the archive has none).
std::optional<std::vector<std::string>> RestoreDefaultSettings(const std::string& file, const std::string& notice) {
    plat::Notify(notice, false);
    const std::string source = DataPath(kSettingsEntry);
    if (auto bytes = plat::ReadAll(source)) plat::WriteFileAtomic(file, *bytes);
    return ReadSettingsLines(source);
}

// Moves the file (the one its links lead to) beside itself under the first
// kept name no earlier copy has. The name it now has, or "" when it could
// not be moved.
std::string KeepBeside(const std::string& file) {
    const std::string real = plat::FollowLinks(plat::ResolvePath(file));
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        const std::string kept = real + kDamagedSuffix + (n == 1 ? "" : "." + std::to_string(n));
        struct stat st {};
        if (lstat(kept.c_str(), &st) == 0 || errno != ENOENT) continue;
        if (std::rename(real.c_str(), kept.c_str()) != 0) return "";
        return kept.substr(kept.find_last_of('/') + 1);
    }
    return "";
}

// A settings.ini the writer could never mend (no key of the game's: empty,
// junk, cut to nothing; or too large to be read), since it rewrites only the
// keys it finds: it is kept beside for the player, and the default copy
// takes its place so that this game's choices are kept at its end. False,
// with nothing changed, when there is no default copy or the file cannot be
// moved.
bool RepairDamagedSettings(const std::string& file, std::optional<std::vector<std::string>>& lines) {
    if (!plat::ReadHead(DataPath(kSettingsEntry), 1)) return false;
    const std::string kept = KeepBeside(file);
    if (kept.empty()) return false;
    lines = RestoreDefaultSettings(file, "Settings.ini - File is damaged and was kept as " + kept +
                                             ", restoring default settings.");
    return true;
}

void LoadSettings() {
    gKeepSettingsFile = false;
    gBackbufferResRead = false;
    std::optional<std::vector<std::string>> lines;
    const std::string file = SettingsFilePath();
    const std::string path = plat::ResolvePath(file);
    struct stat st {};
    const bool missing = stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
    if (!missing) {
        // The file is there: a failed or refused read that cannot be repaired
        // keeps it untouched, the game runs on the shipped defaults and the
        // save leaves it alone.
        const bool tooLarge = S_ISREG(st.st_mode) && st.st_size > kMaxSettingsFileSize;
        bool repaired = false;
        if (tooLarge) {
            repaired = RepairDamagedSettings(file, lines);
        } else {
            lines = ReadSettingsLines(file);
            if (lines && !HoldsAGameKey(*lines)) repaired = RepairDamagedSettings(file, lines);
        }
        if (!repaired && !lines) {
            plat::Notify(tooLarge ? kDamagedNotice : kUnreadableNotice, false);
            gKeepSettingsFile = true;
            lines = ReadSettingsLines(DataPath(kSettingsEntry));
        }
    } else {
        lines = RestoreDefaultSettings(file, kMissingNotice);
    }
    if (lines)
        for (const std::string& line : WithoutLineEnds(std::move(*lines))) ApplySettingLine(line);
    FitBackbufferResToScreen();
    CopyActiveBindings(InputMethod);
}

void SaveSettings() {
    if (gKeepSettingsFile) return;
    if (InputMethod == kInputMouseRelative)
        for (int row = 0; row <= kLastBindingRow; ++row)
            BindingTable[row][kInputMouse] = BindingTable[row][kInputMouseRelative];
    const std::string file = SettingsFilePath();
    const std::optional<std::vector<std::string>> lines = ReadSettingsLines(file);
    if (!lines) FatalError(kCannotOpenNotice);
    std::string out;
    for (const std::string& line : WithoutLineEnds(*lines)) {
        out += RewrittenLine(line);
        out += "\r\n";
    }
    ReplaceSettingsFile(file, out);
}
