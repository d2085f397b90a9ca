// The OpenGL backend: one SDL window and one compatibility-profile context
// for the whole run. With batching on (ZARNOK_DRAW_BATCHING=1; off is the
// start value, see graphics.cpp), consecutive draws that share
// texture, blend mode, primitive and line width are gathered into one
// client-side vertex array (colour per vertex) and sent when anything else
// touches GL; with batching off every draw goes out by itself in immediate
// mode.
//
// Batched frames are not always the same to the last bit: on Mesa's software
// rasteriser a frame of thousands of sprites can come out a step apart in a
// few pixels (a colour given per vertex rounds a few texels differently from
// the current colour, and so do several quads of one colour in one array
// draw); the picture tests bound that difference.
#include <SDL.h>
#include <SDL_opengl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/display_start.h"
#include "platform/gfx_backend.h"
#include "platform/gl_preload.h"
#include "platform/heap.h"

namespace plat {
namespace {

// Input events kept while no raw sink is installed yet.
constexpr size_t kMaxPendingRawEvents = 4096;
// Vertices gathered before a run is sent anyway (a multiple of 4 and 2).
constexpr size_t kMaxRunVertices = 1 << 16;
// The vertices of one array draw of quads at their own alphas (16 quads).
// Mesa's software driver spends time in a draw growing with the square of
// its vertices once a draw has more than it sends to its rasteriser at once.
constexpr size_t kQuadRunVertices = 64;
// Mesa's software rasteriser starts on a frame only when it is handed over
// (a flush, the swap, another render target): a frame of many small
// primitives sent in parts is rasterised by its threads while the main
// thread still sends the rest. Each part costs the threads another pass
// over the pixels it touches, so a part goes only once it holds this many
// vertices, and only while its pixels per rasteriser thread are few for
// its vertices (a part of large fills is rasterised no sooner for it).
constexpr size_t kSoftwareFramePartVertices = 16384;
constexpr double kSoftwarePartPixelsPerVertex = 16.0;

// How a frame is handed to the driver in parts (see
// kSoftwareFramePartVertices). Other drivers rasterise as the draws come and
// take the frame in one part.
struct FrameParts {
    size_t vertices = 0;    // 0: the frame goes in one part
    double threads = 0;     // the rasteriser's threads, for the pixel rule
    bool pixelRule = true;  // false: every part goes at its vertex count
};

// Mesa's software rasteriser takes as many threads as processors online
// (at most 16) unless LP_NUM_THREADS says otherwise; with one it rasterises
// on the main thread. ZARNOK_GL_FRAME_PART fixes the vertices of a part
// (0: one part), for comparisons and tests.
FrameParts FramePartsFor(const char* renderer) {
    FrameParts parts;
    if (const char* env = std::getenv("ZARNOK_GL_FRAME_PART"); env && *env) {
        parts.vertices = static_cast<size_t>(std::strtoull(env, nullptr, 10));
        parts.pixelRule = false;
        return parts;
    }
    if (!renderer || !std::strstr(renderer, "llvmpipe")) return parts;
    long threads = sysconf(_SC_NPROCESSORS_ONLN);
    if (const char* env = std::getenv("LP_NUM_THREADS"); env && *env) threads = std::strtol(env, nullptr, 10);
    threads = std::min(threads, 16L);
    if (threads < 2) return parts;
    parts.vertices = kSoftwareFramePartVertices;
    parts.threads = static_cast<double>(threads);
    return parts;
}

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

// The state shared by a run of gathered draws.
// A textured run carries its colour as the current colour, as a draw of
// its own does: a colour given per vertex modulates a filtered texel with
// another rounding on Mesa's software rasteriser, so such runs split where
// the colour changes. Untextured runs take their colours per vertex.
struct Run {
    GLenum mode = GL_QUADS;
    GLuint texture = 0;  // 0: untextured
    int blend = BLEND_ALPHA;
    float lineWidth = 0;  // lines only
    float r = 1, g = 1, b = 1, a = 1;  // textured runs only
    bool operator==(const Run& o) const {
        return mode == o.mode && texture == o.texture && blend == o.blend && lineWidth == o.lineWidth &&
               (texture == 0 || (r == o.r && g == o.g && b == o.b && a == o.a));
    }
};
// One gathered vertex: position, texture coordinates, colour.
struct RunVertex {
    float x, y, u, v, r, g, b, a;
};

// The video drivers that put nothing on any screen.
bool IsInvisibleDriver(const char* driver) {
    return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

// Whether SDL_VIDEODRIVER (one name or a comma-separated list) names it.
bool DriverRequested(const char* driver) {
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!wanted) return false;
    const std::string list = wanted;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver) == 0) return true;
        start = end + 1;
    }
    return false;
}

class GLBackend final : public gfx::Backend {
public:
    bool Init() override {
        KeepHeapForFrames();
        // SDL's first start loads its helper libraries; then the software
        // driver loads on a worker while SDL reaches the display. Not the
        // other way round: SDL's start looks up libraries too, and would
        // wait for the loader's lock behind the driver's whole load (the
        // first frame came 20-40 ms later that way).
        if (SDL_Init(SDL_INIT_EVENTS) != 0) return false;
        StartGLDriverPreload();
        const char* display = std::getenv("DISPLAY");
        const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        VideoStartCalls calls;
        calls.start = [](const char* driver) {
            if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            const bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            if (driver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
            return up;
        };
        calls.pause = [](int ms) { SDL_Delay(static_cast<Uint32>(ms)); };
        if (!StartVideo(display && *display, chosen && *chosen, calls)) {
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
            return false;
        }
        // With no display to reach SDL settles for a driver that shows
        // nothing: the game would run where no one sees it (holding the
        // instance lock, saving a window size on its end). Only a player who
        // asked for such a driver gets it.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && IsInvisibleDriver(driver) && !DriverRequested(driver)) {
            QuitVideo();
            return false;
        }
        videoUp_ = true;
        return true;
    }

    void Shutdown(const std::vector<Image*>& liveImages) override {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            Flush();
            ReleaseTargets();
            for (Image* image : liveImages) ReleaseTextures(*image);
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        pendingRaw_.clear();
        if (videoUp_) QuitVideo();
        videoUp_ = false;
    }

    bool HasDisplay() const override { return videoUp_; }
    void* NativeWindow() const override { return window_ && visible_ ? window_ : nullptr; }

    void DesktopSize(int& w, int& h) override {
        w = h = 0;
        SDL_DisplayMode mode;
        if (videoUp_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            w = mode.w;
            h = mode.h;
        }
    }

    void SetTitle(const std::string& title) override {
        title_ = title;
        if (window_) SDL_SetWindowTitle(window_, title_.c_str());
    }

    bool Open(int w, int h, bool fullscreen) override { return OpenMode(w, h, fullscreen, 0, 0); }

    bool OpenMode(int w, int h, bool fullscreen, int depth, int refresh) override {
        if (!videoUp_) return false;
        Flush();
        ++windowLosses_;
        const bool fresh = !window_;
        if (fresh) {
            if (!CreateWindowAndContext(w, h)) return false;
        } else {
            if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, w, h);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        if (fullscreen && !EnterFullscreen(w, h, depth, refresh)) {
            SDL_SetWindowFullscreen(window_, 0);
            Close();
            return false;
        }
        if (fresh) SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        SDL_ShowWindow(window_);
        visible_ = true;
        SDL_GL_MakeCurrent(window_, context_);
        // A window just made at its size has a back buffer of that size; one
        // resized or made full screen gets it at the next swap.
        if (fresh && !fullscreen)
            ClearBackBuffer();
        else
            SettleDrawable();
        return true;
    }

    std::vector<DisplayMode> Modes() override {
        std::vector<DisplayMode> modes;
        if (!videoUp_) return modes;
        const int display = CurrentDisplay();
        const int count = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
            modes.push_back({mode.w, mode.h, DepthOf(mode.format), mode.refresh_rate});
        }
        return modes;
    }

    int RefreshRate() override {
        if (!videoUp_) return 0;
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(CurrentDisplay(), &mode) != 0) return 0;
        return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
    }

    void Close() override {
        Flush();
        if (window_) SDL_HideWindow(window_);
        visible_ = false;
    }

    void SetView(const gfx::View& view) override {
        Flush();
        view_ = view;
        windowView_ = view;
        if (!context_) return;
        if (target_.image) {
            ApplyTargetView();
            return;
        }
        glViewport(0, 0, view.windowWidth, view.windowHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view.virtualWidth > 0 && view.virtualHeight > 0)
            glOrtho(0, view.virtualWidth, view.virtualHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        int x, y, w, h;
        gfx::ViewportPixels(view, x, y, w, h);
        if (view.onePixel) OnePixel(w, h);
        glScissor(x, view.windowHeight - (y + h), w, h);
    }

    // The viewport cut to its first pixel.
    static void OnePixel(int& w, int& h) {
        w = std::min(w, 1);
        h = std::min(h, 1);
    }

    void Flip(bool sync) override {
        if (!context_) return;
        Flush();
        int interval = sync ? 1 : 0;
        if (interval != swapInterval_) {
            SDL_GL_SetSwapInterval(interval);
            swapInterval_ = interval;
        }
        SDL_GL_SwapWindow(window_);
        unflushed_ = 0;
        fillAtPart_ = fill_;
    }

    void Clear(int r, int g, int b) override {
        if (!context_) return;
        Flush();
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        if (target_.image) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT);
        if (target_.image) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        int x, y, w, h;
        gfx::ViewportPixels(view_, x, y, w, h);
        fill_ += static_cast<double>(w) * h;
    }

    // Before the first window the wish is only kept and applied when the
    // window opens: SDL's cursor calls reach Xlib's cursor library, which
    // loads on first use and would wait for the GL driver still loading on
    // its worker, holding up the window itself.
    void ShowCursor(bool show) override {
        cursorShown_ = show;
        if (videoUp_ && window_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    bool CursorShown() const override {
        return videoUp_ && window_ ? SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE : cursorShown_;
    }

    void PumpEvents(std::deque<AppEvent>& appQueue) override {
        if (!videoUp_) return;
        RawEventSink sink = gfx::CurrentRawSink();
        if (sink) {
            while (!pendingRaw_.empty()) {
                SDL_Event e = pendingRaw_.front();
                pendingRaw_.pop_front();
                sink(&e);
            }
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && LosesPicture(e.window.event)) ++windowLosses_;
            AppEvent app = ToAppEvent(e);
            if (app != AppEvent::None) {
                // A window close is followed by SDL_QUIT: one request is enough.
                if (!(app == AppEvent::Terminate && !appQueue.empty() && appQueue.back() == app))
                    appQueue.push_back(app);
                continue;
            }
            if (sink) {
                sink(&e);
            } else {
                if (pendingRaw_.size() >= kMaxPendingRawEvents) pendingRaw_.pop_front();
                pendingRaw_.push_back(e);
            }
        }
    }

    bool Upload(Image& image, int frame) override {
        if (!context_ || frame < 0 || frame >= image.FrameCount()) return false;
        if (image.textures[frame] != 0 && image.uploaded[frame]) return false;
        const PixmapPtr& pm = image.frames[frame];
        if (!pm || pm->width <= 0 || pm->height <= 0 ||
            pm->pixels.size() != static_cast<size_t>(pm->width) * pm->height)
            return false;
        Flush();
        GLuint name = image.textures[frame];
        if (name == 0) {
            glGenTextures(1, &name);
            image.textures[frame] = name;
        }
        Bind(name);
        bool linear = (image.flags & IMG_FILTERED) != 0;
        bool mipmaps = (image.flags & IMG_MIPMAPPED) != 0;
        GLint minFilter = mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                  : (linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmaps && !generateMipmap_ ? GL_TRUE : GL_FALSE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        int tw = npot_ ? pm->width : NextPowerOfTwo(pm->width);
        int th = npot_ ? pm->height : NextPowerOfTwo(pm->height);
        // Our ARGB words are BGRA bytes. Asked for GL_RGBA8, Mesa stores RGBA
        // and swizzles every texel on the way in; the unsized GL_RGBA lets it
        // keep the pixels' own order (8 bits per channel either way) and copy.
        if (tw == pm->width && th == pm->height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         pm->pixels.data());
        } else {
            std::vector<uint32_t> padded = PadToSize(*pm, tw, th);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         padded.data());
        }
        if (mipmaps && generateMipmap_) generateMipmap_(GL_TEXTURE_2D);
        image.uploaded[frame] = 1;
        return true;
    }

    void ReleaseTextures(Image& image) override {
        if (!context_) return;
        Flush();
        DropTarget(image);
        for (size_t i = 0; i < image.textures.size(); ++i) {
            GLuint name = image.textures[i];
            if (name == 0) continue;
            if (bound_ == name) bound_ = 0;
            glDeleteTextures(1, &name);
            image.textures[i] = 0;
            if (i < image.uploaded.size()) image.uploaded[i] = 0;
        }
    }

    void Draw(const gfx::DrawCall& call) override {
        if (!context_ || call.vertices.empty()) return;
        CountFill(call);
        Run run;
        run.mode = PrimMode(call.prim);
        run.blend = call.blend;
        if (run.mode == GL_LINES) run.lineWidth = call.lineWidth;
        float us = 1, vs = 1;
        if (call.image) {
            Image& image = *call.image;
            if (call.frame < 0 || call.frame >= static_cast<int>(image.textures.size())) return;
            run.texture = image.textures[call.frame];
            if (run.texture == 0) return;
            if (!npot_) {
                us = static_cast<float>(image.width) / static_cast<float>(NextPowerOfTwo(image.width));
                vs = static_cast<float>(image.height) / static_cast<float>(NextPowerOfTwo(image.height));
            }
        }
        if (run.texture) {
            run.r = call.r;
            run.g = call.g;
            run.b = call.b;
            run.a = call.a;
        }
        float dx = 0, dy = 0;
        // Thin primitives sit on pixel centres rather than pixel edges.
        if (run.mode == GL_LINES || run.mode == GL_POINTS) HalfPixel(dx, dy);
        if (!call.quadAlphas.empty()) {
            DrawQuadsOfAlphas(call, run, us, vs);
            return;
        }
        if (!batching_) {
            DrawImmediate(call, run, us, vs, dx, dy);
            return;
        }
        const size_t count = WholePrimitives(run.mode, call.vertices.size());
        if (count == 0) return;
        StartRun(run, count);
        for (size_t i = 0; i < count; ++i) {
            const gfx::Vertex& v = call.vertices[i];
            pending_.push_back({v.x + dx, v.y + dy, run.texture ? v.u * us : 0.0f, run.texture ? v.v * vs : 0.0f,
                                call.r, call.g, call.b, call.a});
        }
        // A fan cannot share an array with the next one.
        if (run.mode == GL_TRIANGLE_FAN) Flush();
    }

    void DrawBatch(BatchKind kind, int blend, float lineWidth, const std::vector<gfx::BatchPoint>& points) override {
        if (!context_ || points.empty()) return;
        CountBatchFill(kind, lineWidth, points);
        Run run;
        run.mode = kind == BatchKind::Lines ? GL_LINES : GL_QUADS;
        run.blend = blend;
        float dx = 0, dy = 0;
        if (kind == BatchKind::Lines) {
            HalfPixel(dx, dy);
            run.lineWidth = lineWidth;
        }
        if (!batching_) {
            ApplyRunState(run);
            ++submissions_;
            glBegin(run.mode);
            for (const gfx::BatchPoint& p : points) {
                glColor4f(p.r, p.g, p.b, p.a);
                glVertex2f(p.x + dx, p.y + dy);
            }
            glEnd();
            Sent(points.size());
            return;
        }
        // A raw batch goes out at once, after whatever was gathered before it.
        Flush();
        const size_t count = WholePrimitives(run.mode, points.size());
        if (count == 0) return;
        StartRun(run, count);
        for (size_t i = 0; i < count; ++i) {
            const gfx::BatchPoint& p = points[i];
            pending_.push_back({p.x + dx, p.y + dy, 0.0f, 0.0f, p.r, p.g, p.b, p.a});
        }
        Flush();
    }

    void SetBatching(bool on) override {
        Flush();
        batching_ = on;
    }

    long long Submissions() const override { return submissions_; }
    double FillPixels() const override { return fill_; }

    PixmapPtr Grab(int w, int h) override {
        if (!context_ || w <= 0 || h <= 0) return nullptr;
        Flush();
        std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
        if (target_.image) bindFramebuffer_(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        if (target_.image) bindFramebuffer_(GL_FRAMEBUFFER, target_.fbo);
        PixmapPtr out = CreatePixmap(w, h);
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = rows.data() + static_cast<size_t>(h - 1 - y) * w;
            uint32_t* dst = out->pixels.data() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
        }
        return out;
    }

    void Record(const DrawRecord&, const gfx::DrawCall*) override {}
    const std::vector<DrawRecord>* Records() const override { return nullptr; }
    const std::vector<gfx::DrawCall>* RecordedCalls() const override { return nullptr; }
    void ClearRecords() override {}

    PixmapPtr GrabRect(int x, int y, int w, int h, int windowW, int windowH) override {
        if (!context_ || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > windowW || y + h > windowH) return nullptr;
        Flush();
        std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
        if (target_.image) bindFramebuffer_(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(x, windowH - (y + h), w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
        if (target_.image) bindFramebuffer_(GL_FRAMEBUFFER, target_.fbo);
        PixmapPtr out = CreatePixmap(w, h);
        for (int row = 0; row < h; ++row) {
            const uint32_t* src = rows.data() + static_cast<size_t>(h - 1 - row) * w;
            uint32_t* dst = out->pixels.data() + static_cast<size_t>(row) * w;
            for (int col = 0; col < w; ++col) dst[col] = src[col] | 0xFF000000u;
        }
        return out;
    }

    // --- render targets: one framebuffer object per target image, its
    // colour buffer the frame's texture.

    bool TargetsSupported() const override { return context_ && genFramebuffers_; }

    bool PrepareTarget(Image& image, int frame) override {
        if (!TargetsSupported() || frame < 0 || frame >= static_cast<int>(image.textures.size())) return false;
        const GLuint texture = image.textures[frame];
        if (texture == 0) return false;
        Flush();
        auto found = targets_.find(&image);
        if (found != targets_.end()) {
            if (found->second.frame == frame && found->second.texture == texture) return true;
            DropTarget(image);
        }
        GLuint fbo = 0;
        genFramebuffers_(1, &fbo);
        if (fbo == 0) return false;
        bindFramebuffer_(GL_FRAMEBUFFER, fbo);
        framebufferTexture2D_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool complete = checkFramebufferStatus_(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        bindFramebuffer_(GL_FRAMEBUFFER, target_.image ? target_.fbo : 0);
        if (!complete) {
            deleteFramebuffers_(1, &fbo);
            return false;
        }
        targets_[&image] = TargetObject{fbo, texture, frame};
        return true;
    }

    bool BeginTarget(Image& image, int frame) override {
        if (!PrepareTarget(image, frame)) return false;
        Flush();
        if (target_.image) EndTarget();
        target_.image = &image;
        target_.fbo = targets_[&image].fbo;
        target_.frame = frame;
        target_.width = image.width;
        target_.height = image.height;
        bindFramebuffer_(GL_FRAMEBUFFER, target_.fbo);
        // Draws leave the target's alpha as cleared (opaque), as in a back
        // buffer without alpha bits; only Clear writes it.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        return true;
    }

    void EndTarget() override {
        if (!target_.image) return;
        Flush();
        bindFramebuffer_(GL_FRAMEBUFFER, 0);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        Image& image = *target_.image;
        const bool hasFrame = target_.frame < static_cast<int>(image.textures.size());
        if ((image.flags & IMG_MIPMAPPED) && generateMipmap_ && hasFrame) {
            Bind(image.textures[target_.frame]);
            generateMipmap_(GL_TEXTURE_2D);
        }
        target_ = ActiveTarget{};
        SetView(windowView_);
    }

    bool TargetActive() const override { return target_.image != nullptr; }

    void ReleaseTargets() override {
        if (!context_) return;
        EndTarget();
        for (auto& entry : targets_) deleteFramebuffers_(1, &entry.second.fbo);
        targets_.clear();
    }

    int TargetCount() const override { return static_cast<int>(targets_.size()); }

private:
    // Undoes Init's two starts: video (which holds events once more), then
    // events.
    static void QuitVideo() {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    bool CreateWindowAndContext(int w, int h) {
        // The window's visual already needs the driver.
        WaitForGLDriverPreload();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        SetUpContext();
        return true;
    }

    // Fixed state of our 2D drawing and what this driver can do.
    void SetUpContext() {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_SCISSOR_TEST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        textured_ = false;
        bound_ = 0;
        blend_ = -1;
        lineWidth_ = -1;
        swapInterval_ = -1;
        arrays_ = false;
        texCoordArray_ = false;
        colourArray_ = false;
        pending_.clear();
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = version ? std::atoi(version) : 1;
        npot_ = major >= 2 || SDL_GL_ExtensionSupported("GL_ARB_texture_non_power_of_two");
        parts_ = FramePartsFor(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        unflushed_ = 0;
        fillAtPart_ = fill_;
        generateMipmap_ = nullptr;
        LoadFramebufferFunctions(major);
        if (major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object"))
            generateMipmap_ = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(SDL_GL_GetProcAddress("glGenerateMipmap"));
        else if (SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object"))
            generateMipmap_ = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(SDL_GL_GetProcAddress("glGenerateMipmapEXT"));
    }

    // The framebuffer-object entry points: core (GL 3 or the ARB extension)
    // or the older EXT extension, whose names end in EXT and whose enums
    // have the same values. All or none are set.
    void LoadFramebufferFunctions(int major) {
        genFramebuffers_ = nullptr;
        deleteFramebuffers_ = nullptr;
        bindFramebuffer_ = nullptr;
        framebufferTexture2D_ = nullptr;
        checkFramebufferStatus_ = nullptr;
        std::string suffix;
        if (major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) suffix = "";
        else if (SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object")) suffix = "EXT";
        else return;
        auto load = [&suffix](const char* name) { return SDL_GL_GetProcAddress((name + suffix).c_str()); };
        auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(load("glGenFramebuffers"));
        auto del = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(load("glDeleteFramebuffers"));
        auto bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(load("glBindFramebuffer"));
        auto attach = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(load("glFramebufferTexture2D"));
        auto check = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(load("glCheckFramebufferStatus"));
        if (!gen || !del || !bind || !attach || !check) return;
        genFramebuffers_ = gen;
        deleteFramebuffers_ = del;
        bindFramebuffer_ = bind;
        framebufferTexture2D_ = attach;
        checkFramebufferStatus_ = check;
    }

    // The view while drawing into a target: the virtual resolution over the
    // target's pixels, mirrored so that the image's top row (the texture's
    // first row) receives the virtual screen's top.
    void ApplyTargetView() {
        view_.windowWidth = target_.width;
        view_.windowHeight = target_.height;
        glViewport(0, 0, target_.width, target_.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view_.virtualWidth > 0 && view_.virtualHeight > 0)
            glOrtho(0, view_.virtualWidth, 0, view_.virtualHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        int x, y, w, h;
        gfx::ViewportPixels(view_, x, y, w, h);
        if (view_.onePixel) OnePixel(w, h);
        glScissor(x, y, w, h);
    }

    // Forgets the image's framebuffer object (it is going away or changed frame).
    void DropTarget(Image& image) {
        if (target_.image == &image) EndTarget();
        auto found = targets_.find(&image);
        if (found == targets_.end()) return;
        if (deleteFramebuffers_) deleteFramebuffers_(1, &found->second.fbo);
        targets_.erase(found);
    }

    // The whole back buffer black, past any viewport.
    void ClearBackBuffer() {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }

    // Some drivers (Mesa's software rasteriser) size the back buffer to a
    // resized window only at a swap: show one black frame so drawing after
    // OpenGraphics reaches the whole window at once.
    void SettleDrawable() {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window_);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }

    // The display the window is on (the first before there is a window).
    int CurrentDisplay() const {
        int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        return display < 0 ? 0 : display;
    }

    // Bits per pixel as the game counts them: a mode of 8 bits per channel
    // (24 significant bits in 4 bytes) is a 32-bit mode.
    static int DepthOf(Uint32 format) {
        const int bytes = SDL_BYTESPERPIXEL(format);
        return bytes > 0 ? bytes * 8 : static_cast<int>(SDL_BITSPERPIXEL(format));
    }

    // The display's mode of exactly w x h, preferring the depth and refresh
    // rate asked for (0: any); false when there is no w x h mode.
    bool PickMode(int display, int w, int h, int depth, int refresh, SDL_DisplayMode& out) const {
        const int count = SDL_GetNumDisplayModes(display);
        int best = -1;
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w != w || mode.h != h) continue;
            const int score = (depth <= 0 || DepthOf(mode.format) == depth ? 2 : 0) +
                              (refresh <= 0 || mode.refresh_rate == refresh ? 1 : 0);
            if (score > best) {
                best = score;
                out = mode;
            }
        }
        if (best >= 0) return true;
        SDL_DisplayMode want{};
        want.w = w;
        want.h = h;
        want.refresh_rate = refresh > 0 ? refresh : 0;
        return SDL_GetClosestDisplayMode(display, &want, &out) && out.w == w && out.h == h;
    }

    // Real full screen: the display switches to a mode of exactly w x h.
    bool EnterFullscreen(int w, int h, int depth, int refresh) {
        SDL_DisplayMode got{};
        if (!PickMode(CurrentDisplay(), w, h, depth, refresh, got)) return false;
        if (SDL_SetWindowDisplayMode(window_, &got) != 0) return false;
        return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
    }

    // Window events after which what the window showed may be gone.
    static bool LosesPicture(Uint8 event) {
        return event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SHOWN ||
               event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_MAXIMIZED ||
               event == SDL_WINDOWEVENT_SIZE_CHANGED;
    }

    unsigned WindowLosses() const override { return windowLosses_; }

    static AppEvent ToAppEvent(const SDL_Event& e) {
        if (e.type == SDL_QUIT) return AppEvent::Terminate;
        if (e.type != SDL_WINDOWEVENT) return AppEvent::None;
        switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: return AppEvent::Suspend;
            case SDL_WINDOWEVENT_FOCUS_GAINED: return AppEvent::Resume;
            case SDL_WINDOWEVENT_CLOSE: return AppEvent::Terminate;
            case SDL_WINDOWEVENT_LEAVE: return AppEvent::MouseLeave;
            case SDL_WINDOWEVENT_ENTER: return AppEvent::MouseEnter;
            default: return AppEvent::None;
        }
    }

    // Copies the pixmap into a larger texture, repeating the last column and
    // row so filtering at the edge does not pick up the padding.
    static std::vector<uint32_t> PadToSize(const Pixmap& pm, int tw, int th) {
        std::vector<uint32_t> out(static_cast<size_t>(tw) * th);
        for (int y = 0; y < th; ++y) {
            int sy = std::min(y, pm.height - 1);
            for (int x = 0; x < tw; ++x)
                out[static_cast<size_t>(y) * tw + x] = pm.pixels[static_cast<size_t>(sy) * pm.width +
                                                                 std::min(x, pm.width - 1)];
        }
        return out;
    }

    static GLenum PrimMode(gfx::DrawCall::Prim prim) {
        switch (prim) {
            case gfx::DrawCall::Quads: return GL_QUADS;
            case gfx::DrawCall::TriangleFan: return GL_TRIANGLE_FAN;
            case gfx::DrawCall::Lines: return GL_LINES;
            case gfx::DrawCall::Points: return GL_POINTS;
        }
        return GL_POINTS;
    }

    // Window (or target) pixels per virtual unit, across and down.
    void PixelScale(double& kx, double& ky) const {
        kx = ky = 0;
        if (view_.virtualWidth > 0 && view_.virtualHeight > 0) {
            kx = view_.windowWidth / static_cast<double>(view_.virtualWidth);
            ky = view_.windowHeight / static_cast<double>(view_.virtualHeight);
        }
    }

    // The area of the polygon through `count` points (x, y read by the getter).
    template <typename Point>
    static double PolygonArea(const Point* p, size_t count, double kx, double ky) {
        double twice = 0;
        for (size_t i = 0; i < count; ++i) {
            const Point& a = p[i];
            const Point& b = p[i + 1 < count ? i + 1 : 0];
            twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        return std::fabs(twice) * 0.5 * kx * ky;
    }

    template <typename Point>
    static double LineArea(const Point& a, const Point& b, float width, double kx, double ky) {
        const double dx = (b.x - a.x) * kx, dy = (b.y - a.y) * ky;
        return std::sqrt(dx * dx + dy * dy) * std::max(1.0f, width);
    }

    void CountFill(const gfx::DrawCall& call) {
        double kx, ky;
        PixelScale(kx, ky);
        const std::vector<gfx::Vertex>& v = call.vertices;
        switch (call.prim) {
            case gfx::DrawCall::Quads:
                for (size_t i = 0; i + 4 <= v.size(); i += 4) fill_ += PolygonArea(&v[i], 4, kx, ky);
                break;
            case gfx::DrawCall::TriangleFan:
                if (v.size() >= 3) fill_ += PolygonArea(&v[1], v.size() - 1, kx, ky);
                break;
            case gfx::DrawCall::Lines:
                for (size_t i = 0; i + 2 <= v.size(); i += 2) fill_ += LineArea(v[i], v[i + 1], call.lineWidth, kx, ky);
                break;
            case gfx::DrawCall::Points: fill_ += static_cast<double>(v.size()); break;
        }
    }

    void CountBatchFill(BatchKind kind, float lineWidth, const std::vector<gfx::BatchPoint>& p) {
        double kx, ky;
        PixelScale(kx, ky);
        if (kind == BatchKind::Lines) {
            for (size_t i = 0; i + 2 <= p.size(); i += 2) fill_ += LineArea(p[i], p[i + 1], lineWidth, kx, ky);
        } else {
            for (size_t i = 0; i + 4 <= p.size(); i += 4) fill_ += PolygonArea(&p[i], 4, kx, ky);
        }
    }

    // Half a window pixel in virtual units.
    void HalfPixel(float& dx, float& dy) const {
        dx = dy = 0;
        if (view_.windowWidth > 0 && view_.windowHeight > 0) {
            dx = 0.5f * view_.virtualWidth / static_cast<float>(view_.windowWidth);
            dy = 0.5f * view_.virtualHeight / static_cast<float>(view_.windowHeight);
        }
    }

    // Vertices of the whole primitives among count (GL drops a trailing
    // partial quad or line the same way).
    static size_t WholePrimitives(GLenum mode, size_t count) {
        if (mode == GL_QUADS) return count - count % 4;
        if (mode == GL_LINES) return count - count % 2;
        return count;
    }

    // Makes the gathered run the one for these draws: a run of other state,
    // or one that would grow too long, goes out first.
    void StartRun(const Run& run, size_t count) {
        if (!pending_.empty() && (!(run == run_) || pending_.size() + count > kMaxRunVertices)) Flush();
        run_ = run;
    }

    // Sends the gathered vertices as one array draw.
    void Flush() {
        if (pending_.empty()) return;
        ApplyRunState(run_);
        if (pending_.size() <= 4) {
            // A run of one quad or line costs less without the arrays, and
            // is then the very draw the one-by-one path makes.
            ++submissions_;
            if (run_.texture) glColor4f(run_.r, run_.g, run_.b, run_.a);
            glBegin(run_.mode);
            for (const RunVertex& v : pending_) {
                if (run_.texture) glTexCoord2f(v.u, v.v);
                else glColor4f(v.r, v.g, v.b, v.a);
                glVertex2f(v.x, v.y);
            }
            glEnd();
            Sent(pending_.size());
            pending_.clear();
            return;
        }
        SetClientArrays(run_.texture != 0, run_.texture == 0);
        const GLsizei stride = sizeof(RunVertex);
        glVertexPointer(2, GL_FLOAT, stride, &pending_[0].x);
        if (run_.texture) glColor4f(run_.r, run_.g, run_.b, run_.a);
        else glColorPointer(4, GL_FLOAT, stride, &pending_[0].r);
        if (run_.texture) glTexCoordPointer(2, GL_FLOAT, stride, &pending_[0].u);
        ++submissions_;
        glDrawArrays(run_.mode, 0, static_cast<GLsizei>(pending_.size()));
        Sent(pending_.size());
        pending_.clear();
    }

    // Quads of one texture, each at its own alpha, in order: one array of
    // them with the colour per vertex, handed over a few quads at a time.
    // A texture sampled at the nearest texel goes a quad at a time: Mesa's
    // software rasteriser picks another texel now and then at the edge
    // between two when a quad comes in an array with others.
    void DrawQuadsOfAlphas(const gfx::DrawCall& call, const Run& run, float us, float vs) {
        const size_t quads = std::min(call.quadAlphas.size(), call.vertices.size() / 4);
        if (quads == 0) return;
        Flush();
        ApplyRunState(run);
        if (!(call.image->flags & IMG_FILTERED)) {
            for (size_t i = 0; i < quads; ++i) {
                glColor4f(call.r, call.g, call.b, call.quadAlphas[i]);
                ++submissions_;
                glBegin(GL_QUADS);
                for (size_t k = 0; k < 4; ++k) {
                    const gfx::Vertex& v = call.vertices[4 * i + k];
                    glTexCoord2f(v.u * us, v.v * vs);
                    glVertex2f(v.x, v.y);
                }
                glEnd();
                Sent(4);
            }
            return;
        }
        // One alpha for all: the current colour, as each quad drawn by itself
        // would have it.
        const bool oneAlpha = std::all_of(call.quadAlphas.begin(), call.quadAlphas.begin() + quads,
                                          [&call](float a) { return a == call.quadAlphas[0]; });
        pending_.clear();
        pending_.reserve(quads * 4);
        for (size_t i = 0; i < quads; ++i)
            for (size_t k = 0; k < 4; ++k) {
                const gfx::Vertex& v = call.vertices[4 * i + k];
                pending_.push_back({v.x, v.y, v.u * us, v.v * vs, call.r, call.g, call.b, call.quadAlphas[i]});
            }
        SetClientArrays(true, !oneAlpha);
        const GLsizei stride = sizeof(RunVertex);
        glVertexPointer(2, GL_FLOAT, stride, &pending_[0].x);
        if (oneAlpha) glColor4f(call.r, call.g, call.b, call.quadAlphas[0]);
        else glColorPointer(4, GL_FLOAT, stride, &pending_[0].r);
        glTexCoordPointer(2, GL_FLOAT, stride, &pending_[0].u);
        const size_t total = pending_.size();
        for (size_t at = 0; at < total; at += kQuadRunVertices) {
            ++submissions_;
            const size_t count = std::min(kQuadRunVertices, total - at);
            glDrawArrays(GL_QUADS, static_cast<GLint>(at), static_cast<GLsizei>(count));
            Sent(count);
        }
        pending_.clear();
    }

    // One draw by itself in immediate mode (batching off).
    void DrawImmediate(const gfx::DrawCall& call, const Run& run, float us, float vs, float dx, float dy) {
        ApplyRunState(run);
        glColor4f(call.r, call.g, call.b, call.a);
        ++submissions_;
        glBegin(run.mode);
        for (const gfx::Vertex& v : call.vertices) {
            if (run.texture) glTexCoord2f(v.u * us, v.v * vs);
            glVertex2f(v.x + dx, v.y + dy);
        }
        glEnd();
        Sent(call.vertices.size());
    }

    // Counts vertices handed to the driver, and hands a frame over in parts
    // where that pays (see kSoftwareFramePartVertices).
    void Sent(size_t vertices) {
        if (parts_.vertices == 0) return;
        unflushed_ += vertices;
        if (unflushed_ < parts_.vertices) return;
        if (parts_.pixelRule &&
            (fill_ - fillAtPart_) / parts_.threads > kSoftwarePartPixelsPerVertex * static_cast<double>(unflushed_))
            return;
        glFlush();
        unflushed_ = 0;
        fillAtPart_ = fill_;
    }

    // Texture, blend mode and line width of a run.
    void ApplyRunState(const Run& run) {
        SetTextured(run.texture != 0);
        if (run.texture) Bind(run.texture);
        ApplyBlend(run.blend);
        if (run.mode == GL_LINES) ApplyLineWidth(run.lineWidth);
    }

    // Positions always come from the array; texture coordinates for
    // textured runs, colours per vertex for untextured ones (and for quads
    // of their own alphas, both).
    void SetClientArrays(bool texCoords, bool colours) {
        if (!arrays_) {
            glEnableClientState(GL_VERTEX_ARRAY);
            arrays_ = true;
        }
        if (texCoords != texCoordArray_) {
            if (texCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            texCoordArray_ = texCoords;
        }
        if (colours != colourArray_) {
            if (colours) glEnableClientState(GL_COLOR_ARRAY);
            else glDisableClientState(GL_COLOR_ARRAY);
            colourArray_ = colours;
        }
    }

    void SetTextured(bool on) {
        if (on == textured_) return;
        if (on) glEnable(GL_TEXTURE_2D);
        else glDisable(GL_TEXTURE_2D);
        textured_ = on;
    }

    void Bind(GLuint name) {
        if (name == bound_) return;
        glBindTexture(GL_TEXTURE_2D, name);
        bound_ = name;
    }

    void ApplyLineWidth(float width) {
        if (width == lineWidth_) return;
        glLineWidth(width);
        lineWidth_ = width;
    }

    void ApplyBlend(int mode) {
        if (mode == blend_) return;
        blend_ = mode;
        switch (mode) {
            case BLEND_SOLID:
                glDisable(GL_BLEND);
                glDisable(GL_ALPHA_TEST);
                break;
            case BLEND_MASK:
                glDisable(GL_BLEND);
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(GL_GREATER, 0.5f);
                break;
            case BLEND_LIGHT:
                glEnable(GL_BLEND);
                glDisable(GL_ALPHA_TEST);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                break;
            case BLEND_SHADE:
                glEnable(GL_BLEND);
                glDisable(GL_ALPHA_TEST);
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                break;
            case BLEND_ALPHA:
            default:
                glEnable(GL_BLEND);
                glDisable(GL_ALPHA_TEST);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoUp_ = false;
    bool visible_ = false;
    bool cursorShown_ = true;
    std::string title_ = "Zarnok";
    gfx::View view_;
    std::deque<SDL_Event> pendingRaw_;
    // What the context is set to, so unchanged state is not sent again.
    int swapInterval_ = -1;
    int blend_ = -1;
    bool textured_ = false;
    GLuint bound_ = 0;
    float lineWidth_ = -1;
    bool npot_ = true;
    PFNGLGENERATEMIPMAPPROC generateMipmap_ = nullptr;

    // Draw batching: gathered draws and the state they share.
    bool batching_ = false;
    Run run_;
    std::vector<RunVertex> pending_;
    bool arrays_ = false;         // vertex array enabled
    bool texCoordArray_ = false;  // texture-coordinate array enabled
    bool colourArray_ = false;    // colour array enabled
    long long submissions_ = 0;
    // How the frame goes in parts; the vertices and pixels sent since the
    // last part went.
    FrameParts parts_;
    size_t unflushed_ = 0;
    double fillAtPart_ = 0;
    double fill_ = 0;

    // Render targets: the framebuffer object made for each target image,
    // and the one drawn into now (image null: the window's back buffer).
    struct TargetObject {
        GLuint fbo = 0;
        GLuint texture = 0;
        int frame = 0;
    };
    struct ActiveTarget {
        Image* image = nullptr;
        GLuint fbo = 0;
        int frame = 0;
        int width = 0, height = 0;
    };
    std::map<const Image*, TargetObject> targets_;
    ActiveTarget target_;
    gfx::View windowView_;  // the window's view, for after a target
    unsigned windowLosses_ = 0;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers_ = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers_ = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer_ = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D_ = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus_ = nullptr;
};

}  // namespace

namespace gfx {

Backend* CreateGLBackend() { return new GLBackend; }

}  // namespace gfx
}  // namespace plat
