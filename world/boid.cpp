#include "world/boid.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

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
#include "world/effects/glow.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/shot.h"

const EnemyHitRow TBoid::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.125f;
    row.shieldContact = 52.0f;
    row.fatalContact = 42.0f;
    row.shotHit = 30.0f;
    row.closeEncounter = false;
    row.dropK = 9;
    row.dropN = 64;
    row.dropKinds = 10;  // the extreme power-up too
    row.shieldGlow = 25.0f;
    row.shieldParticles = 40;
    row.shieldFlashSize = 0.4f;
    row.bombGlow = 15.0f;
    row.bombParticles = 20;
    row.bombFlashSize = 0.4f;
    row.hitGlow = 28.0f;
    row.hitParticleSpeed = 1.3f;
    row.hitFlashAge = 10;
    row.explosionSize = 0.65f;
    return row;
}();

namespace {

constexpr int32_t kPoints = 275;
constexpr size_t kCapAlive = 14, kCapDead = 6;

}  // namespace

// --- generation ------------------------------------------------------------------

void TBoid::GenerateVariant(int32_t index) {
    CellPattern p;
    // Attempts until 6 to 16 of the 15 drawn cells are set; a busy attempt
    // rolls once for a rare top-to-bottom mirror.
    do {
        DrawPatternAttempt(p, 55, 195);
        if (p.sum > 5 && irnd(0, 100) == 42) MirrorTopToBottom(p);
    } while (p.sum < 6 || p.sum > 16);
    if (ColorMode != 0) p.color[1] = p.color[2] = p.color[0];
    MirrorLeftToRight(p);
    // Three of the pattern side by side, the middle one a pixel lower.
    const std::initializer_list<std::pair<int, int>> offsets = {{2, 2}, {4, 3}, {6, 2}};
    plat::PixmapPtr body = StampPattern(p, 13, 9, offsets, PatternARGB(p));
    plat::PixmapPtr flash = StampPattern(p, 13, 9, offsets, kFlashWhite);
    Colors[index] = PatternColor(p);
    MakeVariantImages(body, 255, Images[index], GlowImages[index]);
    FlashImages[index] = MakeFlashImage(flash);
}

void TBoid::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 5.0f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TBoid::Spawn(int32_t x, int32_t y) {
    // The cap; no spacing from the ship.
    if (SpawnRefused(List.Count(), kCapAlive, kCapDead, 0.0f, x, y)) return 0;
    if (irnd(0, 5) <= 1) return 0;
    if (List.Empty()) {
        // A new swarm gathers near a corner: 1 top left, 2 top right,
        // 3 bottom left, 4 bottom right.
        const int32_t k = irnd(1, 4);
        const bool right = k == 2 || k == 4, bottom = k == 3 || k == 4;
        HomeX = right ? irnd(ArenaWidth - 45, ArenaWidth - 145) : irnd(45, 145);
        HomeY = bottom ? irnd(ArenaHeight - 45, ArenaHeight - 145) : irnd(45, 145);
    }
    auto e = std::make_shared<TBoid>();
    List.Add(e);
    e->X = static_cast<float>(x);
    e->Y = static_cast<float>(y);
    // A repeat of the last boid's variant is allowed.
    e->SpriteNumber = irnd(1, SpriteCount);
    e->MaxSpeed = 0.7f + 0.75f * SpeedBonus;
    e->Direction = static_cast<float>(irnd(1, 360));
    e->SetOff(e->Direction);
    SpawnMark(e->X, e->Y, 0.8f, e->VariantColor());
    PlaySfx(SndEnmBoidBorn, e->X, e->Y, 1, 1, 0);
    return 0;
}

// --- the flocking rules --------------------------------------------------------------
// Every boid looks at every other in each rule, so the type's tick grows with
// the square of its count (at most 14 boids): the walks
// take no reference per visit.

namespace {

// The sum of this boid's offsets from every other listed boid.
void OffsetFromOthers(const TBoid& self, float& sx, float& sy) {
    sx = sy = 0.0f;
    TBoid::List.ForEachObject([&](const TBoid& o) {
        if (&o == &self) return;
        sx += self.X - o.X;
        sy += self.Y - o.Y;
    });
}

}  // namespace

void TBoid::RuleOne(int n) {
    if (n <= 0) return;
    float sx, sy;
    OffsetFromOthers(*this, sx, sy);
    const float dt = static_cast<float>(Delta), k = static_cast<float>(n);
    XSpeed -= sx / k / 100.0f * dt;
    YSpeed -= sy / k / 100.0f * dt;
}

void TBoid::RuleFour(int n) {
    if (n <= 0) return;
    float sx, sy;
    OffsetFromOthers(*this, sx, sy);
    const float dt = static_cast<float>(Delta), k = static_cast<float>(n);
    XSpeed += sx / k * dt;
    YSpeed += sy / k * dt;
}

void TBoid::RuleTwo() {
    float px = 0.0f, py = 0.0f;
    List.ForEachObject([&](const TBoid& o) {
        if (&o == this) return;
        const float dx = X - o.X, dy = Y - o.Y;
        const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
        if (d < kNear) {
            px += SignOf(dx) / 2.0f;
            py += SignOf(dy) / 2.0f;
        } else if (d < swarmDistance) {
            // The last such boid in the list decides; one without a flock
            // starts a new one each time.
            FlockId = o.FlockId != 0 ? o.FlockId : irnd(1, 1000);
        } else {
            px += SignOf(dx) / 8.0f;
            py += SignOf(dy) / 8.0f;
        }
    });
    const float dt = static_cast<float>(Delta);
    XSpeed += px * dt;
    YSpeed += py * dt;
}

void TBoid::RuleThree(int n) {
    float vx = 0.0f, vy = 0.0f;
    List.ForEachObject([&](const TBoid& o) {
        if (&o == this) return;
        vx += o.XSpeed;
        vy += o.YSpeed;
    });
    if (n > 1) {
        vx /= static_cast<float>(n - 1);
        vy /= static_cast<float>(n - 1);
    }
    const float dt = static_cast<float>(Delta);
    XSpeed += vx / 8.0f * dt;
    YSpeed += vy / 8.0f * dt;
}

int TBoid::FlockSize() const {
    if (FlockId == 0) return 0;
    int f = 0;
    List.ForEachObject([&](const TBoid& o) { f += o.FlockId == FlockId ? 1 : 0; });
    return f;
}

// --- one tick ----------------------------------------------------------------------------

void TBoid::Collision() {
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    who.basePoints = kPoints;
    who.killerName = "NET MIND";
    // The first hit only hurts; there is no immunity after it.
    who.onShot = [](TObject& enemy, TShot& s) {
        auto& b = static_cast<TBoid&>(enemy);
        if (b.Hurt != 0) return ShotEffect::Kill;
        b.Hurt = 1;
        PlaySfx(SndPlayerShotHit, b.X, b.Y, 1, 1, 0);
        const EnemyColor c = b.VariantColor();
        TGlow::MassFire(b.X, b.Y, 1.0f, 2.0f, 7.0f, s.Direction - 90.0f, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
        s.EnemyDestroy(0, 0);
        b.PainFlash = 2.0f;
        return ShotEffect::Absorb;
    };
    // A shot kill scatters the whole swarm; a bomb or the shield does not.
    who.onShotKill = [](TObject&) { ScatterUntil = plat::MilliSecs() + kScatterMs; };
    EnemyCollision(who, kHitRow);
}

void TBoid::HurtSpark() {
    HurtSteps += static_cast<float>(Delta);
    // Drawn every tick, hurt or not.
    const int32_t r = irnd(0, 100);
    if (HurtSteps >= static_cast<float>(r + 64)) HurtSteps = 0.0f;
    const float windowEnd = ParticleDensity < 1.0f ? 16.5f : 17.2f;
    if (Hurt != 1 || !(HurtSteps > 16.0f && HurtSteps < windowEnd)) return;
    const EnemyColor c = VariantColor();
    const float d = static_cast<float>(irnd(Trunc(Direction - 10.0f), Trunc(Direction + 10.0f)));
    TGlow::MassFire(X, Y, 1.0f, 1.0f, 1.0f, d, c.red, c.green, c.blue, 0, 1, 0, 0, 1);
}

void TBoid::Home(int flock) {
    // The pulls add 0.02 on both axes whichever way they point.
    if (flock >= kHomingFlock && Player) {
        const float toShip = DistanceToPlayer(Trunc(X), Trunc(Y));
        if (toShip > 5.0f) {
            const float d = static_cast<float>(Trunc(toShip));
            XSpeed += (Player->X - X) / d + 0.02f;
            YSpeed += (Player->Y - Y) / d + 0.02f;
            return;
        }
    }
    const float toHome = Distance(Trunc(X), Trunc(Y), HomeX, HomeY);
    if (toHome > kHomeRange) {
        const float d = static_cast<float>(Trunc(toHome));
        XSpeed += (static_cast<float>(HomeX) - X) / d + 0.02f;
        YSpeed += (static_cast<float>(HomeY) - Y) / d + 0.02f;
    }
}

void TBoid::Walls() {
    // The step off a wall is a whole tick's, whatever Delta is.
    auto axis = [](float& p, float& v, int32_t size) {
        if (p < kWall) {
            v = std::fabs(v);
            p += v;
        } else if (p > static_cast<float>(size) - kWall) {
            v = -std::fabs(v);
            p += v;
        }
    };
    axis(X, XSpeed, ArenaWidth);
    axis(Y, YSpeed, ArenaHeight);
}

int TBoid::Update() {
    const float dt = static_cast<float>(Delta);
    if (PainFlash > -0.1f) PainFlash -= 0.04f * dt;
    HurtSpark();
    Collision();
    const int n = static_cast<int>(List.Count());
    if (n == 0) return 0;
    // The flock as it stands before this tick's joining.
    const int flock = FlockSize();

    const int32_t now = plat::MilliSecs();
    if (now >= CohesionPauseUntil) {
        if (now >= ScatterUntil) {
            RuleOne(n);
            // The first boid after a scatter starts the pause.
            if (ScatterUntil != 0) {
                CohesionPauseUntil = now + kCohesionPauseMs;
                ScatterUntil = 0;
            }
        } else {
            RuleFour(n);
        }
    }
    RuleTwo();
    RuleThree(n);
    Home(flock);
    ClampSpeed(*this, MaxSpeed);
    Walls();
    X += XSpeed * dt;
    Y += YSpeed * dt;

    Direction = SmoothLerp(Direction, static_cast<float>(TurnTo), 0.35f);
    BlurSteps += dt;
    AfterImage(X, Y, Direction, BlurSteps, 62.0f, Glow());
    // The drawn rotation settles toward an angle between 0 and 90 degrees.
    // Scaling the target by Delta makes it jump on a fractional tick: a
    // jitter of the picture only, kept as the game has it.
    const double travel = std::atan2(std::fabs(XSpeed), std::fabs(YSpeed)) / kDegToRad;
    TurnTo = Trunc((static_cast<double>(Direction) + travel) / 2.0 * Delta);
    return 0;
}

// --- drawing -------------------------------------------------------------------------------

void TBoid::Draw() {
    // The white silhouette of a hurt boid goes over the body, or the opaque
    // body would hide it altogether.
    TEnemy<TBoid>::Draw();
    DrawFlashOver(FlashImages, PainFlash);
}
