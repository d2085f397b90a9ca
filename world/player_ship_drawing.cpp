// The ship's drawing: the ship with its shield, muzzle flash and aim cursor
// on the plain path and in the sharp pass, its glow pass, and the ship shown
// large on the loading and help screens.
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/game_state.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "world/player_ship.h"
#include "world/shot.h"

namespace {

// Width of the shield pattern in pixels; its strips are drawn this wide.
constexpr float kPatternWidth = 102.0f;

// The colour of the shots, which tints the muzzle flash.
std::array<int32_t, 3> ShotColor() { return TShot::Color; }

// The flash fades as 2 / age; a flash just fired (age 0) is fully opaque.
float MuzzleFlashAlpha(float age) { return age > 0.001f ? 2.0f / age : 2000.0f; }

// Sets the muzzle flash colour from the shot colour: red-hot while super
// shots run, otherwise the shot colour brightened.
void SetMuzzleColor(bool super, double superRed, double superOther, double plain) {
    const std::array<int32_t, 3> c = ShotColor();
    if (super)
        SetGameColor(ScaledChannel(c[0], superRed), ScaledChannel(c[1], superOther), ScaledChannel(c[2], superOther));
    else
        SetGameColor(ScaledChannel(c[0], plain), ScaledChannel(c[1], plain), ScaledChannel(c[2], plain));
}

void DrawIf(const plat::ImagePtr& image, float x, float y, int frame = 0) {
    if (image) plat::DrawImage(*image, x, y, frame);
}

// Source rows [row, row + rows) of the pattern, full width, with the strip's
// top-left corner at (x, y).
void DrawPatternStrip(const plat::ImagePtr& image, float x, float y, float row, float rows) {
    if (image) plat::DrawSubImageRect(*image, x, y, kPatternWidth, rows, 0.0f, row, kPatternWidth, rows, 0.0f, 0.0f);
}

// The scale of the aim cursor: 1 on displays of at least 1024 x 768, larger
// on smaller ones so that it keeps its size on the screen.
float AimCursorScale() {
    if (ScreenWidth >= 1024 && ScreenHeight >= 768) return 1.0f;
    if (ScreenWidth <= 0 || ScreenHeight <= 0) return 1.0f;
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    const float virtualW = Widescreen != 0 ? 1280.0f : 1024.0f;
    return (virtualW / w + 768.0f / h) / 2.0f;
}

}  // namespace

void TPlayerShip::Preview(int32_t x, int32_t y, int32_t variant) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    plat::SetRotation(0.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(3.5f, 3.5f);
    DrawIf(Image, fx, fy);
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetScale(4.5f, 4.5f);
    DrawIf(GlowImage, fx, fy);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
}

void TPlayerShip::HelpScreen(int32_t x, int32_t y, int32_t frame, int32_t rotation) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetRotation(static_cast<float>(rotation));
    plat::SetScale(4.0f, 4.0f);
    DrawIf(Image, fx, fy);
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetAlpha(0.75f);
    DrawIf(GlowImage, fx, fy);
    plat::SetScale(1.0f, 1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetRotation(0.0f);
}

void TPlayerShip::Draw() {
    // Nothing while the ship is out of play, nor before its sprite exists.
    if (Alive == 0 || !Image) return;

    // The aim cursor of the dual-analog joypad.
    if (InputMethod == 4 && GameState != STATE_PAUSED) {
        const float s = AimCursorScale();
        plat::SetRotation(0.0f);
        plat::SetScale(s, s);
        plat::SetAlpha(1.0f);
        if (CursorType > 6) {
            SetGameColor(static_cast<int32_t>(CursorTintRed), static_cast<int32_t>(CursorTintGreen),
                         static_cast<int32_t>(CursorTintBlue));
            DrawIf(ImgCursor, CursorXD, CursorYD, CursorType - 7);
        } else {
            SetGameColor(255, 255, 255);
            DrawIf(ImgCursor, CursorXD, CursorYD, CursorType - 1);
        }
    }

    SetGameColor(255, 255, 255);

    if (HasShield != 0) {
        if (HasShield == 2) {
            // A scan line sweeping down the maze pattern, then the pattern.
            const float off = ShieldOffset;
            const float left = X - 98.0f;
            plat::SetRotation(0.0f);
            plat::SetScale(2.0f, 2.0f);
            plat::SetBlend(plat::BLEND_LIGHT);
            plat::SetAlpha(0.1f);
            DrawPatternStrip(ShieldPatternImage, left, Y - 98.0f + 2.0f * off - 4.0f, off - 2.0f, 3.0f);
            plat::SetAlpha(0.3f);
            DrawPatternStrip(ShieldPatternImage, left, Y - 98.0f + 2.0f * off, off, 3.0f);
            DrawPatternStrip(ShieldPatternImage, left, Y - 96.0f + 2.0f * off, off, 1.0f);
            plat::SetAlpha(0.05f + std::fabs(ShieldPulse) * 1.5f);
            DrawIf(ShieldPatternImage, X + 4.0f, Y + 4.0f);
            plat::SetBlend(plat::BLEND_ALPHA);
        }
        plat::SetAlpha(0.1f);
        plat::SetRotation(ShieldRot);
        plat::SetScale(1.2f, 1.2f);
        DrawIf(ShieldImage, X, Y);
    }

    plat::SetRotation(Direction + 270.0f);
    plat::SetScale(3.5f, 3.5f);

    if (MuzzleAlpha < kMuzzleFlashAge) {
        plat::SetBlend(plat::BLEND_LIGHT);
        plat::SetAlpha(MuzzleFlashAlpha(MuzzleAlpha));
        SetMuzzleColor(HasSuper != 0, 2.25, 0.2, 1.3);
        DrawIf(MuzzleImage, X, Y);
        plat::SetBlend(plat::BLEND_ALPHA);
        SetGameColor(255, 255, 255);
    }

    plat::SetAlpha(1.0f);
    DrawIf(Image, X, Y);

    plat::SetAlpha(0.5f);
    plat::SetScale(4.0f, 4.0f);
    plat::SetBlend(plat::BLEND_LIGHT);
    DrawIf(GlowImage, X, Y);
    plat::SetBlend(plat::BLEND_ALPHA);
}

void TPlayerShip::DrawGlow() {
    if (Alive == 0 || !Image) return;

    if (HasShield > 0) {
        if (HasShield == 2) {
            const float off = ShieldOffset;
            const float left = X - 108.0f;
            plat::SetRotation(0.0f);
            plat::SetScale(2.2f, 2.2f);
            plat::SetAlpha(0.3f);
            DrawPatternStrip(ShieldPatternGlowImage, left, Y - 98.0f + 2.0f * off - 8.0f, off - 2.0f, 4.0f);
            plat::SetAlpha(0.5f);
            DrawPatternStrip(ShieldPatternGlowImage, left, Y - 98.0f + 2.0f * off, off, 5.0f);
            DrawPatternStrip(ShieldPatternGlowImage, left, Y - 96.0f + 2.0f * off, off, 2.0f);
            plat::SetAlpha(0.15f);
        } else {
            plat::SetAlpha(0.25f);
        }
        SetGameColor(ScaledChannel(Color[0], 1.3), ScaledChannel(Color[1], 1.35), ScaledChannel(Color[2], 1.4));
        plat::SetRotation(ShieldRot);
        plat::SetScale(1.3f, 1.3f);
        DrawIf(ShieldImage, X, Y);
        SetGameColor(255, 255, 255);
    }

    plat::SetRotation(Direction + 270.0f);
    plat::SetScale(3.7f, 3.7f);
    plat::SetBlend(plat::BLEND_ALPHA);
    DrawIf(Image, X, Y);

    plat::SetBlend(plat::BLEND_LIGHT);
    if (MuzzleAlpha < kMuzzleFlashAge) {
        plat::SetAlpha(MuzzleFlashAlpha(MuzzleAlpha));
        SetMuzzleColor(HasSuper != 0, 2.1, 0.2, 2.2);
        DrawIf(MuzzleImage, X, Y);
        SetGameColor(255, 255, 255);
    }

    plat::SetAlpha(0.25f);
    plat::SetScale(4.25f, 4.25f);
    DrawIf(GlowImage, X, Y);
    plat::SetBlend(plat::BLEND_ALPHA);
}
