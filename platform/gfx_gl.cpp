// The OpenGL backend: one SDL window and one compatibility-profile context
// for the whole run, drawing in immediate mode.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/gfx_backend.h"

namespace plat {
namespace {

// Input events kept while no raw sink is installed yet.
constexpr size_t kMaxPendingRawEvents = 4096;

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

class GLBackend final : public gfx::Backend {
public:
    bool Init() override {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
        videoUp_ = true;
        return true;
    }

    void Shutdown(const std::vector<Image*>& liveImages) override {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            for (Image* image : liveImages) ReleaseTextures(*image);
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
        }
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        pendingRaw_.clear();
        if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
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

    bool Open(int w, int h, bool fullscreen) override {
        if (!videoUp_) return false;
        if (!window_) {
            if (!CreateWindowAndContext(w, h)) return false;
        } else {
            if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, w, h);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        if (fullscreen && !EnterFullscreen(w, h)) {
            SDL_SetWindowFullscreen(window_, 0);
            Close();
            return false;
        }
        SDL_ShowWindow(window_);
        visible_ = true;
        SDL_GL_MakeCurrent(window_, context_);
        SettleDrawable();
        return true;
    }

    void Close() override {
        if (window_) SDL_HideWindow(window_);
        visible_ = false;
    }

    void SetView(const gfx::View& view) override {
        view_ = view;
        if (!context_) return;
        glViewport(0, 0, view.windowWidth, view.windowHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view.virtualWidth > 0 && view.virtualHeight > 0)
            glOrtho(0, view.virtualWidth, view.virtualHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        int x, y, w, h;
        gfx::ViewportPixels(view, x, y, w, h);
        glScissor(x, view.windowHeight - (y + h), w, h);
    }

    void Flip(bool sync) override {
        if (!context_) return;
        int interval = sync ? 1 : 0;
        if (interval != swapInterval_) {
            SDL_GL_SetSwapInterval(interval);
            swapInterval_ = interval;
        }
        SDL_GL_SwapWindow(window_);
    }

    void Clear(int r, int g, int b) override {
        if (!context_) return;
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void ShowCursor(bool show) override {
        if (videoUp_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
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
        if (tw == pm->width && th == pm->height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         pm->pixels.data());
        } else {
            std::vector<uint32_t> padded = PadToSize(*pm, tw, th);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         padded.data());
        }
        if (mipmaps && generateMipmap_) generateMipmap_(GL_TEXTURE_2D);
        image.uploaded[frame] = 1;
        return true;
    }

    void ReleaseTextures(Image& image) override {
        if (!context_) return;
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
        float us = 1, vs = 1;
        if (call.image) {
            Image& image = *call.image;
            if (call.frame < 0 || call.frame >= static_cast<int>(image.textures.size())) return;
            GLuint name = image.textures[call.frame];
            if (name == 0) return;
            SetTextured(true);
            Bind(name);
            if (!npot_) {
                us = static_cast<float>(image.width) / static_cast<float>(NextPowerOfTwo(image.width));
                vs = static_cast<float>(image.height) / static_cast<float>(NextPowerOfTwo(image.height));
            }
        } else {
            SetTextured(false);
        }
        ApplyBlend(call.blend);
        float dx = 0, dy = 0;
        if (call.prim == gfx::DrawCall::Lines || call.prim == gfx::DrawCall::Points) {
            // Thin primitives sit on pixel centres rather than pixel edges.
            HalfPixel(dx, dy);
            if (call.prim == gfx::DrawCall::Lines) ApplyLineWidth(call.lineWidth);
        }
        glColor4f(call.r, call.g, call.b, call.a);
        glBegin(PrimMode(call.prim));
        for (const gfx::Vertex& v : call.vertices) {
            if (call.image) glTexCoord2f(v.u * us, v.v * vs);
            glVertex2f(v.x + dx, v.y + dy);
        }
        glEnd();
    }

    void DrawBatch(BatchKind kind, int blend, float lineWidth, const std::vector<gfx::BatchPoint>& points) override {
        if (!context_ || points.empty()) return;
        SetTextured(false);
        ApplyBlend(blend);
        float dx = 0, dy = 0;
        if (kind == BatchKind::Lines) {
            HalfPixel(dx, dy);
            ApplyLineWidth(lineWidth);
        }
        glBegin(kind == BatchKind::Lines ? GL_LINES : GL_QUADS);
        for (const gfx::BatchPoint& p : points) {
            glColor4f(p.r, p.g, p.b, p.a);
            glVertex2f(p.x + dx, p.y + dy);
        }
        glEnd();
    }

    PixmapPtr Grab(int w, int h) override {
        if (!context_ || w <= 0 || h <= 0) return nullptr;
        std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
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

private:
    bool CreateWindowAndContext(int w, int h) {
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
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        int major = version ? std::atoi(version) : 1;
        npot_ = major >= 2 || SDL_GL_ExtensionSupported("GL_ARB_texture_non_power_of_two");
        generateMipmap_ = nullptr;
        if (major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object"))
            generateMipmap_ = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(SDL_GL_GetProcAddress("glGenerateMipmap"));
        else if (SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object"))
            generateMipmap_ = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(SDL_GL_GetProcAddress("glGenerateMipmapEXT"));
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

    // Real full screen: the display switches to a mode of exactly w x h.
    bool EnterFullscreen(int w, int h) {
        int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0) display = 0;
        SDL_DisplayMode want{};
        want.w = w;
        want.h = h;
        SDL_DisplayMode got{};
        if (!SDL_GetClosestDisplayMode(display, &want, &got) || got.w != w || got.h != h) return false;
        if (SDL_SetWindowDisplayMode(window_, &got) != 0) return false;
        return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
    }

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

    // Half a window pixel in virtual units.
    void HalfPixel(float& dx, float& dy) const {
        dx = dy = 0;
        if (view_.windowWidth > 0 && view_.windowHeight > 0) {
            dx = 0.5f * view_.virtualWidth / static_cast<float>(view_.windowWidth);
            dy = 0.5f * view_.virtualHeight / static_cast<float>(view_.windowHeight);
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
};

}  // namespace

namespace gfx {

Backend* CreateGLBackend() { return new GLBackend; }

}  // namespace gfx
}  // namespace plat
