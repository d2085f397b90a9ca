/*
 * Plays sprite-sheet fireballs and their blurred glow copies. ReadAhead can queue the sheets
 * before Init loads them into the shared static images. Fire and MassFire add explosions to the
 * list, Update steps their frames and removes them, and the two DrawAll passes walk the same list,
 * sharp and glowing. MaxAge both ends the animation and picks the sheet, so it has to match the
 * cell count of the sheet being drawn.
 */
#include "world/effects/explosion.h"

#include <cmath>

#include "platform/core/png.h"
#include "platform/core/random.h"
#include "platform/core/read_ahead.h"
#include "platform/core/stream.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "world/seed.h"
#include "shell/loaders.h"
#include "world/effects/blur.h"


plat::ImagePtr TExplosion::ColorImage, TExplosion::GreyImage, TExplosion::BigImage;
plat::ImagePtr TExplosion::ColorGlowImage, TExplosion::GreyGlowImage, TExplosion::BigGlowImage;

namespace {

constexpr float kSmallFrames = 16.0f;
constexpr float kBigFrames = 25.0f;
// A frame shows while FrameAge has not passed this.
constexpr float kFrameTicks = 7.0f;

struct SheetSource {
    const char* path;
    int cellWidth;
    int cellHeight;
    int cells;
    int glowRadius;  // of the blur that makes its glow
};
constexpr SheetSource kColorSheet{"graphics/exp_c.png", 71, 100, 16, 4};
constexpr SheetSource kGreySheet{"graphics/exp_g.png", 71, 100, 16, 3};
constexpr SheetSource kBigSheet{"graphics/expb_c.png", 104, 104, 25, 3};

// Centred, and each cell drawn only over the part where its fire shows.
plat::ImagePtr Centred(plat::ImagePtr image) {
    plat::MidHandleImage(*image);
    plat::TrimImageToContent(*image);
    return image;
}

// The crisp sheet, cut into its cells.
plat::ImagePtr LoadSharpSheet(const SheetSource& sheet) {
    return Centred(LoadAnimImageOrDie(DataPath(sheet.path), sheet.cellWidth, sheet.cellHeight, 0, sheet.cells,
                                      plat::IMG_MASKED));
}

// The whole sheet blurred and clamped into a soft glow, then cut into cells.
plat::PixmapPtr BlurGlow(const plat::PixmapPtr& pixmap, const SheetSource& sheet) {
    // The clamp drops channels below 38 to 0 and lifts those above 240 to 255, so 30 becomes 0,
    // 100 stays and 245 becomes 255. A null pixmap passes through as null, leaving the failure to
    // LoadGlowSheet.
    return pixmap ? GaussianBlur(pixmap, sheet.glowRadius, 240, 38, 255) : nullptr;
}

// The key under which a sheet's glow is read ahead.
std::string GlowKey(const SheetSource& sheet) { return DataPath(sheet.path) + "#glow"; }

plat::ImagePtr LoadGlowSheet(const SheetSource& sheet) {
    const std::string source = DataPath(sheet.path);
    plat::PixmapPtr pixmap;
    // A glow made ahead is taken as it is; without one the sheet is decoded and blurred here
    // through the same BlurGlow, so both ways use the same settings. Either way can yield null,
    // which is caught before the cells are cut.
    if (auto ready = plat::TakeReadAheadPixmap(GlowKey(sheet))) {
        pixmap = std::move(*ready);
    } else {
        auto bytes = plat::ReadAll(source);
        pixmap = BlurGlow(bytes ? plat::DecodePng(*bytes) : nullptr, sheet);
    }
    if (!pixmap) FatalError(ImageFailedMessage(source));
    return Centred(LoadAnimImageOrDie(pixmap, sheet.cellWidth, sheet.cellHeight, 0, sheet.cells,
                                      plat::IMG_FILTERED));
}

void DrawSheetFrame(plat::Image* sheet, float x, float y, float frame) {
    if (!sheet) return;
    const int index = static_cast<int>(frame);
    // CurrentFrame can step one past the last cell in the tick that ends the explosion, so the
    // index is checked against the sheet.
    if (index < 0 || index >= sheet->FrameCount()) return;
    plat::DrawImage(*sheet, x, y, index);
}

}  // namespace

void TExplosion::Init() {
    if (!ColorImage) ColorImage = LoadSharpSheet(kColorSheet);
    if (!GreyImage) GreyImage = LoadSharpSheet(kGreySheet);
    if (!BigImage) BigImage = LoadSharpSheet(kBigSheet);
    if (!ColorGlowImage) ColorGlowImage = LoadGlowSheet(kColorSheet);
    if (!GreyGlowImage) GreyGlowImage = LoadGlowSheet(kGreySheet);
    if (!BigGlowImage) BigGlowImage = LoadGlowSheet(kBigSheet);
}

void TExplosion::ReadAhead() {
    for (const SheetSource* sheet : {&kColorSheet, &kGreySheet, &kBigSheet}) plat::ReadAheadPixmap(DataPath(sheet->path));
    // The same file is queued a second time under its glow key, with the blur as the step after
    // reading. The lambda copies the pointer, not the loop variable's reference, and the sheet
    // constants it points to outlive this call.
    for (const SheetSource* sheet : {&kColorSheet, &kGreySheet, &kBigSheet})
        plat::ReadAheadPixmap(GlowKey(*sheet), DataPath(sheet->path),
                              [sheet](const plat::PixmapPtr& pixmap) { return BlurGlow(pixmap, *sheet); });
}

void TExplosion::ReCache() {
    for (const plat::ImagePtr& image : {ColorImage, GreyImage, BigImage, ColorGlowImage, GreyGlowImage, BigGlowImage})
        if (image) PrecacheImageFrames(*image);
}

void TExplosion::Fire(int32_t x, int32_t y, float size, bool desaturated) {
    auto e = std::make_shared<TExplosion>();
    e->X = static_cast<float>(x);
    e->Y = static_cast<float>(y);
    e->FrameAge = 0.0f;
    e->StartAge = 0.0f;
    // A size of 1 ends up between 0.88 and 0.985.
    e->Size = static_cast<float>(size + frnd(-0.12, -0.015));
    e->Transparency = 0.6f;
    e->CurrentFrame = 1.0f;
    e->Direction = static_cast<float>(irnd(0, 360));
    e->MaxAge = kSmallFrames;
    e->Desaturated = (desaturated || ColorMode == 2) ? 1 : 0;
    List.Add(e);
}

void TExplosion::MassFire(float x, float y, float spread, float size, float maxStart, float count) {
    // Both values are cut to whole numbers: a count of 3.9 makes three explosions, and one below 1
    // makes none.
    const int32_t n = static_cast<int32_t>(count);
    const int32_t reach = static_cast<int32_t>(spread);
    for (int32_t i = 1; i <= n; ++i) {
        auto e = std::make_shared<TExplosion>();
        e->MaxAge = irnd(0, 1) != 0 ? kBigFrames : kSmallFrames;
        e->X = x + static_cast<float>(irnd(-reach, reach));
        e->Y = y + static_cast<float>(irnd(-reach, reach));
        e->FrameAge = 0.0f;
        e->StartAge = static_cast<float>(irnd(static_cast<int32_t>(maxStart), 1));
        e->Size = static_cast<float>(frnd(size * 0.75, size * 1.25));
        e->Transparency = 0.65f;
        e->CurrentFrame = 1.0f;
        e->Direction = static_cast<float>(irnd(0, 359));
        if (ColorMode == 2) {
            e->Desaturated = 1;
            // There is no big grey sheet, and Sheet tests MaxAge before Desaturated, so leaving 25
            // here would show the big coloured fireball.
            e->MaxAge = kSmallFrames;
        } else {
            e->Desaturated = 0;
        }
        List.Add(e);
    }
}

// FrameAge first counts the starting delay and then times the frames. With no delay, Delta 1 and
// LogicRate above 45, a frame lasts 8 ticks, since 8 is the first value past 7. Starting at frame
// 1, a small explosion therefore lasts 15 frames, or 120 ticks, and a big one 24 frames, or 192.
int TExplosion::Update() {
    FrameAge += Delta;
    if (LogicRate <= 45.0f) FrameAge += Delta;  // deep slow motion plays at double pace
    if (FrameAge > StartAge) {
        // Clearing the delay keeps the explosion visible: FrameAge returns to 0 at each frame step
        // and would otherwise fall below StartAge again.
        StartAge = 0.0f;
        if (FrameAge > kFrameTicks) {
            FrameAge = 0.0f;
            CurrentFrame += 1.0f;
        }
        if (CurrentFrame >= MaxAge) Destroy();
    }
    // This also removes explosions still waiting to start, such as those MassFire scattered off
    // the screen.
    if (IsOnScreen(X, Y, 1.0f) == 0) Destroy();
    return 0;
}

plat::Image* TExplosion::Sheet(bool glow) const {
    if (MaxAge > kSmallFrames) return (glow ? BigGlowImage : BigImage).get();
    if (Desaturated) return (glow ? GreyGlowImage : GreyImage).get();
    return (glow ? ColorGlowImage : ColorImage).get();
}

void TExplosion::Draw(bool plain) {
    if (Waiting()) return;
    // In plain mode the single alpha set by DrawAll holds for the whole list, and each explosion's
    // own Transparency is ignored.
    if (!plain) plat::SetAlpha(Transparency);
    plat::SetRotation(Direction);
    plat::SetScale(Size, Size);
    DrawSheetFrame(Sheet(false), X, Y, CurrentFrame);
}

void TExplosion::DrawGlow() {
    if (Waiting()) return;
    plat::SetRotation(Direction);
    // The glow is drawn a quarter larger than the fireball so that it reaches past its edge; a
    // Size of 0.8 glows at 1.0.
    plat::SetScale(Size * 1.25f, Size * 1.25f);
    DrawSheetFrame(Sheet(true), X, Y, CurrentFrame);
}

void TExplosion::DrawAll(bool plain) {
    // Colour mode 1 and NoExplosions only suppress drawing; Update does not look at them, so
    // explosions still age and leave the list.
    if (ColorMode == 1 || NoExplosions != 0) return;
    if (plain) plat::SetAlpha(0.95f);
    plat::SetBlend(plat::BLEND_LIGHT);
    List.ForEach([plain](const std::shared_ptr<TExplosion>& e) { e->Draw(plain); });
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
}

void TExplosion::DrawAllGlow() {
    if (ColorMode == 1 || NoExplosions != 0) return;
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetAlpha(0.75f);
    List.ForEach([](const std::shared_ptr<TExplosion>& e) { e->DrawGlow(); });
    plat::SetBlend(plat::BLEND_ALPHA);
}
