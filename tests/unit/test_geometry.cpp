// Geometry and angle helpers: directions, turning across 0/180/360,
// interpolation, segment and triangle tests, rectangles and the screen test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "shell/geometry.h"
#include "world/player_ship.h"
#include "world/world_types.h"
#include "app/startup.h"

namespace {

struct AngleCase {
    float x1, y1, x2, y2;
    float expected;
};

TEST(AngleTo, PointsFromTheSecondPointTowardTheFirst) {
    const AngleCase cases[] = {
        {10, 0, 0, 0, 0},      {0, 10, 0, 0, 90},     {0, 0, 10, 0, 180},  {0, -10, 0, 0, -90},
        {15, 25, 5, 15, 45},   {-3, -3, 0, 0, -135},  {0, 0, 0, 0, 0},
        // Straight behind along -x reads 180, never -180, even from a negative zero.
        {-5, -0.0f, 0, 0, 180},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ") from (" << c.x2 << "," << c.y2 << ")");
        EXPECT_FLOAT_EQ(AngleTo(c.x1, c.y1, c.x2, c.y2), c.expected);
    }
}

struct DeltaCase {
    float a, b;
    int32_t expected;
};

TEST(AngleDelta, WrapsOnceAndIgnoresTurnsOfFiveDegreesOrLess) {
    const DeltaCase cases[] = {
        {190, 0, -170},  {180, 0, -180},  {0, 180, 180},    {5.9f, 0, 0},   {6, 0, 6},       {-6, 0, -6},
        {-5.9f, 0, 0},   {179, 0, 179},   {-179, 0, -179},  {359, 0, 0},    {350, 0, -10},   {10, 350, 20},
        {539, 0, 179},   {-539, 0, -179}, {179.9f, 0, 179}, {0, 0, 0},      {100.5f, 94.4f, 6},
    };
    for (const DeltaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "AngleDelta(" << c.a << ", " << c.b << ")");
        EXPECT_EQ(AngleDelta(c.a, c.b), c.expected);
    }
}

TEST(AngleDelta, HugeOrInvalidDifferencesStayDefined) {
    EXPECT_EQ(AngleDelta(std::numeric_limits<float>::quiet_NaN(), 0), 0);
    EXPECT_EQ(SteerToward(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 1, 0), 0);
}

struct SteerCase {
    float x1, y1, x2, y2, vx, vy;
    int32_t expected;
};

TEST(SteerToward, TurnsTheHeadingOntoTheDirectionToTheTarget) {
    const SteerCase cases[] = {
        {10, 0, 0, 0, 0, 1, -90},   // target along +x, heading down the screen
        {0, 10, 0, 0, 1, 0, 90},    // target below, heading along +x
        {-10, 0, 0, 0, 1, 0, -180}, // straight behind: 180 wraps to -180
        {10, 0, 0, 0, -1, 0, 180},  // heading 180, target at 0: -180 wraps to 180
        {10, 1, 0, 0, 1, 0, 0},     // about 5.7 degrees: inside the dead zone
        {10, 2, 0, 0, 1, 0, 11},
        {-10, 0.1f, 0, 0, -1, -0.2f, -12},  // either side of 180: 348 wraps to -12
        {100, 60, 100, 50, 0, 0, 90},       // no heading reads as 0 degrees
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "target (" << c.x1 << "," << c.y1 << ") heading (" << c.vx << ","
                                        << c.vy << ")");
        EXPECT_EQ(SteerToward(c.x1, c.y1, c.x2, c.y2, c.vx, c.vy), c.expected);
    }
}

struct TurnCase {
    float current, target, step;
    float expected;
};

TEST(TurnTowards, TurnsByAtMostOneStepAlongTheShorterArc) {
    const TurnCase cases[] = {
        {0, 10, 3, 3},
        {0, 2, 3, 2},
        {10, 0, 3, 7},
        {170, -170, 5, 175},   // the short way across 180
        {-170, -150, 5, -165},
        {178, -170, 5, 183},   // the result is not wrapped
        {0, 180, 5, -5},       // a difference of exactly 180 reads -180 and turns negative
        {270, 45, 5, -90},     // target replaced by -90, which is where it points
        {300, 30, 5, 295},     // the replaced target -90 lies 30 degrees back
        {-90, 45, 5, -95},     // target taken as 225
        {-90, -45, 5, -85},    // a negative target is not adjusted
        {0, 4, 4, 4},          // a difference of exactly one step turns one step
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "TurnTowards(" << c.current << ", " << c.target << ", " << c.step << ")");
        EXPECT_FLOAT_EQ(TurnTowards(c.current, c.target, c.step), c.expected);
    }
}

TEST(TurnTowards, RepeatedStepsReachTheTargetAndStay) {
    float heading = 350.0f - 360.0f;  // -10
    for (int i = 0; i < 20; ++i) heading = TurnTowards(heading, -60.0f, 7.0f);
    EXPECT_FLOAT_EQ(heading, -60.0f);
}

struct LerpCase {
    float a, b, t, lerp, smooth;
};

TEST(Interpolation, LerpAndSmoothLerp) {
    const LerpCase cases[] = {
        {0, 10, 0, 0, 0},          {0, 10, 1, 10, 10},     {0, 10, 0.5f, 5, 5},
        {0, 100, 0.25f, 25, 15.625f}, {10, 20, 0.75f, 17.5f, 18.4375f}, {20, 10, 0.25f, 17.5f, 18.4375f},
        {0, 10, 1.5f, 15, 0},      // beyond the end: lerp extrapolates, the smooth curve turns back
    };
    for (const LerpCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a << " b=" << c.b << " t=" << c.t);
        EXPECT_FLOAT_EQ(Lerp(c.a, c.b, c.t), c.lerp);
        EXPECT_FLOAT_EQ(SmoothLerp(c.a, c.b, c.t), c.smooth);
    }
    EXPECT_FLOAT_EQ(SmoothStep(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SmoothStep(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0.25f), 0.15625f);
}

struct SegmentCase {
    float x1, y1, x2, y2, px, py;
    float expected;
};

TEST(DistanceToSegment, NearestPointIsClampedToTheSegment) {
    const SegmentCase cases[] = {
        {0, 0, 10, 0, 5, 3, 3},     // beside the middle
        {0, 0, 10, 0, 5, -4, 4},
        {0, 0, 10, 0, 13, 4, 5},    // beyond the far end: distance to (10, 0)
        {0, 0, 10, 0, -3, -4, 5},   // before the start: distance to (0, 0)
        {0, 0, 10, 0, 7, 0, 0},     // on the segment
        {2, 2, 2, 2, 5, 6, 5},      // zero length: the distance to its one point
        {0, 0, 0, 10, 4, 10, 4},    // at the end's level
        {10, 10, 0, 0, 0, 10, 7.0710678f},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "segment (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                        << ") point (" << c.px << "," << c.py << ")");
        EXPECT_FLOAT_EQ(DistanceToSegment(c.x1, c.y1, c.x2, c.y2, c.px, c.py), c.expected);
    }
}

struct TriangleCase {
    const char* what;
    float px, py, x1, y1, x2, y2, x3, y3;
    int32_t expected;
};

TEST(PointInTriangle, OnlyStrictlyInsidePointsCount) {
    const TriangleCase cases[] = {
        {"inside", 2, 2, 0, 0, 10, 0, 0, 10, 1},
        {"inside, other winding", 2, 2, 0, 0, 0, 10, 10, 0, 1},
        {"outside", 8, 8, 0, 0, 10, 0, 0, 10, 0},
        {"outside, other winding", 8, 8, 0, 10, 10, 0, 0, 0, 0},
        {"behind a corner", -1, -1, 0, 0, 10, 0, 0, 10, 0},
        {"on an edge", 5, 0, 0, 0, 10, 0, 0, 10, 0},
        {"on the slanted edge", 5, 5, 0, 0, 10, 0, 0, 10, 0},
        {"on a corner", 0, 10, 0, 0, 10, 0, 0, 10, 0},
        {"flat triangle, point between its corners", 5, 5, 0, 0, 10, 10, 20, 20, 0},
        {"flat triangle, point off its line", 5, 6, 0, 0, 10, 10, 20, 20, 0},
        {"all corners in one point", 1, 1, 1, 1, 1, 1, 1, 1, 0},
        {"just inside the slanted edge", 4.9f, 5, 0, 0, 10, 0, 0, 10, 1},
    };
    for (const TriangleCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PointInTriangle(c.px, c.py, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.expected);
    }
}

struct RectCase {
    const char* what;
    int32_t x1, y1, w1, h1, x2, y2, w2, h2;
    int32_t expected;
};

TEST(RectsOverlap, TouchingEdgesCount) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const RectCase cases[] = {
        {"corners touching", 0, 0, 10, 10, 10, 10, 5, 5, 1},
        {"edges touching", 0, 0, 10, 10, 10, 0, 5, 5, 1},
        {"one apart horizontally", 0, 0, 10, 10, 11, 0, 5, 5, 0},
        {"one apart vertically", 0, 0, 10, 10, 0, 11, 5, 5, 0},
        {"to the left", 20, 0, 5, 5, 0, 0, 10, 10, 0},
        {"contained", 0, 0, 100, 100, 40, 40, 5, 5, 1},
        {"crossing", 0, 5, 20, 2, 5, 0, 2, 20, 1},
        {"far right, apart", kMax - 5, 0, 10, 10, 0, 0, 10, 10, 0},
        {"far right, overlapping (the sums pass the int range)", kMax - 5, 0, 10, 10, kMax - 2, 0, 10, 10, 1},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RectsOverlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.expected);
    }
}

TEST(Distance, BetweenWholePixelPositions) {
    EXPECT_FLOAT_EQ(Distance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(Distance(3, 4, 0, 0), 5.0f);
    EXPECT_FLOAT_EQ(Distance(-7, 2, -7, 2), 0.0f);
    // The whole int range does not overflow.
    EXPECT_FLOAT_EQ(Distance(std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(), 0),
                    4294967295.0f);
}

// Tests that read the live ship or the virtual-screen size restore them.
class SharedStateGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        savedPlayer = Player;
        savedWidth = VirtualWidth;
        savedHeight = VirtualHeight;
    }
    void TearDown() override {
        Player = savedPlayer;
        VirtualWidth = savedWidth;
        VirtualHeight = savedHeight;
    }
    std::shared_ptr<TPlayerShip> savedPlayer;
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
};

TEST_F(SharedStateGeometry, DistanceToPlayerUsesTheShipsFloatPosition) {
    Player = std::make_shared<TPlayerShip>();
    Player->X = 3.5f;
    Player->Y = -1.0f;
    EXPECT_FLOAT_EQ(DistanceToPlayer(0, 3), std::sqrt(3.5f * 3.5f + 16.0f));
    Player->X = 100.0f;
    Player->Y = 200.0f;
    EXPECT_FLOAT_EQ(DistanceToPlayer(100, 200), 0.0f);
    // Without a ship the distance is taken from the origin instead of crashing.
    Player.reset();
    EXPECT_FLOAT_EQ(DistanceToPlayer(6, 8), 10.0f);
}

struct ScreenCase {
    float x, y, margin;
    int32_t expected;
};

TEST_F(SharedStateGeometry, IsOnScreenHasStrictBounds) {
    VirtualWidth = 1280;
    VirtualHeight = 768;
    const ScreenCase cases[] = {
        {640, 384, 0, 1},     {0, 100, 0, 0},      {100, 0, 0, 0},      {0.5f, 0.5f, 0, 1},
        {1280, 100, 0, 0},    {1279.5f, 767.5f, 0, 1}, {100, 768, 0, 0},
        {-10, 100, 10, 0},    {-9.5f, 100, 10, 1},  {1289.5f, 100, 10, 1}, {1290, 100, 10, 0},
        {100, -20, 10, 0},    {100, 777, 10, 1},    {100, 778, 10, 0},
        {-5, -5, -10, 0},     {20, 20, -10, 1},    // a negative margin shrinks the screen
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ") margin " << c.margin);
        EXPECT_EQ(IsOnScreen(c.x, c.y, c.margin), c.expected);
    }
}

}  // namespace
