#include "world/mine.h"

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/flash.h"
#include "world/effects/particles.h"
#include "world/enemy_hits.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/shot.h"

namespace {

// Cap of live mines with the ship alive and dead; none closer than this to
// the screen's edge.
constexpr size_t kCapAlive = 90, kCapDead = 35;
constexpr float kEdgeMargin = 10.0f;
// A shielded ship closer than this sweeps the mine away; an unshielded one
// closer than kFatalContact dies.
constexpr float kContact = 36.0f, kFatalContact = 18.0f;
// The fence: a shielded ship closer than kFenceContact to it breaks it, and
// takes every mine within kFenceSweep px of it along; an unshielded ship
// closer than kFatalContact dies. A shot closer than kFenceShot meets it.
constexpr float kFenceContact = 39.0f, kFenceSweep = 88.0f, kFenceShot = 4.65f;
// Shots closer than this hit a plain mine; 4 px less a laser mine.
constexpr float kShotReach = 15.0f;
constexpr int32_t kPlainPoints = 10, kLaserPoints = 15;
constexpr float kBlinkEvery = 140.0f, kFirstBlink = 160.0f;
// The ticks (x 0.1) a reflected shot passes fences unharmed.
constexpr float kReboundImmunity = 3.0f;
// The fence's hum plays within this distance of the ship.
constexpr float kHumRange = 100.0f;

// The mine's reach; it fills no proximity meter. Its shield may meet the
// fence in the same tick, and pays once for both.
const EnemyHitRow kHitRow = [] {
    EnemyHitRow row;
    row.shieldContact = kContact;
    row.fatalContact = kFatalContact;
    row.shotHit = kShotReach;
    row.shieldPaysAtContact = false;
    return row;
}();

// What a bomb wave and the shield's ram do to a mine: a puff of particles
// away from what hit it (grey, with a flash, for the ram), and the mine is
// gone without a kill.
void SweptAway(TObject& e, PointlessHit hit, float direction) {
    TMine& m = static_cast<TMine&>(e);
    if (hit == PointlessHit::BombWave) {
        const EnemyColor c = m.VariantColor();
        ParticleManager::Create(m.X, m.Y, 6, c.red, c.green, c.blue, direction, 1.2f);
    } else {
        ParticleManager::Create(m.X, m.Y, 15, 200, 200, 200, direction, 1.2f);
        TFlash::Fire(Trunc(m.X), Trunc(m.Y), 0.2f, 25, 255, 255, 255, false, false);
    }
    m.Destroy();
}

}  // namespace

// --- generation ------------------------------------------------------------------

void TMine::Generate(int count) {
    // The shine is the sparks' soft sprite ("Graphics/particle.png"): the
    // archive image is loaded once for both.
    if (!ParticleImage) {
        if (!ParticleManager::Image) ParticleManager::Init();
        ParticleImage = ParticleManager::Image;
    }
    GenerateBank(count);
}

void TMine::GenerateVariant(int32_t index) {
    CellPattern p;
    do {
        DrawPatternAttempt(p, 145, 165);
    } while (p.sum < 7 || p.sum > 9);
    p.cell[0][0] = 0;
    p.cell[0][4] = 0;
    MirrorTopToBottom(p);
    MirrorLeftToRight(p);
    Colors[index] = PatternColor(p);
    MakeVariantImages(StampPattern(p), 245, Images[index], GlowImages[index]);
}

void TMine::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 6.0f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TMine::Spawn(int32_t x, int32_t y, int32_t advanced, int32_t r, int32_t g, int32_t b, int32_t sprite) {
    if (IsOnScreen(static_cast<float>(x), static_cast<float>(y), -kEdgeMargin) == 0) return 0;
    if (SpawnRefused(List.Count(), kCapAlive, kCapDead, 0.0f, x, y)) return 0;
    auto m = std::make_shared<TMine>();
    List.Add(m);
    m->SpriteNumber = sprite;
    m->Color = {static_cast<int32_t>(1.3 * r), static_cast<int32_t>(1.2 * g), static_cast<int32_t>(1.4 * b)};
    m->Connected = advanced;
    m->X = static_cast<float>(x);
    m->Y = static_cast<float>(y);
    m->CoolDown = kFirstBlink;
    PlaySfx(SndEnmMineBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    return 0;
}

// --- one tick ----------------------------------------------------------------------------

void TMine::Collision() {
    const EnemyColor c = VariantColor();
    EnemyHitSubject who;
    who.enemy = this;
    who.color = c;
    who.killerName = Connected != 0 ? "Laser Mine" : "Mine";
    who.onPointlessHit = &SweptAway;
    EnemyHitResult result;
    BombWavesStep(who, kHitRow, result);
    ShipContactStep(who, kHitRow, result);
    // Whether the shield took the blow this tick (it pays once).
    bool shielded = result.shieldKills > 0;
    if (Linked() && Player) {
        const float d = DistanceToSegment(X, Y, ConnectX, ConnectY, Player->X, Player->Y);
        if (d < kFenceContact && Player->HasShield > 0) {
            // The shield breaks the fence and sweeps the mines around it away.
            ParticleManager::Create(Player->X, Player->Y, 25, 200, 200, 200, Player->Direction, 1.2f);
            TFlash::Fire(Trunc(X), Trunc(Y), 0.2f, 25, 255, 255, 255, false, false);
            ConnectX = ConnectY = 0.0f;
            const float away = AngleTo(X, Y, Player->X, Player->Y);
            List.ForEach([&](const std::shared_ptr<TMine>& m) {
                if (Distance(Trunc(m->X), Trunc(m->Y), Trunc(Player->X), Trunc(Player->Y)) >= kFenceSweep) return;
                ParticleManager::Create(m->X, m->Y, 10, 200, 200, 200, away, 1.2f);
                TFlash::Fire(Trunc(X), Trunc(Y), 0.2f, 25, 255, 255, 255, false, false);
                m->Destroy();
            });
            shielded = true;
        } else if (d < kFatalContact && !shielded && Player->Alive != 0) {
            Player->Destroy();
            KilledBy = "Laser Fence";
        }
    }
    if (shielded) ShieldBlowStep(*this);
    // Every shot: each one in reach scores the mine, and each one at the
    // fence meets it -- unless a hit here has spent it already.
    const float reach = kHitRow.shotHit - 4.0f * static_cast<float>(Connected);
    TShot::List.ForEach([&](const std::shared_ptr<TShot>& s) {
        if (Distance(Trunc(X), Trunc(Y), Trunc(s->X), Trunc(s->Y)) < reach) {
            PlaySfx(SndNtExplosionBig, X, Y, 1, 1, 0);
            const int32_t p = KillPoints(Connected != 0 ? kLaserPoints : kPlainPoints);
            ParticleManager::Create(X, Y, 15, c.red, c.green, c.blue, 0.0f, 0.75f);
            s->EnemyDestroy(0, 0);
            TFlash::Fire(Trunc(X), Trunc(Y), 0.75f, 25, 255, 255, 255, false, false);
            if (s->Shooter == 1) KillAwardStep(*this, p, kHitRow);
            Destroy();
        }
        if (Linked() && s->InList() && DistanceToSegment(X, Y, ConnectX, ConnectY, s->X, s->Y) < kFenceShot)
            ShotOnFence(*s);
    });
}

void TMine::ShotOnFence(TShot& s) {
    if (s.Bounce == 0 && Player && Player->HasBounce > 0) {
        s.CalculateNewDirection(X, Y, ConnectX, ConnectY);
        s.Immune = kReboundImmunity;
        TFlash::Fire(Trunc(s.X), Trunc(s.Y), 0.2f, 50, 255, 255, 255, false, false);
        s.Bounce += 1;
    } else if (s.Immune <= 0.0f) {
        s.EnemyDestroy(1, 1);
    }
}

void TMine::Link() {
    bool holds = false, linked = false;
    List.ForEachObject([&](TMine& o) {
        if (linked || &o == this || o.Connected == 0) return;
        const bool free = ConnectX == 0.0f && ConnectY == 0.0f;
        const bool otherFree = o.ConnectX == 0.0f && o.ConnectY == 0.0f;
        if (o.SpriteNumber == SpriteNumber && free && otherFree &&
            Distance(Trunc(X), Trunc(Y), Trunc(o.X), Trunc(o.Y)) < kLinkReach) {
            ConnectX = o.X;
            ConnectY = o.Y;
            ConnectAngle = 90.0f - Atan2D(ConnectX - X, ConnectY - Y);
            holds = linked = true;
            return;
        }
        if (o.X == ConnectX && o.Y == ConnectY) holds = true;
    });
    if (!holds) {
        ConnectX = ConnectY = 0.0f;
    } else if (DistanceToPlayer(Trunc(X), Trunc(Y)) < kHumRange) {
        PlaySfx(SndNtLaserBarrier, X, Y, 0, 1, 1);
    }
}

int TMine::Update() {
    Collision();
    const float dt = static_cast<float>(Delta);
    Direction += 0.5f * dt;
    CoolDown -= dt;
    if (CoolDown < 0.0f) {
        TFlash::Fire(Trunc(X), Trunc(Y), 0.38f, 25, Color[0], Color[1], Color[2], false, true);
        CoolDown = kBlinkEvery;
    }
    if (Connected != 0) {
        LaserFlicker += 0.05f * dt;
        if (LaserFlicker >= 0.5f) LaserFlicker = static_cast<float>(frnd(0.01, 0.3));
        Link();
    }
    return 0;
}

// --- drawing -------------------------------------------------------------------------------

void TMine::LaserColor() const {
    SetGameColor(static_cast<int32_t>(1.2 * Color[0]), static_cast<int32_t>(1.2 * Color[1]),
                 static_cast<int32_t>(1.2 * Color[2]));
}

void TMine::DrawLaser() {
    if (!Linked()) return;
    LaserColor();
    plat::DrawLine(X, Y, ConnectX, ConnectY);
}

void TMine::DrawLaserGL() {
    if (!Linked()) return;
    LaserColor();
    int r = 0, g = 0, b = 0;
    plat::GetColor(r, g, b);
    const float a = plat::GetAlpha();
    plat::BatchVertex(X, Y, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), a);
    plat::BatchVertex(ConnectX, ConnectY, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), a);
}

void TMine::DrawLaserShine() {
    if (!Linked() || !ParticleImage) return;
    SetGameColor(static_cast<int32_t>(1.4 * Color[0]), static_cast<int32_t>(1.4 * Color[1]),
                 static_cast<int32_t>(1.4 * Color[2]));
    plat::SetTransform(ConnectAngle, 7.8f, 1.25f + LaserFlicker);
    plat::DrawImage(*ParticleImage, (X + ConnectX) / 2.0f, (Y + ConnectY) / 2.0f);
}

void TMine::DrawAll() {
    if (List.Empty()) return;
    plat::SetLineWidth(2.0f);
    if (UseGL == 0) {
        plat::SetRotation(0.0f);
        plat::SetScale(1.0f, 1.0f);
        List.ForEach([](const std::shared_ptr<TMine>& m) { m->DrawLaser(); });
    } else {
        plat::BeginBatch(plat::BatchKind::Lines);
        List.ForEach([](const std::shared_ptr<TMine>& m) { m->DrawLaserGL(); });
        plat::EndBatch();
    }
    SetGameColor(255, 255, 255);
    TEnemy<TMine>::DrawAll();
}

void TMine::DrawAllGlow(int lasersOnly) {
    if (List.Empty()) return;
    List.ForEach([](const std::shared_ptr<TMine>& m) { m->DrawLaserShine(); });
    SetGameColor(255, 255, 255);
    plat::SetRotation(0.0f);
    plat::SetScale(kGlowPassScale, kGlowPassScale);
    if (lasersOnly == 0) List.ForEach([](const std::shared_ptr<TMine>& m) { m->Draw(); });
}
