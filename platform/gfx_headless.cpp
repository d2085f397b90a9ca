// The headless backend: no window and no SDL video. Draws are written down
// with their geometry so tests can check them; the back buffer only knows
// the Cls colour.
#include <algorithm>
#include <set>

#include "platform/gfx_backend.h"

namespace plat {
namespace {

// A global rather than a backend member, so a test can set it before InitGraphics and a running
// backend reports a change at once.
int g_desktopWidth = 1366;
int g_desktopHeight = 768;

// The fake mode list a test set, or none for the default list.
bool g_modesSet = false;
// Read only while g_modesSet is true, so a test can set an empty list and get no modes at all,
// which differs from the default list.
std::vector<DisplayMode> g_modes;

// The common 32-bit modes that fit on the desktop, and the desktop itself.
std::vector<DisplayMode> DefaultModes() {
    static const int kSizes[][2] = {{640, 480},  {800, 600},  {1024, 768}, {1280, 720},  {1280, 768},
                                    {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}};
    std::vector<DisplayMode> modes;
    // With the 1366x768 desktop, 1280x1024 is left out because 1024 > 768, and 1366x768 comes from
    // the table. A 1440x900 desktop is not in the table, so it is added at the end. The flag keeps
    // the desktop from being listed twice.
    bool desktopListed = false;
    for (const auto& size : kSizes) {
        if (size[0] > g_desktopWidth || size[1] > g_desktopHeight) continue;
        modes.push_back({size[0], size[1], 32, 60});
        desktopListed = desktopListed || (size[0] == g_desktopWidth && size[1] == g_desktopHeight);
    }
    // A desktop of zero width or height fits no table size and is not added itself, so the list is
    // empty.
    if (!desktopListed && g_desktopWidth > 0 && g_desktopHeight > 0)
        modes.push_back({g_desktopWidth, g_desktopHeight, 32, 60});
    return modes;
}

// A long headless run (a soak of the whole game) must not grow without
// bound: past this many records the older half is dropped.
constexpr size_t kMaxRecords = size_t{1} << 19;

class HeadlessBackend final : public gfx::Backend {
public:
    bool Init() override { return true; }

    // The live images need no work here because they hold no real textures; ShutdownGraphics
    // clears their upload flags after this call.
    void Shutdown(const std::vector<Image*>& liveImages) override {
        ReleaseTargets();
        back_.reset();
        ClearRecords();
    }

    bool HasDisplay() const override { return false; }
    void* NativeWindow() const override { return nullptr; }

    void DesktopSize(int& w, int& h) override {
        w = g_desktopWidth;
        h = g_desktopHeight;
    }

    void SetTitle(const std::string&) override {}

    std::vector<DisplayMode> Modes() override { return g_modesSet ? g_modes : DefaultModes(); }

    bool Open(int w, int h, bool) override {
        // Reopening at the same size keeps the old pixels; a new size starts from opaque black.
        if (!back_ || back_->width != w || back_->height != h) back_ = CreatePixmap(w, h, PackARGB(255, 0, 0, 0));
        return true;
    }

    void Close() override {}
    void SetView(const gfx::View& view) override {
        view_ = view;
        // ViewportPixels scales to the window size, so the target's size stands in for it while
        // one is active. The view must therefore be set again after BeginTarget and after
        // EndTarget, as graphics.cpp does.
        if (target_) {
            view_.windowWidth = target_->width;
            view_.windowHeight = target_->height;
        }
    }
    void Flip(bool) override {}

    void Clear(int r, int g, int b) override {
        Pixmap* dst = target_ ? target_.get() : back_.get();
        if (!dst) return;
        int x, y, w, h;
        // Only the viewport's pixels are filled, so a Cls under a small viewport leaves the rest
        // as it was.
        gfx::ViewportPixels(view_, x, y, w, h);
        uint32_t colour = PackARGB(255, r, g, b);
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) dst->WritePixel(xx, yy, colour);
    }

    void ShowCursor(bool show) override { cursorShown_ = show; }
    bool CursorShown() const override { return cursorShown_; }
    void PumpEvents(std::deque<AppEvent>&) override {}

    bool Upload(Image& image, int frame) override {
        // True means an upload happened now, which makes EnsureUploaded count and record it. The
        // uploaded list must already match the frame list, since a frame beyond its end is
        // refused.
        if (frame < 0 || frame >= static_cast<int>(image.uploaded.size()) || image.uploaded[frame]) return false;
        image.uploaded[frame] = 1;
        return true;
    }

    void ReleaseTextures(Image& image) override {
        // The image's destructor comes through here, so no raw pointer to a dead image stays in
        // targetImage_ or targets_.
        if (targetImage_ == &image) EndTarget();
        targets_.erase(&image);
    }
    void Draw(const gfx::DrawCall&) override {}
    void DrawBatch(BatchKind, int, float, const std::vector<gfx::BatchPoint>&) override {}

    PixmapPtr Grab(int w, int h) override {
        if (back_ && back_->width == w && back_->height == h) return back_->Copy();
        return CreatePixmap(w, h, PackARGB(255, 0, 0, 0));
    }

    void Record(const DrawRecord& record, const gfx::DrawCall* call) override {
        if (records_.size() >= kMaxRecords) {
            // Both lists lose the same 262144 oldest entries, so records_[i] and calls_[i] stay a
            // pair. Indexes a test took earlier no longer fit afterwards.
            records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
            calls_.erase(calls_.begin(), calls_.begin() + kMaxRecords / 2);
        }
        records_.push_back(record);
        // Records without geometry, such as Flip, get an empty call to keep the lists equally
        // long.
        calls_.push_back(call ? *call : gfx::DrawCall{});
    }

    const std::vector<DrawRecord>* Records() const override { return &records_; }
    const std::vector<gfx::DrawCall>* RecordedCalls() const override { return &calls_; }

    void ClearRecords() override {
        records_.clear();
        calls_.clear();
    }

    // Render targets are the frames' own pixmaps: Cls fills them.
    bool TargetsSupported() const override { return true; }

    bool PrepareTarget(Image& image, int frame) override {
        if (frame < 0 || frame >= image.FrameCount() || !image.frames[frame]) return false;
        // A set of images, so preparing two frames of one image counts as one target.
        targets_.insert(&image);
        return true;
    }

    bool BeginTarget(Image& image, int frame) override {
        if (!PrepareTarget(image, frame)) return false;
        target_ = image.frames[frame];
        targetImage_ = &image;
        return true;
    }

    void EndTarget() override {
        target_.reset();
        targetImage_ = nullptr;
    }

    bool TargetActive() const override { return targetImage_ != nullptr; }

    void ReleaseTargets() override {
        EndTarget();
        targets_.clear();
    }

    int TargetCount() const override { return static_cast<int>(targets_.size()); }

private:
    PixmapPtr back_;
    gfx::View view_;
    std::vector<DrawRecord> records_;
    std::vector<gfx::DrawCall> calls_;
    std::set<const Image*> targets_;
    PixmapPtr target_;  // the pixmap drawn into, or null for the back buffer
    const Image* targetImage_ = nullptr;
    bool cursorShown_ = true;
};

}  // namespace

void SetHeadlessDesktopSize(int width, int height) {
    // Negative sizes become 0, which empties the default mode list.
    g_desktopWidth = std::max(0, width);
    g_desktopHeight = std::max(0, height);
}

void SetHeadlessDisplayModes(const std::vector<DisplayMode>& modes) {
    g_modesSet = true;
    g_modes = modes;
}

void UseDefaultHeadlessDisplayModes() {
    g_modesSet = false;
    g_modes.clear();
}

namespace gfx {

// The caller owns the result; InitGraphics deletes it when Init fails, and ShutdownGraphics does
// so otherwise.
Backend* CreateHeadlessBackend() { return new HeadlessBackend; }

}  // namespace gfx
}  // namespace plat
