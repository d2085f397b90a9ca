/*
 * Runs one enemy through a tick of contact with the ship, bomb waves and shots, and pays near
 * misses. EnemyCollision chains the steps: they reach the enemy through the subject, take
 * distances and sizes from the row and note outcomes in the result. A kill by a shield or a wave
 * does not stop the later steps, so the enemy object must outlive Destroy. The near-miss part
 * shares NearMissCount and NearMissID among enemies, while each caller keeps its own nearMissTime.
 */
#include "world/enemy_hits.h"

#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/score_register.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/shot.h"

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

// A ship that has bounced (BounceTime not 0) earns a base of 115 instead of 75; with both
// multipliers at 1 the rounding up to tens makes these 120 and 80. Clearing BounceTime keeps the
// same bounce from paying again. Player is used untested, so the caller must have checked it.
void SingleNearMissAward() {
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
    // An empty NearMissID means that no window is open, so an empty id must not match it. The
    // enemy's own nearMissTime stays set, but with the count at 0 EnemyNearMiss pays nothing for
    // it until a new pass is counted.
    if (missId.empty() || NearMissID != missId) return;
    NearMissID.clear();
    NearMissCount = 0;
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
    // CountKill still takes the enemy after Destroy, so the caller must hold the object across
    // this call.
    e.Destroy();
    CountKill(e, cause);
}

}  // namespace

void ShipContactStep(const EnemyHitSubject& who, const EnemyHitRow& row, EnemyHitResult& result) {
    if (!Player || Player->Alive == 0) return;
    TObject& e = *who.enemy;
    const float d = DistanceToPlayer(Trunc(e.X), Trunc(e.Y));
    // A shield works out to shieldContact, but without one the ship dies only inside the smaller
    // of the two distances. With the defaults of 42 and 30, a ship 35 px away rams the enemy if
    // shielded and passes if not; at 29 px without a shield it dies.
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
    TPlayerBomb::List.ForEach([&](const std::shared_ptr<TPlayerBomb>& w) {
        // The border itself is outside: a radius of 100 with an inset of 10 reaches an enemy at 89
        // px but not at 90. The walk goes on after a hit, so an enemy inside two waves makes
        // bombKills 2.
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
    // The sparks need the shot's direction, so they are fired before ShotKillBlast ends the shot.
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
    // Separate statements fix which offset takes the first random number; as two arguments of one
    // call their order would be unspecified.
    const int32_t dy = irnd(-reach, reach);
    const int32_t dx = irnd(-reach, reach);
    TExplosion::Fire(Trunc(e.X + static_cast<float>(dx)), Trunc(e.Y + static_cast<float>(dy)), size, grey);
}

// For p = 100 a long shot scores 200, returns 200 and is held against BestKillAward as 200. A
// frenzy also scores 200, but p stays 100 for the return and the record. Both at once still score
// 200, because the long shot is tested first.
int32_t KillAwardStep(const TObject& e, int32_t p, const EnemyHitRow& row) {
    // A long shot doubles once; a frenzy doubles a plain kill.
    const bool longShot = row.longShot && Player && Player->LastShotFired - Player->PrevShotFired > 575 &&
                          Distance(Trunc(e.X), Trunc(e.Y), Trunc(Player->X), Trunc(Player->Y)) > 305.0f &&
                          IsOnScreen(e.X, e.Y, 15.0f) != 0;
    const ScoreTextAt at(Trunc(e.X), Trunc(e.Y));
    if (longShot) {
        AwardScore(2 * p, at, p, "2x", ScoreTextStyle::KillAward, 0);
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
    ShotKillEffects(who, row, s);
    // A shot whose Shooter is not 1 skips the award and the kill count, yet points still reports
    // what the kill is worth.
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
        // Each tick a moving ship spends inside adds 1 and renews the time, so the wait runs from
        // the last such tick. A ship at rest inside does neither. With f = 3 the circle is 48 px.
        if (std::fabs(Player->XSpeed) > 0.35f || std::fabs(Player->YSpeed) > 0.35f) {
            NearMissCount += 1;
            nearMissTime = now;
            if (NearMissID.empty()) NearMissID = missId;
        }
        return;
    }
    if (nearMissTime == 0 || Player->Alive == 0) return;
    // A count of 1 waits more than 245 ms, a higher count more than 235 ms. Once one enemy closes
    // the window the count is 0, so others whose nearMissTime is still set match neither branch.
    if (now - nearMissTime > 245 && NearMissCount == 1) {
        CloseWindow(nearMissTime);
        SingleNearMissAward();
    } else if (now - nearMissTime > 235 && NearMissCount >= 2) {
        // Another enemy opened the window: two were passed at once.
        const bool two = NearMissID != missId;
        // The ids must be compared before this call clears NearMissID.
        CloseWindow(nearMissTime);
        if (two)
            DoubleNearMissAward();
        else
            SingleNearMissAward();
    }
}
