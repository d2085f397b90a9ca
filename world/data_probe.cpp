/*
 * Runs an enemy that cruises toward the ship, speeds up in timed burns and survives the first shot
 * that hits it. Spawn gives it a heading and a first cool-down; each Update handles hits and
 * pushes, turns the heading, lets Engine thrust along it, then limits the speed and moves.
 * CoolDown and Launching decide between cruise and burn, and the turn rate, puffs, after-images
 * and speed limit follow Launching. Hurt and PainFlash carry the state from the first shot to the
 * killing one.
 */
#include "world/data_probe.h"

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/asteroid.h"
#include "world/collision_physics.h"
#include "world/run_state.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/thrust.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/invader.h"
#include "world/pestilent_invader.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "world/spinner.h"

namespace {

// Cap of live probes with the ship alive and dead, the distance a new one
// keeps from the ship and the time between two spawns.
constexpr size_t kCapAlive = 3, kCapDead = 1;
constexpr float kSpacing = 445.0f;
constexpr int32_t kSpawnSpacingMs = 2550;
constexpr int32_t kPoints = 240;
// Probes closer than about 35.4 px push each other apart.
constexpr float kSeparation2 = 1250.0f;
// The thrust puffs come from this far behind the heading; twin flames sit
// this many degrees either side of it.
constexpr float kNozzle = 11.0f;
constexpr float kTwinSpread = 21.0f;

}  // namespace

const EnemyHitRow TDataProbe::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.15f;
    row.shieldContact = 46.0f;
    row.fatalContact = 36.0f;
    row.shotHit = 21.0f;
    row.closeEncounter = false;
    row.dropK = 6;
    row.dropN = 62;
    row.dropKinds = 8;  // never the immolation or extreme kinds
    // Kept as the game has always had it: a frenzy does not double a probe.
    row.frenzyDoubles = false;
    row.shieldGlow = 25.0f;
    row.shieldParticles = 15;
    row.shieldFlashSize = 0.4f;
    row.shieldParticleSpeed = 1.3f;
    row.bombGlow = 15.0f;
    row.bombParticles = 20;
    row.hitGlow = 21.0f;
    row.hitGlowSize = 2.1f;
    row.hitParticles = 10;
    row.hitParticleSpeed = 1.35f;
    row.hitFlashSize = 0.9f;
    row.hitFlashAge = 25;
    row.explosionSize = 0.6f;
    return row;
}();

// --- generation ------------------------------------------------------------------

void TDataProbe::Generate(int count) {
    GenerateBank(count);
    // 65 of the 101 possible rolls, about 64 percent, give twin flames. The roll is made once per
    // generation, so every probe shares the layout.
    TwinThrusters = irnd(0, 100) < 65 ? 1 : 0;
}

void TDataProbe::GenerateVariant(int32_t index) {
    int32_t a[9][9] = {};
    int32_t c[3] = {};
    // The 15 to 19 set cells are counted before the carving below, which can clear up to six of
    // them. The carving comes ahead of MirrorHalfHull, so both sides get the same notch and
    // corners.
    DrawHalfHull(a, c, 75, 165, 15, 19);
    // The notch in the outer columns and the two back corners.
    for (int x = 0; x <= 1; ++x) a[x][3] = a[x][4] = 0;
    a[0][6] = 0;
    a[2][6] = 0;
    MirrorHalfHull(a);
    plat::PixmapPtr body = plat::CreatePixmap(10, 11, 0);
    plat::PixmapPtr flash = plat::CreatePixmap(10, 11, 0);
    auto set = [&a](int x, int y) { return a[x][y] == 1; };
    StampCells(*body, 6, 7, 2, 2, plat::PackARGB(255, c[0], c[1], c[2]), set);
    StampCells(*flash, 6, 7, 2, 2, kFlashWhite, set);
    Colors[index] = {c[0], c[1], c[2]};
    FlashImages[index] = MakeFlashImage(flash);
    MakeVariantImages(body, 255, Images[index], GlowImages[index]);
}

void TDataProbe::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    plat::SetColor(255, 255, 255);
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, kBodyScale, kGlowScale, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TDataProbe::Spawn(int32_t x, int32_t y, int32_t /*unused*/) {
    // Twelve chances in twenty; drawn even when a later rule refuses.
    if (irnd(1, 20) <= 8) return 0;
    const int32_t now = plat::MilliSecs();
    if (now - LastSpawnTime < kSpawnSpacingMs) return 0;
    if (SpawnRefused(List.Count(), kCapAlive, kCapDead, kSpacing, x, y)) return 0;

    auto e = SpawnAt(x, y, "@", -32000, 92000, 0.95f, &LastSprite);
    e->Direction = static_cast<float>(irnd(1, 360));
    e->MaxSpeed = 0.78f + 0.25f * SpeedBonus;
    e->SetOff(e->Direction);
    PlaySfx(SndEnmProbeBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    // Only a successful spawn restarts the interval, so a refused try does not delay the next one.
    LastSpawnTime = now;
    e->CoolDown = kFirstLaunch;
    return 0;
}

// --- one tick ----------------------------------------------------------------------------

void TDataProbe::Collision() {
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    who.basePoints = kPoints;
    who.killerName = "Data Probe";
    EnemyHitResult result;
    ProximityStep(*this, kHitRow);
    ShipContactStep(who, kHitRow, result);
    BombWavesStep(who, kHitRow, result);
    if (const std::shared_ptr<TShot> s = FirstShotWithin(*this, kHitRow.shotHit)) ShotHit(*s);
}

void TDataProbe::ShotHit(TShot& s) {
    if (Hurt == 0) {
        const EnemyColor c = VariantColor();
        Hurt = 1;
        TGlow::MassFire(X, Y, 1.0f, 2.1f, 8.0f, 0.0f, c.red, c.green, c.blue, 1, 1, 0, 0, 1);
        ParticleManager::Create(X, Y, 5, c.red, c.green, c.blue, 0.0f, 0.9f);
        PlaySfx(SndPlayerShotHit, X, Y, 1, 1, 0);
        s.EnemyDestroy(0, 0);
        // Draw shows LaunchFlash as the white overlay, so the wound is seen; PainFlash is the
        // value ShrugsOffShot tests, falling by 0.08 per tick from 2.
        LaunchFlash = 2.0f;
        PainFlash = 2.0f;
        return;
    }
    // The pain flash lasts 25 ticks; the shots it shrugs off are spent.
    if (ShrugsOffShot(PainFlash)) {
        s.EnemyDestroy(0, 0);
        return;
    }
    KilledByShot(s);
}

void TDataProbe::KilledByShot(TShot& s) {
    const EnemyColor c = VariantColor();
    PlaySfx(SndNtExplosion, X, Y, 1, 1, 0);
    DropRollStep(*this, kHitRow);
    const int32_t p = KillPoints(kPoints);
    TGlow::MassFire(X, Y, 1.0f, kHitRow.hitGlowSize, kHitRow.hitGlow, s.Direction - 90.0f, c.red, c.green, c.blue, 0,
                    0, 0, 0, 1);
    ParticleManager::Create(X, Y, kHitRow.hitParticles, c.red, c.green, c.blue, 0.0f, kHitRow.hitParticleSpeed);
    // A white burst as well, before the flash and the blast.
    ParticleManager::Create(X, Y, 15, 240, 240, 240, 0.0f, 0.65f);
    ShotKillBlast(*this, kHitRow, s);
    TExplosion::Fire(Trunc(X), Trunc(Y), 0.45f, false);
    // A shot with another Shooter value still destroys the probe, drop roll included, but brings
    // no award.
    if (s.Shooter == 1) KillAwardStep(*this, p, kHitRow);
    Destroy();
}

void TDataProbe::CollisionPhysics(int32_t r) {
    const float reach = static_cast<float>(r);
    const int32_t now = plat::MilliSecs();
    constexpr int32_t kBumpParticles = 13;
    // All four calls share EffectCoolDown: the first contact that flashes raises it by 50, so
    // further contacts in the same tick push without another flash. Asteroids bring their own
    // mass; the other kinds use a fixed one.
    PushAgainst(
        *this, kMass, TAsteroid::List, reach, [now](const TAsteroid& o) { return o.Settled(now); },
        [](const TAsteroid& o) { return o.Mass; }, EffectCoolDown, kBumpParticles);
    PushAgainst(*this, kMass, TInvader::List, reach, kInvaderMass, EffectCoolDown, kBumpParticles);
    PushAgainst(*this, kMass, TSpinner::List, reach, kSpinnerMass, EffectCoolDown, kBumpParticles);
    PushAgainst(*this, kMass, TPestilentInvader::List, reach, kPestilentMass, EffectCoolDown, kBumpParticles);
}

void TDataProbe::HurtSpark() {
    // HurtSteps cycles from 0 to 64 whether the probe is hurt or not, so the first spark can come
    // up to a cycle after the hit. The window is at most two steps wide to keep the spark brief:
    // counting in whole steps at full density, only 17 falls inside.
    const float windowEnd = ParticleDensity < 1.0f ? 17.0f : 18.0f;
    if (!(HurtSteps > 16.0f && HurtSteps < windowEnd)) return;
    const EnemyColor c = VariantColor();
    const float heading = static_cast<float>(irnd(Trunc(Direction - 10.0f), Trunc(Direction + 10.0f)));
    TGlow::MassFire(X, Y, 1.0f, 1.5f, 1.0f, heading, c.red, c.green, c.blue, 0, 1, 0, 0, 1);
}

void TDataProbe::ThrustPuffs() {
    // Gathers tick time until a puff is due: at a density of 0.5 that is 10 ticks when cruising
    // and 5 when launching.
    i += static_cast<float>(Delta);
    // Without particles there are no puffs (and no division by zero).
    if (!(ParticleDensity > 0.0f) || i < (Launching ? 2.5f : 5.0f) / ParticleDensity) return;
    i = 0.0f;
    EnemyColor c = VariantColor();
    uint8_t faint = 1;
    if (Launching) {
        // The launch burns hotter and brighter.
        c = {Trunc(1.2 * c.red), Trunc(1.2 * c.green), Trunc(1.2 * c.blue)};
        faint = 0;
    }
    auto puff = [&](float a, float size) {
        // Subtracting puts the flame behind the heading. With heading 0 and twin flames, each sits
        // about 10.3 px back and 3.9 px to one side.
        TThrust::Fire(Trunc(X - kNozzle * CosD(a)), Trunc(Y - kNozzle * SinD(a)), size, c.red, c.green, c.blue,
                      faint);
    };
    if (TwinThrusters != 0) {
        puff(Direction + kTwinSpread, 0.6f);
        puff(Direction - kTwinSpread, 0.6f);
    } else {
        puff(Direction, 0.7f);
    }
}

void TDataProbe::Engine() {
    const float dt = static_cast<float>(Delta);
    auto thrust = [this, dt](float a) {
        XSpeed += a * CosD(Direction) * dt;
        YSpeed += a * SinD(Direction) * dt;
    };
    if (Launching == 0 && CoolDown <= 0.0f) {
        Fuel = kFuel;
        Launching = 1;
        PlaySfx(SndEnmProbeBoost, X, Y, 1, 1, 0);
        TFlash::Fire(Trunc(X), Trunc(Y), 0.88f, 30, 255, 255, 255, false, true);
    } else if (Launching != 0) {
        // Half a unit goes per tick, so a burn lasts about twice kFuel in ticks.
        Fuel -= 0.5f * dt;
        thrust(kLaunchThrust);
    } else {
        thrust(kCruiseThrust);
    }
    // The burn lasts as long as the fuel, whatever the heading does.
    if (Launching != 0 && Fuel <= 0.0f) {
        Launching = 0;
        // CoolDown kept falling during the burn; setting it here measures the pause from the end
        // of the burn, not from its start.
        CoolDown = kLaunchEvery;
    }
}

int TDataProbe::Update() {
    const float dt = static_cast<float>(Delta);
    Collision();
    NearMissCheck(3.95f);
    CollisionPhysics(kPushReach);
    BlurSteps += dt;
    // The floor near -1 stops the countdown while nothing is touched. From 50 it takes about 46
    // ticks until the next flash is allowed.
    if (EffectCoolDown > -1.0f) EffectCoolDown -= 1.1f * dt;
    HurtSteps += dt;
    CoolDown -= dt;
    if (HurtSteps >= 64.0f) HurtSteps = 0.0f;
    if (Hurt == 1) HurtSpark();
    // The heading turns toward the ship; the velocity follows through thrust.
    if (Player) {
        // Steering is worked out from the velocity, not from Direction, and only its sign is kept:
        // a cruising probe turns one degree per tick however far off course it is.
        const float s = SignOf(static_cast<float>(SteerToward(Player->X, Player->Y, X, Y, XSpeed, YSpeed)));
        Direction += s * (Launching != 0 ? kLaunchTurn : 1.0f) * dt;
    }
    ThrustPuffs();
    AfterImage(X, Y, Direction + kDrawTurn, BlurSteps, Launching != 0 ? 30.0f : 52.0f, Glow());
    Engine();
    // Refilled every tick inside the warning window, so the overlay holds steady and then fades
    // over about 38 ticks once the window has passed.
    if (CoolDown > kWarnTo && CoolDown < kWarnFrom) LaunchFlash = 3.0f;
    if (LaunchFlash > 0.0f) LaunchFlash -= 0.08f * dt;
    if (PainFlash > 0.0f) PainFlash -= 0.08f * dt;
    float sepX = 0.0f, sepY = 0.0f;
    Separation(*this, List, kSeparation2, sepX, sepY);
    XSpeed += sepX;
    YSpeed += sepY;
    WallBounce(*this);
    // Comes after thrust, separation and bounce so that none of them can carry the probe past its
    // limit in the move below. If Engine has just ended a burn, the cruising limit applies at
    // once.
    ClampSpeed(*this, Launching != 0 ? kLaunchSpeedFactor * MaxSpeed : MaxSpeed);
    X += XSpeed * dt;
    Y += YSpeed * dt;
    return 0;
}

// --- drawing -------------------------------------------------------------------------------

void TDataProbe::Draw() {
    TEnemy<TDataProbe>::Draw();
    DrawFlashOver(FlashImages, LaunchFlash);
}

void TDataProbe::DrawAllGlow() {
    if (List.Empty()) return;
    plat::SetScale(kGlowPassScale, kGlowPassScale);
    // Draw is reused here, so the white overlay of a warning or a wound goes into the glow pass
    // along with the body.
    List.ForEach([](const std::shared_ptr<TDataProbe>& e) { e->Draw(); });
}
