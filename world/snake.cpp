#include "world/snake.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/run_state.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/enemy_hits.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"

namespace {

// The reach of the ship, the bomb waves and the shots, the head's drop roll
// irnd(DropLuck + 24, 64), and the award of an exploding segment: no long
// shot, and the kill was counted when the head was hit. The shield's reach
// kills a head and only costs the shield on a segment.
const EnemyHitRow kHitRow = [] {
    EnemyHitRow row;
    row.fatalContact = 31.0f;
    row.shotHit = 16.0f;        // only the head dies
    row.closeEncounter = false;
    row.dropK = 24;
    row.dropN = 64;
    row.longShot = false;
    row.countsKill = false;
    return row;
}();
constexpr const char* kKillerName = "Digipede";

// Points before the multipliers.
constexpr int32_t kHeadPoints = 90;
constexpr int32_t kSegmentPoints = 15;
// The segment explosion's power-up roll: irnd(0, 105) = 42, luck aside.
constexpr int32_t kSegmentDropN = 105;

// Heads steer in loops: the turn a tick, and the chance (out of 100) that the
// turn changes sides.
constexpr float kHeadTurn = 2.0f;
constexpr int32_t kTurnFlipAbove = 92;
// A segment closer than this to its leader creeps up to it at 1/30 px a tick.
constexpr float kCreepDistance = 22.0f;
// A dying segment's follower explodes this many ticks after it.
constexpr int32_t kDeathStep = 25;
// Ticks between after-images, before the motion blur factor.
constexpr float kAfterImageEvery = 64.0f;
// Snakes turn at the wall this close to it.
constexpr float kWallMargin = 4.0f;

// A segment's pattern: four rows of three drawn columns, the middle one
// always set (its own draws are made and then overwritten), a colour entry
// after each column; row 4 stays empty.
void DrawSegmentAttempt(CellPattern& p) {
    p.sum = 0;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 4; ++r) {
            p.cell[c][r] = irnd(0, 1);
            p.cell[2][r] = 1;
            p.sum += p.cell[c][r];
        }
        p.color[c] = irnd(65, 165);
    }
}

void Grey(CellPattern& p) {
    if (ColorMode != 0) p.color[1] = p.color[2] = p.color[0];
}

// What the shield and a bomb wave do to a segment. The shield kills a head
// and only suffers from a segment, one level every tick it touches one. A
// bomb wave takes any segment out without points, and the death does not
// travel down the chain from it.
void ShieldOrBombOn(TObject& e, PointlessHit hit, float away) {
    TSnake& s = static_cast<TSnake&>(e);
    const bool head = s.IsHead != 0;
    if (hit == PointlessHit::ShieldRam) {
        if (head) {
            const EnemyColor c = s.HeadColor();
            TGlow::MassFire(s.X, s.Y, 1.0f, 2.0f, 25, away, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
            ParticleManager::Create(s.X, s.Y, 28, c.red, c.green, c.blue, away, 1.2f);
            TFlash::Fire(Trunc(s.X), Trunc(s.Y), 0.3f, 25, 255, 255, 255, false, false);
            s.Dying = 1;
            CountKill(s, KillCause::Shield);
        } else {
            const auto& c = TPlayerShip::Color;
            ParticleManager::Create(Player->X, Player->Y, 30, c[0], c[1], c[2], 0.0f, 2.0f);
        }
        return;
    }
    const EnemyColor c = s.BodyColor();
    TGlow::MassFire(s.X, s.Y, 1.0f, 2.0f, 4, away, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
    ParticleManager::Create(s.X, s.Y, 6, c.red, c.green, c.blue, away, 1.2f);
    if (head) CountKill(s, KillCause::Bomb);
    s.Destroy();
    s.Dying = 1;
}

}  // namespace

// --- generation ------------------------------------------------------------------

void TSnake::Generate(int count) {
    HeadColors.assign(static_cast<size_t>(std::max(count, 0)) + 1, EnemyColor{});
    GenerateBank(count);
}

void TSnake::GenerateVariant(int32_t index) {
    GenerateSnakeBody(index);
    GenerateSnakeHead(index);
}

void TSnake::GenerateSnakeBody(int32_t index) {
    CellPattern p;
    do {
        DrawSegmentAttempt(p);
    } while (p.sum < 6 || p.sum > 9);
    Grey(p);
    MirrorLeftToRight(p);
    BodyColors[index] = PatternColor(p);
    MakeVariantImages(StampPattern(p), 255, BodyImages[index], BodyGlowImages[index]);
}

void TSnake::GenerateSnakeHead(int32_t index) {
    CellPattern p;
    // Every attempt is mirrored top to bottom; the test counts the drawn cells.
    do {
        DrawPatternAttempt(p, 65, 185);
        MirrorTopToBottom(p);
    } while (p.sum < 9 || p.sum > 13);
    Grey(p);
    MirrorLeftToRight(p);
    HeadColors[index] = PatternColor(p);
    MakeVariantImages(StampPattern(p), 255, HeadImages[index], HeadGlowImages[index]);
}

void TSnake::Preview(float x, float y, int index) {
    if (index < 1 || index > SpriteCount) return;
    // The head at the bottom, four segments winding up from it.
    const struct {
        float dx, dy;
        bool head;
    } parts[] = {{0.0f, 30.0f, true}, {4.0f, 10.0f, false}, {-4.0f, -10.0f, false}, {3.0f, -30.0f, false},
                 {-3.0f, -50.0f, false}};
    auto drawAll = [&](const SpriteTable& head, const SpriteTable& body) {
        for (const auto& part : parts)
            if (plat::ImagePtr image = VariantOf(part.head ? head : body, index))
                plat::DrawImage(*image, x + part.dx, y + part.dy);
    };
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(4.0f, 4.0f);
    drawAll(HeadImages, BodyImages);
    plat::SetScale(6.0f, 6.0f);
    plat::SetBlend(plat::BLEND_LIGHT);
    drawAll(HeadGlowImages, BodyGlowImages);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
}

// --- placing -------------------------------------------------------------------------

std::shared_ptr<TSnake> TSnake::Spawn(float x, float y, int32_t length, int32_t /*heading*/, float xSpeed,
                                      float ySpeed, int32_t sprite, int32_t counted) {
    // Every segment counts toward the cap: seven snakes while the ship is
    // alive, three while it is not.
    if (counted != 0 && SpawnRefused(List.Count(), 140, 60, 0.0f, Trunc(x), Trunc(y))) return nullptr;
    // A chain longer than a snake would have no head to shoot.
    length = std::clamp(length, 0, Segments);

    auto e = std::make_shared<TSnake>();
    e->X = x;
    e->Y = y;
    e->Direction = static_cast<float>(irnd(0, 359));
    e->Length = length;
    e->MaxSpeed = 0.75f + 1.75f * SpeedBonus;
    e->SpriteNumber = sprite != 0 ? sprite : irnd(1, SpriteCount);
    if (counted != 0) {
        SpawnMark(x, y, 1.2f, e->BodyColor());
        PlaySfx(SndEnmSnakeBorn, x, y, 1, 1, 0);
    }
    if (length == Segments) {
        e->IsHead = 1;
        e->RotationDirection = irnd(0, 1);
        const float v = static_cast<float>(frnd(0.5, 2.0));
        e->XSpeed = v * CosD(e->Direction);
        e->YSpeed = v * SinD(e->Direction);
    } else {
        e->XSpeed = xSpeed;
        e->YSpeed = ySpeed;
    }
    if (length > 0) {
        if (length % 3 == 0) irnd(0, 1);  // a draw that changes nothing visible
        std::shared_ptr<TSnake> tail = Spawn(x, y, length - 1, 0, 0.0f, 0.0f, e->SpriteNumber, 0);
        tail->Head = e;
        e->Tail = tail;
    }
    // The end of the chain is listed first, the head last.
    List.Add(e);
    return e;
}

// --- one tick ----------------------------------------------------------------------------

int TSnake::Update() {
    const float dt = static_cast<float>(Delta);
    Direction += 0.35f * dt;

    // A segment whose leader a bomb wave took out does not die of it: the
    // death travels only from a head that was shot or rammed, and the cut
    // part stays where it was cut until a bomb takes it too.
    if (Dying == 1) {
        if (std::shared_ptr<TSnake> tail = Tail.lock()) {
            tail->Dying = 1;
            tail->CountDown = CountDown + kDeathStep;
        }
        // An exploded segment has left the arena: it moves, collides and
        // absorbs shots no more.
        if (CountDown < 1) {
            Explode();
            return 0;
        }
    }
    if (CountDown > 0) CountDown = Trunc(CountDown - Delta);  // one step a tick

    if (Head) {
        BlurSteps += dt;
        AfterImage(X, Y, Direction + 90.0f, BlurSteps, kAfterImageEvery, VariantOf(BodyGlowImages, SpriteNumber));
        const float dx = Head->X - X, dy = Head->Y - Y;
        float d = std::sqrt(dx * dx + dy * dy);
        if (d == 0.0f) d = 0.001f;
        const float pull = d <= kCreepDistance ? 1.0f / 30.0f : MaxSpeed;
        XSpeed = dx / d * pull;
        YSpeed = dy / d * pull;
    }
    if (IsHead != 0) {
        BlurSteps += dt;
        AfterImage(X, Y, Direction + 90.0f, BlurSteps, kAfterImageEvery, VariantOf(HeadGlowImages, SpriteNumber));
        XSpeed += MaxSpeed * CosD(Direction);
        YSpeed += MaxSpeed * SinD(Direction);
        Direction += RotationDirection == 0 ? kHeadTurn * dt : -kHeadTurn * dt;
        if (irnd(1, 100) > kTurnFlipAbove) RotationDirection = 1 - RotationDirection;
    }
    ClampSpeed(*this, MaxSpeed);
    X += XSpeed * dt;
    Y += YSpeed * dt;
    // The step off the wall is a whole tick's travel, whatever Delta is.
    WallBounce(*this, kWallMargin, 1.0f);
    Collision();
    return 0;
}

void TSnake::Collision() {
    const bool head = IsHead != 0;
    EnemyHitSubject who;
    who.enemy = this;
    who.killerName = kKillerName;
    who.onPointlessHit = &ShieldOrBombOn;
    EnemyHitResult result;
    // Unshielded, the ship dies close in.
    ShipContactStep(who, kHitRow, result);
    BombWavesStep(who, kHitRow, result);

    // Every shot in reach: a segment swallows it (a super shot too), the
    // head dies by it, one kill for each.
    EveryShotWithin(*this, kHitRow.shotHit, [this, head](TShot& s) {
        if (!head) {
            s.EnemyDestroy(1, 1);
            return;
        }
        Dying = 1;
        CountKill(*this, KillCause::Shot);
        s.EnemyDestroy(0, 0);
    });
}

void TSnake::Explode() {
    const int32_t x = Trunc(X), y = Trunc(Y);
    int32_t v = 0;
    if (IsHead == 0) {
        if (irnd(0, kSegmentDropN) == 42) TPowerUp::Spawn(x, y, irnd(0, kHitRow.dropKinds), 0);
        const EnemyColor c = BodyColor();
        ParticleManager::Create(X, Y, 10, c.red, c.green, c.blue, 0.0f, 1.0f);
        PlaySfx(SndPlayerShotHit, X, Y, 1, 1, 0);
        v = RoundScoreValue(Trunc(static_cast<float>(kSegmentPoints) * BaseMultiplier));
        TExplosion::Fire(x, y, 0.45f, false);
    } else {
        DropRollStep(*this, kHitRow);
        PlaySfx(SndNtExplosion, X, Y, 1, 1, 0);
        const EnemyColor c = HeadColor();
        TGlow::MassFire(X, Y, 1.0f, 2.0f, 25, -90.0f, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
        ParticleManager::Create(X, Y, 35, c.red, c.green, c.blue, 0.0f, 1.0f);
        TFlash::Fire(x, y, 0.7f, 100, 255, 255, 255, false, false);
        v = RoundScoreValue(Trunc(static_cast<float>(kHeadPoints) * BaseMultiplier));
        TExplosion::Fire(x, y, 0.65f, false);
    }
    // Rounded before the multiplier; a frenzy doubles it.
    KillAwardStep(*this, v * Multiplier, kHitRow);
    Destroy();
}

// --- drawing -------------------------------------------------------------------------------

void TSnake::Draw() {
    plat::SetRotation(static_cast<float>(Trunc(Atan2D(YSpeed, XSpeed) + 90.0f)));
    if (plat::ImagePtr image = VariantOf(Length == Segments ? HeadImages : BodyImages, SpriteNumber))
        plat::DrawImage(*image, X, Y);
}

void TSnake::DrawGlow() {
    plat::SetRotation(static_cast<float>(Trunc(Atan2D(YSpeed, XSpeed) + 90.0f)));
    if (plat::ImagePtr image = VariantOf(Length == Segments ? HeadGlowImages : BodyGlowImages, SpriteNumber))
        plat::DrawImage(*image, X, Y);
}

void TSnake::DrawAll() {
    if (List.Empty()) return;
    plat::SetAlpha(1.0f);
    TEnemy<TSnake>::DrawAll();
}

void TSnake::DrawAllGlow() {
    if (List.Empty()) return;
    plat::SetAlpha(1.0f);
    TEnemy<TSnake>::DrawAllGlow();
}

EnemyColor TSnake::HeadColor() const {
    if (SpriteNumber < 0 || static_cast<size_t>(SpriteNumber) >= HeadColors.size()) return {};
    return HeadColors[SpriteNumber];
}
