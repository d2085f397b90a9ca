// What every enemy type shares beyond its list and sprite bank: the hit test
// against the ship, the bomb waves and the shots with its scoring; the
// near-miss test; the movement blocks the enemies are built from; and the
// helpers that draw the small generated sprite patterns.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/pixmap.h"
#include "shell/object.h"
#include "world/enemy.h"

// --- hits and scoring ----------------------------------------------------------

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

// --- movement blocks ---------------------------------------------------------------

// Accelerates toward (px, py), d away, by half a unit vector (e keeps d off 0).
void SteerAt(TObject& e, float px, float py, float d, float eps);
// Steers at the live ship (d from the whole-pixel distance, e = 0.02).
void SteerAtShip(TObject& e);
// Reverses the speed off an edge nearer than `margin` px, steps off it by
// the new speed x `ticks` (one tick's travel unless told otherwise), turns
// 90 degrees; x first, then y. True when it bounced on either axis.
bool WallBounce(TObject& e, float margin = 8.0f);
bool WallBounce(TObject& e, float margin, float ticks);
// Puts an enemy that crossed the 8-px margin back at `to` px from the edge
// (the bottom test of the invader's looks at `bottomTest` px).
void GetUnstuckAt(TObject& e, float to, float bottomTest);
// Scales the speed down to `limit` when it is faster.
void ClampSpeed(TObject& e, float limit);
// Never too fast, never still: above `limit` the speed is scaled down to it;
// below 0.15 the enemy turns by irnd(0, 359) degrees and sets off at unit
// speed along its new heading.
void KeepMoving(TObject& e, float limit);
// The speed magnitude.
inline float SpeedOf(const TObject& e) { return std::sqrt(e.XSpeed * e.XSpeed + e.YSpeed * e.YSpeed); }
// Turns the heading toward the mean of the heading and the direction of
// travel, at most rate x Delta degrees.
void TurnWithTravel(TObject& e, float rate, float& interpolateDir);
// One degree of a pending turn per tick: the heading moves by Delta toward the
// sign of `pendingTurn` (never past it), which loses what the heading turned
// (the chasers' and thieves' turn debt).
void TurnStep(TObject& e, float& pendingTurn);
// Thrust along the heading. While turning hard the enemy brakes instead:
// v = (v + heading x Delta) x brake^Delta, which is the old (v + heading) x
// brake at Delta 1 without nearly stopping on every fractional tick.
void ThrustOrBrake(TObject& e, bool turningHard, float brake);
// v x factor^Delta: a per-tick speed-up or slow-down at any tick length.
void ScaleSpeedPerTick(TObject& e, float factor);
// One tick of the white pain flash of a hurt enemy: up by 0.225 x Delta
// until it reaches 1, where it peaks (flashOnce; at exactly 1 too, so that
// it cannot stay there), then down by 0.05 x Delta until it is below 0.
void PainFlashStep(float& painFlash, uint8_t& flashOnce);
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
// The opaque colour of the pattern's cells, and the white of a flash
// silhouette.
uint32_t PatternARGB(const CellPattern& p);
// The pattern's colour as its variant keeps it.
inline EnemyColor PatternColor(const CellPattern& p) { return {p.color[0], p.color[1], p.color[2]}; }
constexpr uint32_t kFlashWhite = 0xFFFFFFFFu;
// Paints every set cell (c, r) of a cols x rows grid at pixel (c + ox, r + oy).
template <class IsSet>
void StampCells(plat::Pixmap& pixmap, int cols, int rows, int ox, int oy, uint32_t argb, IsSet isSet) {
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            if (isSet(c, r)) pixmap.WritePixel(c + ox, r + oy, argb);
}
// The hulls of the chasers and the data probes, a[x][y] on a 9 x 9 grid:
// the left half, columns 0 to 2 of seven rows, each column's bits followed
// by its colour entry irnd(low, high), drawn again until minSet to maxSet of
// its 21 cells are set; grey (all channels the first) in a colour mode other
// than 0.
void DrawHalfHull(int32_t (&a)[9][9], int32_t (&c)[3], int32_t low, int32_t high, int32_t minSet, int32_t maxSet);
// The right half mirrors the left: columns 5, 4 and 3 take 0, 1 and 2.
void MirrorHalfHull(int32_t (&a)[9][9]);
// How bright a colour looks: trunc(sqrt(0.241 r^2 + 0.691 g^2 + 0.068 b^2)).
inline int32_t PerceivedBrightness(int32_t r, int32_t g, int32_t b) {
    return static_cast<int32_t>(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b));
}
// The hull design grids, g[x][y]: 1 a hull cell, 4 an inner one, -1 the
// outline, 0 empty; other values are the designs' own.
// One thinning pass over columns 0 to lastX and rows 0 to lastY: a hull cell
// with no neighbour goes; with `fill`, one with four becomes an inner cell at
// once (and still counts for the cells after it). A neighbour counts when it
// is above 0 and lies inside 0 < x < edge, 0 < y < edge.
template <size_t N>
void ThinHull(int32_t (&g)[N][N], int lastX, int lastY, int edge, bool fill) {
    bool remove[N][N] = {};
    for (int x = 0; x <= lastX; ++x)
        for (int y = 0; y <= lastY; ++y) {
            if (g[x][y] != 1) continue;
            int n = 0;
            if (x + 1 < edge && g[x + 1][y] > 0) ++n;
            if (x - 1 > 0 && g[x - 1][y] > 0) ++n;
            if (y - 1 > 0 && g[x][y - 1] > 0) ++n;
            if (y + 1 < edge && g[x][y + 1] > 0) ++n;
            if (n == 0) remove[x][y] = true;
            if (n == 4 && fill) g[x][y] = 4;
        }
    for (int x = 0; x <= lastX; ++x)
        for (int y = 0; y <= lastY; ++y)
            if (remove[x][y]) g[x][y] = 0;
}
// The outline: every empty cell of columns t + 1 to right - t and rows t to
// bottom - t beside a filled one (above 0) becomes -1, in that order, so an
// outline cell made is not filled for the cells after it.
template <size_t N>
void OutlineHull(int32_t (&g)[N][N], int32_t t, int right, int bottom) {
    for (int x = t + 1; x <= right - t; ++x)
        for (int y = t; y <= bottom - t; ++y) {
            if (g[x][y] != 0) continue;
            if (g[x + 1][y] > 0 || (x - 1 >= 0 && g[x - 1][y] > 0) || (y - 1 >= 0 && g[x][y - 1] > 0) ||
                g[x][y + 1] > 0)
                g[x][y] = -1;
        }
}
// A cleared w x h pixmap with the pattern's set cells stamped at every
// offset in `argb` (a 9 x 9 sprite at (2, 2) in the pattern's colour unless
// told otherwise; 13 x 9 with three offsets for the flocking kind).
plat::PixmapPtr StampPattern(const CellPattern& p, int w, int h, std::initializer_list<std::pair<int, int>> offsets,
                             uint32_t argb);
plat::PixmapPtr StampPattern(const CellPattern& p);
// The blur that makes a glow image from a copy of the body.
struct GlowBlur {
    int32_t radius = 2;
    int32_t top = 220;
    int32_t bottom = 35;
    int32_t blowOut = 255;
};
// The variant's body image (masked) and its blurred glow (filtered), made
// from the pixmap.
void MakeVariantImages(const plat::PixmapPtr& pixmap, const GlowBlur& blur, plat::ImagePtr& body, plat::ImagePtr& glow);
void MakeVariantImages(const plat::PixmapPtr& pixmap, int32_t blowOut, plat::ImagePtr& body, plat::ImagePtr& glow);
// A white silhouette drawn over a body for a pain or launch flash (masked).
plat::ImagePtr MakeFlashImage(const plat::PixmapPtr& silhouette);
// The body at bodyScale, then the glow added on top at glowScale (with the
// glow alpha when it is not negative); alpha blend and scale 1 after.
void DrawPreviewImages(const plat::ImagePtr& body, const plat::ImagePtr& glow, float x, float y, float bodyScale,
                       float glowScale, float glowAlpha);
