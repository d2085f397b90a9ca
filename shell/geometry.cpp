/*
 * Provides stateless maths for directions, turning, easing and hit tests. The two steering calls
 * share one path: a difference in degrees is truncated, wrapped once and passed through a dead
 * zone. Inputs are widened before they are subtracted, so large coordinates neither overflow nor
 * lose digits early. Only the on-screen test reads shared state, the current virtual screen size.
 */
#include "shell/geometry.h"

#include <cmath>
#include <limits>

#include "shell/game_state.h"

namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// atan2 in degrees with a result in (-180, 180]: a negative zero y is taken
// as positive so that the half-line behind the origin reads 180, not -180.
double Atan2Deg(double y, double x) { return std::atan2(y + 0.0, x) * kDegreesPerRadian; }

// Truncation toward zero that stays defined for NaN (0) and for values beyond
// the int range (clamped).
int32_t TruncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// The single wrap and the dead zone of a whole-degree turn.
int32_t WrapAndDeadZone(int32_t n) {
    // One wrap is enough for the difference of two angles in (-180, 180]: 350 becomes -10. Larger
    // inputs can stay out of range, as 600 becomes 240.
    if (n >= 180)
        n -= 360;
    else if (n <= -180)
        n += 360;
    // Tested after the wrap, so that 357, which is really -3, also counts as no turn.
    if (n >= -5 && n <= 5) return 0;
    return n;
}

double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

}  // namespace

int32_t Trunc(double v) { return TruncToInt(v); }

float Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    double dx = static_cast<double>(x2) - x1;
    double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float AngleTo(float x1, float y1, float x2, float y2) {
    return static_cast<float>(Atan2Deg(static_cast<double>(y1) - y2, static_cast<double>(x1) - x2));
}

int32_t SteerToward(float x1, float y1, float x2, float y2, float vx, float vy) {
    double toward = Atan2Deg(static_cast<double>(y1) - y2, static_cast<double>(x1) - x2);
    double heading = Atan2Deg(vy, vx);
    // Truncating comes before the dead zone, so a difference of 5.9 degrees becomes 5 and then 0.
    return WrapAndDeadZone(TruncToInt(toward - heading));
}

int32_t AngleDelta(float a, float b) { return WrapAndDeadZone(TruncToInt(static_cast<double>(a) - b)); }

float TurnTowards(float current, float target, float step) {
    double cur = current;
    double tgt = target;
    if (cur > 268.5 && tgt > 0)
        tgt = -90.0;
    else if (cur < -88.5 && tgt > 0)
        tgt += 180.0;
    // Brings the difference into [-180, 180), the shorter way round; adding 540 keeps the outer
    // fmod's argument positive. From 170 to -170: -340 + 540 = 200, less 180 gives +20, so the
    // turn goes up through 180.
    double diff = std::fmod(std::fmod(tgt - cur, 360.0) + 540.0, 360.0) - 180.0;
    // Closer than one step, the target itself is returned, so the angle settles instead of
    // swinging around it.
    if (std::fabs(diff) >= step) return static_cast<float>(cur + step * Sign(diff));
    return static_cast<float>(tgt);
}

float Lerp(float a, float b, float t) {
    // t is not clamped: from 10 to 20, a t of 1.5 gives 25.
    return static_cast<float>(a + static_cast<double>(t) * (static_cast<double>(b) - a));
}

float SmoothStep(float t) {
    double v = t;
    // Flat at both ends and meant for t in 0..1, as nothing is clamped: 0.25 gives 0.15625, 0.5
    // gives 0.5.
    return static_cast<float>(v * v * (3.0 - 2.0 * v));
}

float SmoothLerp(float a, float b, float t) {
    return static_cast<float>(a + static_cast<double>(SmoothStep(t)) * (static_cast<double>(b) - a));
}

float DistanceToSegment(float x1, float y1, float x2, float y2, float px, float py) {
    double dx = static_cast<double>(x2) - x1;
    double dy = static_cast<double>(y2) - y1;
    double lengthSq = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSq != 0.0) {
        // t is where the point projects onto the line, 0 at the first end and 1 at the second;
        // clamping makes the nearer end count beyond them. For (0,0)-(10,0) and (13,4), t = 1.3
        // becomes 1 and the distance is 5. A segment of zero length keeps t = 0.
        t = ((static_cast<double>(px) - x1) * dx + (static_cast<double>(py) - y1) * dy) / lengthSq;
        if (t > 1.0) t = 1.0;
        if (t < 0.0 || std::isnan(t)) t = 0.0;
    }
    double ex = px - (x1 + t * dx);
    double ey = py - (y1 + t * dy);
    return static_cast<float>(std::sqrt(ex * ex + ey * ey));
}

int32_t PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    const double ax = x1, ay = y1, bx = x2, by = y2, cx = x3, cy = y3, qx = px, qy = py;
    double d = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    // A flat triangle has no inside (and every weight would divide by zero).
    if (d == 0.0 || std::isnan(d)) return 0;
    // Each weight is a signed area divided by that of the whole triangle, so the signs cancel and
    // winding does not matter. The negated test also rejects NaN.
    double u = ((bx - qx) * (cy - qy) - (cx - qx) * (by - qy)) / d;
    if (!(u > 0.0)) return 0;
    double v = ((cx - qx) * (ay - qy) - (ax - qx) * (cy - qy)) / d;
    if (!(v > 0.0)) return 0;
    double w = ((ax - qx) * (by - qy) - (bx - qx) * (ay - qy)) / d;
    return w > 0.0 ? 1 : 0;
}

int32_t RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                     int32_t h2) {
    // In 64 bits the sum of a position and a size cannot overflow.
    const int64_t ax = x1, ay = y1, bx = x2, by = y2;
    return (ax <= bx + w2 && ax + w1 >= bx && ay <= by + h2 && ay + h1 >= by) ? 1 : 0;
}

int32_t IsOnScreen(float x, float y, float margin) {
    const double m = margin, px = x, py = y;
    // With a margin of 20 and a width of 1024, x must lie strictly between -20 and 1044.
    return (-m < px && px < VirtualWidth + m && -m < py && py < VirtualHeight + m) ? 1 : 0;
}
