/*
 * Records two bodies before a push and checks speeds and positions after it against the laws of an
 * elastic collision. Speeds are split along and across the line between the starting centres,
 * because only the part along it may change.
 */
#include "tests/support/push_checks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

PushStart BeforePush(const TObject& a, const TObject& b) {
    return {a.X, a.Y, a.XSpeed, a.YSpeed, b.X, b.Y, b.XSpeed, b.YSpeed};
}

void ExpectElasticPush(const PushStart& s, const TObject& a, double m1, const TObject& b, double m2,
                       double reach) {
    // The centres must differ at the start, since d divides below. The normal points from the
    // first body to the second.
    const double d = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
    const double nx = (s.x2 - s.x1) / d, ny = (s.y2 - s.y1) / d;
    auto along = [nx, ny](double vx, double vy) { return vx * nx + vy * ny; };
    auto across = [nx, ny](double vx, double vy) { return -vx * ny + vy * nx; };
    EXPECT_NEAR(m1 * along(a.XSpeed, a.YSpeed) + m2 * along(b.XSpeed, b.YSpeed),
                m1 * along(s.vx1, s.vy1) + m2 * along(s.vx2, s.vy2), 1e-5)
        << "momentum along the normal";
    EXPECT_NEAR(along(a.XSpeed - b.XSpeed, a.YSpeed - b.YSpeed), -along(s.vx1 - s.vx2, s.vy1 - s.vy2), 1e-5)
        << "approach turned into the same speed apart";
    EXPECT_NEAR(across(a.XSpeed, a.YSpeed), across(s.vx1, s.vy1), 1e-5) << "the first body across the normal";
    EXPECT_NEAR(across(b.XSpeed, b.YSpeed), across(s.vx2, s.vy2), 1e-5) << "the second body across the normal";
    // With reach 10, d 8 and masses 1 and 3 the overlap is 2: the first body moves 2 x 3 / 4 = 1.5
    // and the second 0.5.
    const double overlap = reach - d;
    EXPECT_NEAR(std::hypot(b.X - a.X, b.Y - a.Y), reach, 1e-3) << "apart by the reach";
    EXPECT_NEAR(std::hypot(a.X - s.x1, a.Y - s.y1), overlap * m2 / (m1 + m2), 1e-3) << "the first body's share";
    EXPECT_NEAR(std::hypot(b.X - s.x2, b.Y - s.y2), overlap * m1 / (m1 + m2), 1e-3) << "the second body's share";
    // The distances above carry no sign, so these two checks settle the direction.
    EXPECT_LT(along(a.X - s.x1, a.Y - s.y1), 0.0) << "the first body moved away";
    EXPECT_GT(along(b.X - s.x2, b.Y - s.y2), 0.0) << "the second body moved away";
}

}  // namespace testsupport
