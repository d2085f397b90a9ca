// Drawing, images and the window: the 2D layer the game draws through.
//
// All coordinates are virtual-screen pixels; the backend scales the virtual
// resolution to the window. Drawing state (colour, alpha, blend mode,
// rotation, scale, origin, line width, viewport) is shared and stays as set
// until changed. Two backends sit behind this interface:
//  - GL: one SDL window and one OpenGL (compatibility profile) context kept
//    for the whole run; a later OpenGraphics resizes or toggles full screen
//    on the same window, so textures survive.
//  - Headless: no window; pixmaps stay on the CPU and every draw is recorded
//    (DrawRecords) so tests can check what was drawn and in which order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/pixmap.h"

namespace plat {

// Image flags. 1 keeps pixels crisp (nearest sampling, alpha-masked edges),
// 2 filters when scaled, 4 adds mipmaps. kDefaultImageFlags is what an image
// gets when the game asks for "the default flags".
enum : int { IMG_MASKED = 1, IMG_FILTERED = 2, IMG_MIPMAPPED = 4 };
constexpr int kDefaultImageFlags = IMG_FILTERED;

enum BlendMode : int {
    BLEND_SOLID = 1,  // no blending
    BLEND_MASK = 2,   // alpha test, no blending
    BLEND_ALPHA = 3,  // ordinary alpha blending
    BLEND_LIGHT = 4,  // additive
    BLEND_SHADE = 5,  // multiply
};

// An image with one or more frames of equal size. The CPU pixmaps are kept,
// so the backend can upload again after the context changes. Uploads are
// deferred until a frame is first prepared or drawn.
struct Image {
    int width = 0;
    int height = 0;
    int flags = kDefaultImageFlags;
    float handleX = 0.0f;  // drawing handle: the image point placed at (x, y)
    float handleY = 0.0f;
    std::vector<PixmapPtr> frames;
    // Backend bookkeeping, one entry per frame: texture name (0 = none) and
    // whether the texture matches the pixmap.
    std::vector<uint32_t> textures;
    std::vector<uint8_t> uploaded;
    // With TrimImageToContent: per frame, the part of the frame (in pixels,
    // left, top, right, bottom) outside of which every texture sample is
    // fully transparent; DrawImage covers only that part.
    bool trimmed = false;
    std::vector<std::array<float, 4>> content;

    int FrameCount() const { return static_cast<int>(frames.size()); }
    ~Image();
};
using ImagePtr = std::shared_ptr<Image>;

// --- backend and window -------------------------------------------------

enum class Backend { GL, Headless };

// Chooses the backend; call once before anything else here. GL starts SDL's
// video; false when no display can be opened (the caller reports it).
bool InitGraphics(Backend backend);
Backend CurrentBackend();
void ShutdownGraphics();  // releases every texture, then the context and window

int DesktopWidth();   // 0 when unknown
int DesktopHeight();
// The desktop size the headless backend reports (1366 x 768 until set).
void SetHeadlessDesktopSize(int width, int height);
void SetAppTitle(const std::string& title);

// Opens the window (or resizes it / toggles full screen when already open).
// Returns false when the mode cannot be set.
bool OpenGraphics(int width, int height, bool fullscreen);
// The same, preferring a full-screen mode of that depth (bits per pixel)
// and refresh rate; 0 leaves either to the driver. A window ignores both.
bool OpenGraphics(int width, int height, bool fullscreen, int depth, int refresh);
void CloseGraphics();  // hides the window; textures and context stay
bool GraphicsOpen();
int GraphicsWidth();   // current window or screen size in pixels
int GraphicsHeight();

// --- display modes ------------------------------------------------------

// A full-screen mode of the display: size in pixels, depth in bits per pixel
// (32 for the usual 8 bits per channel, 16 for the old high-colour modes) and
// refresh rate in Hz (0 when the driver does not say).
struct DisplayMode {
    int width = 0;
    int height = 0;
    int depth = 0;
    int refresh = 0;
};
// The full-screen modes the display offers, in the driver's order; empty when
// the driver reports none. The headless backend reports its fake list.
std::vector<DisplayMode> DisplayModes();
// Whether the display offers width x height at that depth and refresh rate;
// 0 for either accepts any.
bool DisplayModeExists(int width, int height, int depth = 0, int refresh = 0);
// The refresh rate in Hz of the display mode the window is shown in; 0 when
// the driver does not say.
int DisplayRefreshRate();
// Counts the times the window may have lost what it showed (opened, resized,
// uncovered): a frame may be left on the window unflipped only while this
// stays the same. 0 on a backend that shows nothing.
unsigned WindowLosses();
// The fake mode list of the headless backend (tests).
void SetHeadlessDisplayModes(const std::vector<DisplayMode>& modes);
// Back to the headless backend's own list: the common 32-bit, 60 Hz modes
// that fit on its desktop, and the desktop size itself.
void UseDefaultHeadlessDisplayModes();

// Virtual resolution that drawing coordinates refer to; scaled to the window.
void SetVirtualResolution(float width, float height);
float VirtualResolutionWidth();
float VirtualResolutionHeight();

// Shows the back buffer. sync: 0 no vertical sync, otherwise wait for it.
void Flip(int sync);
void SetClsColor(int r, int g, int b);
void GetClsColor(int& r, int& g, int& b);
void Cls();

void ShowMouse();
void HideMouse();
// Whether the mouse pointer shows over the window (true without a backend).
bool MouseShown();

// --- application events -------------------------------------------------

enum class AppEvent { None, Suspend, Resume, Terminate, MouseLeave, MouseEnter };
// Pumps the window system and returns the oldest pending application event.
// (Input devices read the same pump.)
AppEvent PollAppEvent();
// Queues an event as if the window system had sent it (tests, headless).
void PostAppEvent(AppEvent e);

// --- notices ------------------------------------------------------------

// A notice box. Its text always goes to stderr too; without a display only there.
void Notify(const std::string& text, bool serious);
// A yes/no box; without a display the answer is no.
bool Confirm(const std::string& text);
// Whether boxes can be shown at all (a display, and boxes not turned off):
// without them a question has nobody to answer it, and the caller picks
// the safe answer itself.
bool QuestionBoxesAvailable();
// Runs `show`, which shows a box, under the rules every box keeps: a child
// process it forks (as the display library does for a box on some systems)
// dies with the game, and the signals that end the game (SIGTERM, SIGINT)
// close the box before they take their usual effect.
void WhileBoxShown(const std::function<void()>& show);

// --- drawing state ------------------------------------------------------

void SetColor(int r, int g, int b);  // components clamped to 0-255 when drawn
void GetColor(int& r, int& g, int& b);
void SetAlpha(float alpha);          // clamped to 0-1 when drawn
float GetAlpha();
void SetBlend(int mode);
int GetBlend();
void SetRotation(float degrees);
float GetRotation();
void SetScale(float sx, float sy);
void GetScale(float& sx, float& sy);
void SetTransform(float degrees, float sx, float sy);
void SetOrigin(float x, float y);  // added to every drawing position
void GetOrigin(float& x, float& y);
void SetHandle(float x, float y);  // handle of rectangles, ovals and polygons
void SetViewport(int x, int y, int w, int h);
void GetViewport(int& x, int& y, int& w, int& h);
// While on, every draw and clear, on the window and in render targets,
// reaches at most the first pixel of the viewport: the driver still meets
// each drawing state the draws use, at almost no fill. Off at start.
void SetOnePixelClip(bool on);
bool OnePixelClip();
void SetLineWidth(float width);  // 0 or less keeps the previous width
float GetLineWidth();

// --- images -------------------------------------------------------------

// New blank image (transparent frames).
ImagePtr CreateImage(int width, int height, int frames = 1, int flags = kDefaultImageFlags);
// From a pixmap (copied) or from a stream name; nullptr on failure.
ImagePtr LoadImage(const PixmapPtr& pixmap, int flags = kDefaultImageFlags);
ImagePtr LoadImage(const std::string& stream, int flags = kDefaultImageFlags);
// A strip of equal cells, left to right then top to bottom, cells
// first .. first + count - 1 become frames 0 .. count - 1; nullptr when the
// source does not hold them.
ImagePtr LoadAnimImage(const PixmapPtr& pixmap, int cellWidth, int cellHeight, int first, int count,
                       int flags = kDefaultImageFlags);
ImagePtr LoadAnimImage(const std::string& stream, int cellWidth, int cellHeight, int first, int count,
                       int flags = kDefaultImageFlags);

// When on (the start value), new images get a centred handle.
void SetAutoMidHandle(bool on);
bool AutoMidHandle();
void MidHandleImage(Image& image);
void SetImageHandle(Image& image, float x, float y);

// From now on additive draws of the image (DrawImage in BLEND_LIGHT, where a
// fully transparent sample adds nothing) cover each frame only over the part
// that its texture filter can reach from a visible pixel: fewer pixels go
// through the rasteriser for the same picture, to within one step of a
// channel where texture coordinates are interpolated from other corners.
// Only for filtered images that are not mipmapped (a nearest sample, an
// alpha test or a blend that darkens can turn that step into a whole pixel;
// smaller mipmap levels reach further). Rewritten frames (UnlockImage) are
// measured again.
void TrimImageToContent(Image& image);

// The frame's pixels for reading and writing; UnlockImage marks the frame
// for upload again.
PixmapPtr LockImage(Image& image, int frame = 0);
void UnlockImage(Image& image, int frame = 0);
// Uploads the frame now (no-op on the headless backend but recorded).
void PrepareImageFrame(Image& image, int frame = 0);
// Uploads every image again after the context was lost or replaced.
void ReuploadAllImages();

// --- drawing ------------------------------------------------------------

void DrawImage(Image& image, float x, float y, int frame = 0);
// The frame stretched to w x h (before scale), handle scaled likewise.
void DrawImageRect(Image& image, float x, float y, float w, float h, int frame = 0);
// The sub-rectangle (sx, sy, sw, sh) of the frame, clamped to the frame,
// stretched to w x h with its handle at (hx, hy).
void DrawSubImageRect(Image& image, float x, float y, float w, float h, float sx, float sy, float sw,
                      float sh, float hx = 0, float hy = 0, int frame = 0);
// One part of a DrawSubImageRects: what DrawSubImageRect takes, and the
// alpha it is drawn at (clamped to 0-1).
struct SubImageQuad {
    float x, y, w, h;
    float sx, sy, sw, sh;
    float hx = 0, hy = 0;
    float alpha = 1;
};
// Each quad as DrawSubImageRect would draw it at the quad's own alpha, the
// rest of the drawing state shared, handed to the driver together: where
// they overlap they blend in their order, as separate draws would. The
// headless record holds each quad as the SubImageRect draw it stands for.
void DrawSubImageRects(Image& image, const std::vector<SubImageQuad>& quads, int frame = 0);
void DrawRect(float x, float y, float w, float h);
void DrawLine(float x1, float y1, float x2, float y2);
void DrawOval(float x, float y, float w, float h);
void DrawPoly(const std::vector<float>& xy);  // x0, y0, x1, y1, ...
void Plot(float x, float y);

// Raw batches, untextured: the scan lines, particle streaks, fences and
// backdrop quads. Each vertex is moved by the drawing origin in force when it
// is added, exactly as an image drawn at that point would be (so they shake
// with the screen, on the screen and inside a render target alike), and goes
// through the same virtual-screen transform; rotation, scale and the handle
// do not apply. Colours are per vertex (0-255 and 0-1 alpha).
enum class BatchKind { Lines, Quads };
void BeginBatch(BatchKind kind);
void BatchVertex(float x, float y, float r, float g, float b, float a);
void EndBatch();

// Draw batching: consecutive draws of the same state gathered into one
// array draw. Off unless ZARNOK_DRAW_BATCHING=1: on Mesa's software
// rasteriser the arrays slow the heavy world frames down. It pays for
// screens of many small draws of few kinds (the intro's tree is 16,000
// lines), which start-up turns it on for. The picture is the same either
// way (see the GL tests).
void SetDrawBatching(bool on);
bool DrawBatching();

// Reads the current back buffer (what has been drawn so far this frame)
// into a pixmap of the window's pixel size.
PixmapPtr GrabBackBuffer();
// The rectangle (x, y, w, h) of the back buffer in window pixels, clipped to
// the window; nullptr when nothing of it lies inside.
PixmapPtr GrabBackBuffer(int x, int y, int w, int h);
// The whole window as drawn so far this frame, kept as an image to be shown
// again with ShowKeptFrame; null on a backend that keeps no pixels (the
// headless one records draws instead).
ImagePtr KeepFrame();
// Puts a kept frame back over the whole window, pixel for pixel, in place of
// what was there; the drawing state stays as it was.
void ShowKeptFrame(Image& frame);

// --- render targets -------------------------------------------------------
//
// Drawing into an image instead of the window. While a target is active the
// virtual resolution covers the target's pixels (not the window's), the
// viewport clips within it, Cls clears it, and the image reads the right way
// up when drawn afterwards. GL: the frame's texture is the colour buffer of a
// framebuffer object of the image's size (the pixmap is not updated); its
// alpha stays as cleared, as in a back buffer without alpha bits, so only
// Cls writes it. Headless: the frame's pixmap is the target
// and Cls fills it; every switch is recorded as a Target draw record.

// Whether images can be render targets here (GL: framebuffer objects found).
bool RenderTargetsAvailable();
// Uploads the frame and makes it a render target now; false when it cannot
// be one (BeginRenderToImage would fail too).
bool MakeRenderTarget(Image& image, int frame = 0);
// Sends drawing to the frame until EndRenderToImage; false (and nothing
// changes) when it cannot be a target.
bool BeginRenderToImage(Image& image, int frame = 0);
// Back to the window's back buffer.
void EndRenderToImage();
bool RenderingToImage();
// Forgets every render target made so far (GL: deletes their framebuffer
// objects); images and textures stay. Call before making new ones after the
// graphics mode changed.
void ReleaseRenderTargets();
// Render targets currently made (leak checks).
int RenderTargetCount();

// --- headless recording ---------------------------------------------------

struct DrawRecord {
    enum Op { Cls, Image, ImageRect, SubImageRect, Rect, Line, Oval, Poly, Plot, Batch, Prepare, Flip, Target } op;
    const plat::Image* image = nullptr;
    int frame = 0;
    float x = 0, y = 0, w = 0, h = 0;  // position (origin applied) and size
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = BLEND_ALPHA;
    float rotation = 0, scaleX = 1, scaleY = 1;
    int vertices = 0;  // batches and polygons
    // Textured draws: the quad's top-left corner relative to the drawing
    // point, before scale and rotation (the handle, the image's or the call's
    // own, taken off), and the part of the frame it shows, in its pixels.
    float offsetX = 0, offsetY = 0;
    float srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    // Target: image is the new render target (w x h pixels), or nullptr when
    // drawing went back to the window.
};
// The draws since the last ClearDrawRecords (headless backend only).
const std::vector<DrawRecord>& DrawRecords();
// Whether the backend records draws (the headless one) rather than drawing.
bool RecordingDraws();
void ClearDrawRecords();

}  // namespace plat
