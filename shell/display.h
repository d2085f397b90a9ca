// Opening the display and the graphics set-up that follows every change,
// the resolution lists of the options menu, re-centring the mouse, and
// numbered screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// Entries in each resolution list; the menu offers entries 0 to 5.
constexpr int kModeListSize = 20;
using ModeList = std::array<int32_t, kModeListSize>;

// Offered resolutions, sorted by width, empty entries 0 at the end: wide
// (width / height at least 1.38) and 4:3-style.
extern ModeList WideModeWidths;
extern ModeList WideModeHeights;
extern ModeList StandardModeWidths;
extern ModeList StandardModeHeights;
// Default window sizes of the wide and the 4:3 screen; 0 until the display-mode
// lists are built.
extern int32_t DefaultWideWidth;
extern int32_t DefaultWideHeight;
extern int32_t DefaultStandardWidth;
extern int32_t DefaultStandardHeight;

extern int32_t UseGL;          // 1 with the OpenGL path, 0 with the portable 2D path
extern int32_t GameGraphics;   // 1 once the display is open
extern uint32_t ClearColor;    // 0xFF000000 with pure blacks, else 0xFF050505
extern int32_t MouseCentreX;   // where the pointer is re-centred, in display pixels
extern int32_t MouseCentreY;
extern int32_t ScreenshotNumber;  // the last screenshot written or found

extern const char* const kNoDisplayModesMessage;
extern const char* const kModeRecoveryQuestion;
// Said on stderr after the recovery question when no box can ask it.
extern const char* const kNoBoxRecoveryNotice;

// Fills the four resolution lists and the two default window sizes from the
// display's modes and the desktop size. Runs once at start-up, before the
// settings are read.
void BuildDisplayModeLists();

// Opens (or re-opens) the window or the full screen and re-applies the
// virtual screen, the glow target, the pointer and the timing. Start-up
// calls it with (0, 1); the main loop with (GraphicsReinitForce, 0).
void SetGraphicsMode(uint8_t force, uint8_t initial);

// Runs after every opening of the display, just before the pointer is
// centred: the menu resets its item alphas and re-centres its column there.
// Start-up sets it; until then nothing runs.
extern void (*DisplayOpenedHook)();

// A size picked on the options menu's resolution page (force: Alt held).
// Returns 0 when the size is refused (the menu shows its graphics-mode
// error screen), 1 when it is taken or already in use; a taken size is
// applied at the end of the current pass.
int32_t ApplyResolution(int32_t width, int32_t height, uint8_t force);

// Hides the pointer and puts it in the middle of the display; on the menu
// the virtual cursor goes to the middle of the virtual screen.
void CenterMouse();

// At start-up: the highest number among the screenshots in the folder the
// game writes to (see plat::WritableDataFolder).
void FindLastScreenshotNumber();
// "pestilence_screenshot_" + the number (at least 5 digits) + ".png".
std::string ScreenshotFileName(int32_t number);
// Whether the screenshot key was hit since the last check.
bool ScreenshotKeyHit();
// Takes the finished frame from the back buffer; call before it is shown.
void GrabScreenshot();
// Writes the grabbed frame (or, with none grabbed, the back buffer now) as
// the next free numbered PNG in the folder the game writes to. Failures
// stay silent.
void SaveScreenshot();

// Tests replace the yes/no box of the mode recovery and the ending that
// follows a "no" (an ending handler must not return; a test's throws).
// Empty handlers restore the real box and ending.
using DisplayQuestionHandler = std::function<bool(const std::string&)>;
using DisplayEndHandler = std::function<void()>;
void SetDisplayTestHandlers(DisplayQuestionHandler question, DisplayEndHandler end);
