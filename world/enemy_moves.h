// The blocks an enemy's tick is built from: steering (at the ship with
// SteerAtShip, world/player_ship.h), the wall bounce (the ship's wreck's too),
// speed limits, turns, the pain flash of a hurt enemy, the invaders' wobble,
// after-images and the push apart from its neighbours.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/graphics.h"
#include "shell/object.h"

// Accelerates toward (px, py), d away, by half a unit vector (e keeps d off 0).
void SteerAt(TObject& e, float px, float py, float d, float eps);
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
