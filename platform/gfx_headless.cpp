// The headless backend: no window and no SDL video. Draws are written down
// with their geometry so tests can check them; the back buffer only knows
// the Cls colour.
#include <algorithm>

#include "platform/gfx_backend.h"

namespace plat {
namespace {

int g_desktopWidth = 1366;
int g_desktopHeight = 768;

// A long headless run (a soak of the whole game) must not grow without
// bound: past this many records the older half is dropped.
constexpr size_t kMaxRecords = size_t{1} << 19;

class HeadlessBackend final : public gfx::Backend {
public:
    bool Init() override { return true; }

    void Shutdown(const std::vector<Image*>& liveImages) override {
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

    bool Open(int w, int h, bool) override {
        if (!back_ || back_->width != w || back_->height != h) back_ = CreatePixmap(w, h, PackARGB(255, 0, 0, 0));
        return true;
    }

    void Close() override {}
    void SetView(const gfx::View& view) override { view_ = view; }
    void Flip(bool) override {}

    void Clear(int r, int g, int b) override {
        if (!back_) return;
        int x, y, w, h;
        gfx::ViewportPixels(view_, x, y, w, h);
        uint32_t colour = PackARGB(255, r, g, b);
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) back_->WritePixel(xx, yy, colour);
    }

    void ShowCursor(bool) override {}
    void PumpEvents(std::deque<AppEvent>&) override {}

    bool Upload(Image& image, int frame) override {
        if (frame < 0 || frame >= static_cast<int>(image.uploaded.size()) || image.uploaded[frame]) return false;
        image.uploaded[frame] = 1;
        return true;
    }

    void ReleaseTextures(Image&) override {}
    void Draw(const gfx::DrawCall&) override {}
    void DrawBatch(BatchKind, int, float, const std::vector<gfx::BatchPoint>&) override {}

    PixmapPtr Grab(int w, int h) override {
        if (back_ && back_->width == w && back_->height == h) return back_->Copy();
        return CreatePixmap(w, h, PackARGB(255, 0, 0, 0));
    }

    void Record(const DrawRecord& record, const gfx::DrawCall* call) override {
        if (records_.size() >= kMaxRecords) {
            records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
            calls_.erase(calls_.begin(), calls_.begin() + kMaxRecords / 2);
        }
        records_.push_back(record);
        calls_.push_back(call ? *call : gfx::DrawCall{});
    }

    const std::vector<DrawRecord>* Records() const override { return &records_; }
    const std::vector<gfx::DrawCall>* RecordedCalls() const override { return &calls_; }

    void ClearRecords() override {
        records_.clear();
        calls_.clear();
    }

private:
    PixmapPtr back_;
    gfx::View view_;
    std::vector<DrawRecord> records_;
    std::vector<gfx::DrawCall> calls_;
};

}  // namespace

void SetHeadlessDesktopSize(int width, int height) {
    g_desktopWidth = std::max(0, width);
    g_desktopHeight = std::max(0, height);
}

namespace gfx {

Backend* CreateHeadlessBackend() { return new HeadlessBackend; }

}  // namespace gfx
}  // namespace plat
