// Opening the display and the graphics set-up that follows every change,
// the resolution lists, and screenshots.
#pragma once

#include <cstdint>

extern int32_t UseGL;

// Opens (or re-opens) the window or the full screen and re-applies the
// virtual screen and the timing.
void SetGraphicsMode(uint8_t force, uint8_t initial);
void BuildDisplayModeLists();
void FindLastScreenshotNumber();
void SaveScreenshot();
