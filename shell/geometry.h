// Distances, directions, turning, easing and hit tests shared by the enemies,
// the effects and the screens. Angles are in degrees; 0 points along +x and,
// with the screen's y axis pointing down, positive angles turn toward +y.
// Float arguments are widened to double for the arithmetic and the result is
// handed back as a float.
#pragma once

#include <cmath>
#include <cstdint>

// --- angles ---------------------------------------------------------------------
// Degrees to radians.
inline constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// Cosine, sine and atan2 in degrees on floats, computed in double through
// kDegToRad: what the enemies and the particles move by.
inline float CosD(float deg) { return static_cast<float>(std::cos(deg * kDegToRad)); }
inline float SinD(float deg) { return static_cast<float>(std::sin(deg * kDegToRad)); }
inline float Atan2D(float y, float x) { return static_cast<float>(std::atan2(y, x) / kDegToRad); }
// The same in double, as (degrees x pi) / 180: the ship and the sparks turn
// by these (the rounding differs from CosD's in the last place, so the two
// are kept apart).
inline double CosDeg(double degrees) { return std::cos(degrees * 3.14159265358979323846 / 180.0); }
inline double SinDeg(double degrees) { return std::sin(degrees * 3.14159265358979323846 / 180.0); }
// A position truncated toward zero to whole pixels; NaN gives 0 and values
// beyond the int range are clamped.
int32_t Trunc(double v);

// Distance between two whole-pixel positions.
float Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Direction from the second point toward the first, in (-180, 180].
float AngleTo(float x1, float y1, float x2, float y2);
// The whole-degree turn that brings the heading (vx, vy) onto the direction
// from (x2, y2) toward (x1, y1), wrapped and dead-zoned like AngleDelta.
int32_t SteerToward(float x1, float y1, float x2, float y2, float vx, float vy);
// The whole-degree difference a - b, wrapped once into [-180, 180]; a turn of
// 5 degrees or less counts as none.
int32_t AngleDelta(float a, float b);
// One turn of at most `step` degrees from current toward target along the
// shorter arc. The result is not wrapped.
float TurnTowards(float current, float target, float step);
float Lerp(float a, float b, float t);
float SmoothStep(float t);
// Lerp eased in and out through SmoothStep.
float SmoothLerp(float a, float b, float t);
// Distance from (px, py) to the segment (x1, y1)-(x2, y2): the laser-fence test.
float DistanceToSegment(float x1, float y1, float x2, float y2, float px, float py);
// 1 when (px, py) lies strictly inside the triangle (either winding); points on
// an edge or a corner, and every point of a flat triangle, give 0.
int32_t PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
// 1 when the two rectangles overlap; touching edges count.
int32_t RectsOverlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2,
                     int32_t h2);
// 1 when the point lies strictly inside the virtual screen grown by margin.
int32_t IsOnScreen(float x, float y, float margin);
