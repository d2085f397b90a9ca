/*
 * Builds enemy sprites from random cells: half a pattern is drawn, mirrored, coloured and stamped
 * into a pixmap, which becomes a sharp body image and a blurred glow. Stamping comes last because
 * it reads the finished cells and colour. CellPattern carries the state between the steps, while
 * the larger hull grids are plain arrays owned by the caller.
 */
#include "world/enemy_sprites.h"

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "world/effects/blur.h"

void DrawPatternAttempt(CellPattern& p, int32_t low, int32_t high) {
    p.sum = DrawColumns<3, 5>(low, high, p.color, [&p](int c, int r) -> int32_t& { return p.cell[c][r]; });
}

void MirrorTopToBottom(CellPattern& p) {
    for (auto& column : p.cell) {
        // Row 2 is the axis and stays as drawn. `sum` is not recounted, so it still tells how many
        // cells were drawn.
        column[4] = column[0];
        column[3] = column[1];
    }
}

void MirrorLeftToRight(CellPattern& p) {
    for (int r = 0; r < 5; ++r) {
        p.cell[4][r] = p.cell[0][r];
        p.cell[3][r] = p.cell[1][r];
    }
}

void LiftColor(CellPattern& p, float below, float addLightness, float addSaturation) {
    RgbToHsl(p.color[0], p.color[1], p.color[2]);
    // Both conversions leave their results in shared globals, which are read before another
    // conversion can replace them. With `below` 0.36 and 0.197 to add, a lightness of 0.30 becomes
    // 0.497; the hue is kept.
    float s = HslSaturation, l = HslLightness;
    if (l <= below) {
        l += addLightness;
        s += addSaturation;
    }
    HslToRgb(HslHue, s, l);
    p.color[0] = static_cast<int32_t>(RgbRed);
    p.color[1] = static_cast<int32_t>(RgbGreen);
    p.color[2] = static_cast<int32_t>(RgbBlue);
    if (ColorMode != 0) p.color[1] = p.color[2] = p.color[0];
}

uint32_t PatternARGB(const CellPattern& p) {
    return (255u << 24) | (static_cast<uint32_t>(p.color[0]) << 16) | (static_cast<uint32_t>(p.color[1]) << 8) |
           static_cast<uint32_t>(p.color[2]);
}

void DrawHalfHull(int32_t (&a)[9][9], int32_t (&c)[3], int32_t low, int32_t high, int32_t minSet, int32_t maxSet) {
    // Only a count in range ends the loop, so minSet to maxSet must include a value from 0 to 21.
    for (;;) {
        const int32_t count = DrawColumns<3, 7>(low, high, c, [&a](int x, int y) -> int32_t& { return a[x][y]; });
        if (count >= minSet && count <= maxSet) break;
    }
    if (ColorMode != 0) c[1] = c[2] = c[0];
}

void MirrorHalfHull(int32_t (&a)[9][9]) {
    // Columns 2 and 3 are twins, so the hull is six columns wide with no middle one.
    for (int y = 0; y <= 6; ++y) {
        a[5][y] = a[0][y];
        a[4][y] = a[1][y];
        a[3][y] = a[2][y];
    }
}

plat::PixmapPtr StampPattern(const CellPattern& p, int w, int h, std::initializer_list<std::pair<int, int>> offsets,
                             uint32_t argb) {
    auto pixmap = plat::CreatePixmap(w, h, 0);
    for (auto [ox, oy] : offsets)
        StampCells(*pixmap, 5, 5, ox, oy, argb, [&p](int c, int r) { return p.cell[c][r] == 1; });
    return pixmap;
}

// Cells 0 to 4 land on pixels 2 to 6, which leaves two clear pixels on every side.
plat::PixmapPtr StampPattern(const CellPattern& p) { return StampPattern(p, 9, 9, {{2, 2}}, PatternARGB(p)); }

void MakeVariantImages(const plat::PixmapPtr& pixmap, const GlowBlur& blur, plat::ImagePtr& body,
                       plat::ImagePtr& glow) {
    // The blur gets its own copy, so the body is made from the unblurred pixmap.
    plat::PixmapPtr copy = pixmap->Copy();
    body = LoadImageOrDie(pixmap, plat::IMG_MASKED);
    glow = LoadImageOrDie(GaussianBlur(copy, blur.radius, blur.top, blur.bottom, blur.blowOut), plat::IMG_FILTERED);
}

void MakeVariantImages(const plat::PixmapPtr& pixmap, int32_t blowOut, plat::ImagePtr& body, plat::ImagePtr& glow) {
    GlowBlur blur;
    blur.blowOut = blowOut;
    MakeVariantImages(pixmap, blur, body, glow);
}

plat::ImagePtr MakeFlashImage(const plat::PixmapPtr& silhouette) { return LoadImageOrDie(silhouette, plat::IMG_MASKED); }

void DrawPreviewImages(const plat::ImagePtr& body, const plat::ImagePtr& glow, float x, float y, float bodyScale,
                       float glowScale, float glowAlpha) {
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(bodyScale, bodyScale);
    if (body) plat::DrawImage(*body, x, y);
    plat::SetScale(glowScale, glowScale);
    // A negative alpha leaves the one already set in force, and the reset at the end is skipped to
    // match.
    if (glowAlpha >= 0.0f) plat::SetAlpha(glowAlpha);
    plat::SetBlend(plat::BLEND_LIGHT);
    if (glow) plat::DrawImage(*glow, x, y);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
    if (glowAlpha >= 0.0f) plat::SetAlpha(1.0f);
}
