// Inside the graphics layer: what graphics.cpp hands to a backend.
//
// graphics.cpp keeps the drawing state and turns every draw into a DrawCall
// whose vertices are already in virtual-screen coordinates (handle, scale,
// rotation and origin applied). A backend only has to put those on screen
// (GL) or write them down (headless).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/graphics.h"

namespace plat {
namespace gfx {

// One vertex of a draw: virtual-screen position and frame texture
// coordinates (0-1 across the frame; unused when untextured).
struct Vertex {
    float x = 0, y = 0, u = 0, v = 0;
};

// A single draw, ready for the backend.
struct DrawCall {
    enum Prim { Quads, TriangleFan, Lines, Points } prim = Quads;
    std::vector<Vertex> vertices;
    plat::Image* image = nullptr;  // texture source; nullptr draws untextured
    int frame = 0;
    float r = 1, g = 1, b = 1, a = 1;  // already clamped to 0-1
    int blend = BLEND_ALPHA;
    float lineWidth = 1;
    // Quads only: one alpha per quad (already clamped) in place of `a`;
    // empty when every quad takes `a`.
    std::vector<float> quadAlphas;
};

// How drawing coordinates map to the window: the virtual screen covers the
// whole window; the viewport (virtual units) clips.
struct View {
    int windowWidth = 0, windowHeight = 0;
    float virtualWidth = 0, virtualHeight = 0;
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    bool onePixel = false;  // draws and clears reach only the viewport's first pixel
};

// One vertex of a raw batch, colour components already clamped to 0-1.
struct BatchPoint {
    float x, y, r, g, b, a;
};

// What the window's draws, raw batches, view changes and clears go to: the
// backend, or a holder that keeps them back for a while.
class DrawSink {
public:
    virtual ~DrawSink() = default;
    // Puts one draw on the back buffer.
    virtual void Draw(const DrawCall& call) = 0;
    // Puts a raw untextured batch of lines or quads on the back buffer.
    virtual void DrawBatch(BatchKind kind, int blend, float lineWidth, const std::vector<BatchPoint>& points) = 0;
    // Applies the virtual resolution, viewport and window size.
    virtual void SetView(const View& view) = 0;
    // Clears the viewport to the colour (0-255 components).
    virtual void Clear(int r, int g, int b) = 0;
};

class Backend : public DrawSink {
public:
    // Starts the backend; false when it cannot run here (no display).
    virtual bool Init() = 0;
    // Drops every texture of the live images, then the context and window.
    virtual void Shutdown(const std::vector<plat::Image*>& liveImages) = 0;
    // True when notices may be shown in a box (a real display is there).
    virtual bool HasDisplay() const = 0;
    // The SDL window to parent message boxes to, or nullptr.
    virtual void* NativeWindow() const = 0;
    // Size of the desktop in pixels; 0 x 0 when unknown.
    virtual void DesktopSize(int& w, int& h) = 0;
    // Caption of the window, now and for a window opened later.
    virtual void SetTitle(const std::string& title) = 0;
    // Opens, resizes or switches full screen; false when the mode cannot be set.
    virtual bool Open(int w, int h, bool fullscreen) = 0;
    // The same, preferring a full-screen mode of that depth and refresh rate
    // (0: any). Backends without a choice of modes just open.
    virtual bool OpenMode(int w, int h, bool fullscreen, int depth, int refresh) { return Open(w, h, fullscreen); }
    // The full-screen modes of the display, in the driver's order.
    virtual std::vector<DisplayMode> Modes() = 0;
    // The refresh rate in Hz of the mode the window is shown in; 0 when the
    // driver does not say (and on backends without a display).
    virtual int RefreshRate() { return 0; }
    // Hides the window; textures and context stay.
    virtual void Close() = 0;
    // Shows the back buffer, waiting for vertical sync when sync is set.
    virtual void Flip(bool sync) = 0;
    // Counts the times the window may have lost what it showed (opened,
    // resized, uncovered); 0 where nothing is shown.
    virtual unsigned WindowLosses() const { return 0; }
    // Shows or hides the mouse pointer over the window.
    virtual void ShowCursor(bool show) = 0;
    // Whether the pointer shows over the window (or will, once it opens).
    virtual bool CursorShown() const = 0;
    // Moves pending window-system events into the application queue (and
    // the raw input sink).
    virtual void PumpEvents(std::deque<AppEvent>& appQueue) = 0;
    // Uploads the frame when its texture is missing or stale; true when it
    // did upload.
    virtual bool Upload(plat::Image& image, int frame) = 0;
    // Deletes the image's textures (it is going away or the context is).
    virtual void ReleaseTextures(plat::Image& image) = 0;
    // The back buffer as a top-down ARGB pixmap of w x h window pixels.
    virtual PixmapPtr Grab(int w, int h) = 0;
    // Writes down a draw with its geometry (headless only; call may be null).
    virtual void Record(const DrawRecord& record, const DrawCall* call) = 0;
    // The draws written down since the last ClearRecords (headless only).
    virtual const std::vector<DrawRecord>* Records() const = 0;
    // The geometry of those draws, one entry per record.
    virtual const std::vector<DrawCall>* RecordedCalls() const = 0;
    // Forgets the written-down draws.
    virtual void ClearRecords() = 0;

    // --- render targets: drawing into an image's frame instead of the window.
    // The defaults are a backend without them.
    //
    // Whether images can be made render targets at all.
    virtual bool TargetsSupported() const { return false; }
    // Makes the (uploaded) frame a render target; true when it is one.
    virtual bool PrepareTarget(plat::Image& image, int frame) { return false; }
    // Draws, clears and SetView go to the frame until EndTarget; false when
    // it cannot be a target.
    virtual bool BeginTarget(plat::Image& image, int frame) { return false; }
    // Back to the window's back buffer.
    virtual void EndTarget() {}
    virtual bool TargetActive() const { return false; }
    // Forgets every render target (GL: deletes the framebuffer objects);
    // the images and their textures stay.
    virtual void ReleaseTargets() {}
    // Render targets currently made (tests check for leaks).
    virtual int TargetCount() const { return 0; }
    // The back-buffer rectangle (x, y, w, h) of a window of windowW x windowH
    // pixels as a top-down pixmap; the rectangle lies inside the window.
    virtual PixmapPtr GrabRect(int x, int y, int w, int h, int windowW, int windowH) {
        PixmapPtr whole = Grab(windowW, windowH);
        return whole ? whole->Window(x, y, w, h) : nullptr;
    }

    // --- draw batching: consecutive draws of the same texture, blend mode,
    // primitive and line width go to the driver together.
    //
    // On gathers draws; off sends each draw by itself.
    virtual void SetBatching(bool on) {}
    // Primitive runs handed to the driver so far (GL: glBegin or
    // glDrawArrays calls); tests see from it whether draws were merged.
    virtual long long Submissions() const { return 0; }

    // --- fill: the pixels the draws covered so far, from their geometry
    // (quad and fan areas, line lengths times width, one per point) in the
    // pixels of the window or target drawn into, before clipping. Benchmarks
    // read it to show a frame's cost on a software rasteriser.
    virtual double FillPixels() const { return 0; }
};

// Where the draws of the window go while they are held back (plat::KeptLayer)
// instead of reaching the backend, in their order. Anything else that
// touches the window's pixels (a flip, a grab, a render target) first asks
// the holder to Spill: to draw what it holds and stop holding.
class DrawHolder : public DrawSink {
public:
    virtual void Spill() = 0;
};

// Holds the window's draws in `holder` from now on; nullptr sends them to
// the backend again.
void HoldDraws(DrawHolder* holder);
// Counts the image frames uploaded so far: draws that look the same may
// show other pixels once a texture was uploaded again (a rewritten image).
unsigned long long UploadCount();

// The viewport as a top-down rectangle of window pixels, inside the window.
void ViewportPixels(const View& view, int& x, int& y, int& w, int& h);

// Caption for the window and for notice boxes.
const std::string& AppTitle();

Backend* CreateGLBackend();
Backend* CreateHeadlessBackend();

// The backend in use, or nullptr before InitGraphics / after a failed one.
Backend* Active();

// Turns draw batching on or off for the backend in use and for backends
// started later (tests and benchmarks compare both ways). Off at start
// unless ZARNOK_DRAW_BATCHING=1 is set.
void SetDrawBatching(bool on);
bool DrawBatching();

// Where SDL input events (keys, mouse, controllers) go; nullptr until the
// input module installs its sink.
RawEventSink CurrentRawSink();

// The geometry of each recorded draw (headless), parallel to DrawRecords();
// lets tests check where the corners and texture coordinates went.
const std::vector<DrawCall>& RecordedDrawCalls();

}  // namespace gfx
}  // namespace plat
