// How each of the four invader kinds moves, every number at its edges: the
// range it homes on the ship from, the degrees it turns a tick, the push of
// a neighbour (of a Pestilent invader too), the panicer's fright and calm, the waits and lengths of a
// dodge, the reach of a shot's predicted point, the weaver's weave, stretch
// and top speed, and where a weaver that left the inner arena is put back.
// The world cases also run with a fractional Delta.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/enemy_objects.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/seed.h"
#include "world/shot.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;
constexpr double kDeltas[] = {1.0, 0.4};

const char* KindName(uint8_t kind) {
    switch (kind) {
        case TInvader::FOLLOWER: return "follower";
        case TInvader::EVADER: return "evader";
        case TInvader::PANICER: return "panicer";
        case TInvader::WEAVER: return "weaver";
        default: return "?";
    }
}

class InvaderMoves : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TInvader::Generate(2);
    }
    void TearDown() override {
        FixedRateLogic->SetDelta(1.0f);
        TInvader::PanicUntil = 0;
        WorldTest::TearDown();
    }
    static void Step(double delta) { FixedRateLogic->SetDelta(static_cast<float>(delta)); }
    static std::shared_ptr<TInvader> Invader(float x, float y, uint8_t kind) {
        return testsupport::PlaceInvader(x, y, kind);
    }
    // A shot at (x, y) rising 2 px a tick.
    static void Rising(float x, float y) {
        auto s = Shot(x, y);
        s->XSpeed = 0.0f;
        s->YSpeed = -2.0f;
    }
    // The ship out of every kind's reach: more than 570 px from (x, y).
    void ShipFarFrom(float x, float y) {
        ship->X = x < static_cast<float>(ArenaWidth) / 2.0f ? static_cast<float>(ArenaWidth) - 10.0f : 10.0f;
        ship->Y = y < static_cast<float>(ArenaHeight) / 2.0f ? static_cast<float>(ArenaHeight) - 10.0f : 10.0f;
    }
};

// The follower homes from closer than 260 px, the evader from closer than
// 320 px unless it is dodging, the weaver from closer than 570 px (positions
// truncated); the panicer always steers for the ship.
TEST_F(InvaderMoves, EachKindHomesFromCloserThanItsRange) {
    const struct {
        uint8_t kind;
        float dx;  // from the ship
        bool dodging;
        bool homes;
    } cases[] = {
        {TInvader::FOLLOWER, 259.5f, false, true}, {TInvader::FOLLOWER, 260.5f, false, false},
        {TInvader::EVADER, 319.5f, false, true},   {TInvader::EVADER, 320.5f, false, false},
        {TInvader::EVADER, 200.0f, true, false},   {TInvader::WEAVER, 369.5f + 200.0f, false, true},
        {TInvader::WEAVER, 370.5f + 200.0f, false, false},
        {TInvader::PANICER, 450.0f, false, true},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(KindName(c.kind)) + (c.dodging ? " dodging" : "") + " " +
                         std::to_string(c.dx) + " px off, Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            ship->X = 20.0f;  // room to the right for the longest range
            auto e = Invader(ship->X + c.dx, kShipY, c.kind);
            if (c.dodging) e->Evading = now - 10;
            e->Update();
            EXPECT_EQ(e->Homing, c.homes ? 1 : 0);
            EXPECT_EQ(e->XSpeed < 0.0f, c.homes);
        }
    }
}

// Each tick the heading turns toward the travel by at most 7 degrees
// (follower), 8 (evader), 8.3 (panicer) or 9 (weaver), times Delta.
TEST_F(InvaderMoves, EachKindTurnsItsDegreesATick) {
    const struct {
        uint8_t kind;
        float degrees;
    } cases[] = {{TInvader::FOLLOWER, 7.0f}, {TInvader::EVADER, 8.0f}, {TInvader::PANICER, 8.3f},
                 {TInvader::WEAVER, 9.0f}};
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(KindName(c.kind)) + ", Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            ShipFarFrom(300.0f, 300.0f);
            auto e = Invader(300.0f, 300.0f, c.kind);
            // Heading 0 while travelling down: the turn is toward 90.
            e->YSpeed = 0.3f;
            // A dodge in progress keeps the evader and the panicer off the
            // ship; it neither ends nor repeats within this tick.
            if (c.kind == TInvader::EVADER || c.kind == TInvader::PANICER) e->Evading = now - 10;
            e->Update();
            EXPECT_NEAR(e->Direction, c.degrees * static_cast<float>(delta), 1e-3);
            EXPECT_NEAR(e->YSpeed, 0.3f, 1e-6);
        }
    }
}

// Another of its type closer than sqrt(648) px (about 25.46) pushes an
// invader or a Pestilent invader a pixel a tick on each axis it is off by;
// the push moves it without entering its speed.
TEST_F(InvaderMoves, AnotherOfItsTypeCloserThanAbout25PxPushesIt) {
    TPestilentInvader::Generate(2);
    TPestilence::Generate(1024, 768, 2);
    const struct {
        float dx, dy;
        float pushX, pushY;
    } cases[] = {
        {25.4f, 0.0f, -1.0f, 0.0f}, {25.5f, 0.0f, 0.0f, 0.0f},    {0.0f, -25.4f, 0.0f, 1.0f},
        {0.0f, -25.5f, 0.0f, 0.0f}, {17.9f, 17.9f, -1.0f, -1.0f}, {18.1f, 18.1f, 0.0f, 0.0f},
    };
    for (bool pestilent : {false, true}) {
        for (double delta : kDeltas) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(pestilent ? "Pestilent invader" : "invader") + ", the other at " +
                             std::to_string(c.dx) + ", " + std::to_string(c.dy) + ", Delta " +
                             std::to_string(delta));
                ClearWorld();
                Step(delta);
                ShipFarFrom(300.0f, 300.0f);
                std::shared_ptr<TObject> e;
                if (pestilent) {
                    e = testsupport::PlacePestilent(300.0f, 300.0f);
                    testsupport::PlacePestilent(300.0f + c.dx, 300.0f + c.dy);
                } else {
                    e = Invader(300.0f, 300.0f, TInvader::FOLLOWER);
                    Invader(300.0f + c.dx, 300.0f + c.dy, TInvader::FOLLOWER);
                }
                e->Update();
                EXPECT_NEAR(e->X, 300.0f + c.pushX * static_cast<float>(delta), 1e-4);
                EXPECT_NEAR(e->Y, 300.0f + c.pushY * static_cast<float>(delta), 1e-4);
                EXPECT_FLOAT_EQ(e->XSpeed, 0.0f);
                EXPECT_FLOAT_EQ(e->YSpeed, 0.0f);
            }
        }
    }
    TPestilence::ReGenerate(0, -1);
    TPestilence::Reset();
}

// A kill within 165 px (positions truncated) frightens a panicer for 1680
// ms; once that time has passed it calms only with the ship more than 450
// px away.
TEST_F(InvaderMoves, APanicerTakesFrightWithin165PxAndCalmsBeyond450Px) {
    constexpr int32_t kCalm = 1 << 30;  // no panic, before or after
    const struct {
        const char* what;
        float killDx;  // from the panicer, whole pixels; 0: no kill
        int32_t endBefore;  // the panic's end time from now, or kCalm
        float shipDx;
        int32_t endAfter;
    } cases[] = {
        {"a kill 165 px off", 165.0f, kCalm, 600.0f, 1680},
        {"a kill 166 px off", 166.0f, kCalm, 600.0f, kCalm},
        {"ended, the ship 450 px off", 0.0f, -1, 450.5f, -1},
        {"ended, the ship 451 px off", 0.0f, -1, 451.0f, kCalm},
        {"ending now, the ship far", 0.0f, 0, 600.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->X = 100.0f;
        ship->Y = 100.0f;
        auto e = Invader(ship->X + c.shipDx, ship->Y, TInvader::PANICER);
        e->Evading = now - 10;  // neither steering nor fleeing moves it
        TInvader::PanicUntil = 0;
        if (c.killDx > 0.0f) {
            TInvader::PanicUntil = now + 100;
            TInvader::PanicX = e->X - c.killDx + 0.5f;  // the same whole-pixel distance
            TInvader::PanicY = e->Y;
        }
        e->Panic = c.endBefore == kCalm ? 0 : now + c.endBefore;
        e->Update();
        EXPECT_EQ(e->Panic, c.endAfter == kCalm ? 0 : now + c.endAfter);
    }
}

// After a dodge the evader looks at shots again only once more than 165 ms
// have passed and is done dodging once more than 275 ms have; the panicer
// after 185 and 350 ms.
TEST_F(InvaderMoves, DodgesWaitAndEndAfterTheirKindsTimes) {
    const struct {
        uint8_t kind;
        int32_t ago;  // ms since the last dodge
        bool shot;    // a shot heading for it
        int32_t evadingAgo;  // afterwards; -1 = done (0)
    } cases[] = {
        {TInvader::EVADER, 165, true, 165},  {TInvader::EVADER, 166, true, 0},
        {TInvader::EVADER, 275, false, 275}, {TInvader::EVADER, 276, false, -1},
        {TInvader::PANICER, 185, true, 185}, {TInvader::PANICER, 186, true, 0},
        {TInvader::PANICER, 350, false, 350}, {TInvader::PANICER, 351, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + ", " + std::to_string(c.ago) + " ms after a dodge" +
                     (c.shot ? ", a shot coming" : ""));
        ClearWorld();
        auto e = Invader(700.0f, 200.0f, c.kind);
        e->Evading = now - c.ago;
        // 36 px below and rising 2 px a tick: in 18 ticks it is on the invader.
        if (c.shot) Rising(700.0f, 236.0f);
        e->Update();
        EXPECT_EQ(e->Evading, c.evadingAgo < 0 ? 0 : now - c.evadingAgo);
    }
}

// A shot makes an invader more than 32 px inside the screen dodge when
// where it will be 18 ticks on lies closer than the scan radius: 125 px for
// the evader, 155 for the panicer.
TEST_F(InvaderMoves, AShotsPointEighteenTicksOnWithinTheScanRadiusMakesItDodge) {
    const struct {
        const char* what;
        uint8_t kind;
        float x;
        float ahead;  // the shot's point 18 ticks on, this far below the invader
        bool dodges;
    } cases[] = {
        {"evader, 124.5 px", TInvader::EVADER, 700.0f, 124.5f, true},
        {"evader, 125.5 px", TInvader::EVADER, 700.0f, 125.5f, false},
        {"panicer, 154.5 px", TInvader::PANICER, 700.0f, 154.5f, true},
        {"panicer, 155.5 px", TInvader::PANICER, 700.0f, 155.5f, false},
        {"evader 32.5 px inside the screen", TInvader::EVADER, 32.5f, 50.0f, true},
        {"evader 31.5 px inside the screen", TInvader::EVADER, 31.5f, 50.0f, false},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            ShipFarFrom(c.x, 200.0f);
            auto e = Invader(c.x, 200.0f, c.kind);
            // 36 px beyond that point and rising 2 px a tick.
            Rising(c.x, 200.0f + c.ahead + 36.0f);
            e->Update();
            EXPECT_EQ(e->Evading, c.dodges ? now : 0);
        }
    }
}

// The scan radius is 30 px smaller on a seed of difficulty below 40.
TEST_F(InvaderMoves, ASeedBelowDifficulty40ShortensTheScanBy30Px) {
    TInvader::Generate(2);
    const float saved = SeedDifficulty;
    const struct {
        uint8_t kind;
        float difficulty;
        int32_t scan;
    } cases[] = {
        {TInvader::EVADER, 39.9f, 95},    {TInvader::EVADER, 40.0f, 125},
        {TInvader::PANICER, 39.9f, 125},  {TInvader::PANICER, 40.0f, 155},
        {TInvader::FOLLOWER, 10.0f, 0},   {TInvader::WEAVER, 10.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + " at difficulty " + std::to_string(c.difficulty));
        ClearWorld();
        SeedDifficulty = c.difficulty;
        TInvader::Spawn(100, 100, c.kind);
        ASSERT_EQ(TInvader::List.Count(), 1u);
        EXPECT_EQ(TInvader::List.First()->ScanRadius, c.scan);
    }
    SeedDifficulty = saved;
}

// Every kind keeps to its top speed; the evader may go 1.25 times as fast
// while dodging and the panicer while panicking (its dodges leave the
// limit). A weaver above 92.5 % of its top speed goes at exactly its top
// speed; close to the ship it is held to 55 %.
TEST_F(InvaderMoves, EachKindKeepsToItsTopSpeed) {
    const struct {
        const char* what;
        uint8_t kind;
        bool dodging, panicking, stretched;
        float start, after;  // speeds, as parts of the top speed
    } cases[] = {
        {"follower", TInvader::FOLLOWER, false, false, false, 3.0f, 1.0f},
        {"evader", TInvader::EVADER, false, false, false, 3.0f, 1.0f},
        {"evader dodging", TInvader::EVADER, true, false, false, 3.0f, 1.25f},
        {"panicer", TInvader::PANICER, false, false, false, 3.0f, 1.0f},
        {"panicer dodging", TInvader::PANICER, true, false, false, 3.0f, 1.0f},
        {"panicer panicking", TInvader::PANICER, false, true, false, 3.0f, 1.25f},
        {"weaver above 92.5 %", TInvader::WEAVER, false, false, false, 0.93f, 1.0f},
        {"weaver below 92.5 %", TInvader::WEAVER, false, false, false, 0.92f, 0.92f},
        {"stretched weaver above 55 %", TInvader::WEAVER, false, false, true, 0.56f, 0.55f},
        {"stretched weaver below 55 %", TInvader::WEAVER, false, false, true, 0.54f, 0.54f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ShipFarFrom(300.0f, 300.0f);
        auto e = Invader(300.0f, 300.0f, c.kind);
        // Travelling straight at the ship, so that a panicer's steering or
        // fleeing keeps the line.
        const float dx = ship->X - e->X, dy = ship->Y - e->Y, d = std::hypot(dx, dy);
        e->XSpeed = c.start * e->MaxSpeed * dx / d;
        e->YSpeed = c.start * e->MaxSpeed * dy / d;
        if (c.dodging) e->Evading = now - 10;
        if (c.panicking) e->Panic = now + 1000;
        e->TargetStretch = c.stretched ? 1 : 0;
        e->Update();
        EXPECT_NEAR(std::hypot(e->XSpeed, e->YSpeed), c.after * e->MaxSpeed, 1e-4);
    }
}

// While it homes the weaver weaves: its position moves by 0.6 px times
// (sin, cos) of 1.1 times its phase each tick, and the phase runs on by 0.7
// degrees a tick whether it homes or not.
TEST_F(InvaderMoves, AHomingWeaverWeaves) {
    const struct {
        const char* what;
        float phase;
        bool homing;
        float weaveX, weaveY;
    } cases[] = {
        {"phase 0", 0.0f, true, 0.0f, 0.6f},
        {"phase 900/11: 1.1 x 90 degrees", 900.0f / 11.0f, true, 0.6f, 0.0f},
        {"not homing", 0.0f, false, 0.0f, 0.0f},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            if (c.homing) {
                ship->X = 300.0f;
                ship->Y = 300.0f;
            } else {
                ShipFarFrom(600.0f, 300.0f);
            }
            auto e = Invader(600.0f, 300.0f, TInvader::WEAVER);
            e->Radius = c.phase;
            e->Update();
            const float dt = static_cast<float>(delta);
            // What is left of the move once the tick's speed is taken off.
            EXPECT_NEAR(e->X - e->XSpeed * dt - 600.0f, c.weaveX * dt, 1e-4);
            EXPECT_NEAR(e->Y - e->YSpeed * dt - 300.0f, c.weaveY * dt, 1e-4);
            EXPECT_NEAR(e->Radius, c.phase + 0.7f * dt, 1e-4);
        }
    }
}

// A homing weaver closer than 130 px is stretched, further than 140 px it is
// not, and from 130 to 140 px it stays as it was (positions truncated).
TEST_F(InvaderMoves, AWeaverStretchesBelow130PxAndLetsGoAbove140Px) {
    const struct {
        float dx;
        uint8_t before, after;
    } cases[] = {
        {129.0f, 0, 1}, {130.0f, 0, 0}, {130.0f, 1, 1}, {140.0f, 1, 1}, {140.0f, 0, 0}, {141.0f, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " px off, stretched before: " + std::to_string(c.before));
        ClearWorld();
        auto e = Invader(kShipX + c.dx, kShipY, TInvader::WEAVER);
        e->TargetStretch = c.before;
        e->Update();
        EXPECT_EQ(e->TargetStretch, c.after);
    }
}

// A weaver closer than 8 px to a wall is put 9 px inside it; at the bottom
// it is held 9 px inside from beyond 9 px.
TEST_F(InvaderMoves, AWeaverThatLeftTheInnerArenaIsPutBack) {
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    const struct {
        const char* wall;
        float x, y;
        float afterX, afterY;
    } cases[] = {
        {"left", 7.5f, 384.0f, 9.0f, 384.0f},        {"left", 8.5f, 384.0f, 8.5f, 384.0f},
        {"right", w - 7.5f, 384.0f, w - 9.0f, 384.0f}, {"right", w - 8.5f, 384.0f, w - 8.5f, 384.0f},
        {"top", 512.0f, 7.5f, 512.0f, 9.0f},         {"top", 512.0f, 8.5f, 512.0f, 8.5f},
        {"bottom", 512.0f, h - 8.5f, 512.0f, h - 9.0f}, {"bottom", 512.0f, h - 9.5f, 512.0f, h - 9.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wall) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        ClearWorld();
        ShipFarFrom(c.x, c.y);
        auto e = Invader(c.x, c.y, TInvader::WEAVER);
        e->Update();
        EXPECT_FLOAT_EQ(e->X, c.afterX);
        EXPECT_FLOAT_EQ(e->Y, c.afterY);
    }
}

}  // namespace
