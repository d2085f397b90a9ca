/*
 * Small motion steps that change a TObject's speed, position and heading in place, to be strung
 * together within one tick. Values that outlive a call, such as a turn debt or a flash level, come
 * in by reference and stay the caller's. The global Delta scales the gradual changes, while
 * SteerAt, ClampSpeed and GetUnstuckAt act once per call whatever its value.
 */
#include "world/enemy_moves.h"

#include <algorithm>
#include <cmath>

#include "platform/core/random.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "world/effects/motion_blur.h"

void SteerAt(TObject& e, float px, float py, float d, float eps) {
    e.XSpeed += ((px - e.X) / (d + eps)) / 2.0f;
    e.YSpeed += ((py - e.Y) / (d + eps)) / 2.0f;
}

bool WallBounce(TObject& e, float margin) { return WallBounce(e, margin, static_cast<float>(Delta)); }

bool WallBounce(TObject& e, float margin, float ticks) {
    const float dt = ticks;
    bool bounced = false;
    if (e.X < margin) {
        // The sign is forced, not flipped, so an enemy still past the margin on the next tick
        // keeps going inward. A corner hit turns it 180 degrees in all.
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
    if (e.X < 8.0f) e.X = to;
    if (e.X > w - 8.0f) e.X = w - to;
    if (e.Y < 8.0f) e.Y = to;
    if (e.Y > h - bottomTest) e.Y = h - to;
}

void ClampSpeed(TObject& e, float limit) {
    const float s = SpeedOf(e);
    if (s > limit) {
        e.XSpeed *= limit / s;
        e.YSpeed *= limit / s;
    }
}

void KeepMoving(TObject& e, float limit) {
    const float s = SpeedOf(e);
    if (s > limit) {
        ClampSpeed(e, limit);
    } else if (s < 0.15f) {
        e.Direction += static_cast<float>(irnd(0, 359));
        e.XSpeed = CosD(e.Direction);
        e.YSpeed = SinD(e.Direction);
    }
}

void TurnWithTravel(TObject& e, float rate, float& interpolateDir) {
    const float travel = static_cast<float>(std::atan2(e.YSpeed, e.XSpeed) / kDegToRad);
    // The heading runs 90 degrees ahead of the travel angle: heading 100 and travel 30 give (100 +
    // 120) / 2 = 110.
    interpolateDir = (e.Direction + travel + 90.0f) / 2.0f;
    e.Direction = TurnTowards(e.Direction, interpolateDir, rate * static_cast<float>(Delta));
}

void TurnStep(TObject& e, float& pendingTurn) {
    if (pendingTurn == 0.0f) return;
    // The debt is paid by what the heading turned, so a turn ends on the
    // same heading whatever the display's ticks are.
    const float s = SignOf(pendingTurn);
    // A debt of -2.5 at Delta 1 is paid as 1, 1 and 0.5 and lands on exactly 0, which the early
    // return tests.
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
    const float f = std::pow(brake, d);
    e.XSpeed = (e.XSpeed + hx * d) * f;
    e.YSpeed = (e.YSpeed + hy * d) * f;
}

void ScaleSpeedPerTick(TObject& e, float factor) {
    // The power makes the tick length cancel out: factor 0.9 gives 0.81 after one tick at Delta 2
    // or two at Delta 1.
    const float f = std::pow(factor, static_cast<float>(Delta));
    e.XSpeed *= f;
    e.YSpeed *= f;
}

void PainFlashStep(float& painFlash, uint8_t& flashOnce) {
    const float dt = static_cast<float>(Delta);
    // flashOnce is 0 while rising and 1 while falling. From 0 at Delta 1 it takes five rises to
    // about 1.125, one call to switch, then about 23 falls. After that no branch matches, so a new
    // flash needs flashOnce back at 0.
    if (painFlash < 1.0f && flashOnce == 0)
        painFlash += 0.225f * dt;
    else if (painFlash >= 1.0f && flashOnce == 0)
        flashOnce = 1;
    else if (flashOnce == 1 && painFlash >= 0.0f)
        painFlash -= 0.05f * dt;
}

void Wobble(float& wavy) {
    wavy += static_cast<float>(Delta);
    if (std::cos(wavy * kDegToRad) == 1.0) wavy = 0.0f;
}

void AfterImage(float x, float y, float direction, float& blurSteps, float every, const plat::ImagePtr& image) {
    // The caller adds the ticks to blurSteps. With `every` 62 and a factor of 2, an image comes
    // once more than 31 have gathered.
    if (blurSteps > every / MotionBlurFactor) {
        TMotionBlur::Spawn(x, y, direction, 4.0f, image, 0, 0);
        blurSteps = 0.0f;
    }
}
