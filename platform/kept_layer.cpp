#include "platform/kept_layer.h"

#include <utility>
#include <vector>

#include "platform/gfx_backend.h"

namespace plat {

namespace {

bool SameVertices(const std::vector<gfx::Vertex>& a, const std::vector<gfx::Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v) return false;
    return true;
}

bool SameCall(const gfx::DrawCall& a, const gfx::DrawCall& b) {
    return a.prim == b.prim && a.image == b.image && a.frame == b.frame && a.r == b.r && a.g == b.g &&
           a.b == b.b && a.a == b.a && a.blend == b.blend && a.lineWidth == b.lineWidth &&
           a.quadAlphas == b.quadAlphas && SameVertices(a.vertices, b.vertices);
}

bool SamePoints(const std::vector<gfx::BatchPoint>& a, const std::vector<gfx::BatchPoint>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b ||
            a[i].a != b[i].a)
            return false;
    return true;
}

bool SameView(const gfx::View& a, const gfx::View& b) {
    return a.windowWidth == b.windowWidth && a.windowHeight == b.windowHeight && a.virtualWidth == b.virtualWidth &&
           a.virtualHeight == b.virtualHeight && a.viewX == b.viewX && a.viewY == b.viewY && a.viewW == b.viewW &&
           a.viewH == b.viewH && a.onePixel == b.onePixel;
}

// One held step of the layer: a draw, a raw batch, a view change or a clear.
struct Step {
    enum Kind { Draw, Batch, View, Clear } kind = Draw;
    gfx::DrawCall call;
    BatchKind batchKind = BatchKind::Quads;
    int blend = 0;
    float lineWidth = 1;
    std::vector<gfx::BatchPoint> points;
    gfx::View view;
    int r = 0, g = 0, b = 0;

    bool operator==(const Step& o) const {
        if (kind != o.kind) return false;
        switch (kind) {
            case Draw:
                return SameCall(call, o.call);
            case Batch:
                return batchKind == o.batchKind && blend == o.blend && lineWidth == o.lineWidth &&
                       SamePoints(points, o.points);
            case View:
                return SameView(view, o.view);
            case Clear:
                return r == o.r && g == o.g && b == o.b;
        }
        return false;
    }

    void Replay(gfx::Backend& backend) const {
        switch (kind) {
            case Draw:
                backend.Draw(call);
                break;
            case Batch:
                backend.DrawBatch(batchKind, blend, lineWidth, points);
                break;
            case View:
                backend.SetView(view);
                break;
            case Clear:
                backend.Clear(r, g, b);
                break;
        }
    }
};

}  // namespace

struct KeptLayer::Held : gfx::DrawHolder {
    std::vector<Step> steps, last;  // this frame's, and the frame before's
    ImagePtr base;                  // what the layer goes over; null: the window has it
    ImagePtr kept;                  // the window with `last` drawn, once kept
    bool holding = false;
    bool spilt = false;  // something else needed the window: drawn as it came
    unsigned long long uploads = 0;  // the upload count when `last` went on the window

    void Draw(const gfx::DrawCall& call) override {
        Step s;
        s.kind = Step::Draw;
        s.call = call;
        steps.push_back(std::move(s));
    }
    void DrawBatch(BatchKind kind, int blend, float lineWidth, const std::vector<gfx::BatchPoint>& points) override {
        Step s;
        s.kind = Step::Batch;
        s.batchKind = kind;
        s.blend = blend;
        s.lineWidth = lineWidth;
        s.points = points;
        steps.push_back(std::move(s));
    }
    void SetView(const gfx::View& view) override {
        Step s;
        s.kind = Step::View;
        s.view = view;
        steps.push_back(std::move(s));
    }
    void Clear(int r, int g, int b) override {
        Step s;
        s.kind = Step::Clear;
        s.r = r;
        s.g = g;
        s.b = b;
        steps.push_back(std::move(s));
    }
    // The base and what was held so far go on the window now; the rest of
    // the layer is drawn as it comes, and nothing of this frame is kept.
    void Spill() override {
        Stop();
        spilt = true;
        DrawBaseAndSteps();
    }

    void Stop() {
        if (!holding) return;
        holding = false;
        gfx::HoldDraws(nullptr);
    }

    void DrawBaseAndSteps() {
        if (base) ShowKeptFrame(*base);
        if (gfx::Backend* backend = gfx::Active())
            for (const Step& s : steps) s.Replay(*backend);
    }
};

KeptLayer::KeptLayer() : held_(std::make_unique<Held>()) {}

KeptLayer::~KeptLayer() { held_->Stop(); }

void KeptLayer::Begin(ImagePtr base) {
    Held& h = *held_;
    h.Stop();
    h.base = std::move(base);
    h.steps.clear();
    h.spilt = false;
    h.holding = true;
    gfx::HoldDraws(&h);
}

bool KeptLayer::End(bool leaveWhenSame) {
    Held& h = *held_;
    if (!h.holding && !h.spilt) return false;
    h.Stop();
    if (h.spilt) {
        h.kept = nullptr;
        h.last.clear();
        h.base = nullptr;
        return false;
    }
    // A texture uploaded since may hold other pixels under the same draws.
    const bool same = !h.last.empty() && gfx::UploadCount() == h.uploads && h.steps == h.last;
    bool left = false;
    if (same && h.kept) {
        if (leaveWhenSame)
            left = true;
        else
            ShowKeptFrame(*h.kept);
    } else {
        h.DrawBaseAndSteps();
        // Kept only once the layer has drawn the same twice: a layer that
        // changes every frame would pay for a picture it never shows.
        h.kept = same ? KeepFrame() : nullptr;
        h.last = std::move(h.steps);
    }
    h.steps.clear();
    h.base = nullptr;
    h.uploads = gfx::UploadCount();
    return left;
}

void KeptLayer::PutBack() {
    if (held_->kept) ShowKeptFrame(*held_->kept);
}

void KeptLayer::Forget() {
    Held& h = *held_;
    h.Stop();
    h.kept = nullptr;
    h.last.clear();
    h.steps.clear();
    h.base = nullptr;
    h.spilt = false;
}

}  // namespace plat
