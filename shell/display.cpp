#include "shell/display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/clock.h"
#include "platform/core/data_folder.h"
#include "platform/core/png.h"
#include "platform/core/stream.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "shell/loaders.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "shell/virtual_screen.h"
#include "shell/render.h"
#include "shell/keys.h"

ModeList WideModeWidths{};
ModeList WideModeHeights{};
ModeList StandardModeWidths{};
ModeList StandardModeHeights{};
int32_t DefaultWideWidth = 0;
int32_t DefaultWideHeight = 0;
int32_t DefaultStandardWidth = 0;
int32_t DefaultStandardHeight = 0;

int32_t UseGL = 1;
int32_t GameGraphics = 0;
uint32_t ClearColor = 0xFF050505u;
int32_t MouseCentreX = 0;
int32_t MouseCentreY = 0;
int32_t ScreenshotNumber = 0;
void (*DisplayOpenedHook)() = nullptr;

const char* const kNoDisplayModesMessage =
    "No 3D capable hardware found.\nPlease check your hardware and/or update your drivers.";
const char* const kModeRecoveryQuestion = "Unable initalize specified graphics mode.\nRestore default resolution?";
const char* const kNoBoxRecoveryNotice = "No box can ask this here: the default window is opened.";

namespace {

constexpr int kScreenshotPngLevel = 2;
// Shown in a window only, as the score file's problems are: in full screen
// a box would tear the player out of the game.
constexpr const char* kScreenshotFailedNotice = "Problem saving screenshot -- no file was written!";
constexpr const char* kScreenshotPrefix = "pestilence_screenshot_";
constexpr const char* kScreenshotSuffix = ".png";
// The window size used when neither the settings nor the mode lists give one.
constexpr int32_t kFallbackWidth = 1024;
constexpr int32_t kFallbackHeight = 768;
// A list keeps at most this many of the driver's modes; the desktop size
// may then still take its place.
constexpr int kModesFromDriver = kModeListSize - 1;
// Two modes closer than this in both directions count as the same size.
constexpr int32_t kModeSpacing = 80;
// The entry the desktop size takes in a list that already holds five modes;
// the menu shows entries 0 to this one.
constexpr int kDesktopEntry = 5;

DisplayQuestionHandler g_questionHandler;
DisplayEndHandler g_endHandler;
plat::PixmapPtr g_grabbedFrame;

// ---- resolution lists ----------------------------------------------------

bool IsWideMode(int32_t width, int32_t height) {
    return static_cast<float>(width) / static_cast<float>(height) >= 1.38f;
}

// Whether a mode is large enough for its shape.
bool MeetsSizeFloor(int32_t width, int32_t height, bool wide) {
    if (wide) return width >= 800 && height >= 500;
    if (DesktopWidth > 1680) return width >= 800 && height >= 600;
    return width >= 640 && height >= 480;
}

int CountModes(const ModeList& widths) {
    return static_cast<int>(std::count_if(widths.begin(), widths.end(), [](int32_t w) { return w != 0; }));
}

// Whether the list already holds this size or one within the spacing in both directions.
bool CloseToListed(const ModeList& widths, const ModeList& heights, int32_t width, int32_t height) {
    for (int i = 0; i < kModeListSize && widths[i] != 0; ++i)
        if (std::abs(widths[i] - width) < kModeSpacing && std::abs(heights[i] - height) < kModeSpacing) return true;
    return false;
}

void AppendMode(ModeList& widths, ModeList& heights, int32_t width, int32_t height) {
    const int count = CountModes(widths);
    if (count >= kModesFromDriver || CloseToListed(widths, heights, width, height)) return;
    widths[count] = width;
    heights[count] = height;
}

// The desktop size goes to the first free entry of a short list, else over entry 5.
void AddDesktopSize(ModeList& widths, ModeList& heights) {
    const int count = CountModes(widths);
    const int at = count < kDesktopEntry ? count : kDesktopEntry;
    widths[at] = DesktopWidth;
    heights[at] = DesktopHeight;
}

// The default window size of one shape: the largest of the first six
// entries whose width suits the desktop.
void PickDefault(const ModeList& widths, const ModeList& heights, int32_t& width, int32_t& height) {
    int32_t low = 0, high = 0;
    if (DesktopWidth >= 2560 && DesktopWidth <= 6560) {
        low = 1200;
        high = 1980;
    } else if (DesktopWidth >= 1600 && DesktopWidth <= 2559) {
        low = 1024;
        high = 1280;
    } else if (DesktopWidth >= 1200 && DesktopWidth <= 1599) {
        low = 800;
        high = 1024;
    } else if (DesktopWidth >= 800 && DesktopWidth <= 1199) {
        width = widths[0];
        height = heights[0];
        return;
    } else {
        return;
    }
    for (int i = kDesktopEntry; i >= 0; --i) {
        if (widths[i] >= low && widths[i] <= high) {
            width = widths[i];
            height = heights[i];
            return;
        }
    }
}

// ---- opening the display -------------------------------------------------

// Stops the program at once, without saving, after the player declined the
// recovery question.
[[noreturn]] void EndDeclined() { EndWithoutSaving(g_endHandler); }

// With no box to ask in, "no" would end this start and every later one the
// same way: the safe answer, the default window, is taken and said.
bool AskToRestoreDefault() {
    if (g_questionHandler) return g_questionHandler(kModeRecoveryQuestion);
    if (!plat::QuestionBoxesAvailable()) {
        plat::Notify(std::string(kModeRecoveryQuestion) + "\n" + kNoBoxRecoveryNotice, false);
        return true;
    }
    return plat::Confirm(kModeRecoveryQuestion);
}

// Never a window of no size: the shape's default, else 1024 x 768 within the desktop.
void EnsureUsableScreenSize() {
    if (ScreenWidth > 0 && ScreenHeight > 0) return;
    ScreenWidth = Widescreen == 1 ? DefaultWideWidth : DefaultStandardWidth;
    ScreenHeight = Widescreen == 1 ? DefaultWideHeight : DefaultStandardHeight;
    if (ScreenWidth > 0 && ScreenHeight > 0) return;
    ScreenWidth = DesktopWidth > 0 ? std::min(kFallbackWidth, DesktopWidth) : kFallbackWidth;
    ScreenHeight = DesktopHeight > 0 ? std::min(kFallbackHeight, DesktopHeight) : kFallbackHeight;
}

// A full screen that is not forced stays within the desktop.
void ClampToDesktop() {
    if (ScreenWidth > DesktopWidth) {
        ScreenWidth = 800;
        ScreenHeight = 600;
    } else if (DesktopWidth < 800) {
        ScreenWidth = 640;
        ScreenHeight = 480;
    }
    if (ScreenHeight > DesktopHeight) {
        ScreenWidth = 800;
        ScreenHeight = 600;
    } else if (DesktopHeight < 600) {
        ScreenWidth = 640;
        ScreenHeight = 480;
    }
}

// Chooses the drawing path once, and stops when the display offers no modes at all.
void SelectDriver() {
    if (GraphicsDriver == 1) {
        UseGL = 0;
        BackbufferEnable = -1;  // the framebuffer effects need the GL path
    } else {
        UseGL = 1;
    }
    if (plat::DisplayModes().empty()) FatalError(kNoDisplayModesMessage);
}

// The player's way out of a full-screen size the display does not offer:
// a window of the default size of the current shape (or of the other one).
void RecoverToDefaultWindow() {
    if (!AskToRestoreDefault()) EndDeclined();
    int32_t width = Widescreen == 1 ? DefaultWideWidth : DefaultStandardWidth;
    int32_t height = Widescreen == 1 ? DefaultWideHeight : DefaultStandardHeight;
    if (width == 0 && height == 0) {
        Widescreen = Widescreen == 1 ? 0 : 1;
        VirtualWidth = ArenaWidth = Widescreen == 1 ? 1280 : 1024;
        width = Widescreen == 1 ? DefaultWideWidth : DefaultStandardWidth;
        height = Widescreen == 1 ? DefaultWideHeight : DefaultStandardHeight;
    }
    ScreenWidth = width;
    ScreenHeight = height;
    FullScreen = 0;
    SetGraphicsMode(0, 0);
}

void OpenDisplay(int32_t depth) {
    if (!plat::OpenGraphics(ScreenWidth, ScreenHeight, FullScreen == 1, depth, RefreshRate))
        FatalError("The display could not be opened at " + std::to_string(ScreenWidth) + " x " +
                   std::to_string(ScreenHeight) + (FullScreen == 1 ? " in full screen." : " in a window."));
    GameGraphics = 1;
}

// The glow target is never larger than the display needs.
int32_t FitGlowTarget(int32_t res, int32_t displaySize) {
    if (displaySize < res) {
        if (displaySize < 768) res = 512;
        if (displaySize < 512) res = 256;
    }
    return res;
}

// Everything that follows a display change: the virtual screen, the colours,
// the glow target, the pointer and the timing.
void SetUpOpenedDisplay() {
    const int32_t level = PureBlacks == 1 ? 0 : 5;
    SetVirtualScreenBorderColor(level, level, level);
    SetVirtualScreen(static_cast<float>(VirtualWidth), static_cast<float>(VirtualHeight), 1);
    SetVirtualScreenFlags(VSCREEN_PLAIN);

    BackbufferRes = FitGlowTarget(BackbufferRes, ScreenHeight);
    BackbufferRes = FitGlowTarget(BackbufferRes, ScreenWidth);

    plat::SetClsColor(level, level, level);
    ClearColor = PureBlacks == 1 ? 0xFF000000u : 0xFF050505u;

    tRender::Init();
    tRender::Cls(0xFF000000u);
    BackbufferImage = tRender::Create(BackbufferRes, BackbufferRes, 2);
    plat::Cls();

    if (DisplayOpenedHook) DisplayOpenedHook();
    CenterMouse();

    if (FixedRateLogic) {
        FixedRateLogic->CalcMS();
        FixedRateLogic->HistoryClear();
        FixedRateLogic->Init();
    }
}

// ---- screenshots ---------------------------------------------------------

// The number of a screenshot file name, or -1 for any other name.
int64_t ScreenshotNumberOf(const std::string& name) {
    const std::string prefix = "PESTILENCE_SCREENSHOT_";
    const std::string suffix = ".PNG";
    if (name.size() <= prefix.size() + suffix.size()) return -1;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.compare(0, prefix.size(), prefix) != 0 ||
        upper.compare(upper.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    int64_t number = 0;
    for (size_t i = prefix.size(); i < upper.size() - suffix.size(); ++i) {
        if (upper[i] < '0' || upper[i] > '9') return -1;
        number = number * 10 + (upper[i] - '0');
        if (number > std::numeric_limits<int32_t>::max()) return -1;  // not one of ours
    }
    return number;
}

// Test hook for the display tests: ZARNOK_TEST_SCREENSHOT_AFTER_MS=<ms>
// makes one F8 hit happen that many milliseconds after the first check, so
// a test can take a screenshot of the running game without a keyboard.
bool TestHookScreenshotDue() {
    static const char* const setting = std::getenv("ZARNOK_TEST_SCREENSHOT_AFTER_MS");
    static bool fired = false;
    static int32_t start = 0;
    if (!setting || fired) return false;
    const int32_t now = plat::MilliSecs();
    if (start == 0) start = now;
    if (now - start < std::atoi(setting)) return false;
    fired = true;
    return true;
}

}  // namespace

void BuildDisplayModeLists() {
    WideModeWidths.fill(0);
    WideModeHeights.fill(0);
    StandardModeWidths.fill(0);
    StandardModeHeights.fill(0);
    DefaultWideWidth = DefaultWideHeight = DefaultStandardWidth = DefaultStandardHeight = 0;

    for (const plat::DisplayMode& mode : plat::DisplayModes()) {
        if (mode.depth == 16 || mode.width <= 0 || mode.height <= 0) continue;
        const bool wide = IsWideMode(mode.width, mode.height);
        if (!MeetsSizeFloor(mode.width, mode.height, wide)) continue;
        if (mode.width > DesktopWidth || mode.height > DesktopHeight) continue;
        if (mode.width == DesktopWidth && mode.height == DesktopHeight) continue;
        if (wide)
            AppendMode(WideModeWidths, WideModeHeights, mode.width, mode.height);
        else
            AppendMode(StandardModeWidths, StandardModeHeights, mode.width, mode.height);
    }
    SortPairs(WideModeWidths.data(), WideModeHeights.data(), kModeListSize);
    SortPairs(StandardModeWidths.data(), StandardModeHeights.data(), kModeListSize);

    if (DesktopWidth > 0 && DesktopHeight > 0) {
        if (IsWideDesktop(DesktopWidth, DesktopHeight) == 1)
            AddDesktopSize(WideModeWidths, WideModeHeights);
        else
            AddDesktopSize(StandardModeWidths, StandardModeHeights);
    }

    PickDefault(WideModeWidths, WideModeHeights, DefaultWideWidth, DefaultWideHeight);
    PickDefault(StandardModeWidths, StandardModeHeights, DefaultStandardWidth, DefaultStandardHeight);
    if (DefaultWideWidth == 0 || DefaultStandardWidth == 0) {
        DefaultWideWidth = WideModeWidths[0];
        DefaultWideHeight = WideModeHeights[0];
        DefaultStandardWidth = StandardModeWidths[0];
        DefaultStandardHeight = StandardModeHeights[0];
    }
}

void SetGraphicsMode(uint8_t force, uint8_t initial) {
    const bool forcedByCaller = force == 1;
    CenterMouse();
    if (FullScreen == 0) force = 1;  // a window needs no mode check
    EnsureUsableScreenSize();
    if (ForceRes != 1 && force != 1) ClampToDesktop();
    if (initial == 1) SelectDriver();

    const int32_t depth = FullScreen == 1 ? BitsPerPixel : 0;
    if (FullScreen == 1 && ForceRes != 1 && force != 1 &&
        !plat::DisplayModeExists(ScreenWidth, ScreenHeight, depth)) {
        RecoverToDefaultWindow();
        return;
    }
    OpenDisplay(depth);
    SetUpOpenedDisplay();
    if (forcedByCaller) ForceRes = 1;
}

int32_t ApplyResolution(int32_t width, int32_t height, uint8_t force) {
    if (width == ScreenWidth && height == ScreenHeight) return 1;
    bool accepted;
    if (FullScreen == 1)
        accepted = plat::DisplayModeExists(width, height) || force == 1;
    else
        accepted = width <= DesktopWidth && height <= DesktopHeight;
    if (!accepted || width <= 0 || height <= 0) return 0;
    ScreenWidth = width;
    ScreenHeight = height;
    GraphicsReinitRequested = 1;
    GraphicsReinitForce = force;
    return 1;
}

void CenterMouse() {
    plat::HideMouse();
    if (FullScreen == 1) {
        MouseCentreX = ScreenWidth / 2;
        MouseCentreY = ScreenHeight / 2;
    } else {
        MouseCentreX = plat::GraphicsWidth() / 2;
        MouseCentreY = plat::GraphicsHeight() / 2;
    }
    MouseDeltaX = MouseDeltaY = 0;
    plat::MoveMouse(MouseCentreX, MouseCentreY);
    MouseLastX = MouseWindowX();
    MouseLastY = MouseWindowY();
    if (GameState == STATE_MENU) {
        VirtualCursorX = VirtualWidth / 2;
        VirtualCursorY = VirtualHeight / 2;
    }
}

std::string ScreenshotFileName(int32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(number));
    return kScreenshotPrefix + std::string(digits) + kScreenshotSuffix;
}

void FindLastScreenshotNumber() {
    int64_t highest = 0;
    for (const std::string& name : plat::ListFolder(plat::WritableDataFolder()))
        highest = std::max(highest, ScreenshotNumberOf(name));
    ScreenshotNumber = static_cast<int32_t>(highest);
}

bool ScreenshotKeyHit() {
    const bool hit = KeyHit(kKeyF8) != 0;
    return TestHookScreenshotDue() || hit;
}

void GrabScreenshot() { g_grabbedFrame = plat::GrabBackBuffer(); }

void SaveScreenshot() {
    if (!g_grabbedFrame) GrabScreenshot();
    const plat::PixmapPtr frame = std::move(g_grabbedFrame);
    if (!frame) return;
    std::string path;
    do {
        if (ScreenshotNumber == std::numeric_limits<int32_t>::max()) return;
        ++ScreenshotNumber;
        path = plat::WritablePath(ScreenshotFileName(ScreenshotNumber));
    } while (plat::FileExists(path));
    if (!plat::SavePng(*frame, path, kScreenshotPngLevel) && FullScreen == 0)
        plat::Notify(kScreenshotFailedNotice, false);
}

void SetDisplayTestHandlers(DisplayQuestionHandler question, DisplayEndHandler end) {
    g_questionHandler = std::move(question);
    g_endHandler = std::move(end);
}
