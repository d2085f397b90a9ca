// The hit test every enemy type runs once per tick, in steps a type composes
// in its own order: the proximity meter, the ship's contact, the bomb waves
// and the shots, with the scoring of a kill (the drop roll, the close
// encounter, the long shot, the frenzy's doubling, the best kill award);
// and the near-miss test. A type gives its values as a row and its own
// effects as hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "shell/object.h"
#include "world/enemy.h"

class TShot;

// One enemy type's values for the hit test: the distances, what a kill is
// worth and the sizes of the effects it makes. The defaults are the
// invader's, the model of the family (but for the proximity meter, which
// some types leave alone).
struct EnemyHitRow {
    float proximityGain = 0.0f;  // proximity meter per tick near the ship
    float shieldContact = 42.0f; // a shielded ship closer than this rams the enemy
    float fatalContact = 30.0f;  // an unshielded ship closer than this dies
    float shotHit = 18.0f;       // a shot closer than this hits
    float bombInset = 0.0f;      // a bomb wave reaches this much less far than its radius
    bool closeEncounter = true;  // a shot kill beside the moving ship earns a bonus
    int32_t dropK = 0;           // the power-up roll irnd(DropLuck + k, N) drops on 42
    int32_t dropN = 68;
    int32_t dropKinds = 9;       // the dropped kind is irnd(0, dropKinds)
    bool longShot = true;        // a long shot doubles the kill award
    bool frenzyDoubles = true;   // a frenzy doubles a plain kill award
    bool countsKill = true;      // a kill by a shot counts in Kills
    // The shield pays its level at the contact; a type that tests the
    // shield more than once a tick (the mines' fences) pays once itself,
    // after its last test, with ShieldBlowStep.
    bool shieldPaysAtContact = true;
    // Effects: sparks (glow count) and particles of a shield kill, a bomb
    // kill and a shot kill, with the particles' speed and the shot kill's
    // spark size; the flashes of the shield and bomb kills, and the shot
    // kill's flash and explosion.
    float shieldGlow = 15.0f;
    int32_t shieldParticles = 25;
    float shieldParticleSpeed = 1.2f;
    float shieldFlashSize = 0.3f;
    int32_t shieldFlashAge = 25;
    float bombGlow = 7.0f;
    int32_t bombParticles = 15;
    float bombParticleSpeed = 1.2f;
    float bombFlashSize = 0.3f;
    int32_t bombFlashAge = 25;
    float hitGlow = 25.0f;
    float hitGlowSize = 2.0f;
    int32_t hitParticles = 30;
    float hitParticleSpeed = 1.0f;
    float hitFlashSize = 0.6f;
    int32_t hitFlashAge = 13;
    float explosionSize = 0.55f;
};

// What a shot within reach does to an enemy: kill it, be absorbed by it (the
// type's hook has done all that this means, the shot's end included, and no
// further shot is tested), or pass through as if it were not there.
enum class ShotEffect { Kill, Absorb, Ignore };

// What meets an enemy that earns no points: the shielded ship's ram or a
// bomb wave.
enum class PointlessHit { ShieldRam, BombWave };

// What one enemy brings to its hit test this tick.
struct EnemyHitSubject {
    TObject* enemy = nullptr;    // Destroy is called on it when it dies
    EnemyColor color;            // its variant's colour
    int32_t basePoints = 0;      // points before the multipliers
    std::string killerName;      // KilledBy when it destroys the ship
    // What the shield's ram or a bomb wave does to the enemy, its effects
    // and its end, with `direction` the way the sparks fly (away from the
    // ship or the wave); without it the row's sparks, particles and white
    // flash, Destroy and one kill. The contact step pays the shield after
    // it.
    void (*onPointlessHit)(TObject& enemy, PointlessHit hit, float direction) = nullptr;
    // Decides what a shot within reach does; without it every shot kills.
    ShotEffect (*onShot)(TObject& enemy, TShot& shot) = nullptr;
    // Called after the scoring of a shot kill, before Destroy (invaders mark
    // the kill for the panicers; other types make their death effects).
    void (*onShotKill)(TObject& enemy) = nullptr;
};

// What the hit test did (the tests read it; the enemies need not).
struct EnemyHitResult {
    int shieldKills = 0;
    int bombKills = 0;
    bool shot = false;        // a shot hit it
    bool absorbed = false;    // a shot hit it and was absorbed
    bool shipHit = false;     // it touched the unshielded ship
    int32_t points = 0;       // the kill award after any long-shot doubling
};

// The kill award before any doubling: base x Multiplier x BaseMultiplier,
// rounded up to the next ten.
int32_t KillPoints(int32_t basePoints);

// The steps of the hit test; a type composes them in its own order. None
// ends the test: after a kill the later steps still run on the removed
// enemy, as the lists allow.

// Proximity: near the live ship the enemy fills the proximity meter.
void ProximityStep(const TObject& e, const EnemyHitRow& row);
// Contact: a shielded ship rams the enemy (no points, one shield level), an
// unshielded ship closer than the fatal distance dies by it.
void ShipContactStep(const EnemyHitSubject& who, const EnemyHitRow& row, EnemyHitResult& result);
// The shield's level that a ram costs, with its sound at the enemy.
void ShieldBlowStep(const TObject& e);
// Bomb waves: every wave that holds the enemy destroys it, without points.
void BombWavesStep(const EnemyHitSubject& who, const EnemyHitRow& row, EnemyHitResult& result);
// Whether a shot lies closer than `reach` (whole-pixel positions).
bool ShotWithin(const TObject& e, const TShot& s, float reach);
// The first-shot walk: the first live shot closer than `reach`, or null.
std::shared_ptr<TShot> FirstShotWithin(const TObject& e, float reach);
// The every-shot walk: `hit` for each live shot closer than `reach`, in list
// order.
void EveryShotWithin(const TObject& e, float reach, const std::function<void(TShot&)>& hit);
// What a shot does to the enemy by the type's hook (a kill without one).
ShotEffect ShotEffectOn(const EnemyHitSubject& who, TShot& s);
// The close encounter: a kill beside the moving ship pays 75 x Multiplier.
void CloseEncounterStep(const TObject& e);
// The drop roll: irnd(DropLuck + k, N) = 42 drops a power-up of a random kind.
void DropRollStep(const TObject& e, const EnemyHitRow& row);
// The sparks, particles, flash and explosion of a shot kill; the shot ends
// (a super shot flies on).
void ShotKillEffects(const EnemyHitSubject& who, const EnemyHitRow& row, TShot& s);
// The end of those effects, for types with sparks of their own: the shot
// ends (a super shot flies on), then the row's white flash and explosion
// (grey where told).
void ShotKillBlast(const TObject& e, const EnemyHitRow& row, TShot& s, bool grey = false);
// A second explosion of `size` up to `reach` px off the centre on each axis
// (the y offset drawn first); grey where told.
void OffCentreBlast(const TObject& e, int32_t reach, float size, bool grey);
// The kill award of a shot of the player worth p: a long shot doubles it
// once, a frenzy doubles a plain kill, each where the row says so; then the
// kill count (where the row says so) and the best kill award. Returns the award after a long shot's
// doubling (the plain value during a frenzy).
int32_t KillAwardStep(const TObject& e, int32_t p, const EnemyHitRow& row);
// Whether a shot that hits an enemy still flashing from its last hit is
// shrugged off: only a super shot gets through a pain flash.
bool ShrugsOffShot(float painFlash);
// A shot kill from the explosion sound to Destroy: the close encounter, the
// drop roll, the effects, the award for a shot of the player, the type's
// kill hook, Destroy.
void ShotKillStep(const EnemyHitSubject& who, const EnemyHitRow& row, TShot& s, EnemyHitResult& result);

// The hit test in the order most enemies take: proximity, contact, every
// bomb wave, then the first shot within reach (ignored shots passed over):
// a kill, or an absorbed shot.
EnemyHitResult EnemyCollision(const EnemyHitSubject& who, const EnemyHitRow& row);

// The near-miss test of one enemy for one tick: the moving ship inside the
// circle of f x 16 px counts ticks; once it has left for long enough the
// window closes with "NEAR MISS!", "REBOUND EVADE!" or "DOUBLE NEAR MISS!".
void EnemyNearMiss(TObject& enemy, const std::string& missId, int32_t& nearMissTime, float f);
