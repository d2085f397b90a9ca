#include "shell/render.h"

#include <algorithm>
#include <cmath>

#include "shell/display.h"

plat::ImagePtr BackbufferImage;
std::string RenderError;

int32_t tRender::UseD3D = 0;
plat::Image* tRender::SavedTarget = nullptr;
plat::ImagePtr tRender::TargetImage;
int32_t tRender::TargetFrame = 0;
int32_t tRender::SavedWidth = 0;
int32_t tRender::SavedHeight = 0;

namespace {

// Surface-creation result codes named by DirectDrawErrorName.
constexpr uint32_t kInvalidSurfaceType = 0x88760250u;
constexpr uint32_t kInvalidParams = 0x80070057u;
constexpr uint32_t kInvalidObject = 0x88760082u;
constexpr uint32_t kNotFound = 0x887600FFu;
constexpr uint32_t kSurfaceLost = 0x887601C2u;

// The window's own view, kept while a texture pass changes it.
struct ScreenView {
    bool saved = false;
    float virtualW = 0, virtualH = 0;
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
};
ScreenView g_screen;
bool g_inPass = false;     // between TextureRender_Begin and TextureRender_End
bool g_intoImage = false;  // the pass draws into the image itself (GL path)

void SaveScreenView() {
    if (g_screen.saved) return;
    g_screen.virtualW = plat::VirtualResolutionWidth();
    g_screen.virtualH = plat::VirtualResolutionHeight();
    plat::GetViewport(g_screen.viewX, g_screen.viewY, g_screen.viewW, g_screen.viewH);
    g_screen.saved = true;
}

void RestoreScreenView() {
    if (!g_screen.saved) return;
    g_screen.saved = false;
    plat::SetVirtualResolution(g_screen.virtualW, g_screen.virtualH);
    plat::SetViewport(g_screen.viewX, g_screen.viewY, g_screen.viewW, g_screen.viewH);
}

// Portable path: the pass's corner of the back buffer becomes the image's
// pixels (whatever lies below the display keeps its old pixels).
void CopyBackBufferInto(plat::Image& image) {
    const int w = std::min<int>(tRender::SavedWidth, image.width);
    const int h = std::min<int>(tRender::SavedHeight, image.height);
    plat::PixmapPtr grab = plat::GrabBackBuffer(0, 0, w, h);
    plat::PixmapPtr frame = plat::LockImage(image, 0);
    if (grab && frame && frame->width == image.width &&
        frame->pixels.size() == static_cast<size_t>(frame->width) * frame->height) {
        const int rows = std::min(grab->height, frame->height);
        const int cols = std::min(grab->width, frame->width);
        for (int y = 0; y < rows; ++y)
            std::copy_n(grab->pixels.begin() + static_cast<ptrdiff_t>(y) * grab->width, cols,
                        frame->pixels.begin() + static_cast<ptrdiff_t>(y) * frame->width);
    }
    plat::UnlockImage(image, 0);
}

// Leaves a texture pass that was never ended, without using what it drew.
void AbandonPass() {
    if (plat::RenderingToImage()) plat::EndRenderToImage();
    g_inPass = false;
    g_intoImage = false;
    RestoreScreenView();
}

}  // namespace

void tRender::Init() {
    AbandonPass();
    UseD3D = UseGL == 0 ? 1 : 0;
    // The old mode's framebuffer goes before Create makes the new one.
    plat::ReleaseRenderTargets();
    SavedTarget = nullptr;
    TargetImage.reset();
    TargetFrame = 0;
}

plat::ImagePtr tRender::Create(int32_t width, int32_t height, int32_t flags) {
    if (width <= 0 || height <= 0) {
        RenderError = DirectDrawErrorName(kInvalidParams);
        return nullptr;
    }
    plat::ImagePtr image = plat::CreateImage(width, height, 1, flags);
    if (!image) {
        RenderError = DirectDrawErrorName(kInvalidParams);
        return nullptr;
    }
    // Without a render target the texture pass copies from the back buffer.
    if (UseD3D == 0 && !plat::MakeRenderTarget(*image)) RenderError = DirectDrawErrorName(kInvalidSurfaceType);
    return image;
}

void tRender::ViewportSet(int32_t x, int32_t y, int32_t width, int32_t height, bool flip) {
    if (width <= 0 || height <= 0) return;
    const bool intoImage = plat::RenderingToImage() && TargetImage;
    const int targetW = intoImage ? TargetImage->width : plat::GraphicsWidth();
    const int targetH = intoImage ? TargetImage->height : plat::GraphicsHeight();
    if (targetW <= 0 || targetH <= 0) return;
    if (!intoImage && x == 0 && y == 0 && width == targetW && height == targetH) {
        RestoreScreenView();  // the window's own view (nothing to do when it was never changed)
        return;
    }
    const float baseW = g_screen.saved ? g_screen.virtualW : plat::VirtualResolutionWidth();
    const float baseH = g_screen.saved ? g_screen.virtualH : plat::VirtualResolutionHeight();
    SaveScreenView();
    // The virtual resolution that puts baseW x baseH onto width x height pixels.
    const float virtualW = width == targetW ? baseW : baseW * static_cast<float>(targetW) / static_cast<float>(width);
    const float virtualH =
        height == targetH ? baseH : baseH * static_cast<float>(targetH) / static_cast<float>(height);
    plat::SetVirtualResolution(virtualW, virtualH);
    plat::SetViewport(static_cast<int>(std::floor(x * baseW / width)), static_cast<int>(std::floor(y * baseH / height)),
                      static_cast<int>(std::ceil(baseW)), static_cast<int>(std::ceil(baseH)));
}

void tRender::TextureRender_Begin(const plat::ImagePtr& image, bool useImageSize) {
    if (!image || image->width <= 0 || image->height <= 0) return;
    if (g_inPass) AbandonPass();
    SaveScreenView();
    plat::SetScale(g_screen.virtualW / static_cast<float>(image->width),
                   g_screen.virtualH / static_cast<float>(image->height));
    TargetImage = image;
    TargetFrame = 0;
    SavedWidth = useImageSize ? image->width : plat::GraphicsWidth();
    SavedHeight = useImageSize ? image->height : plat::GraphicsHeight();
    g_inPass = true;
    g_intoImage = UseD3D == 0 && plat::BeginRenderToImage(*image, TargetFrame);
    ViewportSet(0, 0, SavedWidth, SavedHeight, true);
    // A render target keeps the last frame; the back buffer the portable path
    // draws into was cleared when the frame began. Start from the same.
    if (g_intoImage) plat::Cls();
}

void tRender::Cls(uint32_t argb) {
    int r, g, b;
    plat::GetClsColor(r, g, b);
    int vx, vy, vw, vh;
    plat::GetViewport(vx, vy, vw, vh);
    plat::SetViewport(0, 0, static_cast<int>(std::ceil(plat::VirtualResolutionWidth())),
                      static_cast<int>(std::ceil(plat::VirtualResolutionHeight())));
    plat::SetClsColor(static_cast<int>((argb >> 16) & 255u), static_cast<int>((argb >> 8) & 255u),
                      static_cast<int>(argb & 255u));
    plat::Cls();
    plat::SetClsColor(r, g, b);
    plat::SetViewport(vx, vy, vw, vh);
}

void tRender::TextureRender_End() {
    plat::SetScale(1, 1);
    if (!g_inPass || !TargetImage) {
        AbandonPass();
        return;
    }
    if (g_intoImage) plat::EndRenderToImage();
    else CopyBackBufferInto(*TargetImage);
    g_inPass = false;
    g_intoImage = false;
    ViewportSet(0, 0, plat::GraphicsWidth(), plat::GraphicsHeight(), false);
    // Off screen: uploads what the portable path copied before the frame uses it.
    plat::DrawImageRect(*TargetImage, -2000, -2000, 1, 1, TargetFrame);
}

void tRender::BackBufferRender_Begin() {
    if (g_inPass) AbandonPass();
    if (plat::RenderingToImage()) plat::EndRenderToImage();
    ViewportSet(0, 0, plat::GraphicsWidth(), plat::GraphicsHeight(), false);
}

// Nothing is left bound for the window pass to undo: the platform manages
// its textures itself.
void tRender::BackBufferRender_End() {}

int32_t tRender::NextPowSize(int32_t n) {
    int32_t size = 1;
    while (size < n && size < (1 << 30)) size <<= 1;
    return size;
}

int32_t TexturePow2Size(int32_t n) { return tRender::NextPowSize(n); }

std::string DirectDrawErrorName(uint32_t code) {
    switch (code) {
        case kInvalidSurfaceType: return "DDERR_INVALIDSURFACETYPE";
        case kInvalidParams: return "DDERR_INVALIDPARAMS";
        case kInvalidObject: return "DDERR_INVALIDOBJECT";
        case kNotFound: return "DDERR_NOTFOUND";
        case kSurfaceLost: return "DDERR_SURFACELOST";
        default: return "";
    }
}
