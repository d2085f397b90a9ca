#include "world/player_ship.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "shell/loaders.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/player_bomb.h"

int32_t HitsTaken = 0;
float DeathTime = 0.0f;
int32_t AverageTickRate = 0;
int32_t DeathLevel = 0;
int32_t DeathCannonLevel = 0;

plat::TList<TPlayerShip> TPlayerShip::List;
std::array<int32_t, 3> TPlayerShip::Color{};
int32_t TPlayerShip::LastCannonPickup = 0;
uint8_t TPlayerShip::TwinExhaust = 0;
plat::ImagePtr TPlayerShip::Image;
plat::ImagePtr TPlayerShip::GlowImage;
plat::ImagePtr TPlayerShip::ShieldImage;
plat::ImagePtr TPlayerShip::ShieldMaskImage;
plat::ImagePtr TPlayerShip::ShieldPatternImage;
plat::ImagePtr TPlayerShip::ShieldPatternGlowImage;
plat::ImagePtr TPlayerShip::MuzzleImage;
bool TPlayerShip::listMade_ = false;

namespace {

// Width of the shield pattern in pixels; its strips are drawn this wide.
constexpr float kPatternWidth = 102.0f;
constexpr double kPi = 3.14159265358979323846;

double CosDeg(double degrees) { return std::cos(degrees * kPi / 180.0); }

// The colour of the shots, which tints the muzzle flash. The shot generator
// keeps it in TShot::Color; until that exists the flash takes white.
std::array<int32_t, 3> ShotColor() { return {255, 255, 255}; }

// The flash fades as 2 / age; a flash just fired (age 0) is fully opaque.
float MuzzleFlashAlpha(float age) { return age > 0.001f ? 2.0f / age : 2000.0f; }

// Channel c times f, truncated toward zero.
int32_t Scaled(int32_t c, double f) { return static_cast<int32_t>(c * f); }

// Sets the muzzle flash colour from the shot colour: red-hot while super
// shots run, otherwise the shot colour brightened.
void SetMuzzleColor(bool super, double superRed, double superOther, double plain) {
    const std::array<int32_t, 3> c = ShotColor();
    if (super)
        SetGameColor(Scaled(c[0], superRed), Scaled(c[1], superOther), Scaled(c[2], superOther));
    else
        SetGameColor(Scaled(c[0], plain), Scaled(c[1], plain), Scaled(c[2], plain));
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

// Ticks per second between the start of play and the death; 0 when no time
// has passed (a death in the very tick play began).
int32_t TickRateOver(int32_t ticks, float start, float end) {
    const double elapsed = static_cast<double>(end) - static_cast<double>(start);
    if (!(elapsed > 0.0)) return 0;
    const double rate = std::trunc(static_cast<double>(ticks) / elapsed * 1000.0);
    if (rate >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (rate <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rate);
}

}  // namespace

uint32_t TPlayerShip::ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

void TPlayerShip::PrepareFrame(const plat::ImagePtr& image) {
    if (!image) return;
    plat::PrepareImageFrame(*image, 0);
    plat::MidHandleImage(*image);
}

void TPlayerShip::ReCache() {
    PrepareFrame(ShieldPatternImage);
    PrepareFrame(ShieldPatternGlowImage);
    PrepareFrame(Image);
    PrepareFrame(GlowImage);
}

int TPlayerShip::UpdateAll() {
    UpdateList(List);
    return 0;
}

void TPlayerShip::Create() {
    if (listMade_) return;
    listMade_ = true;
    List.Add(std::make_shared<TPlayerShip>());
}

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

int TPlayerShip::Update() {
    AnimateShield();
    MuzzleAlpha += static_cast<float>((HasSlowmotion == -1 ? 0.7 : 1.92) * Delta);
    j += static_cast<float>(Delta);
    if (BounceTime != 0 && plat::MilliSecs() > BounceTime) BounceTime = 0;
    return 0;
}

void TPlayerShip::AnimateShield() {
    ShieldRot += static_cast<float>(Delta);
    ShieldPulse = static_cast<float>(CosDeg(ShieldRot / 4.0) / 16.0);
    ShieldOffset += static_cast<float>(0.3 * Delta);
    if (ShieldOffset > 78.0f) ShieldOffset = 8.0f;
}

void TPlayerShip::Reset(uint8_t flag) {
    X = static_cast<float>(VirtualWidth / 2);
    Y = static_cast<float>(VirtualHeight / 2);
    XSpeed = 0.0f;
    YSpeed = 0.0f;
    Direction = 0.0f;

    Invincible = 0;
    Dying = 0;
    BounceTime = 0;
    SpeedUpSoundMute = 0;
    HasBounce = 0;
    HasShot = 0;
    HasSuper = 0;
    HasShield = 0;
    HasSlowmotion = -1;
    ShotSpeed = 4.5f;
    ShotInterval = 175;
    HasBomb = 1;
    EngineBoost = 0.0f;
    Immolation = 0;
    CursorX = X;
    CursorY = Y - 64.0f;
    MoveStartTime = 0;
    MobilityLevel = 0;
    LastCannonPickup = plat::MilliSecs() - 25000;

    if (flag != 0 && ScoreScreen == 0)
        TSpawnEffect::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 1.5f, Color[0], Color[1], Color[2]);
}

int TPlayerShip::Destroy() {
    // The ships made by Create only stand in the list; being destroyed takes
    // them out of it.
    if (List.Contains(this)) {
        List.Remove(this);
        return 0;
    }

    if (Alive == 1 && TPlayerBomb::List.Empty()) ++HitsTaken;
    if (Invincible != 0 || Alive == 0) return 0;

    DeathTime = static_cast<float>(plat::MilliSecs());
    AverageTickRate = TickRateOver(TickCount, RunStartTime, DeathTime);

    // The death plays in slow motion.
    if (FixedRateLogic) FixedRateLogic->SetFPS(30.0f);
    TargetLogicRate = 30.0f;
    if (FixedRateLogic) FixedRateLogic->CalcMS();

    if (GameState == STATE_PLAYING) {
        PlaySfx(SndNtExplosionHuge, X, Y, 1, 1, 0);
        Explode();
    }

    Alive = 0;
    Dying = 1;
    FlushKeys();
    FlushMouse();
    return 0;
}

void TPlayerShip::Explode() {
    DeathLevel = Level;
    DeathCannonLevel = HasShot;
    if (ScreenShakeOn != 0) ScreenShake::ShakeStrength = 3.28f;

    const int32_t x = static_cast<int32_t>(X), y = static_cast<int32_t>(Y);
    TFlash::Fire(x, y, 2.75f, 240, 255, 255, 255, false, false);
    TFlash::Fire(x, y, 3.75f, 120, 255, 255, 255, false, false);

    TExplosion::MassFire(X, Y, 35.0f, 1.25f, 5.0f, 3.0f);
    TExplosion::MassFire(X, Y, 35.0f, 1.25f, 105.0f, 4.0f);
    TShockWave::Fire(X, Y, 0.5f, 6.0f, false, false);
    TGlow::MassFire(X, Y, 2.0f, 2.0f, 99.0f, 0.0f, Color[0], Color[1], Color[2], 1, 0, 0, 0, 1);
    ParticleManager::Create(X, Y, 40, Color[0], Color[1], Color[2], 0.0f, 2.1f);
    ParticleManager::Create(X, Y, 30, Color[0], Color[1], Color[2], 0.0f, 0.75f);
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
        SetGameColor(Scaled(Color[0], 1.3), Scaled(Color[1], 1.35), Scaled(Color[2], 1.4));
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
