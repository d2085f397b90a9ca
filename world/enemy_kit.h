// What every enemy type shares beyond its list and sprite bank: the hit test
// against the ship, the bomb waves and the shots with its scoring; the
// near-miss test; the movement blocks the enemies are built from; and the
// helpers that draw the small generated sprite patterns.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/pixmap.h"
#include "shell/object.h"
#include "world/enemy.h"

// --- hits and scoring ----------------------------------------------------------

// One enemy type's values for the hit test: the distances, what a kill is
// worth and the sizes of the effects it makes.
struct EnemyHitRow {
    float proximityGain = 0.0f;  // proximity meter per tick near the ship
    float shieldContact = 42.0f; // a shielded ship closer than this rams the enemy
    float fatalContact = 30.0f;  // an unshielded ship closer than this dies
    float shotHit = 18.0f;       // a shot closer than this hits
    bool closeEncounter = true;  // a shot kill beside the moving ship earns a bonus
    int32_t dropK = 0;           // the power-up roll irnd(DropLuck + k, N) drops on 42
    int32_t dropN = 68;
    int32_t dropKinds = 9;       // the dropped kind is irnd(0, dropKinds)
    // Effects: sparks (glow count) and particles of a shield kill, a bomb
    // kill and a shot kill; the shot kill's flash and explosion.
    float shieldGlow = 15.0f;
    int32_t shieldParticles = 25;
    float bombGlow = 7.0f;
    int32_t bombParticles = 15;
    float hitGlow = 25.0f;
    int32_t hitParticles = 30;
    float hitFlashSize = 0.6f;
    int32_t hitFlashAge = 13;
    float explosionSize = 0.55f;
};

// What one enemy brings to its hit test this tick.
struct EnemyHitSubject {
    TObject* enemy = nullptr;    // Destroy is called on it when it dies
    EnemyColor color;            // its variant's colour
    int32_t basePoints = 0;      // points before the multipliers
    std::string killerName;      // KilledBy when it destroys the ship
    // Called after the scoring of a shot kill, before Destroy (invaders mark
    // the kill for the panicers).
    void (*onShotKill)(TObject& enemy) = nullptr;
};

// What the hit test did (the tests read it; the enemies need not).
struct EnemyHitResult {
    int shieldKills = 0;
    int bombKills = 0;
    bool shot = false;        // a shot hit it
    bool shipHit = false;     // it touched the unshielded ship
    int32_t points = 0;       // the kill award after any long-shot doubling
};

// The kill award before any doubling: base x Multiplier x BaseMultiplier,
// rounded up to the next ten.
int32_t KillPoints(int32_t basePoints);

// The contact, bomb and shot tests of one enemy for one tick, in that order:
// proximity, the shield ram or the fatal contact, every bomb wave that holds
// it, then the first shot within reach with the drop roll and the kill award.
// A kill does not end the test: the later steps still run on the removed
// enemy, as the lists allow.
EnemyHitResult EnemyCollision(const EnemyHitSubject& who, const EnemyHitRow& row);

// The near-miss test of one enemy for one tick: the moving ship inside the
// circle of f x 16 px counts ticks; once it has left for long enough the
// window closes with "NEAR MISS!", "REBOUND EVADE!" or "DOUBLE NEAR MISS!".
void EnemyNearMiss(TObject& enemy, const std::string& missId, int32_t& nearMissTime, float f);

// --- movement blocks ---------------------------------------------------------------

// Accelerates toward (px, py), d away, by half a unit vector (e keeps d off 0).
void SteerAt(TObject& e, float px, float py, float d, float eps);
// Steers at the live ship (d from the whole-pixel distance, e = 0.02).
void SteerAtShip(TObject& e);
// Reverses the speed off an edge nearer than 8 px, steps once, turns 90
// degrees; true when it bounced on either axis.
bool WallBounce(TObject& e);
// Puts an enemy that crossed the 8-px margin back at `to` px from the edge
// (the bottom test of the invader's looks at `bottomTest` px).
void GetUnstuckAt(TObject& e, float to, float bottomTest);
// Scales the speed down to `limit` when it is faster.
void ClampSpeed(TObject& e, float limit);
// The speed magnitude.
inline float SpeedOf(const TObject& e) { return std::sqrt(e.XSpeed * e.XSpeed + e.YSpeed * e.YSpeed); }
// Turns the heading toward the mean of the heading and the direction of
// travel, at most rate x Delta degrees.
void TurnWithTravel(TObject& e, float rate, float& interpolateDir);
// The wobble phase of the invaders' body.
void Wobble(float& wavy);
// An after-image every `every` ticks (divided by the motion blur factor).
void AfterImage(float x, float y, float direction, float& blurSteps, float every, const plat::ImagePtr& image);
// The sign as the enemies push: -1, 0 or 1.
inline float SignOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// The push away from every other live enemy of the same list closer than
// sqrt(r2) px: one unit per neighbour on each axis.
template <class T>
void Separation(const T& self, plat::TList<T>& list, float r2, float& sepX, float& sepY) {
    sepX = 0.0f;
    sepY = 0.0f;
    // Every object of the type looks at every other, so the type's tick
    // grows with the square of its count: the walk takes no reference per
    // visit.
    list.ForEachObject([&](const T& o) {
        if (&o == &self) return;
        const float dx = o.X - self.X, dy = o.Y - self.Y;
        if (dx * dx + dy * dy < r2) {
            sepX -= SignOf(dx);
            sepY -= SignOf(dy);
        }
    });
}

// --- sprite patterns -------------------------------------------------------------------

// A 5 x 5 pattern of cells, cell[column][row], with a three-entry colour.
struct CellPattern {
    int32_t cell[5][5] = {};
    int32_t color[3] = {};
    int32_t sum = 0;  // set cells among the 15 drawn ones
};

// One attempt: for columns 0 to 2, five bits (rows 0 to 4), then the colour
// entry of that column from irnd(low, high).
void DrawPatternAttempt(CellPattern& p, int32_t low, int32_t high);
// cell(c, 4) = cell(c, 0) and cell(c, 3) = cell(c, 1) for every column.
void MirrorTopToBottom(CellPattern& p);
// cell(4, r) = cell(0, r) and cell(3, r) = cell(1, r) for every row.
void MirrorLeftToRight(CellPattern& p);
// Lifts a dark colour: at a lightness not above `below`, the lightness and
// saturation grow by the given amounts; greys in a colour mode other than 0.
void LiftColor(CellPattern& p, float below, float addLightness, float addSaturation);
// A 9 x 9 pixmap with the pattern's set cells at (c + 2, r + 2).
plat::PixmapPtr StampPattern(const CellPattern& p);
// The variant's body image (masked) and its blurred glow (filtered), made
// from the pixmap; the colour row is the pattern's.
void MakeVariantImages(const plat::PixmapPtr& pixmap, int32_t blowOut, plat::ImagePtr& body, plat::ImagePtr& glow);
// The body at bodyScale, then the glow added on top at glowScale (with the
// glow alpha when it is not negative); alpha blend and scale 1 after.
void DrawPreviewImages(const plat::ImagePtr& body, const plat::ImagePtr& glow, float x, float y, float bodyScale,
                       float glowScale, float glowAlpha);
