// Render-to-texture: the glow back-buffer the world pass draws a whole frame
// into before drawing it sharp onto the screen.
//
// Two paths, chosen by Init from the graphics driver:
//  - GL (UseGL 1): the image is a render target of its own (a framebuffer
//    object of its size), so the whole texture is drawn even when it is
//    taller than the display.
//  - Portable (UseGL 0, UseD3D 1): the frame is drawn into the top-left
//    corner of the back buffer, read back into the image's pixmap and
//    uploaded again; slower, and rows below the display are lost. The GL
//    path falls back to it when the image cannot be a render target.
//
// A frame: TextureRender_Begin -> draw -> TextureRender_End ->
// BackBufferRender_Begin -> Cls -> draw -> composite -> BackBufferRender_End.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics.h"

// The glow back-buffer, BackbufferRes square; remade after every mode change.
extern plat::ImagePtr BackbufferImage;
// Why the last render texture could not be a render target (never shown).
extern std::string RenderError;

class tRender {
public:
    // 1 on the portable path (the second graphics driver), 0 on the GL path.
    static int32_t UseD3D;
    // The target drawing returns to after a texture pass: nullptr, the
    // window's back buffer (the only one the game has).
    static plat::Image* SavedTarget;
    // The image of the current or last texture pass, and its frame.
    static plat::ImagePtr TargetImage;
    static int32_t TargetFrame;
    // Pixel size of the area the texture pass draws into.
    static int32_t SavedWidth;
    static int32_t SavedHeight;

    // Chooses the path and drops the render targets of the previous graphics
    // mode; runs whenever the display is (re)opened, before Create.
    static void Init();
    // A new image usable as a render target (flag 2 filters its stretching);
    // nullptr for a size of 0 or less.
    static plat::ImagePtr Create(int32_t width, int32_t height, int32_t flags);
    // Maps the virtual screen onto width x height pixels at the top-left of
    // the current target, clipped to the rectangle from (x, y). The platform
    // keeps images upright, so flip changes nothing here.
    static void ViewportSet(int32_t x, int32_t y, int32_t width, int32_t height, bool flip);
    // Sends drawing into the image's frame 0, the virtual screen covering the
    // image (useImageSize) or the display's size in pixels.
    static void TextureRender_Begin(const plat::ImagePtr& image, bool useImageSize);
    // Clears the whole current target (window or image) to the colour; the
    // alpha byte is not used (clears are opaque).
    static void Cls(uint32_t argb);
    // Ends the texture pass: the image holds the frame, drawing goes to the
    // window again with its own view, and the drawing scale is 1 x 1.
    static void TextureRender_End();
    // The window again, over the whole display.
    static void BackBufferRender_Begin();
    static void BackBufferRender_End();
    // The smallest power of two >= n; 1 for n <= 1.
    static int32_t NextPowSize(int32_t n);
};

// The same as tRender::NextPowSize.
int32_t TexturePow2Size(int32_t n);

// The DDERR_ name of the five DirectDraw result codes a surface creation can
// give (RenderError holds one), "" for any other code.
std::string DirectDrawErrorName(uint32_t code);
