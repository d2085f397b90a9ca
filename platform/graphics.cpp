// The front of the graphics layer: shared drawing state, image management,
// the geometry of every draw, and dispatch to the chosen backend.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <iterator>

#include "platform/core/png.h"
#include "platform/core/read_ahead.h"
#include "platform/core/stream.h"
#include "platform/event_pump.h"
#include "platform/gfx_backend.h"

namespace plat {
namespace {

constexpr float kPi = 3.14159265358979f;

// Everything a draw reads besides its own arguments. InitGraphics resets it by assigning a fresh
// DrawState, and ShowKeptFrame saves and restores it by copy, so a new field is covered by both.
// Colours and alpha are kept as given and clamped when a draw uses them: SetColor(300, 0, 0) reads
// back 300 but draws with 255.
struct DrawState {
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = BLEND_ALPHA;
    float rotation = 0, scaleX = 1, scaleY = 1;
    float originX = 0, originY = 0;
    float handleX = 0, handleY = 0;
    float lineWidth = 1;
    int clsR = 0, clsG = 0, clsB = 0;
    bool virtualSet = false;  // until set, the virtual screen is the window
    float virtualW = 0, virtualH = 0;
    bool viewportSet = false;  // until set, the viewport is the whole virtual screen
    // In virtual units, not window pixels; ViewportPixels does the conversion.
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    bool onePixel = false;
};

// Never destroyed on purpose: images released during static destruction
// still find the backend (or nullptr after ShutdownGraphics).
gfx::Backend* g_backend = nullptr;
// Borrowed from whoever called HoldDraws; nothing here deletes it.
gfx::DrawHolder* g_holder = nullptr;  // the window's draws held back, or nullptr
unsigned long long g_uploads = 0;     // frames uploaded so far
Backend g_kind = Backend::Headless;
DrawState g_state;
bool g_open = false;
int g_width = 0, g_height = 0;
bool g_autoMidHandle = true;
std::string g_title = "Zarnok";
std::deque<AppEvent> g_appEvents;
RawEventSink g_rawSink = nullptr;

// Every image made here, so the backend can drop or re-upload all textures.
std::vector<std::weak_ptr<Image>> g_images;
// The list length at which RegisterImage next sweeps out expired entries.
size_t g_pruneAt = 64;

// Whether new backends batch their draws. Off by default: on Mesa's software
// rasteriser the batched arrays cost more than they save (the heaviest world
// frame takes about twice as long; bench_world_scenes and bench_gl_draws
// show it). ZARNOK_DRAW_BATCHING=1 turns it on, for comparisons and for
// drivers where it pays.
bool g_drawBatching = [] {
    // Read once during static initialisation. Only the first character counts, so "1" and "10"
    // both turn batching on, while an unset or empty variable leaves it off.
    const char* env = std::getenv("ZARNOK_DRAW_BATCHING");
    return env && env[0] == '1';
}();
bool g_batchOpen = false;
BatchKind g_batchKind = BatchKind::Lines;
// Points of the open batch, already moved by the origin and with clamped colours. The vector is
// cleared rather than replaced between batches, so its memory is used again.
std::vector<gfx::BatchPoint> g_batch;

int ClampComponent(int c) { return std::clamp(c, 0, 255); }
// NaN is handled first because std::clamp compares with <, which is false for NaN, and would hand
// the NaN on to the backend.
float ClampUnit(float a) { return std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f); }

// Until a virtual resolution is set this follows g_width, so opening a window of another size
// changes the virtual screen with it.
float VirtualW() { return g_state.virtualSet ? g_state.virtualW : static_cast<float>(g_width); }
float VirtualH() { return g_state.virtualSet ? g_state.virtualH : static_cast<float>(g_height); }

// Builds the view afresh from the state each time, so there is no cached copy to go stale. The
// size is that of the window even while an image is the target; the headless backend puts the
// target's size in its place.
gfx::View CurrentView() {
    gfx::View v;
    v.windowWidth = g_width;
    v.windowHeight = g_height;
    v.virtualWidth = VirtualW();
    v.virtualHeight = VirtualH();
    GetViewport(v.viewX, v.viewY, v.viewW, v.viewH);
    v.onePixel = g_state.onePixel;
    return v;
}

// Where the window's draws go: the holder while it holds them, else the
// backend (nullptr before InitGraphics).
gfx::DrawSink* WindowSink() {
    // The holder goes first, so a view change or clear sent through here keeps its place among the
    // draws already held.
    if (g_holder) return g_holder;
    return g_backend;
}

void ApplyView() {
    // With neither a holder nor a backend the change just stays in g_state, and OpenGraphics sends
    // it when a window opens.
    if (gfx::DrawSink* sink = WindowSink()) sink->SetView(CurrentView());
}

// Before anything else touches the window's pixels, the held draws go first.
void SpillHeldDraws() {
    if (g_holder) g_holder->Spill();
}

void RegisterImage(const ImagePtr& image) {
    // A weak reference, so the list does not keep an image alive after its last user lets go.
    g_images.push_back(image);
    if (g_images.size() >= g_pruneAt) {
        g_images.erase(std::remove_if(g_images.begin(), g_images.end(),
                                      [](const std::weak_ptr<Image>& w) { return w.expired(); }),
                       g_images.end());
        // The threshold grows with the survivors, so the cost of sweeping stays small per image.
        // If 50 of 64 entries are still alive, the next sweep comes at 100; if 20 are, it comes at
        // 64 again.
        g_pruneAt = std::max<size_t>(64, g_images.size() * 2);
    }
}

// The strong references returned keep every listed image alive while the caller works through
// them, whatever is released meanwhile.
std::vector<ImagePtr> LiveImages() {
    std::vector<ImagePtr> live;
    for (const auto& w : g_images)
        if (ImagePtr p = w.lock()) live.push_back(std::move(p));
    return live;
}

// Keeps the per-frame texture bookkeeping as long as the frame list.
void SyncBookkeeping(Image& image) {
    // New slots start at 0, meaning no texture and not uploaded, so a frame added to the list
    // later is uploaded at its first draw. Callers do this before they index uploaded or pass the
    // image to Upload.
    size_t n = image.frames.size();
    if (image.textures.size() != n) image.textures.resize(n, 0);
    if (image.uploaded.size() != n) image.uploaded.resize(n, 0);
}

// The check on width and height also keeps the draws from dividing by zero when they turn pixels
// into texture coordinates.
bool ValidFrame(const Image& image, int frame) {
    return frame >= 0 && frame < image.FrameCount() && image.frames[frame] && image.width > 0 &&
           image.height > 0;
}

// An image around ready frames, handle centred when auto mid-handle is on.
ImagePtr MakeImage(std::vector<PixmapPtr> frames, int width, int height, int flags) {
    ImagePtr image(new Image);
    image->width = width;
    image->height = height;
    image->flags = flags;
    image->frames = std::move(frames);
    SyncBookkeeping(*image);
    // This needs width and height to be set already, since the handle is worked out from them.
    if (g_autoMidHandle) MidHandleImage(*image);
    // Without this entry neither ReuploadAllImages nor ShutdownGraphics would reach the image, and
    // its upload flags would outlive the textures.
    RegisterImage(image);
    return image;
}

DrawRecord MakeRecord(DrawRecord::Op op, float x, float y, float w, float h) {
    // The position includes the origin, but rotation and scale are only noted as fields: w and h
    // are the untransformed size. Callers whose record has no drawing position, such as Flip,
    // overwrite x and y afterwards.
    DrawRecord rec{op};
    rec.x = x + g_state.originX;
    rec.y = y + g_state.originY;
    rec.w = w;
    rec.h = h;
    rec.r = ClampComponent(g_state.r);
    rec.g = ClampComponent(g_state.g);
    rec.b = ClampComponent(g_state.b);
    rec.alpha = ClampUnit(g_state.alpha);
    rec.blend = g_state.blend;
    rec.rotation = g_state.rotation;
    rec.scaleX = g_state.scaleX;
    rec.scaleY = g_state.scaleY;
    return rec;
}

gfx::DrawCall MakeCall(gfx::DrawCall::Prim prim) {
    gfx::DrawCall call;
    call.prim = prim;
    // The record keeps colours as 0 to 255, the call as 0 to 1: a red of 128 becomes about 0.502
    // here.
    call.r = ClampComponent(g_state.r) / 255.0f;
    call.g = ClampComponent(g_state.g) / 255.0f;
    call.b = ClampComponent(g_state.b) / 255.0f;
    call.a = ClampUnit(g_state.alpha);
    call.blend = g_state.blend;
    call.lineWidth = g_state.lineWidth;
    return call;
}

// Scale, then rotation (clockwise on screen), then the move to the drawing
// position plus the origin.
struct Transform {
    float m00, m01, m10, m11, tx, ty;

    // Reads the drawing state once, so a later SetRotation or SetOrigin does not change a
    // Transform already built.
    explicit Transform(float x, float y) {
        float rad = g_state.rotation * (kPi / 180.0f);
        float c = std::cos(rad), s = std::sin(rad);
        // With a rotation of 90 and a scale of (2, 1), the cosine is 0 and the sine 1, so the
        // local point (1, 0) lands at (0, 2): scaled first, then turned to point down the screen,
        // as y grows downwards.
        m00 = c * g_state.scaleX;
        m01 = -s * g_state.scaleY;
        m10 = s * g_state.scaleX;
        m11 = c * g_state.scaleY;
        tx = x + g_state.originX;
        ty = y + g_state.originY;
    }
    gfx::Vertex Apply(float lx, float ly, float u = 0, float v = 0) const {
        return {m00 * lx + m01 * ly + tx, m10 * lx + m11 * ly + ty, u, v};
    }
};

void Submit(const DrawRecord& rec, const gfx::DrawCall& call) {
    if (!g_backend) return;
    // The record goes straight to the backend, even if the holder keeps the draw back, so the
    // records follow the order of the calls.
    g_backend->Record(rec, &call);
    // WindowSink cannot be null here, because g_backend was checked above.
    WindowSink()->Draw(call);
}

// Uploads the frame when needed; an upload that happens is recorded.
void EnsureUploaded(Image& image, int frame) {
    if (!g_backend) return;
    // True only for an upload made by this call. A frame whose flag is still set costs one check
    // and leaves no record. SyncBookkeeping must have run first, so that the frame has a flag.
    if (g_backend->Upload(image, frame)) {
        ++g_uploads;
        DrawRecord rec = MakeRecord(DrawRecord::Prepare, 0, 0, static_cast<float>(image.width),
                                    static_cast<float>(image.height));
        // An upload has no place on screen, so the origin that MakeRecord added is taken out
        // again.
        rec.x = rec.y = 0;
        rec.image = &image;
        rec.frame = frame;
        g_backend->Record(rec, nullptr);
    }
}

// What a textured draw's record holds beyond the common fields: the image,
// the quad's corner from the drawing point and the part of the frame shown.
void SetTexturedFields(DrawRecord& rec, Image& image, int frame, float x0, float y0, float u0, float v0, float u1,
                       float v1) {
    rec.image = &image;
    rec.frame = frame;
    rec.offsetX = x0;
    rec.offsetY = y0;
    const float fw = static_cast<float>(image.width), fh = static_cast<float>(image.height);
    // Texture coordinates turned back into pixels: on a 64 pixel wide frame, u0 = 0.25 and u1 =
    // 0.75 give srcX = 16 and srcW = 32.
    rec.srcX = u0 * fw;
    rec.srcY = v0 * fh;
    rec.srcW = (u1 - u0) * fw;
    rec.srcH = (v1 - v0) * fh;
}

// The local rectangle (x0, y0)-(x1, y1) of a frame region with texture
// coordinates (u0, v0)-(u1, v1), placed at (x, y).
void DrawTexturedQuad(DrawRecord::Op op, Image& image, int frame, float x, float y, float recW,
                      float recH, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1) {
    if (!g_backend) return;
    // The order matters: the flags are sized, then the frame is uploaded, then the draw is sent. A
    // first draw therefore leaves its Prepare record just ahead of its own record.
    SyncBookkeeping(image);
    EnsureUploaded(image, frame);
    Transform t(x, y);
    gfx::DrawCall call = MakeCall(gfx::DrawCall::Quads);
    call.image = &image;
    call.frame = frame;
    // Corners run around the quad from (x0, y0) by way of (x1, y0), each with its matching texture
    // corner. Swapping two would fold the quad over itself.
    call.vertices = {t.Apply(x0, y0, u0, v0), t.Apply(x1, y0, u1, v0), t.Apply(x1, y1, u1, v1),
                     t.Apply(x0, y1, u0, v1)};
    DrawRecord rec = MakeRecord(op, x, y, recW, recH);
    SetTexturedFields(rec, image, frame, x0, y0, u0, v0, u1, v1);
    Submit(rec, call);
}

int OvalSegments(float w, float h) {
    // The average of the scaled width and height stands for the diameter, so kPi times it is
    // roughly the outline's length, and each segment covers about 3 units. A 100 by 100 oval gets
    // ceil(104.7) = 105 segments, a 10 by 10 one would get 11 and is raised to 12, and a 300 by
    // 300 one is held at 256.
    float extent = (std::fabs(w * g_state.scaleX) + std::fabs(h * g_state.scaleY)) * 0.5f;
    // Infinity and NaN must not reach the cast to int, whose result would be undefined.
    if (!std::isfinite(extent)) return 12;
    return std::clamp(static_cast<int>(std::ceil(kPi * extent / 3.0f)), 12, 256);
}

// The visible part of every frame of a trimmed image. A filtered sample at
// s (in pixels) weighs the pixels whose centres lie within one pixel of it,
// so the part runs half a pixel beyond the outermost visible pixel centres.
void MeasureContent(Image& image) {
    // Each frame starts as fully visible. A frame without a pixmap, or with one of another size,
    // keeps that whole rectangle.
    image.content.assign(image.frames.size(), {0.0f, 0.0f, static_cast<float>(image.width),
                                               static_cast<float>(image.height)});
    for (size_t f = 0; f < image.frames.size(); ++f) {
        const PixmapPtr& pm = image.frames[f];
        if (!pm || pm->width != image.width || pm->height != image.height) continue;
        // The box starts inside out, so the first visible pixel sets all four sides. If x1 is
        // still -1 after the scan, every pixel had zero alpha.
        int x0 = pm->width, y0 = pm->height, x1 = -1, y1 = -1;
        for (int y = 0; y < pm->height; ++y)
            for (int x = 0; x < pm->width; ++x)
                if (PixelA(pm->ReadPixel(x, y)) != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        std::array<float, 4>& c = image.content[f];
        if (x1 < 0) {
            c = {0, 0, 0, 0};  // nothing visible
            continue;
        }
        const float reach = 0.5f;
        // x1 is the last visible column, so x1 + 1 is its right edge. Visible columns 3 to 5 in a
        // frame 16 wide give 2.5 to 6.5. The clamps keep the part on the frame when a visible
        // pixel touches its border.
        c = {std::max(0.0f, static_cast<float>(x0) - reach), std::max(0.0f, static_cast<float>(y0) - reach),
             std::min(static_cast<float>(pm->width), static_cast<float>(x1 + 1) + reach),
             std::min(static_cast<float>(pm->height), static_cast<float>(y1 + 1) + reach)};
    }
}

}  // namespace

Image::~Image() {
    // After ShutdownGraphics the pointer is null and the image just goes away, as the backend has
    // already dropped its textures.
    if (g_backend) g_backend->ReleaseTextures(*this);
}

namespace gfx {

Backend* Active() { return g_backend; }

unsigned long long UploadCount() { return g_uploads; }

// The holder's first step is the view its draws start under.
void HoldDraws(DrawHolder* holder) {
    // Passing nullptr sends draws to the backend again, but does not spill what the old holder
    // still has; that is left to the caller.
    g_holder = holder;
    if (g_holder) g_holder->SetView(CurrentView());
}

void SetDrawBatching(bool on) {
    // Kept for the next InitGraphics as well as passed to the running backend, so the choice
    // survives a change of backend.
    g_drawBatching = on;
    if (g_backend) g_backend->SetBatching(on);
}

bool DrawBatching() { return g_drawBatching; }
RawEventSink CurrentRawSink() { return g_rawSink; }
const std::string& AppTitle() { return g_title; }

const std::vector<DrawCall>& RecordedDrawCalls() {
    // Stands in for a backend that records nothing, so callers get an empty list instead of a null
    // to check for.
    static const std::vector<DrawCall> none;
    const std::vector<DrawCall>* calls = g_backend ? g_backend->RecordedCalls() : nullptr;
    return calls ? *calls : none;
}

// Turns a viewport in virtual units into whole window pixels. The edges are rounded, not the
// width, so viewports side by side meet without a gap or overlap. With a 1366 pixel window over
// 640 virtual units, 0 to 100 covers pixels 0 to 213 and 100 to 200 covers 213 to 427: widths of
// 213 and 214, sharing one edge.
void ViewportPixels(const View& view, int& x, int& y, int& w, int& h) {
    // An empty rectangle is the answer when the window or virtual screen has no size, which also
    // keeps the divisions below away from zero.
    x = y = w = h = 0;
    if (view.windowWidth <= 0 || view.windowHeight <= 0 || view.virtualWidth <= 0 ||
        view.virtualHeight <= 0)
        return;
    double kx = view.windowWidth / static_cast<double>(view.virtualWidth);
    double ky = view.windowHeight / static_cast<double>(view.virtualHeight);
    auto px = [](double v, int limit) {
        // Clamped to the window while still a long, so the cast to int cannot lose anything.
        return static_cast<int>(std::clamp(std::lround(v), 0L, static_cast<long>(limit)));
    };
    int x0 = px(view.viewX * kx, view.windowWidth);
    int y0 = px(view.viewY * ky, view.windowHeight);
    // The sum is taken in double, because position plus size could overflow an int.
    int x1 = px((static_cast<double>(view.viewX) + view.viewW) * kx, view.windowWidth);
    int y1 = px((static_cast<double>(view.viewY) + view.viewH) * ky, view.windowHeight);
    x = x0;
    y = y0;
    // A viewport wholly off the left has both edges clamped to 0, so its width is 0.
    w = std::max(0, x1 - x0);
    h = std::max(0, y1 - y0);
}

}  // namespace gfx

// --- backend and window -------------------------------------------------

bool InitGraphics(Backend backend) {
    // Switching backends goes through a full shutdown. Images still held survive it with their
    // upload flags cleared, so the new backend uploads them when they are next drawn.
    if (g_backend) ShutdownGraphics();
    g_kind = backend;
    // Drawing state, queued events and an open batch do not carry over; the title, the raw event
    // sink and the batching choice do.
    g_state = DrawState();
    g_autoMidHandle = true;
    g_appEvents.clear();
    g_batchOpen = false;
    g_batch.clear();
    gfx::Backend* b = backend == Backend::GL ? gfx::CreateGLBackend() : gfx::CreateHeadlessBackend();
    // On failure g_backend stays null, so the drawing functions do nothing until a later
    // InitGraphics succeeds.
    if (!b->Init()) {
        delete b;
        return false;
    }
    b->SetTitle(g_title);
    b->SetBatching(g_drawBatching);
    g_backend = b;
    return true;
}

// Set before Init is tried, so after a failed InitGraphics this tells which kind was asked for.
Backend CurrentBackend() { return g_kind; }

void ShutdownGraphics() {
    if (!g_backend) return;
    // Held until the function returns. An image whose last outside owner lets go during the
    // shutdown is thus destroyed after g_backend is null, and its destructor does not call a
    // deleted backend.
    std::vector<ImagePtr> live = LiveImages();
    std::vector<Image*> raw;
    raw.reserve(live.size());
    for (const ImagePtr& image : live) raw.push_back(image.get());
    g_backend->Shutdown(raw);
    for (Image* image : raw) {
        // The textures these numbers stood for are gone with the backend. Clearing both lists
        // makes a later backend treat every frame as new.
        std::fill(image->textures.begin(), image->textures.end(), 0u);
        std::fill(image->uploaded.begin(), image->uploaded.end(), uint8_t{0});
    }
    delete g_backend;
    g_backend = nullptr;
    g_open = false;
    g_width = g_height = 0;
    g_batchOpen = false;
    g_batch.clear();
    g_appEvents.clear();
}

int DesktopWidth() {
    int w = 0, h = 0;
    if (g_backend) g_backend->DesktopSize(w, h);
    return w;
}

int DesktopHeight() {
    int w = 0, h = 0;
    if (g_backend) g_backend->DesktopSize(w, h);
    return h;
}

void SetAppTitle(const std::string& title) {
    g_title = title;
    if (g_backend) g_backend->SetTitle(title);
}

bool OpenGraphics(int width, int height, bool fullscreen) { return OpenGraphics(width, height, fullscreen, 0, 0); }

bool OpenGraphics(int width, int height, bool fullscreen, int depth, int refresh) {
    if (!g_backend || width <= 0 || height <= 0) return false;
    // Negative depth and refresh become 0, the value the short overload passes. On failure the old
    // size is kept but the window counts as closed.
    if (!g_backend->OpenMode(width, height, fullscreen, std::max(0, depth), std::max(0, refresh))) {
        g_open = false;
        return false;
    }
    g_open = true;
    g_width = width;
    g_height = height;
    // Must follow the new g_width and g_height: the view is built from them, and the virtual
    // screen may be following them too.
    ApplyView();
    return true;
}

void CloseGraphics() {
    // Only the window goes; the backend, the images and the drawing state stay for another
    // OpenGraphics. The last size stays readable as well.
    if (g_backend) g_backend->Close();
    g_open = false;
}

bool GraphicsOpen() { return g_open; }
int GraphicsWidth() { return g_width; }
int GraphicsHeight() { return g_height; }

int DisplayRefreshRate() { return g_backend ? g_backend->RefreshRate() : 0; }

unsigned WindowLosses() { return g_backend ? g_backend->WindowLosses() : 0; }

std::vector<DisplayMode> DisplayModes() {
    if (!g_backend) return {};
    return g_backend->Modes();
}

bool DisplayModeExists(int width, int height, int depth, int refresh) {
    for (const DisplayMode& m : DisplayModes()) {
        if (m.width != width || m.height != height) continue;
        // A depth or refresh of 0 or less matches any mode. With the headless default list,
        // 800x600 is found with depth 0 or 32 but not with 16.
        if (depth > 0 && m.depth != depth) continue;
        if (refresh > 0 && m.refresh != refresh) continue;
        return true;
    }
    return false;
}

void SetVirtualResolution(float width, float height) {
    // Written with a negated > so that NaN is refused too, leaving the old resolution in force.
    if (!(width > 0) || !(height > 0)) return;
    g_state.virtualSet = true;
    g_state.virtualW = width;
    g_state.virtualH = height;
    // The old viewport was given in the old virtual units, so it is dropped and the whole new
    // screen is used.
    g_state.viewportSet = false;
    ApplyView();
}

float VirtualResolutionWidth() { return VirtualW(); }
float VirtualResolutionHeight() { return VirtualH(); }

void SetDrawBatching(bool on) { gfx::SetDrawBatching(on); }
bool DrawBatching() { return gfx::DrawBatching(); }

void Flip(int sync) {
    // Finished before anything else, so the batch's points belong to the frame about to be shown.
    // It comes before the backend check, so the batch is closed even without one.
    if (g_batchOpen) EndBatch();
    if (!g_backend) return;
    DrawRecord rec = MakeRecord(DrawRecord::Flip, 0, 0, 0, 0);
    rec.x = rec.y = 0;
    g_backend->Record(rec, nullptr);
    // Held draws must reach the backend before the buffers are swapped, or they would turn up a
    // frame late.
    SpillHeldDraws();
    g_backend->Flip(sync != 0);
}

void SetClsColor(int r, int g, int b) {
    g_state.clsR = r;
    g_state.clsG = g;
    g_state.clsB = b;
}

void GetClsColor(int& r, int& g, int& b) {
    r = g_state.clsR;
    g = g_state.clsG;
    b = g_state.clsB;
}

void Cls() {
    if (!g_backend) return;
    int vx, vy, vw, vh;
    GetViewport(vx, vy, vw, vh);
    DrawRecord rec = MakeRecord(DrawRecord::Cls, 0, 0, static_cast<float>(vw), static_cast<float>(vh));
    // Cls fills the viewport wherever the origin is, so the record takes the viewport's own
    // corner. The colour below likewise replaces the drawing colour that MakeRecord filled in.
    rec.x = static_cast<float>(vx);
    rec.y = static_cast<float>(vy);
    rec.r = ClampComponent(g_state.clsR);
    rec.g = ClampComponent(g_state.clsG);
    rec.b = ClampComponent(g_state.clsB);
    g_backend->Record(rec, nullptr);
    // Sent through the sink, so that held draws made before this Cls are not painted on top of it.
    WindowSink()->Clear(rec.r, rec.g, rec.b);
}

void ShowMouse() {
    if (g_backend) g_backend->ShowCursor(true);
}

void HideMouse() {
    if (g_backend) g_backend->ShowCursor(false);
}

// Without a backend nothing has hidden the cursor, so it counts as shown.
bool MouseShown() { return !g_backend || g_backend->CursorShown(); }

// --- application events -------------------------------------------------

void PumpEvents() {
    if (g_backend) g_backend->PumpEvents(g_appEvents);
}

void SetRawEventSink(RawEventSink sink) { g_rawSink = sink; }

AppEvent PollAppEvent() {
    // Pumping first lets a loop that polls until None see fresh events without calling PumpEvents
    // itself. One event is handed out per call, oldest first.
    PumpEvents();
    if (g_appEvents.empty()) return AppEvent::None;
    AppEvent e = g_appEvents.front();
    g_appEvents.pop_front();
    return e;
}

void PostAppEvent(AppEvent e) {
    // A queued None would look like an empty queue and stop a polling loop early.
    if (e != AppEvent::None) g_appEvents.push_back(e);
}

// --- drawing state ------------------------------------------------------

void SetColor(int r, int g, int b) {
    g_state.r = r;
    g_state.g = g;
    g_state.b = b;
}

void GetColor(int& r, int& g, int& b) {
    r = g_state.r;
    g = g_state.g;
    b = g_state.b;
}

void SetAlpha(float alpha) { g_state.alpha = alpha; }
float GetAlpha() { return g_state.alpha; }

void SetBlend(int mode) {
    // A value outside the range is ignored and the old mode stays. This relies on the blend
    // constants running without gaps from BLEND_SOLID to BLEND_SHADE.
    if (mode >= BLEND_SOLID && mode <= BLEND_SHADE) g_state.blend = mode;
}

int GetBlend() { return g_state.blend; }
void SetRotation(float degrees) { g_state.rotation = degrees; }
float GetRotation() { return g_state.rotation; }

void SetScale(float sx, float sy) {
    g_state.scaleX = sx;
    g_state.scaleY = sy;
}

void GetScale(float& sx, float& sy) {
    sx = g_state.scaleX;
    sy = g_state.scaleY;
}

void SetTransform(float degrees, float sx, float sy) {
    SetRotation(degrees);
    SetScale(sx, sy);
}

void SetOrigin(float x, float y) {
    g_state.originX = x;
    g_state.originY = y;
}

void GetOrigin(float& x, float& y) {
    x = g_state.originX;
    y = g_state.originY;
}

void SetHandle(float x, float y) {
    // Used by DrawRect, DrawOval and DrawPoly. Images have a handle of their own, and lines and
    // plots use none.
    g_state.handleX = x;
    g_state.handleY = y;
}

void SetViewport(int x, int y, int w, int h) {
    g_state.viewportSet = true;
    g_state.viewX = x;
    g_state.viewY = y;
    // A negative size gives an empty viewport, not the whole screen; SetVirtualResolution is what
    // returns to the whole screen.
    g_state.viewW = std::max(0, w);
    g_state.viewH = std::max(0, h);
    ApplyView();
}

void SetOnePixelClip(bool on) {
    g_state.onePixel = on;
    ApplyView();
}

bool OnePixelClip() { return g_state.onePixel; }

void GetViewport(int& x, int& y, int& w, int& h) {
    if (g_state.viewportSet) {
        x = g_state.viewX;
        y = g_state.viewY;
        w = g_state.viewW;
        h = g_state.viewH;
        return;
    }
    x = y = 0;
    // Rounded up so that a fractional virtual size is covered to its edge: 853.3 gives 854.
    // ViewportPixels clamps the excess to the window.
    w = static_cast<int>(std::ceil(VirtualW()));
    h = static_cast<int>(std::ceil(VirtualH()));
}

void SetLineWidth(float width) {
    // Zero, negative and NaN widths leave the old one in place.
    if (width > 0) g_state.lineWidth = width;
}

float GetLineWidth() { return g_state.lineWidth; }

// --- images -------------------------------------------------------------

ImagePtr CreateImage(int width, int height, int frames, int flags) {
    if (width <= 0 || height <= 0 || frames <= 0) return nullptr;
    std::vector<PixmapPtr> pixmaps;
    pixmaps.reserve(static_cast<size_t>(frames));
    // Each frame gets a pixmap of its own, so writing to one does not show in another.
    for (int i = 0; i < frames; ++i) pixmaps.push_back(CreatePixmap(width, height, 0));
    return MakeImage(std::move(pixmaps), width, height, flags);
}

namespace {

bool Usable(const PixmapPtr& pixmap) {
    // The pixel count must match the size exactly. The product is taken in size_t, where large
    // sides do not overflow an int.
    return pixmap && pixmap->width > 0 && pixmap->height > 0 &&
           pixmap->pixels.size() == static_cast<size_t>(pixmap->width) * pixmap->height;
}

}  // namespace

ImagePtr LoadImage(const PixmapPtr& pixmap, int flags) {
    if (!Usable(pixmap)) return nullptr;
    // Copied, so the caller can go on changing its pixmap without touching the image.
    return MakeImage({pixmap->Copy()}, pixmap->width, pixmap->height, flags);
}

namespace {

PixmapPtr LoadPixmap(const std::string& stream) {
    // A pixmap prepared by the read-ahead is taken first, which saves reading and decoding here.
    // Failure to read gives null, which both LoadImage and LoadAnimImage turn into a null image.
    if (auto ready = TakeReadAheadPixmap(stream)) return *ready;
    std::optional<std::vector<uint8_t>> bytes = ReadAll(stream);
    if (!bytes) return nullptr;
    return DecodePng(*bytes);
}

}  // namespace

// A pixmap read for the image alone becomes its frame without a copy.
ImagePtr LoadImage(const std::string& stream, int flags) {
    PixmapPtr pixmap = LoadPixmap(stream);
    if (!Usable(pixmap)) return nullptr;
    // Read before the call, because moving the pixmap in the argument list would leave no pointer
    // to read them from.
    const int width = pixmap->width;
    const int height = pixmap->height;
    return MakeImage({std::move(pixmap)}, width, height, flags);
}

ImagePtr LoadAnimImage(const PixmapPtr& pixmap, int cellWidth, int cellHeight, int first, int count,
                       int flags) {
    if (!pixmap || cellWidth <= 0 || cellHeight <= 0 || first < 0 || count <= 0) return nullptr;
    // Whole cells only: a strip too narrow for another cell at the right or bottom is ignored. A
    // 100x64 sheet with 32x32 cells has 3 columns and 2 rows.
    int columns = pixmap->width / cellWidth;
    int rows = pixmap->height / cellHeight;
    // Counted in long long, as is first + count below, so large arguments are refused rather than
    // wrapping round to something that seems to fit.
    long long cells = static_cast<long long>(columns) * rows;
    if (static_cast<long long>(first) + count > cells) return nullptr;
    std::vector<PixmapPtr> frames;
    frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int cell = first + i;
        // Cells are numbered along each row, then down. With 3 columns, cell 4 is at column 1, row
        // 1, so its corner is (32, 32) for 32x32 cells.
        frames.push_back(pixmap->Window((cell % columns) * cellWidth, (cell / columns) * cellHeight,
                                        cellWidth, cellHeight));
    }
    return MakeImage(std::move(frames), cellWidth, cellHeight, flags);
}

ImagePtr LoadAnimImage(const std::string& stream, int cellWidth, int cellHeight, int first, int count,
                       int flags) {
    return LoadAnimImage(LoadPixmap(stream), cellWidth, cellHeight, first, count, flags);
}

void SetAutoMidHandle(bool on) { g_autoMidHandle = on; }
bool AutoMidHandle() { return g_autoMidHandle; }

void MidHandleImage(Image& image) {
    // Integer division, so the handle falls on a whole pixel: 33 wide gives 16, not 16.5, and an
    // unscaled image drawn at whole coordinates stays on the pixel grid.
    image.handleX = static_cast<float>(image.width / 2);
    image.handleY = static_cast<float>(image.height / 2);
}

void SetImageHandle(Image& image, float x, float y) {
    image.handleX = x;
    image.handleY = y;
}

PixmapPtr LockImage(Image& image, int frame) {
    if (frame < 0 || frame >= image.FrameCount()) return nullptr;
    // The frame itself, not a copy. Changes made through it reach an uploaded texture only after
    // UnlockImage has cleared the flag.
    return image.frames[frame];
}

void UnlockImage(Image& image, int frame) {
    SyncBookkeeping(image);
    // Nothing is uploaded here; the next draw or PrepareImageFrame does it, so several edits
    // between draws cost one upload.
    if (frame >= 0 && frame < image.FrameCount()) image.uploaded[frame] = 0;
    // New pixels may lie outside the measured part and would be cut off if it were not measured
    // again. Every frame is scanned, so unlocking a large trimmed image costs more.
    if (image.trimmed) MeasureContent(image);
}

void TrimImageToContent(Image& image) {
    // Mipmapped images are left whole, because a smaller level blends pixels further apart than
    // the half pixel margin of MeasureContent allows for.
    if (!(image.flags & IMG_FILTERED) || (image.flags & IMG_MIPMAPPED)) return;
    image.trimmed = true;
    MeasureContent(image);
}

void PrepareImageFrame(Image& image, int frame) {
    if (!ValidFrame(image, frame)) return;
    // Lets a caller pay for the upload ahead of time, so that the first draw of the frame does
    // not.
    SyncBookkeeping(image);
    EnsureUploaded(image, frame);
}

void ReuploadAllImages() {
    for (const ImagePtr& image : LiveImages()) {
        SyncBookkeeping(*image);
        // Only marks the frames. Each is uploaded when it is next drawn or prepared, so images no
        // longer in use cost nothing.
        std::fill(image->uploaded.begin(), image->uploaded.end(), uint8_t{0});
    }
}

// --- drawing ------------------------------------------------------------

void DrawImage(Image& image, float x, float y, int frame) {
    if (!ValidFrame(image, frame)) return;
    float x0 = -image.handleX, y0 = -image.handleY;
    float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    // Only BLEND_LIGHT draws are cut to the visible part. The size check covers an image whose
    // frame list has grown since it was measured; such a frame is drawn whole.
    if (image.trimmed && g_state.blend == BLEND_LIGHT && static_cast<size_t>(frame) < image.content.size()) {
        // With a 16 wide image, handle 8 and a visible part from 2.5 to 6.5, the quad runs from
        // -5.5 to -1.5 and u from 0.15625 to 0.40625, so each pixel lands where the whole quad
        // would put it. The record still gets the full width and height.
        const std::array<float, 4>& c = image.content[static_cast<size_t>(frame)];
        // A frame with nothing visible still goes out (as an empty quad), so
        // that it is uploaded and written down like any draw.
        DrawTexturedQuad(DrawRecord::Image, image, frame, x, y, w, h, x0 + c[0], y0 + c[1], x0 + c[2], y0 + c[3],
                         c[0] / w, c[1] / h, c[2] / w, c[3] / h);
        return;
    }
    DrawTexturedQuad(DrawRecord::Image, image, frame, x, y, w, h, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1);
}

void DrawImageRect(Image& image, float x, float y, float w, float h, int frame) {
    if (!ValidFrame(image, frame)) return;
    // The handle is in image pixels, so it is stretched with the image: a handle of 32 on a 64
    // wide image drawn 128 wide puts the left edge at -64, and the same picture point stays on (x,
    // y).
    float x0 = -image.handleX * w / static_cast<float>(image.width);
    float y0 = -image.handleY * h / static_cast<float>(image.height);
    DrawTexturedQuad(DrawRecord::ImageRect, image, frame, x, y, w, h, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1);
}

namespace {

// A sub-rectangle's quad before the transform: its local corners and the
// frame's texture coordinates; false when nothing of it lies on the frame.
struct SubRectGeometry {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};
bool SubRect(const Image& image, const SubImageQuad& q, SubRectGeometry& out) {
    // Negated comparisons also turn away NaN, and a positive sw and sh make the divisions below
    // valid.
    if (!(q.sw > 0) || !(q.sh > 0)) return false;
    float fw = static_cast<float>(image.width), fh = static_cast<float>(image.height);
    float cx0 = std::max(q.sx, 0.0f), cy0 = std::max(q.sy, 0.0f);
    float cx1 = std::min(q.sx + q.sw, fw), cy1 = std::min(q.sy + q.sh, fh);
    if (!(cx1 > cx0) || !(cy1 > cy0)) return false;
    // Destination per source pixel, so a clamped source shrinks the quad in step.
    float kx = q.w / q.sw, ky = q.h / q.sh;
    // Example: sx = -10, sw = 20, w = 40 and hx = 0 on a 64 wide frame. The source is clipped to 0
    // to 10 and kx is 2, so the quad runs from 20 to 40 and u from 0 to 0.15625. The part off the
    // frame leaves its space empty instead of stretching the rest.
    out.x0 = -q.hx + (cx0 - q.sx) * kx;
    out.x1 = -q.hx + (cx1 - q.sx) * kx;
    out.y0 = -q.hy + (cy0 - q.sy) * ky;
    out.y1 = -q.hy + (cy1 - q.sy) * ky;
    out.u0 = cx0 / fw;
    out.v0 = cy0 / fh;
    out.u1 = cx1 / fw;
    out.v1 = cy1 / fh;
    return true;
}

}  // namespace

void DrawSubImageRect(Image& image, float x, float y, float w, float h, float sx, float sy, float sw,
                      float sh, float hx, float hy, int frame) {
    SubRectGeometry g;
    // ValidFrame comes first because SubRect divides by the image's size.
    if (!ValidFrame(image, frame) || !SubRect(image, {x, y, w, h, sx, sy, sw, sh, hx, hy}, g)) return;
    // The recorded size is that of the clipped quad, which can be smaller than the w and h asked
    // for.
    DrawTexturedQuad(DrawRecord::SubImageRect, image, frame, x, y, g.x1 - g.x0, g.y1 - g.y0, g.x0, g.y0, g.x1, g.y1,
                     g.u0, g.v0, g.u1, g.v1);
}

void DrawSubImageRects(Image& image, const std::vector<SubImageQuad>& quads, int frame) {
    if (!g_backend || !ValidFrame(image, frame) || quads.empty()) return;
    SyncBookkeeping(image);
    EnsureUploaded(image, frame);
    // The per-quad records exist for tests; a backend that keeps none is spared building a record
    // and a call for each quad.
    const bool recording = g_backend->Records() != nullptr;
    // Kept from call to call: a lattice of quads is a large block to take
    // from the heap and give back every frame.
    static gfx::DrawCall call;
    // The two buffers are taken out before the assignment below and put back after it. That resets
    // every other field to the current state while the memory from the last call is kept.
    std::vector<gfx::Vertex> vertices = std::move(call.vertices);
    std::vector<float> alphas = std::move(call.quadAlphas);
    call = MakeCall(gfx::DrawCall::Quads);
    call.vertices = std::move(vertices);
    call.quadAlphas = std::move(alphas);
    call.vertices.clear();
    call.quadAlphas.clear();
    call.image = &image;
    call.frame = frame;
    call.vertices.reserve(quads.size() * 4);
    call.quadAlphas.reserve(quads.size());
    // The rotation and scale are the same for every quad; only the place
    // moves.
    Transform t(0, 0);
    // Saved because the loop overwrites tx and ty for each quad. Built at (0, 0), the Transform
    // holds just the origin there.
    const float originX = t.tx, originY = t.ty;
    for (const SubImageQuad& q : quads) {
        SubRectGeometry g;
        // A quad wholly off the frame adds neither vertices nor an alpha, so there are exactly
        // four vertices to each entry of quadAlphas.
        if (!SubRect(image, q, g)) continue;
        t.tx = q.x + originX;
        t.ty = q.y + originY;
        const float alpha = ClampUnit(q.alpha);
        const gfx::Vertex corners[4] = {t.Apply(g.x0, g.y0, g.u0, g.v0), t.Apply(g.x1, g.y0, g.u1, g.v0),
                                        t.Apply(g.x1, g.y1, g.u1, g.v1), t.Apply(g.x0, g.y1, g.u0, g.v1)};
        call.vertices.insert(call.vertices.end(), std::begin(corners), std::end(corners));
        call.quadAlphas.push_back(alpha);
        if (!recording) continue;
        DrawRecord rec = MakeRecord(DrawRecord::SubImageRect, q.x, q.y, g.x1 - g.x0, g.y1 - g.y0);
        SetTexturedFields(rec, image, frame, g.x0, g.y0, g.u0, g.v0, g.u1, g.v1);
        // The quad's own alpha takes the place of the SetAlpha value; the two are not multiplied.
        rec.alpha = alpha;
        gfx::DrawCall one = MakeCall(gfx::DrawCall::Quads);
        one.image = &image;
        one.frame = frame;
        one.a = alpha;
        one.vertices.assign(std::begin(corners), std::end(corners));
        g_backend->Record(rec, &one);
    }
    if (!call.vertices.empty()) g_backend->Draw(call);
}

void DrawRect(float x, float y, float w, float h) {
    if (!g_backend) return;
    Transform t(x, y);
    // The handle is taken off before scale and rotation, so the rectangle turns about it: with a
    // handle of (10, 10), a 20 by 20 rectangle spins about its centre, which sits at (x, y).
    float x0 = -g_state.handleX, y0 = -g_state.handleY;
    gfx::DrawCall call = MakeCall(gfx::DrawCall::Quads);
    call.vertices = {t.Apply(x0, y0), t.Apply(x0 + w, y0), t.Apply(x0 + w, y0 + h), t.Apply(x0, y0 + h)};
    Submit(MakeRecord(DrawRecord::Rect, x, y, w, h), call);
}

void DrawLine(float x1, float y1, float x2, float y2) {
    if (!g_backend) return;
    Transform t(x1, y1);
    gfx::DrawCall call = MakeCall(gfx::DrawCall::Lines);
    // The start point is the pivot, as only the difference between the ends is transformed. With a
    // scale of 2, a line from (10, 10) to (20, 10) ends at (30, 10).
    call.vertices = {t.Apply(0, 0), t.Apply(x2 - x1, y2 - y1)};
    Submit(MakeRecord(DrawRecord::Line, x1, y1, x2 - x1, y2 - y1), call);
}

void DrawOval(float x, float y, float w, float h) {
    if (!g_backend) return;
    Transform t(x, y);
    float rx = w * 0.5f, ry = h * 0.5f;
    // The oval fills the box that DrawRect would draw with the same arguments, so its centre is
    // half the size away from the handle corner.
    float cx = rx - g_state.handleX, cy = ry - g_state.handleY;
    int segments = OvalSegments(w, h);
    gfx::DrawCall call = MakeCall(gfx::DrawCall::TriangleFan);
    // One centre point and segments + 1 rim points, the last closing the ring: 12 segments make 14
    // vertices.
    call.vertices.reserve(static_cast<size_t>(segments) + 2);
    call.vertices.push_back(t.Apply(cx, cy));
    for (int i = 0; i <= segments; ++i) {
        // The remainder takes the last step back to angle 0, so the closing point equals the first
        // exactly. Computing the cosine and sine of 2 pi instead would leave a tiny rounding gap.
        float a = 2.0f * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
        call.vertices.push_back(t.Apply(cx + rx * std::cos(a), cy + ry * std::sin(a)));
    }
    DrawRecord rec = MakeRecord(DrawRecord::Oval, x, y, w, h);
    rec.vertices = static_cast<int>(call.vertices.size());
    Submit(rec, call);
}

void DrawPoly(const std::vector<float>& xy) {
    // An odd number left over at the end of the list is ignored.
    size_t points = xy.size() / 2;
    if (!g_backend || points < 3) return;
    // The points carry their own positions, so there is no drawing point: scale and rotation act
    // about the handle, which then lands on the origin.
    Transform t(0, 0);
    gfx::DrawCall call = MakeCall(gfx::DrawCall::TriangleFan);
    call.vertices.reserve(points);
    float minX = xy[0], minY = xy[1], maxX = xy[0], maxY = xy[1];
    for (size_t i = 0; i < points; ++i) {
        float px = xy[2 * i], py = xy[2 * i + 1];
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
        call.vertices.push_back(t.Apply(px - g_state.handleX, py - g_state.handleY));
    }
    // The recorded box is that of the points as passed in, before handle, scale and rotation.
    DrawRecord rec = MakeRecord(DrawRecord::Poly, minX, minY, maxX - minX, maxY - minY);
    rec.vertices = static_cast<int>(points);
    Submit(rec, call);
}

void Plot(float x, float y) {
    if (!g_backend) return;
    gfx::DrawCall call = MakeCall(gfx::DrawCall::Points);
    // Only the origin moves a plotted point; scale, rotation and handle are not used.
    call.vertices = {{x + g_state.originX, y + g_state.originY, 0, 0}};
    Submit(MakeRecord(DrawRecord::Plot, x, y, 0, 0), call);
}

void BeginBatch(BatchKind kind) {
    // An unfinished batch is drawn rather than thrown away, since the clear below would lose its
    // points.
    if (g_batchOpen) EndBatch();
    g_batchOpen = true;
    g_batchKind = kind;
    g_batch.clear();
}

void BatchVertex(float x, float y, float r, float g, float b, float a) {
    if (!g_batchOpen) return;
    // Red, green and blue come in as 0 to 255, but alpha as 0 to 1, as with SetAlpha.
    auto component = [](float c) { return ClampUnit(c / 255.0f); };
    // The origin is added as each point arrives, so a SetOrigin in mid-batch moves the later
    // points only. Scale and rotation are not applied.
    g_batch.push_back({x + g_state.originX, y + g_state.originY, component(r), component(g), component(b),
                       ClampUnit(a)});
}

void EndBatch() {
    if (!g_batchOpen) return;
    g_batchOpen = false;
    if (!g_backend) return;
    DrawRecord rec = MakeRecord(DrawRecord::Batch, 0, 0, 0, 0);
    rec.vertices = static_cast<int>(g_batch.size());
    // The recorded call holds the points in the current drawing colour; the colour of each point
    // goes only to DrawBatch.
    gfx::DrawCall call = MakeCall(g_batchKind == BatchKind::Lines ? gfx::DrawCall::Lines : gfx::DrawCall::Quads);
    call.vertices.reserve(g_batch.size());
    for (const gfx::BatchPoint& p : g_batch) call.vertices.push_back({p.x, p.y, 0, 0});
    g_backend->Record(rec, &call);
    // Blend mode and line width are read now, so a change made between BeginBatch and EndBatch
    // applies to the whole batch.
    WindowSink()->DrawBatch(g_batchKind, g_state.blend, g_state.lineWidth, g_batch);
    g_batch.clear();
}

PixmapPtr GrabBackBuffer() {
    if (!g_backend || g_width <= 0 || g_height <= 0) return nullptr;
    // Without this the grab would not contain the draws still held back.
    SpillHeldDraws();
    return g_backend->Grab(g_width, g_height);
}

PixmapPtr GrabBackBuffer(int x, int y, int w, int h) {
    if (!g_backend || g_width <= 0 || g_height <= 0) return nullptr;
    // The rectangle is cut to the window, so the result can be smaller than asked for. In a 640
    // wide window, x = -10 and w = 50 give columns 0 to 40, and the result's left column is window
    // column 0. With nothing left, null is returned. The sums use long long so that a huge width
    // cannot overflow.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + std::max(w, 0), g_width));
    const int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + std::max(h, 0), g_height));
    if (x1 <= x0 || y1 <= y0) return nullptr;
    SpillHeldDraws();
    return g_backend->GrabRect(x0, y0, x1 - x0, y1 - y0, g_width, g_height);
}

ImagePtr KeepFrame() {
    // A backend that keeps records, such as the headless one, gives null, so callers must cope
    // without a kept frame.
    if (!g_backend || g_backend->Records()) return nullptr;
    PixmapPtr pixels = GrabBackBuffer();
    if (!pixels) return nullptr;
    // Sampled at the nearest texel and drawn 1:1, every pixel comes back as
    // it was.
    ImagePtr image = LoadImage(pixels, 0);
    if (!image) return nullptr;
    // Auto mid-handle may have centred the handle; ShowKeptFrame draws from the top left corner
    // and needs it at zero.
    SetImageHandle(*image, 0, 0);
    PrepareImageFrame(*image, 0);
    return image;
}

void ShowKeptFrame(Image& frame) {
    if (!g_backend) return;
    // Copied whole, so that showing the frame leaves no trace in the caller's colour, transform or
    // viewport.
    const DrawState saved = g_state;
    g_state.r = g_state.g = g_state.b = 255;
    g_state.alpha = 1;
    g_state.blend = BLEND_SOLID;
    g_state.rotation = 0;
    g_state.scaleX = g_state.scaleY = 1;
    g_state.originX = g_state.originY = 0;
    g_state.viewportSet = false;
    // Writing g_state directly does not tell the sink, so the view has to be sent here and again
    // after the restore.
    ApplyView();
    // The whole virtual screen maps onto the whole window, so a frame grabbed at this window size
    // is drawn pixel for pixel.
    DrawImageRect(frame, 0, 0, VirtualW(), VirtualH(), 0);
    g_state = saved;
    ApplyView();
}

// --- render targets -------------------------------------------------------

namespace {

// Notes a switch of the drawing target for the headless record.
void RecordTarget(const Image* image, int frame, int w, int h) {
    // A null image marks the return to the window. Callers must have checked g_backend.
    DrawRecord rec = MakeRecord(DrawRecord::Target, 0, 0, static_cast<float>(w), static_cast<float>(h));
    rec.x = rec.y = 0;
    rec.image = image;
    rec.frame = frame;
    g_backend->Record(rec, nullptr);
}

}  // namespace

bool RenderTargetsAvailable() { return g_backend && g_backend->TargetsSupported(); }

bool MakeRenderTarget(Image& image, int frame) {
    if (!g_backend || !ValidFrame(image, frame) || !g_backend->TargetsSupported()) return false;
    SyncBookkeeping(image);
    EnsureUploaded(image, frame);
    // Held draws go out before the backend starts work on the target.
    SpillHeldDraws();
    return g_backend->PrepareTarget(image, frame);
}

bool BeginRenderToImage(Image& image, int frame) {
    if (!g_backend || !ValidFrame(image, frame) || !g_backend->TargetsSupported()) return false;
    // The open batch was meant for the old target, so it is finished before the switch.
    if (g_batchOpen) EndBatch();
    SyncBookkeeping(image);
    EnsureUploaded(image, frame);
    SpillHeldDraws();
    // If the backend refuses, no switch is recorded and drawing goes on where it went before.
    if (!g_backend->BeginTarget(image, frame)) return false;
    RecordTarget(&image, frame, image.width, image.height);
    // Must come after BeginTarget, when the backend knows the target's size and can fit the
    // viewport to it.
    ApplyView();
    return true;
}

void EndRenderToImage() {
    // Does nothing when no target is active, so it can be called without checking first.
    if (!g_backend || !g_backend->TargetActive()) return;
    if (g_batchOpen) EndBatch();
    // These draws belong to the image, so they must go out before EndTarget puts the window back.
    SpillHeldDraws();
    g_backend->EndTarget();
    RecordTarget(nullptr, 0, g_width, g_height);
    ApplyView();
}

bool RenderingToImage() { return g_backend && g_backend->TargetActive(); }

void ReleaseRenderTargets() {
    if (!g_backend) return;
    // Ended through the front function first, so the switch back is recorded and the window's view
    // is set again; the backend's ReleaseTargets does neither.
    EndRenderToImage();
    g_backend->ReleaseTargets();
}

int RenderTargetCount() { return g_backend ? g_backend->TargetCount() : 0; }

// --- headless recording ---------------------------------------------------

const std::vector<DrawRecord>& DrawRecords() {
    static const std::vector<DrawRecord> none;
    const std::vector<DrawRecord>* records = g_backend ? g_backend->Records() : nullptr;
    // This refers to the backend's own list, which later draws and ClearDrawRecords change and
    // ShutdownGraphics destroys; a test that needs to keep it should copy it.
    return records ? *records : none;
}

bool RecordingDraws() { return g_backend && g_backend->Records() != nullptr; }

void ClearDrawRecords() {
    if (g_backend) g_backend->ClearRecords();
}

}  // namespace plat
