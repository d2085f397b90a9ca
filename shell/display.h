// Opening the display and the graphics set-up that follows every change,
// the resolution lists, and screenshots.
#pragma once

#include <cstdint>

extern int32_t UseGL;
// Default window sizes of the wide and the 4:3 screen; 0 until the display-mode
// lists are built.
extern int32_t DefaultWideWidth;
extern int32_t DefaultWideHeight;
extern int32_t DefaultStandardWidth;
extern int32_t DefaultStandardHeight;

// Opens (or re-opens) the window or the full screen and re-applies the
// virtual screen and the timing.
void SetGraphicsMode(uint8_t force, uint8_t initial);
void BuildDisplayModeLists();
void FindLastScreenshotNumber();
void SaveScreenshot();
