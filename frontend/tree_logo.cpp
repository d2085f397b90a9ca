/*
 * Grows a random binary tree by recursion, grabs it from the back buffer and later draws it over
 * the label logo. Render runs the whole job: Init sets the scales and spread, Generate draws the
 * branches, and GrabTree turns the result into TreeImage for Draw. The state is static and shared,
 * so BranchAngle carries over from one Render to the next. Each random draw happens whether or not
 * anything is drawn, which keeps the generator in step between the two modes.
 */
#include "frontend/tree_logo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <string>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/text.h"

namespace {

// The archive images this type loads.
constexpr const char* kLogoFile = "graphics/vintralogo.png";

}  // namespace

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// The core seed that asks for the coarse logo, kept shifted down by 3:
// ShiftString(kCoarseSeedShifted, 0, 1) gives the seed back.
const char kCoarseSeedShifted[] = "MFUBIQOBB";

// Where the trunk stands on the virtual screen, and the part grabbed around it.
constexpr float kRootX = 256.0f;
constexpr float kRootY = 512.0f;
// GrabTree adds k, from -20 to 15, to the top edge. The grab therefore covers rows 70 to 464 at
// one extreme and 105 to 499 at the other, and always cuts off the trunk's foot at 512.
constexpr float kGrabLeft = 100.0f;
constexpr float kGrabTop = 90.0f;
constexpr float kGrabWidth = 294.0f;
constexpr float kGrabHeight = 394.0f;

// The virtual size over the display size; 1 while no display is open.
float DisplayScale(float virtualSize, int displaySize) {
    return displaySize > 0 && virtualSize > 0.0f ? virtualSize / static_cast<float>(displaySize) : 1.0f;
}

// Today's local date as day of the month and month 1 to 12.
void Today(int& day, int& month) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    day = local.tm_mday;
    month = local.tm_mon + 1;
}

// A branch of the first four levels: thick, in layered greys.
void DrawThickBranch(int32_t depth, float x1, float y1, float x2, float y2) {
    SetGameColor(140, 140, 140);
    // The three passes get narrower on the same line, leaving lighter edges around a darker core:
    // widths 6, 3 and 1 at depth 1.
    plat::SetLineWidth(static_cast<float>(7 - depth));
    plat::DrawLine(x1, y1, x2, y2);
    SetGameColor(130, 130, 130);
    plat::SetLineWidth(static_cast<float>(4 - depth));
    plat::DrawLine(x1, y1, x2, y2);
    SetGameColor(100, 100, 100);
    plat::SetLineWidth(static_cast<float>(2 - depth));
    plat::DrawLine(x1, y1, x2, y2);
    plat::DrawLine(x1, y1, x2, y2);
}

// The tree grabbed from the back buffer, turned and shrunk as the day and the
// seed ask, becomes TreeImage.
void GrabTree(int32_t k) {
    // The grab works in display pixels, so virtual measures are divided by the scale: at ScaleX
    // 0.5, left 100 becomes column 200 and width 294 becomes 588.
    const int x = static_cast<int>(kGrabLeft / TreeLogo::ScaleX);
    const int y = static_cast<int>((static_cast<float>(k) + kGrabTop) / TreeLogo::ScaleY);
    const int w = static_cast<int>(kGrabWidth / TreeLogo::ScaleX);
    const int h = static_cast<int>(kGrabHeight / TreeLogo::ScaleY);
    TreeLogo::TreePixmap = plat::GrabBackBuffer(x, y, w, h);
    if (!TreeLogo::TreePixmap) {
        TreeLogo::TreeImage = nullptr;
        return;
    }
    int day = 0, month = 0;
    Today(day, month);
    if (TreeLogo::IsUpsideDownDay(day, month)) TreeLogo::TurnUpsideDown(*TreeLogo::TreePixmap);
    if (TreeLogo::CoarseSeedActive()) TreeLogo::TreePixmap = TreeLogo::ShrinkToQuarter(*TreeLogo::TreePixmap);
    // Shrinking a grab under 4 pixels wide or high gives a zero dimension, and then there is no
    // image to load.
    const bool empty = TreeLogo::TreePixmap->width <= 0 || TreeLogo::TreePixmap->height <= 0;
    TreeLogo::TreeImage = empty ? nullptr : plat::LoadImage(TreeLogo::TreePixmap, plat::IMG_MASKED);
}

}  // namespace

void TreeLogo::Init(int flag) {
    ScaleX = DisplayScale(plat::VirtualResolutionWidth(), plat::GraphicsWidth());
    ScaleY = DisplayScale(plat::VirtualResolutionHeight(), plat::GraphicsHeight());
    if (flag == 0 && !LogoImage)
        LogoImage = LoadImageOrDie(DataPath(kLogoFile), plat::kDefaultImageFlags);
    Tilt = -5;
    // Adds 2 * sin(-5 degrees), about -0.174, so the first call takes the spread from 33 to about
    // 32.83. Render calls Init with either flag, so a render that draws nothing still changes the
    // next tree.
    BranchAngle = static_cast<float>(BranchAngle + std::sin(Tilt * kDegreesToRadians) * 2.0);
}

void TreeLogo::Render(int flag) {
    drawing_ = flag == 0;
    if (drawing_) plat::Cls();
    Init(flag);
    // Screen y grows downwards, so -90 degrees points up: the trunk runs from y 512 to 362.
    Generate(kRootX, kRootY, TrunkLength, -90.0f);
    // Drawn even when nothing is grabbed; moving it inside the branch below would shift every
    // later random value.
    const int32_t k = irnd(-20, 15);
    if (drawing_) {
        GrabTree(k);
        plat::Cls();
        plat::SetColor(255, 255, 255);
    }
    drawing_ = true;
}

void TreeLogo::Generate(float x, float y, float length, float angle) {
    if (Depth > kLevels - 1) return;
    Depth += 1;
    const float dx = static_cast<float>(std::cos(angle * kDegreesToRadians) * length);
    const float dy = static_cast<float>(std::sin(angle * kDegreesToRadians) * length);
    if (Depth <= 4) {
        if (drawing_) DrawThickBranch(Depth, x, y, x + dx, y + dy);
    } else {
        // This shade draw must stay outside the drawing_ test, as both modes have to consume it.
        const float r = static_cast<float>(frnd(0.4, 1.0));
        if (drawing_) {
            const int32_t grey = static_cast<int32_t>(230.0f * r);
            SetGameColor(grey, grey, grey);
            plat::SetLineWidth(1.0f);
            plat::DrawLine(x, y, x + dx, y + dy);
        }
    }
    // Order matters here: scale, angle, then the whole first subtree before the second child's
    // scale. The recursion overwrites the shared LengthScale, so the second child needs its own
    // roll. With a spread of 33, each child turns 13 to 53 degrees away from its parent, one to
    // each side.
    LengthScale = static_cast<float>(frnd(0.3, 1.0));
    const float a1 = static_cast<float>(angle - frnd(BranchAngle - 20.0f, BranchAngle + 20.0f));
    Generate(x + dx * LengthScale, y + dy * LengthScale, length * LengthFactor, a1);
    LengthScale = static_cast<float>(frnd(0.3, 1.0));
    const float a2 = static_cast<float>(angle + frnd(BranchAngle - 20.0f, BranchAngle + 20.0f));
    Generate(x + dx * LengthScale, y + dy * LengthScale, length * LengthFactor, a2);
    Depth -= 1;
}

// Reads RandomSeed afresh on each call; GrabTree asks when shrinking and Draw asks again when
// choosing the scale.
bool TreeLogo::CoarseSeedActive() { return ShiftString(RandomSeed, 1, 0) == kCoarseSeedShifted; }

bool TreeLogo::IsUpsideDownDay(int day, int month) { return day == 5 && month == 10; }

void TreeLogo::TurnUpsideDown(plat::Pixmap& pixmap) {
    const size_t width = static_cast<size_t>(pixmap.width);
    // Relies on rows being stored back to back, width pixels each. With an odd height the middle
    // row stays put, and columns keep their order, so the picture is mirrored rather than rotated.
    for (int top = 0, bottom = pixmap.height - 1; top < bottom; ++top, --bottom) {
        auto upper = pixmap.pixels.begin() + static_cast<std::ptrdiff_t>(top * width);
        auto lower = pixmap.pixels.begin() + static_cast<std::ptrdiff_t>(bottom * width);
        std::swap_ranges(upper, upper + static_cast<std::ptrdiff_t>(width), lower);
    }
}

plat::PixmapPtr TreeLogo::ShrinkToQuarter(const plat::Pixmap& pixmap) {
    // Leftover columns and rows are dropped: 10 by 7 pixels become 2 by 1.
    auto out = plat::CreatePixmap(pixmap.width / 4, pixmap.height / 4);
    for (int y = 0; y < out->height; ++y) {
        for (int x = 0; x < out->width; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int yy = 0; yy < 4; ++yy) {
                for (int xx = 0; xx < 4; ++xx) {
                    const uint32_t p = pixmap.ReadPixel(x * 4 + xx, y * 4 + yy);
                    a += plat::PixelA(p);
                    r += plat::PixelR(p);
                    g += plat::PixelG(p);
                    b += plat::PixelB(p);
                }
            }
            // Each sum covers 16 pixels, so it is at most 4080 and the truncated mean stays within
            // 0 to 255.
            out->WritePixel(x, y, plat::PackARGB(a / 16, r / 16, g / 16, b / 16));
        }
    }
    return out;
}

void TreeLogo::Remove() {
    LogoImage = nullptr;
    TreePixmap = nullptr;
    TreeImage = nullptr;
}

void TreeLogo::Draw(float x, float y) {
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
    if (LogoImage) plat::DrawImage(*LogoImage, x - 187.0f, y - 282.0f);
    // Light blending adds the tree to the label beneath it, so black pixels around the branches
    // leave the label unchanged.
    plat::SetBlend(plat::BLEND_LIGHT);
    // Display pixels map back to virtual ones; the coarse tree is blown up.
    if (CoarseSeedActive())
        plat::SetScale(4.1f, 4.1f);
    else
        plat::SetScale(ScaleX, ScaleY);
    // 147 is half the grabbed width of 294, which centres the tree on x.
    if (TreeImage) plat::DrawImage(*TreeImage, x - 147.0f, y - 247.0f);
    plat::SetScale(1.0f, 1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

void TreeLogo::ReadAhead() { ReadAheadImages({kLogoFile}); }
