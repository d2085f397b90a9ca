#include "world/asteroid.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/collision_physics.h"
#include "world/run_state.h"
#include "world/effects/glow.h"
#include "world/effects/shock_wave.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/shot.h"

const EnemyHitRow TAsteroid::kLargeRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.075f;
    row.shieldContact = 50.0f;
    row.fatalContact = 40.0f;
    row.shotHit = 34.0f;
    row.closeEncounter = false;
    row.dropN = 82;
    row.shieldGlow = 35.0f;
    row.shieldParticles = 15;
    row.shieldFlashSize = 0.65f;
    row.shieldFlashAge = 35;
    row.bombGlow = 20.0f;
    row.bombParticles = 0;
    row.hitGlow = 47.0f;
    row.hitParticles = 0;
    row.hitFlashSize = 0.65f;
    row.hitFlashAge = 25;
    row.explosionSize = 0.82f;
    return row;
}();

const EnemyHitRow TAsteroid::kSmallRow = [] {
    EnemyHitRow row = kLargeRow;
    row.shieldContact = 38.0f;
    row.fatalContact = 28.0f;
    row.shotHit = 19.5f;
    row.closeEncounter = true;
    row.dropN = 74;
    row.shieldGlow = 15.0f;
    row.shieldFlashSize = 0.3f;
    row.shieldFlashAge = 25;
    row.hitGlow = 27.0f;
    row.hitFlashSize = 0.5f;
    row.hitFlashAge = 15;
    row.explosionSize = 0.55f;
    return row;
}();

namespace {

// A rock rammed by the shield bursts in grey, not in its own colour.
constexpr EnemyColor kRamGrey{100, 100, 100};

// A square grid of rock cells, cell[column][row].
template <int N>
struct RockGrid {
    int32_t cell[N][N] = {};

    // Growth: every set cell, scanned column by column, may set each of its
    // four neighbours within `lo` < index < `hi`; each neighbour's roll
    // irnd(0, sum) < `chance` is drawn only when its bound holds. Cells set
    // ahead of the scan grow in their turn.
    void Grow(int32_t sum, int32_t chance) {
        for (int c = 0; c < N; ++c)
            for (int r = 0; r < N; ++r) {
                if (cell[c][r] != 1) continue;
                if (c + 1 < N - 1 && irnd(0, sum) < chance) cell[c + 1][r] = 1;
                if (c - 1 > 0 && irnd(0, sum) < chance) cell[c - 1][r] = 1;
                if (r - 1 > 0 && irnd(0, sum) < chance) cell[c][r - 1] = 1;
                if (r + 1 < N - 1 && irnd(0, sum) < chance) cell[c][r + 1] = 1;
            }
    }
    // Rim noise: every rim cell drawn afresh; a corner is drawn twice and
    // keeps the second value.
    void Roughen() {
        for (int c = 0; c < N; ++c)
            for (int r = 0; r < N; ++r) {
                if (r == 0) cell[c][0] = irnd(0, 1);
                if (r == N - 1) cell[c][N - 1] = irnd(0, 1);
                if (c == 0) cell[0][r] = irnd(0, 1);
                if (c == N - 1) cell[N - 1][r] = irnd(0, 1);
            }
    }
    // Pruning: a set cell with no set neighbour among the inner cells goes,
    // during the scan. Returns the shading count: + 1 per set cell met,
    // - 5 per cell cleared.
    int32_t Prune() {
        int32_t k = 0;
        for (int c = 0; c < N; ++c)
            for (int r = 0; r < N; ++r) {
                if (cell[c][r] != 1) continue;
                k += 1;
                const bool right = c + 1 < N - 1 && cell[c + 1][r] == 1;
                const bool left = c - 1 > 0 && cell[c - 1][r] == 1;
                const bool up = r - 1 > 0 && cell[c][r - 1] == 1;
                const bool down = r + 1 < N - 1 && cell[c][r + 1] == 1;
                if (!right && !left && !up && !down) {
                    cell[c][r] = 0;
                    k -= 5;
                }
            }
        return k;
    }
    // A cleared size x size pixmap with every set cell at (c + 2, r + 2).
    plat::PixmapPtr Stamp(int size, uint32_t argb) const {
        auto pixmap = plat::CreatePixmap(size, size, 0);
        StampCells(*pixmap, N, N, 2, 2, argb, [this](int c, int r) { return cell[c][r] == 1; });
        return pixmap;
    }
};

// The glow of both rock sizes.
GlowBlur RockGlow() {
    GlowBlur blur;
    blur.blowOut = 245;
    return blur;
}

// Inside the arena less 32 px on every side: only there a rock may drop a
// power-up.
bool InDropBand(const TObject& e) {
    return e.X > 32.0f && e.X < static_cast<float>(ArenaWidth) - 32.0f && e.Y > 32.0f &&
           e.Y < static_cast<float>(ArenaHeight) - 32.0f;
}

}  // namespace

// --- generation ------------------------------------------------------------------

void TAsteroid::GenerateVariant(int32_t index) {
    GenerateAsteroid(index);
    GenerateSmallAsteroid(index);
}

void TAsteroid::GenerateAsteroid(int32_t index) {
    RockGrid<9> g;
    int32_t color[5] = {};
    int32_t sum = 0;
    // The 5 x 5 core, each column followed by a colour entry, until at least
    // 15 of its cells are set.
    do {
        sum = 0;
        for (int c = 2; c <= 6; ++c) {
            for (int r = 2; r <= 6; ++r) {
                g.cell[c][r] = irnd(0, 1);
                sum += g.cell[c][r];
            }
            color[c - 2] = irnd(90, 105);
        }
    } while (sum < 15);
    g.Grow(sum, 10);
    g.Roughen();
    g.Prune();
    int32_t red = color[0], green = color[1], blue = color[2];
    if (ColorMode != 0) red = blue = green;
    Colors[index] = {red, green, blue};
    MakeVariantImages(g.Stamp(12, plat::PackARGB(255, red, green, blue)), RockGlow(), Images[index],
                      GlowImages[index]);
}

void TAsteroid::GenerateSmallAsteroid(int32_t index) {
    RockGrid<6> g;
    int32_t sum = 0;
    do {
        sum = 0;
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r) {
                g.cell[c][r] = irnd(0, 1);
                sum += g.cell[c][r];
            }
    } while (sum < 3 || sum > 12);
    g.Grow(sum, 2);
    g.Roughen();
    const int32_t k = g.Prune();
    // Darker the more cells it keeps; many lone cells pruned could lift the
    // shade past white, where it stays.
    const int32_t shade = std::clamp(Trunc(120.0 - 1.5 * k), 0, 255);
    MakeVariantImages(g.Stamp(9, plat::PackARGB(255, shade, shade, shade)), RockGlow(), SmallImages[index],
                      SmallGlowImages[index]);
}

void TAsteroid::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 3.5f, 4.5f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TAsteroid::Spawn(int32_t x, int32_t y, uint8_t small) {
    if (small == 0) {
        // The gate is drawn before the cap is looked at.
        if (irnd(0, 5) < 4) return 0;
        if (SpawnRefused(List.Count(), 15, 5, Spacing, x, y)) return 0;
    } else if (DistanceToPlayer(x, y) < Spacing) {
        return 0;
    }
    auto e = SpawnAt(x, y, ".", -32000, 92000, small == 0 ? 0.75f : 0.0f);
    e->Direction = static_cast<float>(irnd(1, 360));
    if (small == 0) {
        e->Mass = static_cast<float>(frnd(1.0, 1.9));
        e->MaxSpeed = (0.75f + SpeedBonus / 3.0f) - e->Mass / 5.0f;
        e->Kind = LARGE;
        e->Radius = 34.0f;
        PlaySfx(SndEnmDatafragmentBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    } else {
        e->Mass = static_cast<float>(frnd(0.2, 0.9));
        e->MaxSpeed = (0.93f + SpeedBonus / 3.0f) - e->Mass / 4.0f;
        e->Kind = SMALL;
        e->SpawnTime = plat::MilliSecs();
        e->Radius = 19.5f;
    }
    e->XSpeed += CosD(e->Direction) / 4.0f;
    e->YSpeed += SinD(e->Direction) / 4.0f;
    return 0;
}

// --- one tick ----------------------------------------------------------------------------

void TAsteroid::Collision() {
    const bool small = Kind == SMALL;
    const EnemyHitRow& row = small ? kSmallRow : kLargeRow;
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    who.killerName = small ? "Small Data Fragment" : "Data Fragment";
    EnemyHitResult result;
    // Bombs come before the ship here; a kill ends nothing, so a bombed rock
    // can still be shot in the same tick.
    ProximityStep(*this, row);
    BombWavesStep(who, row, result);
    EnemyHitSubject rammed = who;
    rammed.color = kRamGrey;
    ShipContactStep(rammed, row, result);
    const std::shared_ptr<TShot> s = FirstShotWithin(*this, Radius);
    if (!s) return;
    if (small)
        ShotHitSmall(*s);
    else
        Shatter(*s);
}

void TAsteroid::Shatter(TShot& s) {
    const EnemyColor c = VariantColor();
    Destroy();
    // The fragments land either side of the rock's centre, a rare third one
    // halfway out on the first one's side. They join the list this update
    // walks, so they take their first tick in it.
    const int32_t dx = irnd(-18, 18), dy = irnd(-18, 18);
    Spawn(Trunc(X + static_cast<float>(dx)), Trunc(Y + static_cast<float>(dy)), 1);
    Spawn(Trunc(X - static_cast<float>(dx)), Trunc(Y - static_cast<float>(dy)), 1);
    if (irnd(0, 100) < 19) Spawn(Trunc(X + static_cast<float>(dx / 2)), Trunc(Y + static_cast<float>(dy / 2)), 1);
    PlaySfx(SndNtShatter, X, Y, 1, 1, 0);
    if (InDropBand(*this)) DropRollStep(*this, kLargeRow);
    const int32_t p = KillPoints(45);
    TGlow::MassFire(X, Y, 2.0f, 2.0f, kLargeRow.hitGlow, 0.0f, c.red, c.green, c.blue, 1, 1, 0, 0, 1);
    TShockWave::Fire(X, Y, 0.5f, 3.0f, false, false);
    ShotKillBlast(*this, kLargeRow, s);
    // A grey second blast a little off the centre.
    OffCentreBlast(*this, 4, 0.5f, true);
    if (s.Shooter == 1) KillAwardStep(*this, p, kLargeRow);
}

void TAsteroid::ShotHitSmall(TShot& s) {
    // A fresh fragment lets ordinary shots through: the shot that shattered
    // its rock must not take it too.
    if (plat::MilliSecs() - SpawnTime < ShotImmunityMs && (!Player || Player->HasSuper == 0)) return;
    const EnemyColor c = VariantColor();
    PlaySfx(SndNtExplosion, X, Y, 1, 1, 0);
    const int32_t p = KillPoints(75);
    TGlow::MassFire(X, Y, 1.0f, 2.0f, kSmallRow.hitGlow, 0.0f, c.red, c.green, c.blue, 1, 1, 0, 0, 1);
    CloseEncounterStep(*this);
    if (InDropBand(*this)) DropRollStep(*this, kSmallRow);
    ShotKillBlast(*this, kSmallRow, s, true);
    Destroy();
    if (s.Shooter == 1) KillAwardStep(*this, p, kSmallRow);
}

void TAsteroid::CollisionPhysics(int32_t r) {
    const int32_t now = plat::MilliSecs();
    PushAgainst(
        *this, Mass, List, static_cast<float>(r), [now](const TAsteroid& o) { return o.Settled(now); },
        [](const TAsteroid& o) { return o.Mass; }, CoolDown, 12);
}

void TAsteroid::Wrap() {
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    if (X < -WrapMargin)
        X = w + WrapMargin;
    else if (X > w + WrapMargin)
        X = -WrapMargin;
    if (Y < -WrapMargin)
        Y = h + WrapMargin;
    else if (Y > h + WrapMargin)
        Y = -WrapMargin;
}

int TAsteroid::Update() {
    const bool small = Kind == SMALL;
    const float dt = static_cast<float>(Delta);
    Collision();
    if (CoolDown > 0.0f) CoolDown -= 1.1f * dt;
    CollisionPhysics(small ? 24 : 38);
    NearMissCheck(small ? 3.3f : 4.0f);
    Wrap();
    // Never too fast, never still.
    KeepMoving(*this, MaxSpeed);
    X += XSpeed * dt;
    Y += YSpeed * dt;
    Direction += 0.45f * dt;
    BlurSteps += dt;
    // The after-image stands one tick's travel behind; a large rock leaves
    // one less often.
    AfterImage(X - XSpeed, Y - YSpeed, Direction, BlurSteps, small ? 62.0f : 82.0f,
               small ? VariantOf(SmallGlowImages, SpriteNumber) : Glow());
    return 0;
}

// --- drawing -------------------------------------------------------------------------------

void TAsteroid::Draw() {
    plat::SetRotation(Direction);
    const plat::ImagePtr image = Kind == SMALL ? VariantOf(SmallImages, SpriteNumber) : Body();
    if (image) plat::DrawImage(*image, X, Y);
}

void TAsteroid::DrawGlow() {
    plat::SetRotation(Direction);
    const plat::ImagePtr image = Kind == SMALL ? VariantOf(SmallGlowImages, SpriteNumber) : Glow();
    if (image) plat::DrawImage(*image, X, Y);
}

void TAsteroid::DrawAll() {
    if (List.Empty()) return;
    plat::SetAlpha(1.0f);
    TEnemy<TAsteroid>::DrawAll();
}
