#include "world/pestilent_invader.h"

#include <cmath>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/flash.h"
#include "world/effects/explosion.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "world/spinner.h"

namespace {

// Other Pestilent invaders closer than about 25.5 px push it aside.
constexpr float kSeparation2 = 648.0f;
// A shot four ticks ahead closer than this makes it dodge; the dodge lasts
// 375 ms, and the next one may come 105 ms after its end, homing 55 ms after.
constexpr float kDodgeReach = 64.0f;
constexpr int32_t kDodgeMs = 375;
constexpr int32_t kDodgeAgainMs = 105;
constexpr int32_t kHomeAgainMs = 55;
constexpr float kHomingRange = 380.0f;
constexpr int32_t kBasePoints = 275;
constexpr GlowBlur kBodyGlow = {2, 250, 35, 250};

// A death without points (the shield's ram, a bomb wave): sparks flying
// away from what killed it (a second, jittering burst for the ram),
// particles, a distorted flash and a crackle of lightning; one kill.
void PointlessDeath(TObject& e, PointlessHit hit, float direction) {
    const EnemyHitRow& row = TPestilentInvader::kHitRow;
    const EnemyColor c = static_cast<TPestilentInvader&>(e).VariantColor();
    if (hit == PointlessHit::ShieldRam) {
        TGlow::MassFire(e.X, e.Y, 1.0f, 2.0f, row.shieldGlow, direction, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
        TGlow::MassFire(e.X, e.Y, 1.0f, 2.0f, 8.0f, direction, c.red, c.green, c.blue, 0, 0, 1, 0, 1);
        ParticleManager::Create(e.X, e.Y, row.shieldParticles, c.red, c.green, c.blue, direction, 1.2f);
    } else {
        TGlow::MassFire(e.X, e.Y, 1.0f, 2.0f, row.bombGlow, direction, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
        ParticleManager::Create(e.X, e.Y, row.bombParticles, c.red, c.green, c.blue, direction, 1.2f);
    }
    TFlash::Fire(Trunc(e.X), Trunc(e.Y), 0.3f, 25, 255, 255, 255, true, false);
    TLightning::MassFire(e.X, e.Y, 15, 1, false);
    e.Destroy();
    CountKill(e, hit == PointlessHit::ShieldRam ? KillCause::Shield : KillCause::Bomb);
}

// The effects of a kill by a shot, the shot's end among them.
void ShotDeathEffects(const TObject& e, const EnemyColor& c, TShot& s) {
    const EnemyHitRow& row = TPestilentInvader::kHitRow;
    for (int32_t kind : {0, 1})
        TGlow::MassFire(e.X, e.Y, 1.0f, 2.0f, row.hitGlow, s.Direction - 90.0f, c.red, c.green, c.blue, 0, 0, kind,
                        0, 1);
    ParticleManager::Create(e.X, e.Y, row.hitParticles, c.red, c.green, c.blue, 0.0f, 1.1f);
    s.EnemyDestroy(0, 0);
    TFlash::Fire(Trunc(e.X), Trunc(e.Y), row.hitFlashSize, row.hitFlashAge, 255, 255, 255, true, false);
    TExplosion::Fire(Trunc(e.X), Trunc(e.Y), 0.45f, false);
    TExplosion::Fire(Trunc(e.X), Trunc(e.Y), row.explosionSize, true);
    TLightning::MassFire(e.X, e.Y, 15, 1, false);
}

// The stain where a host was converted: its own square and two more within
// 8 px (the y offset drawn first), two more within 12 px at a high particle
// density.
void StainAround(float x, float y) {
    TPestilence::Spawn(Trunc(x), Trunc(y));
    auto offset = [x, y](int32_t reach) {
        const int32_t dy = irnd(-reach, reach);
        const int32_t dx = irnd(-reach, reach);
        TPestilence::Spawn(Trunc(x + static_cast<float>(dx)), Trunc(y + static_cast<float>(dy)));
    };
    offset(8);
    offset(8);
    if (ParticleDensity > 1.0f) {
        offset(12);
        offset(12);
    }
}

// One host list of the infection: every host within reach is converted while
// the cap allows. False when a spawn was refused: the pass ends there.
template <class Host>
bool InfectHosts(TPestilentInvader& self, plat::TList<Host>& hosts, float reach2, float x, float y,
                 TPestilentInvader::SpawnCall spawn) {
    bool refused = false;
    // Every Pestilent invader looks at every host in every tick: the walk
    // takes no reference per visit and compares squared distances only.
    hosts.ForEachObject([&](Host& host) {
        if (refused) return;
        const float dx = host.X - x, dy = host.Y - y;
        if (dx * dx + dy * dy >= reach2) return;
        if (static_cast<int32_t>(TPestilentInvader::List.Count()) > TPestilentInvader::CapNow()) return;
        std::shared_ptr<TPestilentInvader> born = spawn(Trunc(host.X), Trunc(host.Y), 1, host.InfectedName());
        if (!born) {
            refused = true;
            return;
        }
        TFlash::Fire(Trunc(host.X), Trunc(host.Y), 0.58f, 30, 225, 225, 225, true, true);
        const std::shared_ptr<TObject> origin = self.weak_from_this().lock();
        TLightning::Fire(origin, born);
        if (ParticleDensity > 1.1f) TLightning::Fire(origin, born);
        StainAround(host.X, host.Y);
        // It leaves its list without score, kill or effect of its own.
        host.Destroy();
    });
    return !refused;
}

}  // namespace

const EnemyHitRow TPestilentInvader::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.125f;
    row.dropK = 12;
    row.dropN = 62;
    row.dropKinds = 10;  // EXTREME among them
    row.hitGlow = 12.0f;
    row.hitParticles = 20;
    row.hitFlashAge = 10;
    return row;
}();

// --- generation ------------------------------------------------------------------

void TPestilentInvader::Generate(int count) {
    MaxCount = {24, 72};
    GenerateBank(count);
}

void TPestilentInvader::GenerateVariant(int32_t index) {
    CellPattern p;
    // Every cell drawn, column by column, until 5 to 15 are set.
    do {
        p.sum = 0;
        for (auto& column : p.cell)
            for (int32_t& cell : column) {
                cell = irnd(0, 1);
                p.sum += cell;
            }
    } while (p.sum < 5 || p.sum > 15);
    for (int32_t& channel : p.color) channel = irnd(110, 130);
    if (ColorMode != 0) p.color[1] = p.color[2] = p.color[0];
    // The right columns take the left ones' cells; what is set stays set.
    for (int b = 0; b < 5; ++b) {
        if (p.cell[4][b] == 0) p.cell[4][b] = p.cell[0][b];
        if (p.cell[3][b] == 0) p.cell[3][b] = p.cell[1][b];
    }
    Colors[index] = PatternColor(p);
    MakeVariantImages(StampPattern(p), kBodyGlow, Images[index], GlowImages[index]);
}

void TPestilentInvader::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 6.0f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int32_t TPestilentInvader::CapNow() { return MaxCount[Player && Player->Alive != 0 ? 1 : 0]; }

std::shared_ptr<TPestilentInvader> TPestilentInvader::Spawn(int32_t x, int32_t y, int32_t counted,
                                                            const std::string& name) {
    // Only the cap refuses, and only a counted spawn: a bursting node's seeds
    // come even above it.
    if (counted != 0 && static_cast<int32_t>(List.Count()) > CapNow()) return nullptr;
    auto e = std::make_shared<TPestilentInvader>();
    List.Add(e);
    e->SpriteNumber = irnd(1, SpriteCount);
    e->MissID = std::to_string(e->SpriteNumber) + "+" + std::to_string(irnd(-32000, 92000));
    e->X = static_cast<float>(x);
    e->Y = static_cast<float>(y);
    e->Direction = static_cast<float>(irnd(1, 360));
    e->MaxSpeed = 0.65f + static_cast<float>(frnd(0.0, 0.36 + SpeedBonus));
    e->SetOff(e->Direction);
    if (counted == 0) {
        e->Name = "PESTILENCE SEED";
        if (irnd(0, 5) < 2) SpawnMark(e->X, e->Y, 0.4f, e->VariantColor());
    } else {
        PlaySfx(SndEnmPestilenceInfect, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
        e->Name = name;
    }
    return e;
}

// --- one tick ----------------------------------------------------------------------------

void TPestilentInvader::Collision() {
    const EnemyColor color = VariantColor();
    EnemyHitSubject who;
    who.enemy = this;
    who.color = color;
    who.killerName = Name;
    who.onPointlessHit = &PointlessDeath;
    EnemyHitResult result;
    ProximityStep(*this, kHitRow);
    ShipContactStep(who, kHitRow, result);
    BombWavesStep(who, kHitRow, result);
    const std::shared_ptr<TShot> s = FirstShotWithin(*this, kHitRow.shotHit);
    if (!s) return;
    PlaySfx(SndGamePresents, X, Y, 1, 1, 0);
    PlaySfx(SndNtExplosion, X, Y, 1, 1, 0);
    CloseEncounterStep(*this);
    DropRollStep(*this, kHitRow);
    const int32_t p = KillPoints(kBasePoints);
    ShotDeathEffects(*this, color, *s);
    if (s->Shooter == 1) KillAwardStep(*this, p, kHitRow);
    Destroy();
}

void TPestilentInvader::Infect(float x, float y) { InfectWith(x, y, &Spawn); }

void TPestilentInvader::InfectWith(float x, float y, SpawnCall spawn) {
    if (!InfectHosts(*this, TInvader::List, kInvaderReach2, x, y, spawn)) return;
    InfectHosts(*this, TSpinner::List, kSpinnerReach2, x, y, spawn);
}

int TPestilentInvader::Update() {
    Collision();
    Infect(X, Y);
    NearMissCheck(3.1f);

    const float dt = static_cast<float>(Delta);
    BlurSteps += dt;
    // Four times per after-image the sprite may flicker and a stain may drop.
    const int32_t step = Trunc(BlurSteps);
    if (step == 8 || step == 16 || step == 24 || step == 32) {
        if (irnd(0, 2) < 2) SpriteNumber = irnd(1, SpriteCount);
        if (irnd(0, 382) == 42) {
            TFlash::Fire(Trunc(X), Trunc(Y), 0.42f, 20, 175, 175, 175, true, true);
            TPestilence::Spawn(Trunc(X), Trunc(Y));
        }
    }
    AfterImage(X, Y, Direction, BlurSteps, 38.0f, Glow());
    Wavy += static_cast<float>(irnd(-2, 12)) * dt;
    if (std::cos(Wavy * kDegToRad) == 1.0) Wavy = 0.0f;

    Homing = 0;
    const int32_t now = plat::MilliSecs();
    if (now - Evading > kDodgeAgainMs)
        TShot::List.ForEachObject([this](const TShot& s) { DodgeShot(s.X, s.Y, s.X + s.XSpeed, s.Y + s.YSpeed); });
    // The pull toward the ship is not scaled by Delta.
    if (DistanceToPlayer(Trunc(X), Trunc(Y)) < kHomingRange && now - Evading > kHomeAgainMs) {
        SteerAtShip(*this);
        Homing = 1;
    }
    if (Homing == 0 && irnd(1, 999) < 25) Direction = static_cast<float>(irnd(0, 359));
    float sepX, sepY;
    Separation(*this, List, kSeparation2, sepX, sepY);
    WallBounce(*this);
    if (Evading != 0 && now - Evading > 0) Evading = 0;
    ClampSpeed(*this, MaxSpeed);
    X += (XSpeed + sepX) * dt;
    Y += (YSpeed + sepY) * dt;
    InterpolateDir = (Direction + Atan2D(YSpeed, XSpeed) + 90.0f) / 2.0f;
    Direction = SmoothLerp(Direction, InterpolateDir, 0.35f);
    return 0;
}

void TPestilentInvader::DodgeShot(float shotX, float shotY, float nextX, float nextY) {
    // Where the shot will be four ticks on.
    const float dx = shotX + 4.0f * (nextX - shotX) - X, dy = shotY + 4.0f * (nextY - shotY) - Y;
    const float dist = std::sqrt(dx * dx + dy * dy) + 0.002f;
    if (dist >= kDodgeReach) return;
    // Away from it and against its travel.
    const float vx = shotX - nextX, vy = shotY - nextY;
    const float vlen = std::sqrt(vx * vx + vy * vy) + 0.002f;
    const float dt = static_cast<float>(Delta);
    XSpeed += (-32.0f * dx / dist + 32.0f * vx / vlen) * dt;
    YSpeed += (-32.0f * dy / dist + 32.0f * vy / vlen) * dt;
    ClampSpeed(*this, MaxSpeed * 1.25f);
    Evading = plat::MilliSecs() + kDodgeMs;
}

// --- drawing -------------------------------------------------------------------------------

void TPestilentInvader::Draw() {
    plat::SetRotation(Direction + CosD(Wavy) * 10.0f);
    if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
}

void TPestilentInvader::DrawGlow() {
    plat::SetRotation(Direction + CosD(Wavy) * 10.0f);
    if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
}
