// How a Pestilent invader moves, each rule at the edges of its number (the
// push of a neighbour it shares with the invaders is tested with theirs):
// the pull toward a ship closer than 380 px, the dodge of a shot that will
// be closer than 64 px four ticks on, the random turn of one tick in about
// 40 while it does not home, the bounce 8 px inside the walls, the top speed
// with the seed's speed bonus, and the stain it may drop four times per
// after-image. The world cases also run with a fractional Delta.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/enemy_objects.h"
#include "tests/support/scripted_random.h"
#include "world/director.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/shot.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;
constexpr double kDeltas[] = {1.0, 0.4};

class PestilentMoves : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TPestilentInvader::Generate(3);
        TPestilence::Generate(1024, 768, 2);
    }
    void TearDown() override {
        FixedRateLogic->SetDelta(1.0f);
        TPestilence::ReGenerate(0, -1);
        TPestilence::Reset();
        WorldTest::TearDown();
    }
    // A still Pestilent invader at (x, y); the ship sits at (500, 400).
    static std::shared_ptr<TPestilentInvader> Pestilent(float x, float y) { return testsupport::PlacePestilent(x, y); }
    static void Step(double delta) { FixedRateLogic->SetDelta(static_cast<float>(delta)); }
};

// Closer than 380 px (its position truncated) it pulls half a unit a tick
// toward the ship, however long the tick; further off it does not.
TEST_F(PestilentMoves, ItHomesOnTheShipFromCloserThan380Px) {
    const struct {
        float dx, dy;  // from the ship
        bool homes;
    } cases[] = {
        {379.5f, 0.0f, true}, {380.5f, 0.0f, false}, {0.0f, -367.5f, true},
        {-378.5f, 0.0f, true},  // 379 once truncated toward zero
        {-379.5f, 0.0f, false},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE("at " + std::to_string(c.dx) + ", " + std::to_string(c.dy) + " from the ship, Delta " +
                         std::to_string(delta));
            ClearWorld();
            Step(delta);
            auto e = Pestilent(kShipX + c.dx, kShipY + c.dy);
            e->Update();
            EXPECT_EQ(e->Homing, c.homes ? 1 : 0);
            const float d = std::hypot(c.dx, c.dy);
            EXPECT_NEAR(e->XSpeed, c.homes ? -c.dx / d / 2.0f : 0.0f, 2e-3);
            EXPECT_NEAR(e->YSpeed, c.homes ? -c.dy / d / 2.0f : 0.0f, 2e-3);
        }
    }
}

// A shot makes it dodge when the shot's point four ticks on lies closer
// than 64 px; where the shot is now does not count. Each shot flies 3 px a
// tick, so a look three or five ticks ahead misses an edge case.
TEST_F(PestilentMoves, AShotsPointFourTicksOnCloserThan64PxMakesItDodge) {
    constexpr float kX = 900.0f, kY = 200.0f;  // out of homing range
    const struct {
        const char* what;
        float aheadX, aheadY;  // the shot's point four ticks on, from the invader
        float vx, vy;          // the shot's travel a tick
        bool dodges;
    } cases[] = {
        {"rising at it, 63.9 px below", 0.0f, 63.9f, 0.0f, -3.0f, true},
        {"rising at it, 64.1 px below", 0.0f, 64.1f, 0.0f, -3.0f, false},
        {"falling away, 63.9 px below", 0.0f, 63.9f, 0.0f, 3.0f, true},
        {"falling away, 64.1 px below", 0.0f, 64.1f, 0.0f, 3.0f, false},
        {"crossing, 45 px off on each axis (63.6 px)", 45.0f, -45.0f, 3.0f, 0.0f, true},
        {"crossing, 45.5 px off on each axis (64.3 px)", 45.5f, -45.5f, 3.0f, 0.0f, false},
        // 100 px off now, 40 px four ticks on: dodged; 25 px off now, 85 px
        // four ticks on: not.
        {"fast, closing in", -40.0f, 0.0f, 15.0f, 0.0f, true},
        {"fast, close now but leaving", -85.0f, 0.0f, -15.0f, 0.0f, false},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            auto e = Pestilent(kX, kY);
            auto s = Shot(kX + c.aheadX - 4.0f * c.vx, kY + c.aheadY - 4.0f * c.vy);
            s->XSpeed = c.vx;
            s->YSpeed = c.vy;
            ScriptedRandom rnd;
            rnd.Fill(true);  // no random turn
            e->Update();
            EXPECT_EQ(e->Evading, c.dodges ? now + 375 : 0);
        }
    }
}

// A tick in which it does not home turns it to a new random heading when
// irnd(1, 999) comes out below 25; a homing tick never rolls.
TEST_F(PestilentMoves, OnlyAFreeTickMayTurnItAtRandomBelowARollOf25) {
    const struct {
        const char* what;
        float x, y;
        int32_t roll;  // -1: none drawn
        bool turns;
    } cases[] = {
        {"free, roll 24", 900.0f, 100.0f, 24, true},
        {"free, roll 1", 900.0f, 100.0f, 1, true},
        {"free, roll 25", 900.0f, 100.0f, 25, false},
        {"homing", kShipX + 200.0f, kShipY, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = Pestilent(c.x, c.y);
        ScriptedRandom rnd;
        rnd.Int(-2, 12, 0);  // the wobble
        if (c.roll >= 0) rnd.Int(1, 999, c.roll);
        rnd.Int(0, 359, 200);  // the new heading, drawn only for a turn
        e->Update();
        EXPECT_EQ(rnd.Pending(), c.turns ? 0u : 1u);
        EXPECT_EQ(rnd.Overrun(), 0u);
    }
}

// Closer than 8 px to a wall it turns its speed back from the wall, steps
// once and turns its heading a quarter; at 8.5 px it flies on.
TEST_F(PestilentMoves, ItBouncesOffAWallCloserThan8Px) {
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    const struct {
        const char* wall;
        float x, y, vx, vy;
        bool bounces;
    } cases[] = {
        {"left", 7.5f, 100.0f, -0.3f, 0.0f, true},       {"left", 8.5f, 100.0f, -0.3f, 0.0f, false},
        {"right", w - 7.5f, 100.0f, 0.3f, 0.0f, true},   {"right", w - 8.5f, 100.0f, 0.3f, 0.0f, false},
        {"top", 100.0f, 7.5f, 0.0f, -0.3f, true},        {"top", 100.0f, 8.5f, 0.0f, -0.3f, false},
        {"bottom", 100.0f, h - 7.5f, 0.0f, 0.3f, true},  {"bottom", 100.0f, h - 8.5f, 0.0f, 0.3f, false},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.wall) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y) +
                         ", Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            auto e = Pestilent(c.x, c.y);
            e->XSpeed = c.vx;
            e->YSpeed = c.vy;
            e->Update();
            const float sign = c.bounces ? -1.0f : 1.0f;
            EXPECT_FLOAT_EQ(e->XSpeed, sign * c.vx);
            EXPECT_FLOAT_EQ(e->YSpeed, sign * c.vy);
            // A bounce steps once off the wall before the tick's move.
            const float steps = static_cast<float>(delta) * (c.bounces ? 2.0f : 1.0f);
            EXPECT_NEAR(e->X, c.x + sign * c.vx * steps, 1e-4);
            EXPECT_NEAR(e->Y, c.y + sign * c.vy * steps, 1e-4);
        }
    }
}

// Its top speed is 0.65 px a tick plus up to 0.36 and the seed's speed bonus
// at the moment it comes.
TEST_F(PestilentMoves, ItsTopSpeedTakesTheSpeedBonus) {
    const struct {
        float bonus;
        bool highest;
        float maxSpeed;
    } cases[] = {
        {0.0f, false, 0.65f}, {0.0f, true, 1.01f}, {0.1f, true, 1.11f}, {0.25f, true, 1.26f}, {0.25f, false, 0.65f},
    };
    const float savedBonus = SpeedBonus;
    for (const auto& c : cases) {
        SCOPED_TRACE("bonus " + std::to_string(c.bonus) + (c.highest ? ", highest draw" : ", lowest draw"));
        ClearWorld();
        SpeedBonus = c.bonus;
        {
            ScriptedRandom rnd;
            rnd.Fill(c.highest);
            TPestilentInvader::Spawn(600, 300, 0, "");
        }
        ASSERT_EQ(TPestilentInvader::List.Count(), 1u);
        EXPECT_NEAR(TPestilentInvader::List.First()->MaxSpeed, c.maxSpeed, 1e-5);
    }
    SpeedBonus = savedBonus;
}

// When its blur counter, truncated, reaches 8, 16, 24 or 32 it may flicker
// to another sprite (a roll below 2 of irnd(0, 2)) and drops a stain on its
// square when irnd(0, 382) gives 42; at any other count it draws neither.
TEST_F(PestilentMoves, ItDropsAStainOnARollOf42AtItsFlickerSteps) {
    const struct {
        float blurSteps;  // before the tick's Delta of 1
        int32_t flicker, stain;  // -1: not drawn
        bool stains;
        bool flickers;
    } cases[] = {
        {7.5f, 2, 42, true, false},  {7.5f, 2, 41, false, false}, {7.5f, 2, 43, false, false},
        {7.5f, 1, 42, true, true},   {15.5f, 2, 42, true, false}, {23.0f, 2, 42, true, false},
        {31.2f, 0, 42, true, true},  {8.5f, -1, -1, false, false}, {6.5f, -1, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("blur counter " + std::to_string(c.blurSteps) + ", rolls " + std::to_string(c.flicker) + ", " +
                     std::to_string(c.stain));
        ClearWorld();
        TPestilence::Reset();
        auto e = Pestilent(900.0f, 100.0f);
        e->BlurSteps = c.blurSteps;
        ScriptedRandom rnd;
        if (c.flicker >= 0) {
            rnd.Int(0, 2, c.flicker);
            if (c.flicker < 2) rnd.Int(1, TPestilentInvader::SpriteCount, 3);
            rnd.Int(0, 382, c.stain);
        }
        rnd.Int(-2, 12, 0);  // the wobble
        rnd.Int(1, 999, 999);  // no random turn
        e->Update();
        EXPECT_EQ(rnd.Pending(), 0u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_EQ(TPestilence::Marked(900 / 16, 100 / 16), c.stains);
        EXPECT_EQ(e->SpriteNumber, c.flickers ? 3 : 1);
    }
}

}  // namespace
