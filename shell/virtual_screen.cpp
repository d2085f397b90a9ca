/*
 * Keeps the size, offset and mode of the virtual screen and programs the platform's resolution,
 * viewport and origin to match. SetVirtualScreen stores the size and applies one of two modes,
 * each of which sets the offsets. The origin, viewport and mouse functions then convert by adding
 * or subtracting those offsets, so they are meaningful only after a size has been set. The
 * platform works in its own virtual resolution, which in letterbox mode is larger than the virtual
 * screen wherever there is spare space.
 */
#include "shell/virtual_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics.h"
#include "platform/input.h"

float VirtualScreenW = 0.0f;
float VirtualScreenH = 0.0f;
float VirtualOffsetX = 0.0f;
float VirtualOffsetY = 0.0f;
int32_t VirtualScreenFlags = VSCREEN_PLAIN;
// The share of the spare space placed left of and above the virtual screen: 0 puts it against the
// left or top edge, 1 against the right or bottom.
float VirtualCentreX = 0.5f;
float VirtualCentreY = 0.5f;
int32_t BorderRed = 0;
int32_t BorderGreen = 0;
int32_t BorderBlue = 0;

namespace {

// Rounding up keeps a fractional resolution fully covered: a width of 1365.33 needs a viewport of
// 1366.
int32_t CeilInt(float v) { return static_cast<int32_t>(std::ceil(v)); }

bool Bordered() { return VirtualScreenFlags != VSCREEN_PLAIN && (VirtualScreenFlags & VSCREEN_BORDERED) != 0; }

// Clears the current viewport in the border colour, leaving the clear colour as it was.
void ClearInBorderColor() {
    int r, g, b;
    plat::GetClsColor(r, g, b);
    plat::SetClsColor(BorderRed, BorderGreen, BorderBlue);
    plat::Cls();
    plat::SetClsColor(r, g, b);
}

// The viewport of a bordered letterbox: the virtual screen's own rectangle.
void SetScreenRectViewport() {
    plat::SetViewport(static_cast<int>(VirtualOffsetX), static_cast<int>(VirtualOffsetY),
                      static_cast<int>(VirtualScreenW), static_cast<int>(VirtualScreenH));
}

void ApplyPlainMode(float width, float height) {
    // An earlier letterbox may have left offsets behind, and the mouse and origin conversions
    // would go on applying them.
    VirtualOffsetX = 0.0f;
    VirtualOffsetY = 0.0f;
    plat::SetVirtualResolution(width, height);
    plat::SetViewport(0, 0, CeilInt(width), CeilInt(height));
    plat::SetOrigin(0.0f, 0.0f);
}

// The largest scale at which the virtual screen fits the display, square
// virtual pixels, the spare space split by VirtualCentreX/Y.
void ApplyLetterboxMode(float width, float height) {
    float displayW = static_cast<float>(plat::GraphicsWidth());
    float displayH = static_cast<float>(plat::GraphicsHeight());
    if (!(displayW > 0.0f) || !(displayH > 0.0f)) {
        // No display yet: the virtual screen is all there is.
        displayW = width;
        displayH = height;
    }
    // The tighter axis sets the scale. For 1024 x 768 on a 1920 x 1080 display it is min(1.875,
    // 1.40625) = 1.40625, so the resolution becomes about 1365.33 x 768 and, centred, the offsets
    // are about 170.67 and 0.
    float scale = std::min(displayW / width, displayH / height);
    // On a display smaller than the virtual screen the floor would be 0 and the divisions below
    // would fail; at the minimum of 1 the offsets turn negative instead and the edges fall
    // outside.
    if ((VirtualScreenFlags & VSCREEN_INTEGER) != 0) scale = std::max(std::floor(scale), 1.0f);
    const float resW = displayW / scale;
    const float resH = displayH / scale;
    plat::SetVirtualResolution(resW, resH);

    VirtualOffsetX = (resW - width) * VirtualCentreX;
    VirtualOffsetY = (resH - height) * VirtualCentreY;
    if ((VirtualScreenFlags & VSCREEN_INTEGER) != 0) {
        VirtualOffsetX = std::floor(VirtualOffsetX);
        VirtualOffsetY = std::floor(VirtualOffsetY);
    }

    if ((VirtualScreenFlags & VSCREEN_BORDERED) != 0) {
        ClearInBorderColor();  // the viewport is still the whole resolution here
        SetScreenRectViewport();
    } else {
        plat::SetViewport(0, 0, CeilInt(resW), CeilInt(resH));
    }
    // From here on, drawing at 0,0 lands on the virtual screen's corner and not the display's.
    plat::SetOrigin(VirtualOffsetX, VirtualOffsetY);
}

}  // namespace

void InitVirtualScreenModule() {
    VirtualScreenW = VirtualScreenH = 0.0f;
    VirtualOffsetX = VirtualOffsetY = 0.0f;
    VirtualScreenFlags = VSCREEN_PLAIN;
    VirtualCentreX = VirtualCentreY = 0.5f;
    BorderRed = BorderGreen = BorderBlue = 0;
}

void SetVirtualScreen(float width, float height, int32_t flags) {
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    // The current state stays untouched, and the letterbox code may divide by both values.
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    VirtualScreenW = width;
    VirtualScreenH = height;
    if (flags != 1) VirtualScreenFlags = flags;
    if (VirtualScreenFlags == VSCREEN_PLAIN)
        ApplyPlainMode(width, height);
    else
        ApplyLetterboxMode(width, height);
}

// Applies the whole mode again, so the origin and viewport are reset too. Before a size is set the
// stored zeros are refused and the flags stay as they are.
void SetVirtualScreenFlags(int32_t flags) { SetVirtualScreen(VirtualScreenW, VirtualScreenH, flags); }

void SetVirtualScreenBorderColor(int32_t red, int32_t green, int32_t blue) {
    BorderRed = red;
    BorderGreen = green;
    BorderBlue = blue;
}

void ClearVirtualScreen() {
    if (Bordered()) {
        // The clear is confined to the viewport, so it is opened wide for the borders and then
        // narrowed, leaving the last clear to fill only the virtual screen. A clip rectangle set
        // earlier is lost in this mode.
        plat::SetViewport(0, 0, CeilInt(plat::VirtualResolutionWidth()) + 1,
                          CeilInt(plat::VirtualResolutionHeight()) + 1);
        ClearInBorderColor();
        SetScreenRectViewport();
    }
    plat::Cls();
}

void SetVirtualScreenOrigin(float x, float y) { plat::SetOrigin(x + VirtualOffsetX, y + VirtualOffsetY); }

void GetVirtualScreenOrigin(float& x, float& y) {
    plat::GetOrigin(x, y);
    x -= VirtualOffsetX;
    y -= VirtualOffsetY;
}

void SetVirtualScreenViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Intersects the rectangle with the virtual screen. The right edge comes from the requested x,
    // not the clamped one, so a part cut off at the left is not added at the right: x -10 with
    // width 50 leaves 0 to 40.
    const float left = std::max(static_cast<float>(x) + VirtualOffsetX, VirtualOffsetX);
    const float top = std::max(static_cast<float>(y) + VirtualOffsetY, VirtualOffsetY);
    const float right = std::min(static_cast<float>(x) + VirtualOffsetX + static_cast<float>(width),
                                 VirtualOffsetX + VirtualScreenW);
    const float bottom = std::min(static_cast<float>(y) + VirtualOffsetY + static_cast<float>(height),
                                  VirtualOffsetY + VirtualScreenH);
    // A rectangle wholly outside would give a negative size; it becomes an empty one.
    plat::SetViewport(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(0.0f, right - left)),
                      static_cast<int>(std::max(0.0f, bottom - top)));
}

// Returns the rectangle after clipping, which can be smaller than the one that was asked for.
void GetVirtualScreenViewport(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    x = static_cast<int32_t>(static_cast<float>(vx) - VirtualOffsetX);
    y = static_cast<int32_t>(static_cast<float>(vy) - VirtualOffsetY);
    width = vw;
    height = vh;
}

namespace {

// Window pixels per platform virtual pixel on each axis (1 without a display).
float PixelsPerVirtualX() {
    // The check on the resolution prevents a division by zero, and the result is always above
    // zero, so the mouse functions can divide by it.
    const float res = plat::VirtualResolutionWidth();
    return plat::GraphicsWidth() > 0 && res > 0.0f ? static_cast<float>(plat::GraphicsWidth()) / res : 1.0f;
}

float PixelsPerVirtualY() {
    const float res = plat::VirtualResolutionHeight();
    return plat::GraphicsHeight() > 0 && res > 0.0f ? static_cast<float>(plat::GraphicsHeight()) / res : 1.0f;
}

}  // namespace

// Scales first, then removes the offset: in the 1920 x 1080 letterbox example, window x 960 /
// 1.40625 is about 682.67, less 170.67 gives 512, the middle of 1024. Over the borders the result
// is negative or beyond the width, as nothing clamps it.
float VirtualScreenMouseX() { return static_cast<float>(plat::MouseWindowX()) / PixelsPerVirtualX() - VirtualOffsetX; }

float VirtualScreenMouseY() { return static_cast<float>(plat::MouseWindowY()) / PixelsPerVirtualY() - VirtualOffsetY; }

void MoveVirtualScreenMouse(float x, float y) {
    // The reverse of the mouse reading, so the offset is added before scaling. Rounding to the
    // nearest window pixel avoids the steady drift to the left and top that truncation would
    // cause.
    plat::MoveMouse(static_cast<int>(std::lround((x + VirtualOffsetX) * PixelsPerVirtualX())),
                    static_cast<int>(std::lround((y + VirtualOffsetY) * PixelsPerVirtualY())));
}

float VirtualScreenWidth() { return VirtualScreenW; }

float VirtualScreenHeight() { return VirtualScreenH; }
