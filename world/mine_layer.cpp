#include "world/mine_layer.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/mine.h"
#include "world/player_ship.h"
#include "world/shot.h"

namespace {

// Cap of live layers with the ship alive and dead, and the time between two
// spawns.
constexpr size_t kCapAlive = 3, kCapDead = 1;
constexpr int32_t kSpawnSpacingMs = 3200;
// Layers closer than about 84.9 px steer apart.
constexpr float kSeparation2 = 7200.0f;
// A shielded ship closer than this rams the layer; an unshielded one closer
// than kFatalContact dies.
constexpr float kContact = 50.0f, kFatalContact = 40.0f;
constexpr float kShotReach = 28.0f;
constexpr int32_t kPlainPoints = 175, kAdvancedPoints = 205;

// The hull's design grid, indexed [x][y]; x 0 to 8 and y 0 to 9 are used.
using Grid = int32_t[13][13];

}  // namespace

const EnemyHitRow TMineLayer::kHitRow = [] {
    EnemyHitRow row;
    row.shieldContact = kContact;
    row.fatalContact = kFatalContact;
    row.shotHit = kShotReach;
    row.closeEncounter = false;
    row.dropN = 59;
    row.shieldGlow = 20.0f;
    row.shieldParticles = 35;
    row.shieldFlashSize = 0.45f;
    row.bombGlow = 20.0f;
    row.bombParticles = 18;
    row.bombFlashSize = 0.5f;
    row.hitParticles = 32;
    row.hitFlashSize = 1.05f;
    row.hitFlashAge = 28;
    row.explosionSize = 0.78f;
    return row;
}();

// --- generation ------------------------------------------------------------------

void TMineLayer::GenerateVariant(int32_t index) {
    Grid a = {};
    const int32_t t = irnd(1, 2);
    // The left half of the hull, drawn again until it is full enough.
    for (;;) {
        int32_t ones = 0;
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 9; ++y) {
                a[x][y] = irnd(0, 1);
                ones += a[x][y];
            }
        if (ones > 2 * t + 16) break;
    }
    a[1][1] = 0;
    // Engine cells in the two rows behind the middle.
    for (int y = 6; y <= 7; ++y) {
        a[4][y] = 3 * irnd(0, 1);
        a[5][y] = 3 * irnd(0, 1);
    }
    int32_t c0, c1, c2;
    for (;;) {
        c0 = irnd(55, 145);
        c1 = irnd(55, 145);
        c2 = irnd(55, 145);
        const int32_t l = PerceivedBrightness(c0, c1, c2);
        if (l >= 85 && l <= 135) break;
    }
    if (ColorMode != 0) c1 = c2 = c0;
    for (int y = 2; y <= 5; ++y)
        if (a[4][y] != 3) a[4][y] = 1;
    for (int y = 1; y <= 9; ++y) {
        a[7][y] = a[1][y];
        a[6][y] = a[2][y];
        a[5][y] = a[3][y];
    }
    // Rows 8 and 9 lie past the neighbour edge of the thinning.
    ThinHull(a, 8, 9, 8, true);
    ThinHull(a, 8, 9, 8, false);
    OutlineHull(a, t, 7, 9);

    plat::PixmapPtr body = plat::CreatePixmap(13, 14, 0);
    plat::PixmapPtr flash = plat::CreatePixmap(13, 14, 0);
    auto pack = [](int32_t r, int32_t g, int32_t b) { return plat::PackARGB(255, r, g, b); };
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 9; ++y) {
            uint32_t argb = 0;
            switch (a[x][y]) {
                case 1: argb = pack(c0, c1, c2); break;
                case -1:
                    argb = pack(static_cast<int32_t>(0.7 * c0), static_cast<int32_t>(0.7 * c1),
                                static_cast<int32_t>(0.7 * c2));
                    break;
                // The engine cells and the inner cells take their channels in
                // other orders: that is part of the look.
                case 3: argb = pack(c2 - 45, c1 - 40, c0 - 10); break;
                case 4:
                    argb = pack(static_cast<int32_t>(0.8 * c1), static_cast<int32_t>(0.8 * c2),
                                static_cast<int32_t>(0.8 * c0));
                    break;
                default: continue;
            }
            body->WritePixel(x + 2, y + 2, argb);
            flash->WritePixel(x + 2, y + 2, kFlashWhite);
        }
    Colors[index] = {c0, c1, c2};
    FlashImages[index] = MakeFlashImage(flash);
    GlowBlur blur;
    blur.radius = 3;
    blur.top = 225;
    blur.bottom = 5;
    blur.blowOut = 245;
    MakeVariantImages(body, blur, Images[index], GlowImages[index]);
}

void TMineLayer::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 5.0f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TMineLayer::Spawn(int32_t x, int32_t y, int32_t advanced) {
    // The cap; no spacing from the ship.
    if (SpawnRefused(List.Count(), kCapAlive, kCapDead, 0.0f, x, y)) return 0;
    const int32_t now = plat::MilliSecs();
    if (now - LastSpawnTime < kSpawnSpacingMs) return 0;
    if (irnd(0, 15) < (advanced != 0 ? 9 : 6)) return 0;

    // Not the variant of the last layer, unless eight draws insist.
    auto e = SpawnAvoiding(x, y, LastSprite);
    e->CoolDown = kFirstMine;
    e->AdvancedMineLayer = static_cast<float>(advanced);
    SpawnMark(e->X, e->Y, 1.0f, e->VariantColor());
    e->Direction = static_cast<float>(irnd(1, 360));
    e->MaxSpeed = advanced != 0 ? 0.68f : 0.58f + SpeedBonus;
    e->SetOff(e->Direction);
    PlaySfx(SndEnmMinelayerBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    LastSpawnTime = now;
    return 0;
}

namespace {

// a - the heading of (vx, vy) in whole degrees, wrapped once; 0 below 6.
int32_t TurnFrom(float a, float vx, float vy) {
    int32_t n = Trunc(a - Atan2D(vy, vx));
    if (n >= 180)
        n -= 360;
    else if (n <= -180)
        n += 360;
    return std::abs(n) < 6 ? 0 : n;
}

}  // namespace

int32_t TMineLayer::TurnToFaceCenter(float x, float y, float vx, float vy) {
    const float cx = static_cast<float>(ArenaWidth / 2), cy = static_cast<float>(ArenaHeight / 2);
    return TurnFrom(Atan2D(cy - y, cx - x), vx, vy);
}

int32_t TMineLayer::TurnToFaceAway(float x1, float y1, float x2, float y2, float vx, float vy) {
    return -TurnFrom(Atan2D(y2 - y1, x2 - x1), vx, vy) / 4;
}

// --- one tick ----------------------------------------------------------------------------

void TMineLayer::Collision() {
    const EnemyColor c = VariantColor();
    const bool advanced = AdvancedMineLayer != 0.0f;
    EnemyHitSubject who;
    who.enemy = this;
    who.color = c;
    who.killerName = advanced ? "Advanced Minelayer" : "Minelayer";
    EnemyHitResult result;
    // The bomb waves come before the ship.
    BombWavesStep(who, kHitRow, result);
    ShipContactStep(who, kHitRow, result);
    // The first shot in reach, and no other.
    std::shared_ptr<TShot> s = FirstShotWithin(*this, kShotReach);
    if (!s) return;
    if (advanced && Hurt < 2) {
        Hurt += 1;
        PlaySfx(SndPlayerShotHit, X, Y, 1, 1, 0);
        ParticleManager::Create(X, Y, 4, c.red, c.green, c.blue, 0.0f, 0.9f);
        TGlow::MassFire(X, Y, 1.0f, 2.0f, 7.0f, 0.0f, c.red, c.green, c.blue, 1, 1, 0, 0, 1);
        s->EnemyDestroy(0, 0);
        FlashOnce = 0;
        return;
    }
    // While its last pain flash shows, only a super shot gets through.
    if (advanced && ShrugsOffShot(PainFlash)) {
        s->EnemyDestroy(0, 0);
        return;
    }
    KilledByShot(*s);
}

void TMineLayer::KilledByShot(TShot& s) {
    const EnemyColor c = VariantColor();
    const bool advanced = AdvancedMineLayer != 0.0f;
    PlaySfx(SndNtExplosionBig, X, Y, 1, 1, 0);
    EnemyHitRow row = kHitRow;
    row.dropK = advanced ? 16 : 12;
    DropRollStep(*this, row);
    int32_t p = KillPoints(advanced ? kAdvancedPoints : kPlainPoints);
    ParticleManager::Create(X, Y, row.hitParticles, c.red, c.green, c.blue, 0.0f, 1.2f);
    for (auto [n, k] : {std::pair{10.0f, -93.0f}, {9.0f, -90.0f}, {11.0f, -87.0f}})
        TGlow::MassFire(X, Y, 1.0f, 2.0f, n, s.Direction + k, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
    ShotKillBlast(*this, row, s);
    OffCentreBlast(*this, 5, 0.45f, false);
    if (s.Shooter == 1) KillAwardStep(*this, p, row);
    Destroy();
}


void TMineLayer::HurtSparks() {
    HurtSteps += static_cast<float>(Delta);
    if (HurtSteps >= 64.0f) HurtSteps = 0.0f;
    const float windowEnd = ParticleDensity < 1.0f ? 16.5f : 18.0f;
    if (!(HurtSteps > 16.0f && HurtSteps < windowEnd)) return;
    const EnemyColor c = VariantColor();
    // Each burst draws its heading before its count.
    auto heading = [this] { return static_cast<float>(irnd(Trunc(Direction - 10.0f), Trunc(Direction + 10.0f))); };
    if (Hurt == 2) {
        if (irnd(0, 22) == 22) {
            PlaySfx(SndGamePresents, X, Y, 1, 1, 0);
            TFlash::Fire(Trunc(X), Trunc(Y), 0.4f, 25, 255, 255, 255, false, false);
            const float d = heading();
            const float n = static_cast<float>(irnd(2, 5));
            TGlow::MassFire(X, Y, 1.0f, 1.5f, n, d, 180, 180, 180, 0, 1, 0, 0, 1);
        } else {
            const float d = heading();
            const float n = static_cast<float>(irnd(0, 2));
            TGlow::MassFire(X, Y, 1.0f, 1.5f, n, d, c.red, c.green, c.blue, 0, 1, 0, 0, 1);
        }
    } else if (Hurt == 1) {
        const float d = heading();
        const float n = static_cast<float>(irnd(0, 1));
        TGlow::MassFire(X, Y, 1.0f, 1.5f, n, d, c.red, c.green, c.blue, 0, 1, 0, 0, 1);
    }
}

void TMineLayer::Steer() {
    const float dt = static_cast<float>(Delta);
    // Apart from every other layer close by, the last in the list winning;
    // this replaces any turn in progress, the edge's too. Two layers in a
    // line may so be pushed out past the edge, but never for good: the
    // edge's turn brings them back once they have drifted apart.
    List.ForEachObject([this](const TMineLayer& o) {
        if (&o == this) return;
        const float dx = o.X - X, dy = o.Y - Y;
        if (dx * dx + dy * dy < kSeparation2) Turning = TurnToFaceAway(X, Y, o.X, o.Y, XSpeed, YSpeed);
    });
    // A degree per tick of the turn, one count per tick whatever Delta is.
    if (Turning != 0) {
        const int32_t sign = Turning > 0 ? 1 : -1;
        Direction += static_cast<float>(sign) * dt;
        Turning -= sign;
        XSpeed = CosD(Direction);
        YSpeed = SinD(Direction);
    }
    // Back toward the centre from the edge band.
    if (Turning == 0) {
        const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
        if ((X < kEdgeBand && XSpeed < 0.0f) || (X > w - kEdgeBand && XSpeed > 0.0f))
            Turning = TurnToFaceCenter(X, Y, XSpeed, YSpeed);
        if ((Y < kEdgeBand && YSpeed < 0.0f) || (Y > h - kEdgeBand && YSpeed > 0.0f))
            Turning = TurnToFaceCenter(X, Y, XSpeed, YSpeed);
    }
    // Never faster than its top speed, never still.
    KeepMoving(*this, MaxSpeed);
    X += XSpeed * dt;
    Y += YSpeed * dt;
}

int TMineLayer::Update() {
    Collision();
    if (Hurt > 0) PainFlashStep(PainFlash, FlashOnce);
    HurtSparks();
    Steer();
    const float dt = static_cast<float>(Delta);
    CoolDown -= dt;
    if (CoolDown < 0.0f) {
        const EnemyColor c = VariantColor();
        TMine::Spawn(Trunc(X), Trunc(Y), Trunc(AdvancedMineLayer), c.red, c.green, c.blue, SpriteNumber);
        CoolDown = kMineEvery;
    }
    BlurSteps += dt;
    AfterImage(X - XSpeed, Y - YSpeed, Direction + kDrawTurn, BlurSteps, 62.0f, Glow());
    return 0;
}

// --- drawing -------------------------------------------------------------------------------

void TMineLayer::Draw() {
    TEnemy<TMineLayer>::Draw();
    DrawFlashOver(FlashImages, PainFlash);
}
