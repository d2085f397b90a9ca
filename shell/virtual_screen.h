// The virtual screen: game coordinates mapped onto the real display.
//
// All game logic and drawing use virtual-screen pixels. In the plain mode the
// virtual size is stretched over the whole display (each axis on its own); in
// the letterbox mode it keeps its proportions at the largest fitting scale,
// placed in the spare space by VirtualCentreX/Y, optionally at a whole-number
// scale and with coloured borders. The game opens every display in the plain
// mode; the letterbox mode completes the module.
#pragma once

#include <cstdint>

// Letterbox flags (any non-zero value is a letterbox mode).
enum : int32_t {
    VSCREEN_PLAIN = 0,
    VSCREEN_BORDERED = 1,  // the viewport is the virtual screen; the rest is border
    VSCREEN_INTEGER = 4,   // whole-number scale, offsets on whole pixels
};

extern float VirtualScreenW;
extern float VirtualScreenH;
extern float VirtualOffsetX;
extern float VirtualOffsetY;
extern int32_t VirtualScreenFlags;
extern float VirtualCentreX;
extern float VirtualCentreY;
extern int32_t BorderRed;
extern int32_t BorderGreen;
extern int32_t BorderBlue;

// Run once at program start: puts the module state to its start values.
void InitVirtualScreenModule();
// Sets the virtual size and applies the mode; flags replace the current
// flags unless they are exactly 1, which keeps them.
void SetVirtualScreen(float width, float height, int32_t flags);
// The same size in another mode.
void SetVirtualScreenFlags(int32_t flags);
// The colour the next border clear uses.
void SetVirtualScreenBorderColor(int32_t red, int32_t green, int32_t blue);
// Clears the frame at the start of every pass: the borders first in a
// bordered letterbox, then the virtual screen in the clear colour.
void ClearVirtualScreen();

// Drawing origin relative to the virtual screen's top-left corner.
void SetVirtualScreenOrigin(float x, float y);
void GetVirtualScreenOrigin(float& x, float& y);
// A clip rectangle in virtual-screen pixels, kept inside the virtual screen.
void SetVirtualScreenViewport(int32_t x, int32_t y, int32_t width, int32_t height);
void GetVirtualScreenViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
// The pointer in virtual-screen pixels.
float VirtualScreenMouseX();
float VirtualScreenMouseY();
void MoveVirtualScreenMouse(float x, float y);
float VirtualScreenWidth();
float VirtualScreenHeight();
