/*
 * Gives enemies their shared building blocks: the spawn test, the hit and near-miss tests,
 * movement and sprite making. The movement helpers change an object's speed, position or heading
 * in place, while counters such as a pending turn or a flash level stay with the caller. A sprite
 * starts as random cells for part of a pattern, which can be mirrored, coloured, stamped into a
 * pixmap and turned into a body image and a blurred glow. The hit steps share one subject, row and
 * result, and the enemy object must outlive Destroy, since later steps still use it.
 */
#include "world/enemy_kit.h"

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
#include "shell/text.h"
#include "world/director.h"
#include "world/effects/blur.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/motion_blur.h"
#include "world/effects/particles.h"
#include "world/effects/score_register.h"
#include "world/effects/spawn_effect.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/world_types.h"

namespace {

// Closes the near-miss window: the counts go for every enemy, the time only
// for the enemy that closes it.
void CloseWindow(int32_t& nearMissTime) {
    nearMissTime = 0;
    NearMissCount = 0;
    NearMissID.clear();
}

// The near-miss texts show on the ship.
ScoreTextAt ShipTextAt() { return ScoreTextAt(Trunc(Player->X), Trunc(Player->Y)); }

void SingleNearMissAward() {
    // BounceTime picks the reward and is cleared below, so the next pass without a new bounce
    // falls back to the base of 75.
    const bool rebound = Player->BounceTime != 0;
    const int32_t v = ScaledAward(rebound ? 115 : 75);
    AwardScore(v, ShipTextAt(), v, rebound ? "REBOUND EVADE!" : "NEAR MISS!", ScoreTextStyle::NamedBonus,
               rebound ? 2 : 1);
    if (rebound) Player->BounceTime = 0;
}

void DoubleNearMissAward() {
    const int32_t v = ScaledAward(105);
    AwardScore(v, ShipTextAt(), v, "DOUBLE NEAR MISS!", ScoreTextStyle::NamedBonus, 2);
}

}  // namespace

void CloseNearMissWindowOf(const std::string& missId) {
    if (missId.empty() || NearMissID != missId) return;
    NearMissID.clear();
    NearMissCount = 0;
}

bool SpawnRefused(size_t listed, size_t capAlive, size_t capDead, float spacing, int32_t x, int32_t y) {
    // A null Player counts as dead. With a cap of 5 a spawn passes while 4 are listed and is
    // refused at 5; a place exactly at the spacing is allowed.
    const size_t cap = Player && Player->Alive != 0 ? capAlive : capDead;
    return listed >= cap || DistanceToPlayer(x, y) < spacing;
}

void SpawnMark(float x, float y, float size, const EnemyColor& color) {
    TSpawnEffect::Fire(Trunc(x), Trunc(y), size, color.red, color.green, color.blue);
}

int32_t KillPoints(int32_t basePoints) { return ScaledAward(basePoints); }

void ProximityStep(const TObject& e, const EnemyHitRow& row) {
    if (Player && Player->Alive != 0 && DistanceToPlayer(Trunc(e.X), Trunc(e.Y)) < ProximityRange)
        ProximityMeter += row.proximityGain * static_cast<float>(Delta);
}

namespace {

// A kill without points by the row (the shield's ram, a bomb wave): sparks
// and particles flying along `direction`, a white flash, Destroy, one kill.
void RowPointlessKill(const EnemyHitSubject& who, KillCause cause, float glow, int32_t particles,
                      float particleSpeed, float direction, float flashSize, int32_t flashAge) {
    TObject& e = *who.enemy;
    const EnemyColor& c = who.color;
    TGlow::MassFire(e.X, e.Y, 1.0f, 2.0f, glow, direction, c.red, c.green, c.blue, 0, 0, 0, 0, 1);
    ParticleManager::Create(e.X, e.Y, particles, c.red, c.green, c.blue, direction, particleSpeed);
    TFlash::Fire(Trunc(e.X), Trunc(e.Y), flashSize, flashAge, 255, 255, 255, false, false);
    e.Destroy();
    CountKill(e, cause);
}

}  // namespace

void ShipContactStep(const EnemyHitSubject& who, const EnemyHitRow& row, EnemyHitResult& result) {
    if (!Player || Player->Alive == 0) return;
    TObject& e = *who.enemy;
    const float d = DistanceToPlayer(Trunc(e.X), Trunc(e.Y));
    // The shield is tested first, and the fatal branch asks for both distances, so a shielded ship
    // cannot die here. In a row with shieldContact 20 and fatalContact 30, an unshielded ship dies
    // only below 20.
    if (d < row.shieldContact && Player->HasShield > 0) {
        const float away = AngleTo(e.X, e.Y, Player->X, Player->Y);
        if (who.onPointlessHit)
            who.onPointlessHit(e, PointlessHit::ShieldRam, away);
        else
            RowPointlessKill(who, KillCause::Shield, row.shieldGlow, row.shieldParticles, row.shieldParticleSpeed,
                             away, row.shieldFlashSize, row.shieldFlashAge);
        if (row.shieldPaysAtContact) ShieldBlowStep(e);
        ++result.shieldKills;
    } else if (d < row.shieldContact && d < row.fatalContact) {
        Player->Destroy();
        KilledBy = who.killerName;
        result.shipHit = true;
    }
}

void ShieldBlowStep(const TObject& e) {
    Player->HasShield -= 1;
    PlaySfx(SndPlayerShieldDie, e.X, e.Y, 1, 1, 0);
}

void BombWavesStep(const EnemyHitSubject& who, const EnemyHitRow& row, EnemyHitResult& result) {
    TObject& e = *who.enemy;
    // There is no stop after the first wave, so a hook must bear being called again in the same
    // tick for an enemy it has already ended.
    TPlayerBomb::List.ForEach([&](const std::shared_ptr<TPlayerBomb>& w) {
        if (Distance(Trunc(e.X), Trunc(e.Y), Trunc(w->X), Trunc(w->Y)) >= w->Radius - row.bombInset) return;
        const float away = AngleTo(e.X, e.Y, w->X, w->Y);
        if (who.onPointlessHit)
            who.onPointlessHit(e, PointlessHit::BombWave, away);
        else
            RowPointlessKill(who, KillCause::Bomb, row.bombGlow, row.bombParticles, row.bombParticleSpeed, away,
                             row.bombFlashSize, row.bombFlashAge);
        ++result.bombKills;
    });
}

bool ShotWithin(const TObject& e, const TShot& s, float reach) {
    return Distance(Trunc(e.X), Trunc(e.Y), Trunc(s.X), Trunc(s.Y)) < reach;
}

// Every enemy walks every shot each tick, so these walks take no reference
// per visit; only the shot that is hit is held past the walk.
std::shared_ptr<TShot> FirstShotWithin(const TObject& e, float reach) {
    TShot* hit = nullptr;
    // The walk has no early exit; the null test keeps the first match in list order and spares
    // later shots the distance. The bare pointer becomes an owning one as soon as the walk ends.
    TShot::List.ForEachObject([&](TShot& s) {
        if (!hit && ShotWithin(e, s, reach)) hit = &s;
    });
    return hit ? SelfPtr(hit) : nullptr;
}

void EveryShotWithin(const TObject& e, float reach, const std::function<void(TShot&)>& hit) {
    TShot::List.ForEachObject([&](TShot& s) {
        if (ShotWithin(e, s, reach)) hit(s);
    });
}

ShotEffect ShotEffectOn(const EnemyHitSubject& who, TShot& s) {
    return who.onShot ? who.onShot(*who.enemy, s) : ShotEffect::Kill;
}

void CloseEncounterStep(const TObject& e) {
    if (!Player || DistanceToPlayer(Trunc(e.X), Trunc(e.Y)) >= 36.0f) return;
    if (std::fabs(Player->XSpeed) <= 0.25f && std::fabs(Player->YSpeed) <= 0.25f) return;
    // Neither the seed's factor nor the rounding applies to this one.
    const int32_t v = 75 * Multiplier;
    AwardScore(v, ScoreTextAt(Trunc(Player->X), Trunc(Player->Y - 35.0f)), v, "CLOSE ENCOUNTER!",
               ScoreTextStyle::NamedBonus, 2);
}

void DropRollStep(const TObject& e, const EnemyHitRow& row) {
    // The bounds may come in either order, so a luck past 42 rules a drop out.
    if (irnd(DropLuck + row.dropK, row.dropN) == 42)
        TPowerUp::Spawn(Trunc(e.X), Trunc(e.Y), irnd(0, row.dropKinds), 0);
}

void ShotKillEffects(const EnemyHitSubject& who, const EnemyHitRow& row, TShot& s) {
    const TObject& e = *who.enemy;
    const EnemyColor& c = who.color;
    TGlow::MassFire(e.X, e.Y, 1.0f, row.hitGlowSize, row.hitGlow, s.Direction - 90.0f, c.red, c.green, c.blue, 0, 0,
                    0, 0, 1);
    ParticleManager::Create(e.X, e.Y, row.hitParticles, c.red, c.green, c.blue, 0.0f, row.hitParticleSpeed);
    ShotKillBlast(e, row, s);
}

void ShotKillBlast(const TObject& e, const EnemyHitRow& row, TShot& s, bool grey) {
    s.EnemyDestroy(0, 0);
    TFlash::Fire(Trunc(e.X), Trunc(e.Y), row.hitFlashSize, row.hitFlashAge, 255, 255, 255, false, false);
    TExplosion::Fire(Trunc(e.X), Trunc(e.Y), row.explosionSize, grey);
}

void OffCentreBlast(const TObject& e, int32_t reach, float size, bool grey) {
    const int32_t dy = irnd(-reach, reach);
    const int32_t dx = irnd(-reach, reach);
    TExplosion::Fire(Trunc(e.X + static_cast<float>(dx)), Trunc(e.Y + static_cast<float>(dy)), size, grey);
}

int32_t KillAwardStep(const TObject& e, int32_t p, const EnemyHitRow& row) {
    // A long shot doubles once; a frenzy doubles a plain kill.
    const bool longShot = row.longShot && Player && Player->LastShotFired - Player->PrevShotFired > 575 &&
                          Distance(Trunc(e.X), Trunc(e.Y), Trunc(Player->X), Trunc(Player->Y)) > 305.0f &&
                          IsOnScreen(e.X, e.Y, 15.0f) != 0;
    const ScoreTextAt at(Trunc(e.X), Trunc(e.Y));
    if (longShot) {
        AwardScore(2 * p, at, p, "2x", ScoreTextStyle::KillAward, 0);
        // From here p is the doubled value for the return and the record. The frenzy branch leaves
        // p alone, so a kill worth 100 scores 200 there but returns 100.
        p = 2 * p;
    } else if (FrenzyUntil != 0 && row.frenzyDoubles) {
        AwardScore(2 * p, at, p, "2x", ScoreTextStyle::KillAward, 0);
    } else {
        AwardScore(p, at, p, "", ScoreTextStyle::KillAward, 0);
    }
    if (row.countsKill) CountKill(e, KillCause::Shot);
    if (p > BestKillAward) BestKillAward = p;
    return p;
}

bool ShrugsOffShot(float painFlash) { return painFlash > 0.0f && !(Player && Player->HasSuper != 0); }

void ShotKillStep(const EnemyHitSubject& who, const EnemyHitRow& row, TShot& s, EnemyHitResult& result) {
    TObject& e = *who.enemy;
    result.shot = true;
    PlaySfx(SndNtExplosion, e.X, e.Y, 1, 1, 0);
    if (row.closeEncounter) CloseEncounterStep(e);
    DropRollStep(e, row);
    int32_t p = KillPoints(who.basePoints);
    // Destroy waits until the end because the bonus, the drop, these effects and the award all
    // read the enemy's position.
    ShotKillEffects(who, row, s);
    if (s.Shooter == 1) p = KillAwardStep(e, p, row);
    result.points = p;
    if (who.onShotKill) who.onShotKill(e);
    e.Destroy();
}

EnemyHitResult EnemyCollision(const EnemyHitSubject& who, const EnemyHitRow& row) {
    EnemyHitResult result;
    ProximityStep(*who.enemy, row);
    ShipContactStep(who, row, result);
    BombWavesStep(who, row, result);
    // The first shot within reach that the enemy does not let through.
    std::shared_ptr<TShot> hit;
    ShotEffect effect = ShotEffect::Ignore;
    // An ignored shot leaves hit empty, so the hook is asked about the next one in reach; once a
    // shot kills or is absorbed, the hook is not asked again.
    TShot::List.ForEachObject([&](TShot& s) {
        if (hit || !ShotWithin(*who.enemy, s, row.shotHit)) return;
        effect = ShotEffectOn(who, s);
        // Held from here: the kill below removes it and walks the lists again.
        if (effect != ShotEffect::Ignore) hit = SelfPtr(&s);
    });
    if (!hit) return result;
    if (effect == ShotEffect::Absorb) {
        result.shot = result.absorbed = true;
        return result;
    }
    ShotKillStep(who, row, *hit, result);
    return result;
}

void EnemyNearMiss(TObject& e, const std::string& missId, int32_t& nearMissTime, float f) {
    if (!Player) return;
    const int32_t now = plat::MilliSecs();
    const float d = Distance(Trunc(e.X), Trunc(e.Y), Trunc(Player->X), Trunc(Player->Y));
    if (d < f * 16.0f) {
        if (std::fabs(Player->XSpeed) > 0.35f || std::fabs(Player->YSpeed) > 0.35f) {
            NearMissCount += 1;
            nearMissTime = now;
            if (NearMissID.empty()) NearMissID = missId;
        }
        return;
    }
    if (nearMissTime == 0 || Player->Alive == 0) return;
    // The time is this enemy's own but the count is shared, so a pass by another enemy moves this
    // one to the branch below. A dead ship leaves the window open, since the return above comes
    // first.
    if (now - nearMissTime > 245 && NearMissCount == 1) {
        CloseWindow(nearMissTime);
        SingleNearMissAward();
    } else if (now - nearMissTime > 235 && NearMissCount >= 2) {
        // Another enemy opened the window: two were passed at once.
        const bool two = NearMissID != missId;
        CloseWindow(nearMissTime);
        if (two)
            DoubleNearMissAward();
        else
            SingleNearMissAward();
    }
}

// --- movement blocks -----------------------------------------------------------------

void SteerAt(TObject& e, float px, float py, float d, float eps) {
    // When d is the true distance, this adds a push of about 0.5 toward the point: an offset of 30
    // and 40 with d = 50 gives roughly 0.3 and 0.4. The push is per call and does not scale with
    // Delta.
    e.XSpeed += ((px - e.X) / (d + eps)) / 2.0f;
    e.YSpeed += ((py - e.Y) / (d + eps)) / 2.0f;
}

void SteerAtShip(TObject& e) {
    if (!Player) return;
    // The distance is taken from truncated positions and can be 0, so 0.02 keeps the divisor off
    // zero. An offset of 0.1 px then adds 2.5 to the speed.
    SteerAt(e, Player->X, Player->Y, DistanceToPlayer(Trunc(e.X), Trunc(e.Y)), 0.02f);
}

bool WallBounce(TObject& e, float margin) { return WallBounce(e, margin, static_cast<float>(Delta)); }

bool WallBounce(TObject& e, float margin, float ticks) {
    const float dt = ticks;
    bool bounced = false;
    // The speed gets its sign from the wall instead of being flipped, so an enemy still past the
    // margin on the next tick keeps moving inward. At X = 8 with margin 10 and XSpeed -3, one tick
    // gives speed 3 and X = 11. The axes are tested apart, so a corner turns Direction by 180.
    if (e.X < margin) {
        e.XSpeed = std::fabs(e.XSpeed);
        e.X += e.XSpeed * dt;
        e.Direction += 90.0f;
        bounced = true;
    } else if (e.X > static_cast<float>(ArenaWidth) - margin) {
        e.XSpeed = -std::fabs(e.XSpeed);
        e.X += e.XSpeed * dt;
        e.Direction += 90.0f;
        bounced = true;
    }
    if (e.Y < margin) {
        e.YSpeed = std::fabs(e.YSpeed);
        e.Y += e.YSpeed * dt;
        e.Direction += 90.0f;
        bounced = true;
    } else if (e.Y > static_cast<float>(ArenaHeight) - margin) {
        e.YSpeed = -std::fabs(e.YSpeed);
        e.Y += e.YSpeed * dt;
        e.Direction += 90.0f;
        bounced = true;
    }
    return bounced;
}

void GetUnstuckAt(TObject& e, float to, float bottomTest) {
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    // Moves the object without touching its speed. For the new place to pass the same tests on the
    // next call, `to` must be at least 8 and at least bottomTest.
    if (e.X < 8.0f) e.X = to;
    if (e.X > w - 8.0f) e.X = w - to;
    if (e.Y < 8.0f) e.Y = to;
    if (e.Y > h - bottomTest) e.Y = h - to;
}

void ClampSpeed(TObject& e, float limit) {
    const float s = SpeedOf(e);
    if (s > limit) {
        // One factor for both axes keeps the direction of travel: speeds 6 and 8 under a limit of
        // 5 become 3 and 4.
        e.XSpeed *= limit / s;
        e.YSpeed *= limit / s;
    }
}

void KeepMoving(TObject& e, float limit) {
    const float s = SpeedOf(e);
    if (s > limit) {
        ClampSpeed(e, limit);
    } else if (s < 0.15f) {
        // A nearly still object is sent off at speed 1 on a random heading; speeds from 0.15 up to
        // the limit are left alone.
        e.Direction += static_cast<float>(irnd(0, 359));
        e.XSpeed = CosD(e.Direction);
        e.YSpeed = SinD(e.Direction);
    }
}

void TurnWithTravel(TObject& e, float rate, float& interpolateDir) {
    const float travel = static_cast<float>(std::atan2(e.YSpeed, e.XSpeed) / kDegToRad);
    // The aim is the plain average of the heading and the travel angle plus 90, so it comes to
    // rest where Direction equals travel + 90. Heading 0 with travel 90 aims at 90 first, and the
    // aim moves on to 180 as the heading follows.
    interpolateDir = (e.Direction + travel + 90.0f) / 2.0f;
    e.Direction = TurnTowards(e.Direction, interpolateDir, rate * static_cast<float>(Delta));
}

void TurnStep(TObject& e, float& pendingTurn) {
    if (pendingTurn == 0.0f) return;
    // The debt is paid by what the heading turned, so a turn ends on the
    // same heading whatever the display's ticks are.
    const float s = SignOf(pendingTurn);
    // One degree per tick, cut to what is left so that the turn cannot overshoot. A debt of 2.5 at
    // Delta 1 is paid as 1, 1 and 0.5 and ends at exactly 0, which the test at the top relies on.
    const float step = std::min(std::fabs(pendingTurn), static_cast<float>(Delta));
    e.Direction += s * step;
    pendingTurn -= s * step;
}

void ThrustOrBrake(TObject& e, bool turningHard, float brake) {
    const float d = static_cast<float>(Delta);
    const float hx = CosD(e.Direction);
    const float hy = SinD(e.Direction);
    if (!turningHard) {
        e.XSpeed += hx * d;
        e.YSpeed += hy * d;
        return;
    }
    // A hard turn still thrusts, but the sum is damped. The power makes the loss follow the ticks:
    // a brake of 0.9 at Delta 2 gives 0.81, as two steps of Delta 1 would for the old speed.
    const float f = std::pow(brake, d);
    e.XSpeed = (e.XSpeed + hx * d) * f;
    e.YSpeed = (e.YSpeed + hy * d) * f;
}

void ScaleSpeedPerTick(TObject& e, float factor) {
    // The factor must not be negative, because pow of a negative base with a fractional exponent
    // is not a number.
    const float f = std::pow(factor, static_cast<float>(Delta));
    e.XSpeed *= f;
    e.YSpeed *= f;
}

void PainFlashStep(float& painFlash, uint8_t& flashOnce) {
    const float dt = static_cast<float>(Delta);
    // flashOnce is 0 while the flash rises and 1 while it falls. At Delta 1 a flash from 0 reaches
    // 1.125 in five ticks, turns on the sixth, falls for 23 more and rests near -0.025, where
    // ShrugsOffShot no longer holds shots off. It rises again only once flashOnce is back at 0.
    if (painFlash < 1.0f && flashOnce == 0)
        painFlash += 0.225f * dt;
    else if (painFlash >= 1.0f && flashOnce == 0)
        flashOnce = 1;
    else if (flashOnce == 1 && painFlash >= 0.0f)
        painFlash -= 0.05f * dt;
}

void Wobble(float& wavy) {
    wavy += static_cast<float>(Delta);
    // Restarting where the cosine is exactly 1 keeps the wave from jumping. Steps of 1 from 0
    // restart at 360; a step that passes over that point just lets the angle grow.
    if (std::cos(wavy * kDegToRad) == 1.0) wavy = 0.0f;
}

void AfterImage(float x, float y, float direction, float& blurSteps, float every, const plat::ImagePtr& image) {
    // The caller advances blurSteps. A larger MotionBlurFactor makes the images denser: with
    // `every` at 6 and a factor of 2, one appears once the steps exceed 3.
    if (blurSteps > every / MotionBlurFactor) {
        TMotionBlur::Spawn(x, y, direction, 4.0f, image, 0, 0);
        blurSteps = 0.0f;
    }
}

// --- sprite patterns ---------------------------------------------------------------------

void DrawPatternAttempt(CellPattern& p, int32_t low, int32_t high) {
    // Only columns 0 to 2 are filled, so sum lies between 0 and 15 and the mirrors do not update
    // it. The column counter also picks the colour channel, drawn after that column's five cells.
    p.sum = 0;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 5; ++r) {
            p.cell[c][r] = irnd(0, 1);
            p.sum += p.cell[c][r];
        }
        p.color[c] = irnd(low, high);
    }
}

void MirrorTopToBottom(CellPattern& p) {
    for (auto& column : p.cell) {
        // Row 2 is the axis and stays. Together with MirrorLeftToRight the result is the same in
        // either order.
        column[4] = column[0];
        column[3] = column[1];
    }
}

void MirrorLeftToRight(CellPattern& p) {
    for (int r = 0; r < 5; ++r) {
        p.cell[4][r] = p.cell[0][r];
        p.cell[3][r] = p.cell[1][r];
    }
}

void LiftColor(CellPattern& p, float below, float addLightness, float addSaturation) {
    RgbToHsl(p.color[0], p.color[1], p.color[2]);
    // The conversions leave their results in shared globals, so these are read before another
    // conversion can overwrite them.
    float s = HslSaturation, l = HslLightness;
    if (l <= below) {
        l += addLightness;
        s += addSaturation;
    }
    HslToRgb(HslHue, s, l);
    p.color[0] = static_cast<int32_t>(RgbRed);
    p.color[1] = static_cast<int32_t>(RgbGreen);
    p.color[2] = static_cast<int32_t>(RgbBlue);
    if (ColorMode != 0) p.color[1] = p.color[2] = p.color[0];
}

uint32_t PatternARGB(const CellPattern& p) {
    // The alpha is always 255, so 255, 128, 0 packs to 0xFFFF8000. A channel outside 0 to 255
    // would spill into its neighbours.
    return (255u << 24) | (static_cast<uint32_t>(p.color[0]) << 16) | (static_cast<uint32_t>(p.color[1]) << 8) |
           static_cast<uint32_t>(p.color[2]);
}

void DrawHalfHull(int32_t (&a)[9][9], int32_t (&c)[3], int32_t low, int32_t high, int32_t minSet, int32_t maxSet) {
    // Cells and colours are drawn again until the number of set cells, out of 21, lies within both
    // bounds. The bounds must enclose some value from 0 to 21, or the loop never ends.
    for (;;) {
        int32_t count = 0;
        for (int x = 0; x <= 2; ++x) {
            for (int y = 0; y <= 6; ++y) {
                a[x][y] = irnd(0, 1);
                count += a[x][y];
            }
            c[x] = irnd(low, high);
        }
        if (count >= minSet && count <= maxSet) break;
    }
    if (ColorMode != 0) c[1] = c[2] = c[0];
}

void MirrorHalfHull(int32_t (&a)[9][9]) {
    // The hull is six columns wide with no middle one: 0, 1 and 2 are matched by 5, 4 and 3.
    for (int y = 0; y <= 6; ++y) {
        a[5][y] = a[0][y];
        a[4][y] = a[1][y];
        a[3][y] = a[2][y];
    }
}

plat::PixmapPtr StampPattern(const CellPattern& p, int w, int h, std::initializer_list<std::pair<int, int>> offsets,
                             uint32_t argb) {
    auto pixmap = plat::CreatePixmap(w, h, 0);
    for (auto [ox, oy] : offsets)
        StampCells(*pixmap, 5, 5, ox, oy, argb, [&p](int c, int r) { return p.cell[c][r] == 1; });
    return pixmap;
}

// Five cells at offset 2 in a 9 x 9 pixmap leave a border of two pixels on each side, which gives
// the glow's blur room to spread.
plat::PixmapPtr StampPattern(const CellPattern& p) { return StampPattern(p, 9, 9, {{2, 2}}, PatternARGB(p)); }

void MakeVariantImages(const plat::PixmapPtr& pixmap, const GlowBlur& blur, plat::ImagePtr& body,
                       plat::ImagePtr& glow) {
    // The blur works on a copy, so the caller's pixmap and the body image keep their hard cells.
    plat::PixmapPtr copy = pixmap->Copy();
    body = LoadImageOrDie(pixmap, plat::IMG_MASKED);
    glow = LoadImageOrDie(GaussianBlur(copy, blur.radius, blur.top, blur.bottom, blur.blowOut), plat::IMG_FILTERED);
}

void MakeVariantImages(const plat::PixmapPtr& pixmap, int32_t blowOut, plat::ImagePtr& body, plat::ImagePtr& glow) {
    GlowBlur blur;
    blur.blowOut = blowOut;
    MakeVariantImages(pixmap, blur, body, glow);
}

plat::ImagePtr MakeFlashImage(const plat::PixmapPtr& silhouette) { return LoadImageOrDie(silhouette, plat::IMG_MASKED); }

void DrawPreviewImages(const plat::ImagePtr& body, const plat::ImagePtr& glow, float x, float y, float bodyScale,
                       float glowScale, float glowAlpha) {
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(bodyScale, bodyScale);
    if (body) plat::DrawImage(*body, x, y);
    plat::SetScale(glowScale, glowScale);
    // A negative glowAlpha means that the current alpha is kept for the glow and not reset at the
    // end; otherwise it is set here and put back to 1. The body is drawn with whatever alpha the
    // caller had set.
    if (glowAlpha >= 0.0f) plat::SetAlpha(glowAlpha);
    plat::SetBlend(plat::BLEND_LIGHT);
    if (glow) plat::DrawImage(*glow, x, y);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetScale(1.0f, 1.0f);
    if (glowAlpha >= 0.0f) plat::SetAlpha(1.0f);
}
