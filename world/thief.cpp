#include "world/thief.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/motion_blur.h"
#include "world/effects/particles.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/shot.h"

namespace {

constexpr const char* kIconFile = "Graphics/powerups.png";
// The strip holds the kinds up to the engine boost; the handle sits below the
// icon, so that drawn at the thief it shows above it.
constexpr int kIconSize = 39, kIconFrames = 9;
constexpr float kIconHandleX = 19.5f, kIconHandleY = 55.0f;

// Time between two spawns (ms).
constexpr int32_t kSpawnSpacingMs = 8650;
// Two thieves closer than about 36.8 px push apart; a thief with loot keeps
// about 73.5 px from the ship.
constexpr float kSeparation2 = 1352.0f, kShipDistance2 = 5408.0f;
constexpr float kWallMargin = 12.0f;
// The point a thief steers for lies this far behind the ship.
constexpr float kBehindShip = 45.0f;
constexpr int32_t kPoints = 250;
// Tries of a random kind per attempt at a theft.
constexpr int kStealTries = 10;
// Draws of a getaway corner before the last one is taken as it is.
constexpr int kCornerTries = 64;

}  // namespace

const EnemyHitRow TThief::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.1f;
    row.shieldContact = 60.0f;
    row.fatalContact = 40.0f;
    row.shotHit = 25.0f;
    row.closeEncounter = false;
    row.dropK = 2;
    row.shieldGlow = 25.0f;
    row.shieldParticles = 35;
    row.shieldParticleSpeed = 1.4f;
    row.shieldFlashSize = 0.4f;
    row.bombGlow = 15.0f;
    row.bombParticles = 20;
    row.hitGlow = 35.0f;
    row.hitParticles = 45;
    row.hitFlashSize = 0.75f;
    row.hitFlashAge = 10;
    row.explosionSize = 0.65f;
    return row;
}();

// --- generation ------------------------------------------------------------------

void TThief::ReadAhead() { ReadAheadImages({kIconFile}); }

void TThief::Generate(int count) {
    if (!PowerUpIcons) {
        PowerUpIcons = LoadAnimImageOrDie(DataPath(kIconFile), kIconSize, kIconSize, 0, kIconFrames,
                                          plat::IMG_FILTERED);
        plat::SetImageHandle(*PowerUpIcons, kIconHandleX, kIconHandleY);
        PrecacheImageFrames(*PowerUpIcons);
    }
    // The beam's shine is the sparks' soft sprite, loaded once for both.
    if (!ParticleImage) {
        if (!ParticleManager::Image) ParticleManager::Init();
        ParticleImage = ParticleManager::Image;
    }
    GenerateBank(count);
}

void TThief::GenerateVariant(int32_t index) {
    int32_t c[9][9] = {};
    int32_t rgb[3] = {};
    // Columns 1 to 3, eight cells each, then that column's colour channel,
    // drawn again until the half is neither too thin nor too full.
    for (;;) {
        const int32_t s = DrawColumns<3, 8>(60, 145, rgb, [&c](int a, int b) -> int32_t& { return c[a + 1][b]; });
        if (s >= 19 && s <= 27) break;
    }
    if (ColorMode != 0) rgb[1] = rgb[2] = rgb[0];
    for (int b = 0; b <= 8; ++b) {
        c[6][b] = c[1][b];
        c[5][b] = c[2][b];
        c[4][b] = c[3][b];
    }
    // The spine across rows 2 to 4, and the gaps between the legs.
    for (int a = 0; a <= 7; ++a) c[a][2] = c[a][3] = c[a][4] = 1;
    for (int b = 0; b <= 6; b += 2) c[2][b] = c[3][b] = c[4][b] = c[5][b] = 0;
    // Half the thieves have a cleft down the middle of the front.
    if (irnd(0, 1) != 0)
        for (int b = 0; b <= 3; ++b) c[3][b] = c[4][b] = 0;

    plat::PixmapPtr body = plat::CreatePixmap(12, 13, 0);
    plat::PixmapPtr flash = plat::CreatePixmap(12, 13, 0);
    const uint32_t argb = plat::PackARGB(255, rgb[0], rgb[1], rgb[2]);
    auto set = [&c](int a, int b) { return c[a][b] == 1; };
    StampCells(*body, 8, 8, 2, 2, argb, set);
    StampCells(*flash, 8, 8, 2, 2, kFlashWhite, set);
    Colors[index] = {rgb[0], rgb[1], rgb[2]};
    FlashImages[index] = MakeFlashImage(flash);
    MakeVariantImages(body, GlowBlur{}, Images[index], GlowImages[index]);
}

void TThief::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 5.0f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TThief::Spawn(int32_t x, int32_t y, int32_t fearless) {
    const int32_t now = plat::MilliSecs();
    if (now - LastSpawnTime < kSpawnSpacingMs) return 0;
    // One at a time, whether the ship lives or not.
    if (!List.Empty()) return 0;
    if (irnd(1, 9) < 8) return 0;

    // Not the variant of the last thief, unless eight draws insist.
    auto e = SpawnAvoiding(x, y, LastSprite);
    e->GotExtra = 0;
    e->ExtraType = -1;
    SpawnMark(e->X, e->Y, 0.9f, e->VariantColor());
    LastSpawnTime = now;
    e->Direction = static_cast<float>(irnd(1, 360));
    e->MaxSpeed = 1.08f + SpeedBonus * 0.35f;
    e->SetOff(e->Direction);
    e->Fearless = fearless != 0 ? 1 : 0;
    if (e->Fearless != 0) e->MaxSpeed = 1.1f + SpeedBonus * 0.7f;
    PlaySfx(SndEnmThiefBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    return 0;
}

// --- the theft -------------------------------------------------------------------------

void TThief::Steal() {
    if (!Player || Player->Alive == 0) return;
    TPlayerShip& s = *Player;
    for (int i = 0; i < kStealTries; ++i) {
        switch (irnd(0, 6)) {
            case 1:
                if (s.HasShot > 0) {
                    s.HasShot -= 1;
                    ExtraType = SHOT;
                    return;
                }
                break;
            case 2:
                if (s.ShotSpeed > 4.5f) {
                    s.ShotSpeed -= 0.75f;
                    ExtraType = FASTERSHOT;
                    return;
                }
                break;
            case 3:
                // During a frenzy the fire rate is the frenzy's.
                if (s.ShotInterval < 175 && FrenzyUntil <= 0) {
                    s.ShotInterval += 20;
                    ExtraType = SHOTINTERVAL;
                    return;
                }
                break;
            case 4:
                if (s.HasBomb > 0) {
                    s.HasBomb -= 1;
                    ExtraType = BOMB;
                    return;
                }
                break;
            case 5:
                if (s.EngineBoost > 0.0f) {
                    s.EngineBoost = std::max(0.0f, s.EngineBoost - 0.00225f);
                    ExtraType = ENGINEBOOST;
                    return;
                }
                break;
            default: break;  // 0 and 6 take nothing
        }
    }
}

void TThief::ChoseCorner() {
    if (CornerX != 0 || CornerY != 0) return;
    const int32_t w = ArenaWidth, h = ArenaHeight;
    for (int i = 1; i <= kCornerTries; ++i) {
        switch (irnd(1, 4)) {
            case 1:
                CornerX = irnd(25, 75);
                CornerY = irnd(25, 75);
                break;
            case 2:
                CornerX = irnd(w - 75, w - 25);
                CornerY = irnd(25, 75);
                break;
            case 3:
                CornerX = irnd(25, 75);
                CornerY = irnd(h - 75, h - 25);
                break;
            default:
                CornerX = irnd(w - 75, w - 25);
                CornerY = irnd(h - 75, h - 25);
                break;
        }
        if (Distance(CornerX, CornerY, Trunc(X), Trunc(Y)) > 150.0f && DistanceToPlayer(CornerX, CornerY) > 200.0f)
            return;
    }
}

void TThief::DropLoot() {
    if (GotExtra == 0 || ExtraType < 0 || LootDropped != 0) return;
    LootDropped = 1;
    // The drop is sure to be placed (a stolen power-up is never refused), and
    // lands inside the walls the thief bounces off, where the ship can reach
    // it: a thief at a wall facing out would throw it beyond the arena.
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    const float x = std::clamp(X + CosD(Direction) * 25.0f, kWallMargin, w - kWallMargin);
    const float y = std::clamp(Y + SinD(Direction) * 25.0f, kWallMargin, h - kWallMargin);
    TPowerUp::Spawn(Trunc(x), Trunc(y), ExtraType, 1);
}

// --- the hit test ----------------------------------------------------------------------

void TThief::Collision() {
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    who.basePoints = kPoints;
    who.killerName = Fearless != 0 ? "Advanced Thief" : "Thief";
    EnemyHitResult result;
    ProximityStep(*this, kHitRow);
    // A shield's ram and a bomb wave both give the loot back.
    ShipContactStep(who, kHitRow, result);
    if (result.shieldKills > 0) DropLoot();
    BombWavesStep(who, kHitRow, result);
    if (result.bombKills > 0) DropLoot();
    if (std::shared_ptr<TShot> s = FirstShotWithin(*this, kHitRow.shotHit)) HitByShot(*s);
}

void TThief::HitByShot(TShot& s) {
    const EnemyColor c = VariantColor();
    if (Hurt == 0) {
        s.EnemyDestroy(0, 0);
        TGlow::MassFire(X, Y, 1.0f, 2.1f, 8.0f, 0.0f, c.red, c.green, c.blue, 1, 1, 0, 0, 1);
        ParticleManager::Create(X, Y, 5, c.red, c.green, c.blue, 0.0f, 0.9f);
        PlaySfx(SndPlayerShotHit, X, Y, 1, 1, 0);
        Hurt += 1;
        return;
    }
    // While the pain flash shows, only a super shot gets through.
    if (PainFlash > 0.0f && !(Player && Player->HasSuper != 0)) {
        s.EnemyDestroy(0, 0);
        return;
    }
    Hurt += 1;
    PlaySfx(SndNtExplosion, X, Y, 1, 1, 0);
    if (GotExtra != 0)
        DropLoot();
    else
        DropRollStep(*this, kHitRow);
    const int32_t p = KillPoints(kPoints);
    TGlow::MassFire(X, Y, 1.0f, 2.1f, kHitRow.hitGlow, s.Direction - 90.0f, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
    ParticleManager::Create(X, Y, kHitRow.hitParticles, c.red, c.green, c.blue, 0.0f, 1.3f);
    ShotKillBlast(*this, kHitRow, s);
    if (s.Shooter == 1) KillAwardStep(*this, p, kHitRow);
    Destroy();
}

// --- one tick ----------------------------------------------------------------------------

void TThief::HurtSparks() {
    if (Hurt == 0) return;
    const float windowEnd = ParticleDensity >= 1.0f ? 18.0f : 16.5f;
    if (!(HurtSteps > 16.0f && HurtSteps < windowEnd)) return;
    const EnemyColor c = VariantColor();
    const float d = static_cast<float>(irnd(Trunc(Direction - 10.0f), Trunc(Direction + 10.0f)));
    TGlow::MassFire(X, Y, 1.0f, 2.1f, 1.0f, d, c.red, c.green, c.blue, 0, 1, 0, 0, 1);
}

void TThief::Vanish() {
    TFlash::Fire(Trunc(X), Trunc(Y), 0.85f, 45, 255, 255, 255, false, false);
    SpawnMark(X, Y, 1.3f, VariantColor());
    for (int i = 0; i < 4; ++i) {
        TMotionBlur::Spawn(X, Y, Direction + 90.0f, 4.0f, Glow(), 1, 0);
        TMotionBlur::Spawn(X, Y, Direction + 90.0f, 4.0f, Body(), 1, 0);
        TMotionBlur::Spawn(X, Y, Direction + 90.0f, 1.0f, PowerUpIcons, 1, ExtraType);
    }
    // The loot goes with it.
    Destroy();
}

void TThief::FiringCone() {
    if (!Player) return;
    const TPlayerShip& p = *Player;
    xdir = CosD(p.Direction) * 4.0f;
    ydir = SinD(p.Direction) * 4.0f;
    const float l = std::sqrt(xdir * xdir + ydir * ydir);
    const float u = l != 0.0f ? xdir / l : 1.0f;
    const float t = l != 0.0f ? -ydir / l : 1.0f;
    // Length and half width: wide while the thief still hunts, small for a
    // plain thief with its loot; a fearless thief with loot minds none.
    float a = 0.0f, b = 0.0f;
    if (Fearless == 0) {
        a = GotExtra == 0 ? 350.0f : 50.0f;
        b = GotExtra == 0 ? 170.0f : 45.0f;
    } else if (GotExtra == 0) {
        a = 110.0f;
        b = 70.0f;
    }
    if (a == 0.0f) {
        XRight = YRight = XLeft = YLeft = 0.0f;
        return;
    }
    XRight = p.X + a * u + b * t;
    YRight = p.Y - a * t + b * u;
    XLeft = p.X + a * u - b * t;
    YLeft = p.Y - a * t - b * u;
}

bool TThief::InFiringCone(float x, float y) const {
    if (!Player) return false;
    return PointInTriangle(x, y, Player->X - Player->XSpeed, Player->Y - Player->YSpeed, XRight, YRight, XLeft,
                           YLeft) != 0;
}

void TThief::DodgeTheCone() {
    const int32_t now = plat::MilliSecs();
    if (!InFiringCone(X, Y)) {
        if (RunAway != 0 && now > RunAway) RunAway = 0;
        return;
    }
    if (RunAway != 0 || GotExtra != 0 || !Player) return;
    const float dR = Distance(Trunc(X), Trunc(Y), Trunc(XRight), Trunc(YRight));
    const float dL = Distance(Trunc(X), Trunc(Y), Trunc(XLeft), Trunc(YLeft));
    // The quarter of the bearing from the ship (x difference first) bends
    // the veer.
    const float bearing = Atan2D(X - Player->X, Y - Player->Y);
    if (dL > dR) {
        PlayerDirection = static_cast<float>(Trunc(PlayerDirection + 90.0f + bearing / 4.0f));
        RunAway = now + kDodgeRun;
    } else if (dL < dR) {
        PlayerDirection = static_cast<float>(Trunc(PlayerDirection - (90.0f + bearing / 4.0f)));
        RunAway = now + kDodgeRun;
    }
}

void TThief::Move() {
    const float dt = static_cast<float>(Delta);
    // Thrust while nearly on course; a hard turn brakes.
    ThrustOrBrake(*this, std::fabs(PlayerDirection) >= 10.0f, 0.265f + MaxSpeed / 16.0f);
    // Apart from other thieves; with loot, away from the ship.
    float sepX = 0.0f, sepY = 0.0f;
    Separation(*this, List, kSeparation2, sepX, sepY);
    XSpeed += sepX;
    YSpeed += sepY;
    if (GotExtra != 0 && Player) {
        const float dx = Player->X - X, dy = Player->Y - Y;
        if (dx * dx + dy * dy < kShipDistance2) {
            XSpeed -= SignOf(dx) * 0.85f;
            YSpeed -= SignOf(dy) * 0.85f;
        }
    }
    WallBounce(*this, kWallMargin);
    float limit = MaxSpeed * 1.05f;
    if (GotExtra == 0) limit = RunAway == 0 ? MaxSpeed : MaxSpeed * 1.3f;
    ClampSpeed(*this, limit);
    X += XSpeed * dt;
    Y += YSpeed * dt;
}

void TThief::StealStep() {
    if (GotExtra != 0 || !Player) return;
    const float d = DistanceToPlayer(Trunc(X), Trunc(Y));
    if (d > kStealReach && d < kBeamReach) {
        Stealing = 1;
        return;
    }
    if (d > kBeamReach) {
        Stealing = 0;
        return;
    }
    if (!(d < kStealReach)) return;
    // A thief that left the arena in this tick's hit test takes nothing with it.
    if (!InList()) return;
    if (StealTime > kStealDelay) Steal();
    if (ExtraType >= 0) {
        Stealing = 0;
        GotExtra = 1;
        PlayerDirection -= 180.0f;
        Direction -= 140.0f;
        RunAway = plat::MilliSecs() + kGetawayRun;
        ChoseCorner();
        const auto& sc = TPlayerShip::Color;
        TGlow::MassFire(Player->X, Player->Y, 1.0f, 2.0f, 25.0f, 0.0f, sc[0], sc[1], sc[2], 1, 0, 0, 0, 1);
        TFlash::Fire(Trunc(X + CosD(Direction - 5.0f) * 22.0f), Trunc(Y + SinD(Direction - 5.0f) * 22.0f), 0.4f,
                     20, 255, 255, 255, false, false);
        PlaySfx(SndEnmThiefSteal, X, Y, 1, 1, 0);
        XSpeed /= 10.0f;
        YSpeed /= 10.0f;
    } else {
        // Nothing yet: it darts about the ship, half as fast again each tick
        // (x 15, then / 10), and gives up any run.
        ScaleSpeedPerTick(*this, 1.5f);
        RunAway = 0;
    }
    StealTime += 0.5f * static_cast<float>(Delta);
}

int TThief::Update() {
    Collision();
    const float dt = static_cast<float>(Delta);
    BlurSteps += dt;
    HurtSteps += dt;
    if (HurtSteps > 28.0f) HurtSteps = 0.0f;
    AfterImage(X, Y, Direction + 90.0f, BlurSteps, 28.0f, Glow());
    HurtSparks();
    if (Hurt != 0) PainFlashStep(PainFlash, FlashOnce);
    // Steer for a point behind the ship, or with the loot for the corner;
    // a run out of the firing cone keeps its own turn.
    if (RunAway == 0 && Player) {
        if (GotExtra == 0) {
            const float px = Player->X - CosD(Player->Direction) * kBehindShip;
            const float py = Player->Y - SinD(Player->Direction) * kBehindShip;
            PlayerDirection = static_cast<float>(SteerToward(px, py, X, Y, XSpeed, YSpeed));
        } else {
            PlayerDirection = static_cast<float>(
                SteerToward(static_cast<float>(CornerX), static_cast<float>(CornerY), X, Y, XSpeed, YSpeed));
        }
    }
    if (GotExtra != 0 && Distance(Trunc(X), Trunc(Y), CornerX, CornerY) < kVanishReach) Vanish();
    TurnStep(*this, PlayerDirection);
    FiringCone();
    DodgeTheCone();
    Move();
    StealStep();
    return 0;
}

// --- drawing -------------------------------------------------------------------------------

void TThief::DrawBody(float scale, bool withLoot) {
    plat::SetRotation(Direction + 90.0f);
    if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
    if (withLoot && GotExtra != 0 && ExtraType >= 0 && PowerUpIcons) {
        plat::SetScale(1.0f, 1.0f);
        plat::DrawImage(*PowerUpIcons, X, Y, ExtraType);
        plat::SetScale(scale, scale);
    }
    if (Stealing != 0 && Player && Player->Alive != 0) {
        DrawStealShine();
        // The flash lies on the body, not on the beam.
        plat::SetRotation(Direction + 90.0f);
        plat::SetScale(scale, scale);
    }
    if (PainFlash > 0.0f) {
        plat::SetAlpha(PainFlash);
        if (plat::ImagePtr flash = VariantOf(FlashImages, SpriteNumber)) plat::DrawImage(*flash, X, Y);
        plat::SetAlpha(1.0f);
    }
}

void TThief::DrawStealShine() {
    const EnemyColor c = VariantColor();
    SetGameColor(Trunc(c.red * 1.25), Trunc(c.green * 1.25), Trunc(c.blue * 1.25));
    plat::SetRotation(90.0f - Atan2D(Player->X - X, Player->Y - Y));
    plat::SetScale(3.5f * 1.25f, 3.5f * 1.25f);
    const float mx = (X + Player->X) / 2.0f, my = (Y + Player->Y) / 2.0f;
    if (ParticleImage) {
        plat::DrawImage(*ParticleImage, mx, my);
        plat::DrawImage(*ParticleImage, mx, my);
    }
    SetGameColor(255, 255, 255);
}

void TThief::Draw() { DrawBody(kBodyScale, true); }

void TThief::DrawBodyGlow() { DrawBody(kGlowPassScale, false); }

void TThief::DrawGlow() {
    plat::SetRotation(Direction + 90.0f);
    if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
}

void TThief::DrawAllGlow() {
    if (List.Empty()) return;
    plat::SetScale(kGlowPassScale, kGlowPassScale);
    List.ForEach([](const std::shared_ptr<TThief>& e) { e->DrawBodyGlow(); });
}
