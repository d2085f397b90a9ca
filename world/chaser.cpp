#include "world/chaser.h"

#include <cmath>
#include <memory>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/shot.h"

namespace {

// Cap of live chasers with the ship alive and dead, the distance from the
// ship a new one keeps, and the time between two spawns.
constexpr size_t kCapAlive = 3, kCapDead = 1;
constexpr float kSpawnSpacing = 275.0f;
constexpr int32_t kSpawnGapMs = 6000;
// Chasers closer than about 38.2 px push apart.
constexpr float kSpacing2 = 1458.0f;
// Re-aiming: 14 chances in 815 per tick.
constexpr int32_t kReAimRoll = 815, kReAimBelow = 15;
// The wedge reaches 30 px ahead and 25 px to either side of the heading.
constexpr float kWedgeDepth = 30.0f, kWedgeHalfWidth = 25.0f;
// A ram off a shielded ship throws the chaser back at this speed, two
// ticks' worth at once (12 px).
constexpr float kBounceSpeed = 6.0f;
constexpr float kBounceTicks = 2.0f;
constexpr float kAfterImageEvery = 54.0f;

}  // namespace

const EnemyHitRow TChaser::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.175f;
    row.shieldContact = 60.0f;
    row.fatalContact = 50.0f;
    row.shotHit = 22.0f;
    row.closeEncounter = false;
    row.dropK = 26;
    row.dropN = 45;
    row.dropKinds = 8;
    // A chaser is worth the same in a frenzy.
    row.frenzyDoubles = false;
    row.shieldGlow = 25.0f;
    row.shieldParticles = 35;
    row.shieldParticleSpeed = 1.8f;
    row.shieldFlashSize = 0.4f;
    row.bombGlow = 15.0f;
    row.bombParticles = 20;
    row.bombFlashSize = 0.35f;
    row.hitGlow = 35.0f;
    row.hitGlowSize = 2.1f;
    row.hitParticles = 45;
    row.hitParticleSpeed = 1.3f;
    row.hitFlashSize = 0.75f;
    row.hitFlashAge = 10;
    row.explosionSize = 0.75f;
    return row;
}();

// --- generation ----------------------------------------------------------------------

void TChaser::Generate(int count) {
    if (!ShieldImage) ShieldImage = LoadAnimImageOrDie(DataPath(kShieldFile), 12, 3, 1, 10, plat::IMG_MASKED);
    // Drawn with the chaser's rotation, the strip lies 7 to 10 px (times the
    // scale) ahead of the drawing point.
    plat::MidHandleImage(*ShieldImage);
    plat::SetImageHandle(*ShieldImage, 6.0f, 10.0f);
    GenerateBank(count);
}

void TChaser::ReadAhead() { ReadAheadImages({kShieldFile}); }

void TChaser::GenerateVariant(int32_t index) {
    // The design grid, a[x][y]: the left three columns are drawn, then
    // mirrored onto columns 3 to 5.
    int32_t a[9][9] = {};
    int32_t c[3] = {};
    DrawHalfHull(a, c, 85, 195, 16, 20);
    MirrorHalfHull(a);
    // The front is split: the two middle columns stay open except in the
    // last two rows.
    for (int y = 0; y <= 4; ++y) a[2][y] = a[3][y] = 0;
    plat::PixmapPtr pixmap = plat::CreatePixmap(10, 11, 0);
    StampCells(*pixmap, 6, 7, 2, 2, plat::PackARGB(255, c[0], c[1], c[2]), [&a](int x, int y) { return a[x][y] == 1; });
    Colors[index] = {c[0], c[1], c[2]};
    MakeVariantImages(pixmap, 255, Images[index], GlowImages[index]);
}

void TChaser::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(4.0f, 4.0f);
    if (Images[variant]) plat::DrawImage(*Images[variant], x, y);
    const EnemyColor& c = Colors[variant];
    SetGameColor(c.red + 55, c.green + 55, c.blue + 55);
    if (ShieldImage) plat::DrawImage(*ShieldImage, x, y, 2);
    SetGameColor(255, 255, 255);
    plat::SetScale(5.0f, 5.0f);
    plat::SetBlend(plat::BLEND_LIGHT);
    if (GlowImages[variant]) plat::DrawImage(*GlowImages[variant], x, y);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
}

// --- placing ---------------------------------------------------------------------------

int TChaser::Spawn(int32_t x, int32_t y, int32_t /*unused*/) {
    if (DistanceToPlayer(x, y) < kSpawnSpacing) return 0;
    const int32_t now = plat::MilliSecs();
    if (now - LastSpawnTime < kSpawnGapMs) return 0;
    // The cap; the spacing was tested first.
    if (SpawnRefused(List.Count(), kCapAlive, kCapDead, 0.0f, x, y)) return 0;
    if (irnd(1, 9) <= 6) return 0;

    auto e = SpawnAvoiding(x, y, LastSprite);
    SpawnMark(e->X, e->Y, 0.9f, e->VariantColor());
    e->Direction = static_cast<float>(irnd(1, 360));
    e->MaxSpeed = 0.96f + 0.9f * SpeedBonus;
    e->SetOff(e->Direction);
    PlaySfx(SndEnmChaserBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    LastSpawnTime = now;
    return 0;
}

// --- one tick -----------------------------------------------------------------------------

bool TChaser::InWedge(const TShot& s) const {
    return PointInTriangle(s.X + s.XSpeed, s.Y + s.YSpeed, X - XSpeed, Y - YSpeed, XRight, YRight, XLeft, YLeft) != 0;
}

void TChaser::BounceOffShield() {
    // Away from the ship, twelve pixels at once whatever the tick's length:
    // a short tick must not leave it inside the shield's reach, where the
    // next tick's ram would cost the ship a level after all.
    const float a = AngleTo(X, Y, Player->X, Player->Y);
    XSpeed = kBounceSpeed * CosD(a);
    YSpeed = kBounceSpeed * SinD(a);
    X += XSpeed * kBounceTicks;
    Y += YSpeed * kBounceTicks;
    // The old heading becomes the turn to work off after the spin.
    PlayerDirection = static_cast<float>(Trunc(-Direction));
    Direction = a;
    FlatSpin = plat::MilliSecs() + kFlatSpinMs;
    ParticleManager::Create(X, Y, 12, 180, 180, 180, a, 2.0f);
    TLightning::MassFire(Player->X, Player->Y, 26, irnd(1, 3), true);
    PlaySfx(SndEnmChaserSurprised, X, Y, 1, 1, 0);
}

void TChaser::Collision() {
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    who.basePoints = 295;
    who.killerName = "Chaser";
    EnemyHitResult result;
    ProximityStep(*this, kHitRow);
    // A shielded ship meets the front shield head-on: the chaser bounces
    // off and the ship keeps its level. Otherwise the shield rams it, or
    // the unshielded ship dies close in.
    if (Player && Player->Alive != 0 && Player->HasShield > 0 && ShieldUp() &&
        DistanceToPlayer(Trunc(X), Trunc(Y)) < kHitRow.shieldContact)
        BounceOffShield();
    else
        ShipContactStep(who, kHitRow, result);
    BombWavesStep(who, kHitRow, result);
    // The shots in list order up to the first within reach. On course, a
    // shot about to fly into the wedge ends there (a super shot flies on);
    // a shot that ended there is not looked at again.
    std::shared_ptr<TShot> hit;
    const bool wedge = WedgeUp();
    TShot::List.ForEachObject([&](TShot& s) {
        if (hit) return;
        if (wedge && InWedge(s)) {
            s.EnemyDestroy(1, 0);
            if (!s.InList()) return;
        }
        if (ShotWithin(*this, s, kHitRow.shotHit)) hit = SelfPtr(&s);
    });
    if (hit) ShotKillStep(who, kHitRow, *hit, result);
}

void TChaser::Aim() {
    const float dt = static_cast<float>(Delta);
    if (plat::MilliSecs() <= FlatSpin) {
        Direction += dt;
        return;
    }
    if (irnd(1, kReAimRoll) < kReAimBelow && Player)
        PlayerDirection = static_cast<float>(SteerToward(Player->X, Player->Y, X, Y, XSpeed, YSpeed));
    TurnStep(*this, PlayerDirection);
}

void TChaser::PlaceWedge() {
    // Along the direction of travel; a still chaser's wedge points up and
    // to the right.
    float ux = 1.0f, uy = -1.0f, px = 1.0f, py = 1.0f;
    const float s = SpeedOf(*this);
    if (s > 0.0f) {
        ux = XSpeed / s;
        uy = YSpeed / s;
        px = -uy;
        py = ux;
    }
    XRight = X + kWedgeDepth * ux + kWedgeHalfWidth * px;
    YRight = Y + kWedgeDepth * uy + kWedgeHalfWidth * py;
    XLeft = X + kWedgeDepth * ux - kWedgeHalfWidth * px;
    YLeft = Y + kWedgeDepth * uy - kWedgeHalfWidth * py;
}

int TChaser::Update() {
    const float dt = static_cast<float>(Delta);
    Collision();
    BlurSteps += dt;
    AfterImage(X, Y, Direction + 90.0f, BlurSteps, kAfterImageEvery, Glow());
    Aim();
    // Full thrust on course; turning hard it brakes.
    ThrustOrBrake(*this, !ShieldUp(), 0.265f + MaxSpeed / 16.0f);
    float sepX = 0.0f, sepY = 0.0f;
    Separation(*this, List, kSpacing2, sepX, sepY);
    XSpeed += sepX;
    YSpeed += sepY;
    WallBounce(*this);
    ClampSpeed(*this, MaxSpeed);
    X += XSpeed * dt;
    Y += YSpeed * dt;
    FrameNum += 0.1f * dt;
    if (FrameNum >= 9.0f) FrameNum = 0.0f;
    PlaceWedge();
    return 0;
}

// --- drawing ----------------------------------------------------------------------------------

void TChaser::DrawBodyWithShield(float shieldScale, float bodyScale) {
    plat::SetRotation(Direction + 90.0f);
    if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
    if (!ShieldUp() || !ShieldImage) return;
    plat::SetScale(shieldScale, shieldScale);
    const EnemyColor c = VariantColor();
    SetGameColor(c.red + 55, c.green + 55, c.blue + 55);
    plat::DrawImage(*ShieldImage, X, Y, Trunc(FrameNum + 1.0f));
    plat::SetScale(bodyScale, bodyScale);
    SetGameColor(255, 255, 255);
}

void TChaser::Draw() { DrawBodyWithShield(kShieldScale, kBodyScale); }

void TChaser::DrawBodyGlow() { DrawBodyWithShield(kGlowPassShieldScale, kGlowPassScale); }

void TChaser::DrawGlow() {
    plat::SetRotation(Direction + 90.0f);
    if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
}

void TChaser::DrawAllGlow() {
    if (List.Empty()) return;
    plat::SetScale(kGlowPassScale, kGlowPassScale);
    List.ForEach([](const std::shared_ptr<TChaser>& e) { e->DrawBodyGlow(); });
}
