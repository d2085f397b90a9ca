// The numbers of the enemies that a player notices, each at its edges (just
// inside, just outside) and stated as the rule gives them: the spinners'
// push, jump, spin, speeds, cap and walls; the rocks' push reach; the data
// probes' thrust; the boids' flock joining and heading; the thief's firing
// cone, aim, braking and keeping off; the mines' blink and spin, the
// fence's hum and flicker; the mine layers' keeping apart; the seeds of a
// bursting node; and the ring a shattering rock sends out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/enemy_objects.h"
#include "tests/support/scripted_random.h"
#include "shell/game_state.h"
#include "world/asteroid.h"
#include "world/boid.h"
#include "world/data_probe.h"
#include "world/director.h"
#include "world/invader.h"
#include "world/pestilence.h"
#include "world/pestilence_node.h"
#include "world/pestilent_invader.h"
#include "world/spinner.h"
#include "world/effects/flash.h"
#include "world/effects/shock_wave.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/thief.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class EnemyEdges : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        ship->Direction = 0.0f;  // heading right
    }
    void TearDown() override {
        FixedRateLogic->SetDelta(1.0f);
        WorldTest::TearDown();
    }
    static void Step(double delta) { FixedRateLogic->SetDelta(static_cast<float>(delta)); }
};

constexpr double kDeltas[] = {1.0, 0.4};

// --- spinners -----------------------------------------------------------------------------

// A spinner moving, so that it does not restart.
std::shared_ptr<TSpinner> Spinner(float x, float y, uint8_t erratic) {
    auto e = testsupport::PlaceSpinner(x, y, erratic);
    e->YSpeed = 0.3f;
    return e;
}

// Another spinner closer than sqrt(512) px (about 22.63) pushes a third of
// a unit a tick into its speed on each axis it is off by.
TEST_F(EnemyEdges, SpinnersCloserThanAbout22PxPushEachOtherAThird) {
    TSpinner::Generate(2);
    const struct {
        float dx, dy;
        float pushX, pushY;
    } cases[] = {
        {22.6f, 0.0f, -1.0f / 3.0f, 0.0f}, {22.7f, 0.0f, 0.0f, 0.0f},
        {-15.9f, 15.9f, 1.0f / 3.0f, -1.0f / 3.0f}, {-16.0f, 16.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("the other at " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
        ClearWorld();
        auto e = Spinner(300.0f, 200.0f, 0);
        Spinner(300.0f + c.dx, 200.0f + c.dy, 0);
        e->Update();
        EXPECT_NEAR(e->XSpeed, c.pushX, 1e-5);
        EXPECT_NEAR(e->YSpeed, 0.3f + c.pushY, 1e-5);
    }
}

// A plain spinner spins a degree a tick, an erratic one 1.45 degrees the
// other way; an erratic one jumps when irnd(0, 300) comes out 0, by up to
// 35 degrees either way, at full speed in its new heading.
TEST_F(EnemyEdges, SpinnersSpinAndTheErraticOnesJump) {
    TSpinner::Generate(2);
    const struct {
        const char* what;
        uint8_t erratic;
        int32_t roll, angle;  // -1: not drawn
        float heading;        // after, from 100 and the tick's spin
        float spin;
    } cases[] = {
        {"plain", 0, -1, -1, 100.0f, 1.0f},
        {"erratic, roll 1", 1, 1, -1, 100.0f, -1.45f},
        {"erratic, roll 0, 35 on", 1, 0, 35, 135.0f, -1.45f},
        {"erratic, roll 0, 35 back", 1, 0, -35, 65.0f, -1.45f},
    };
    for (double delta : kDeltas) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            auto e = Spinner(300.0f, 200.0f, c.erratic);
            e->Direction = 100.0f;
            e->MaxSpeed = 5.0f;  // the jump's speed of 1 stays
            ScriptedRandom rnd;
            if (c.roll >= 0) rnd.Int(0, 300, c.roll);
            if (c.angle != -1) rnd.Int(-35, 35, c.angle);
            e->Update();
            EXPECT_EQ(rnd.Pending(), 0u);
            EXPECT_NEAR(e->Direction, c.heading + c.spin * static_cast<float>(delta), 1e-3);
            if (c.angle != -1) {
                EXPECT_NEAR(e->XSpeed, CosD(c.heading), 1e-4);
                EXPECT_NEAR(e->YSpeed, SinD(c.heading), 1e-4);
            }
        }
    }
}

// The erratic spinner's jump comes on one tick in 301: the tick's draw r
// jumps it below 1/301 and not from there on, so a chance of 1 in 300 or
// 1 in 302, or a jump on another roll, fails one of the edge cases.
TEST_F(EnemyEdges, AnErraticSpinnerJumpsOnOneTickIn301) {
    TSpinner::Generate(2);
    const long double edge = 1.0L / 301.0L;
    const struct {
        const char* what;
        long double r;
        bool jumps;
    } cases[] = {
        {"r 0", 0.0L, true},
        {"r just below 1/301", edge * (1.0L - 1e-3L), true},
        {"r just above 1/301 (below 1/300)", edge * (1.0L + 1e-3L), false},
        {"r 2/301", 2.0L * edge, false},
        {"r near 1", 1.0L - 1e-9L, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = Spinner(300.0f, 200.0f, 1);
        e->Direction = 100.0f;
        ScriptedRandom rnd;
        rnd.Unit(c.r).Int(-35, 35, 35);  // the jump's turn, drawn only for a jump
        e->Update();
        EXPECT_EQ(rnd.Pending(), c.jumps ? 0u : 1u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_NEAR(e->Direction, (c.jumps ? 135.0f : 100.0f) - 1.45f, 1e-3);
    }
}

// A plain spinner's top speed is 0.51 plus the speed bonus, an erratic
// one's 0.68 plus 0.9 times it; 35 spinners (25 while the ship is dead)
// refuse one more.
TEST_F(EnemyEdges, SpinnersSpawnWithTheirSpeedsUpToTheirCap) {
    TSpinner::Generate(2);
    const float savedBonus = SpeedBonus;
    const struct {
        const char* what;
        uint8_t erratic;
        float bonus;
        bool alive;
        size_t listed;
        float speed;  // 0: refused
    } cases[] = {
        {"plain", 0, 0.0f, true, 0, 0.51f},
        {"plain, bonus 0.2", 0, 0.2f, true, 0, 0.71f},
        {"erratic", 1, 0.0f, true, 0, 0.68f},
        {"erratic, bonus 0.2", 1, 0.2f, true, 0, 0.86f},
        {"34 live", 0, 0.0f, true, 34, 0.51f},
        {"35 live", 0, 0.0f, true, 35, 0.0f},
        {"24 live, the ship dead", 0, 0.0f, false, 24, 0.51f},
        {"25 live, the ship dead", 0, 0.0f, false, 25, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        SpeedBonus = c.bonus;
        for (size_t i = 0; i < c.listed; ++i) Spinner(50.0f + static_cast<float>(i), 50.0f, 0);
        TSpinner::Spawn(900, 700, c.erratic);
        if (c.speed == 0.0f) {
            EXPECT_EQ(TSpinner::List.Count(), c.listed);
            continue;
        }
        ASSERT_EQ(TSpinner::List.Count(), c.listed + 1);
        EXPECT_NEAR(TSpinner::List.Snapshot().back()->MaxSpeed, c.speed, 1e-5);
    }
    ship->Alive = 1;
    SpeedBonus = savedBonus;
}

// Closer than 8 px to a wall a spinner turns its speed back from it and is
// put 8 px inside (not 9 as an invader); at 8.5 px it flies on.
TEST_F(EnemyEdges, ASpinnerBouncesAndIsPutBack8PxInsideTheWalls) {
    TSpinner::Generate(2);
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    const struct {
        const char* wall;
        float x, y, vx, vy;
        bool bounces;
        float atX, atY;  // after the bounce, before the tick's move
    } cases[] = {
        {"left", 7.5f, 300.0f, -0.3f, 0.0f, true, 8.0f, 300.0f},
        {"left", 8.5f, 300.0f, -0.3f, 0.0f, false, 8.5f, 300.0f},
        {"right", w - 7.5f, 300.0f, 0.3f, 0.0f, true, w - 8.0f, 300.0f},
        {"right", w - 8.5f, 300.0f, 0.3f, 0.0f, false, w - 8.5f, 300.0f},
        {"top", 300.0f, 7.5f, 0.0f, -0.3f, true, 300.0f, 8.0f},
        {"bottom", 300.0f, h - 7.5f, 0.0f, 0.3f, true, 300.0f, h - 8.0f},
        {"bottom", 300.0f, h - 8.5f, 0.0f, 0.3f, false, 300.0f, h - 8.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wall) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        ClearWorld();
        auto e = Spinner(c.x, c.y, 0);
        e->XSpeed = c.vx;
        e->YSpeed = c.vy;
        e->Update();
        const float sign = c.bounces ? -1.0f : 1.0f;
        EXPECT_NEAR(e->XSpeed, sign * c.vx, 1e-5);
        EXPECT_NEAR(e->YSpeed, sign * c.vy, 1e-5);
        EXPECT_NEAR(e->X - e->XSpeed, c.atX, 1e-4);
        EXPECT_NEAR(e->Y - e->YSpeed, c.atY, 1e-4);
    }
}

// --- rocks -----------------------------------------------------------------------------------

// Each tick a small rock pushes settled rocks closer than 24 px, a large
// one closer than 38 px.
TEST_F(EnemyEdges, ARockPushesOtherRocksWithinItsSizesReach) {
    TAsteroid::Generate(2);
    const struct {
        int32_t kind;
        float apart;
        bool pushes;
    } cases[] = {
        {TAsteroid::SMALL, 23.5f, true},
        {TAsteroid::SMALL, 24.5f, false},
        {TAsteroid::LARGE, 37.5f, true},
        {TAsteroid::LARGE, 38.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind == TAsteroid::SMALL ? "small" : "large") + ", " +
                     std::to_string(c.apart) + " px apart");
        ClearWorld();
        auto self = testsupport::PlaceRock(200.0f, 200.0f, c.kind, now);
        self->YSpeed = 0.3f;
        auto other = testsupport::PlaceRock(200.0f + c.apart, 200.0f, TAsteroid::LARGE, now);
        self->Update();
        EXPECT_EQ(other->X != 200.0f + c.apart, c.pushes);
    }
}

// --- data probes ----------------------------------------------------------------------------

// A cruising probe thrusts 0.6 a tick along its heading up to its top
// speed; a launching one 2.3 a tick up to 2.4 times its top speed of 0.78.
TEST_F(EnemyEdges, AProbeCruisesAndLaunchesAtItsThrusts) {
    TDataProbe::Generate(2);
    const struct {
        const char* what;
        bool launching;
        double delta;
        float start, speed;
    } cases[] = {
        {"cruising", false, 1.0, 0.0f, 0.6f},
        {"cruising, Delta 0.4", false, 0.4, 0.0f, 0.24f},
        {"cruising, at the top", false, 1.0, 0.5f, 0.78f},
        {"launching, Delta 0.4", true, 0.4, 0.0f, 0.92f},
        {"launching, at the top", true, 1.0, 0.0f, 2.4f * 0.78f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Step(c.delta);
        // Left of the ship and heading at it: no turn.
        auto e = testsupport::PlaceProbe(kShipX - 300.0f, kShipY);
        e->XSpeed = c.start;
        e->Launching = c.launching ? 1 : 0;
        e->Fuel = 50.0f;
        e->Update();
        EXPECT_FLOAT_EQ(e->Direction, 0.0f);
        EXPECT_NEAR(e->XSpeed, c.speed, 1e-5);
        EXPECT_NEAR(e->YSpeed, 0.0f, 1e-5);
    }
}

// A probe shoves invaders, spinners and Pestilent invaders closer than 32 px.
TEST_F(EnemyEdges, AProbeShovesTheLighterKindsWithin32Px) {
    TDataProbe::Generate(2);
    TInvader::Generate(2);
    TSpinner::Generate(2);
    using Place = std::shared_ptr<TObject> (*)(float, float);
    const struct {
        const char* kind;
        Place place;
    } kinds[] = {
        {"invader", [](float x, float y) -> std::shared_ptr<TObject> {
             return testsupport::PlaceInvader(x, y, TInvader::FOLLOWER);
         }},
        {"spinner", [](float x, float y) -> std::shared_ptr<TObject> { return testsupport::PlaceSpinner(x, y, 0); }},
        {"Pestilent invader",
         [](float x, float y) -> std::shared_ptr<TObject> { return testsupport::PlacePestilent(x, y); }},
    };
    for (const auto& k : kinds) {
        for (const auto& [apart, shoves] : {std::pair{31.5f, true}, {32.5f, false}}) {
            SCOPED_TRACE(std::string(k.kind) + " " + std::to_string(apart) + " px off");
            ClearWorld();
            auto probe = testsupport::PlaceProbe(200.0f, 200.0f);
            auto other = k.place(200.0f, 200.0f + apart);
            probe->Update();
            EXPECT_EQ(other->Y != 200.0f + apart, shoves);
        }
    }
}

// --- boids ---------------------------------------------------------------------------------

// A boid joins the flock of another from 83 px up to (not at) 420 px away.
TEST_F(EnemyEdges, ABoidJoinsAFlockCloserThan420Px) {
    TBoid::Generate(2);
    for (const auto& [apart, joins] : {std::pair{83.5f, true}, {419.5f, true}, {420.5f, false}}) {
        SCOPED_TRACE(std::to_string(apart) + " px apart");
        ClearWorld();
        auto e = testsupport::PlaceBoid(100.0f, 200.0f);
        testsupport::PlaceBoid(100.0f + apart, 200.0f, 7);
        TBoid::HomeX = 300;
        TBoid::HomeY = 200;
        e->Update();
        EXPECT_EQ(e->FlockId, joins ? 7 : 0);
    }
}

// A boid's drawn heading eases toward its target by SmoothStep(0.35) of the
// way (0.28175) each tick.
TEST_F(EnemyEdges, ABoidsHeadingEasesTowardItsTarget) {
    TBoid::Generate(2);
    for (const auto& [from, to] : {std::pair{0.0f, 90.0f}, {80.0f, 20.0f}}) {
        SCOPED_TRACE(std::to_string(from) + " toward " + std::to_string(to));
        ClearWorld();
        auto e = testsupport::PlaceBoid(300.0f, 200.0f);
        e->Direction = from;
        e->TurnTo = static_cast<int32_t>(to);
        TBoid::HomeX = 300;
        TBoid::HomeY = 200;
        e->Update();
        EXPECT_NEAR(e->Direction, from + 0.28175f * (to - from), 1e-3);
    }
}

// --- the thief's firing cone ------------------------------------------------------------

std::shared_ptr<TThief> Thief(float x, float y, uint8_t fearless, uint8_t loot) {
    auto e = std::make_shared<TThief>();
    e->X = x;
    e->Y = y;
    e->SpriteNumber = 1;
    e->MaxSpeed = 1.08f;
    e->Fearless = fearless;
    e->GotExtra = loot;
    e->ExtraType = loot ? TThief::BOMB : -1;
    e->CornerX = e->CornerY = 50;
    TThief::List.Add(e);
    return e;
}

// The cone runs from the ship along its heading: 350 px long and 170 px to
// either side at its far end for a plain thief still hunting, 50 and 45 for
// a plain thief with its loot, 110 and 70 for a fearless one still hunting;
// a fearless thief with its loot minds none.
TEST_F(EnemyEdges, TheThiefsFiringConeReachesItsLengthAndWidth) {
    TThief::Generate(2);
    const struct {
        const char* what;
        uint8_t fearless, loot;
        float shipDirection;
        float rightX, rightY, leftX, leftY;  // from the ship
        bool none;
    } cases[] = {
        {"plain, hunting", 0, 0, 0.0f, 350.0f, 170.0f, 350.0f, -170.0f, false},
        {"plain, with loot", 0, 1, 0.0f, 50.0f, 45.0f, 50.0f, -45.0f, false},
        {"fearless, hunting", 1, 0, 0.0f, 110.0f, 70.0f, 110.0f, -70.0f, false},
        {"fearless, with loot", 1, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, true},
        {"plain, hunting, the ship heading down", 0, 0, 90.0f, -170.0f, 350.0f, 170.0f, 350.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Direction = c.shipDirection;
        auto e = Thief(200.0f, 650.0f, c.fearless, c.loot);
        e->Update();
        const float ox = c.none ? 0.0f : kShipX, oy = c.none ? 0.0f : kShipY;
        EXPECT_NEAR(e->XRight, ox + c.rightX, 1e-3);
        EXPECT_NEAR(e->YRight, oy + c.rightY, 1e-3);
        EXPECT_NEAR(e->XLeft, ox + c.leftX, 1e-3);
        EXPECT_NEAR(e->YLeft, oy + c.leftY, 1e-3);
    }
}

// A hunting thief just inside the cone veers aside; just outside it keeps
// its course. It flies straight for the point 45 px behind the ship, so the
// course alone would not turn it.
TEST_F(EnemyEdges, AHuntingThiefVeersOnlyInsideTheCone) {
    TThief::Generate(2);
    const struct {
        const char* what;
        uint8_t fearless;
        float dx, dy;  // from the ship
        bool veers;
    } cases[] = {
        {"plain, before the far end", 0, 349.5f, 85.0f, true},
        {"plain, past the far end", 0, 350.5f, 85.0f, false},
        {"plain, inside the side", 0, 175.0f, 84.5f, true},
        {"plain, outside the side", 0, 175.0f, 85.5f, false},
        {"plain, inside the other side", 0, 175.0f, -84.5f, true},
        {"fearless, before the far end", 1, 109.5f, 35.0f, true},
        {"fearless, past the far end", 1, 110.5f, 35.0f, false},
        {"fearless, inside the side", 1, 55.0f, 34.5f, true},
        {"fearless, outside the side", 1, 55.0f, 35.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = Thief(kShipX + c.dx, kShipY + c.dy, c.fearless, 0);
        // Heading and speed straight for the point behind the ship.
        const float px = kShipX - 45.0f, py = kShipY;
        const float d = std::hypot(px - e->X, py - e->Y);
        e->XSpeed = (px - e->X) / d * 0.5f;
        e->YSpeed = (py - e->Y) / d * 0.5f;
        e->Direction = Atan2D(e->YSpeed, e->XSpeed);
        e->Update();
        EXPECT_EQ(e->PlayerDirection != 0.0f, c.veers) << "turn " << e->PlayerDirection;
    }
}

// A hunting thief steers for the point 45 px behind the ship and thrusts
// while less than 10 degrees off its course after the tick's degree of
// turn; further off it brakes.
TEST_F(EnemyEdges, AHuntingThiefAimsBehindTheShipAndBrakesInHardTurns) {
    TThief::Generate(2);
    const struct {
        const char* what;
        float shipDirection;
        float x, y;      // the thief, 200 px from the point behind the ship
        float heading;   // of its travel
        bool brakes;
    } cases[] = {
        {"on course", 0.0f, kShipX - 45.0f, kShipY - 200.0f, 90.0f, false},
        {"10 degrees off", 0.0f, kShipX - 45.0f, kShipY - 200.0f, 79.5f, false},
        {"11 degrees off", 0.0f, kShipX - 45.0f, kShipY - 200.0f, 78.5f, true},
        {"the ship heading down, 10 degrees off", 90.0f, kShipX - 200.0f, kShipY - 45.0f, -10.5f, false},
        {"the ship heading down, 11 degrees off", 90.0f, kShipX - 200.0f, kShipY - 45.0f, -11.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Direction = c.shipDirection;
        auto e = Thief(c.x, c.y, 0, 0);
        e->Direction = c.heading;
        e->XSpeed = 0.2f * CosD(c.heading);
        e->YSpeed = 0.2f * SinD(c.heading);
        e->Update();
        EXPECT_EQ(e->RunAway, 0) << "out of the cone: no dodge";
        // A thrust takes it to its top speed; a brake leaves it below half.
        if (c.brakes) {
            EXPECT_LT(std::hypot(e->XSpeed, e->YSpeed), 0.5f);
        } else {
            EXPECT_NEAR(std::hypot(e->XSpeed, e->YSpeed), e->MaxSpeed, 1e-4);
        }
    }
}

// A thief with its loot closer than sqrt(5408) px (73.5) to the ship is
// pushed 0.85 a tick away from it on each axis the ship is off by.
TEST_F(EnemyEdges, AThiefWithItsLootKeeps73PxOffTheShip) {
    TThief::Generate(2);
    const struct {
        float dx, dy;  // the ship from the thief
        float pushX, pushY;
    } cases[] = {
        {51.5f, 51.5f, -0.85f, -0.85f}, {52.5f, 52.5f, 0.0f, 0.0f},
        {-73.0f, 0.0f, 0.85f, 0.0f},    {-74.0f, 0.0f, 0.0f, 0.0f},
    };
    // How it moves with the ship far off.
    auto tick = [this](float shipDx, float shipDy) {
        ClearWorld();
        ship->Direction = 180.0f;  // the small cone points away from the thief
        auto e = Thief(600.0f, 300.0f, 0, 1);
        e->MaxSpeed = 10.0f;  // no limit in the way
        ship->X = e->X + shipDx;
        ship->Y = e->Y + shipDy;
        e->Update();
        return std::pair{e->XSpeed, e->YSpeed};
    };
    const auto far = tick(-300.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE("the ship at " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
        const auto near = tick(c.dx, c.dy);
        EXPECT_NEAR(near.first - far.first, c.pushX, 1e-4);
        EXPECT_NEAR(near.second - far.second, c.pushY, 1e-4);
    }
    ship->X = kShipX;
    ship->Y = kShipY;
}

// --- mines and fences ---------------------------------------------------------------------

std::shared_ptr<TMine> Mine(float x, float y, int connected) {
    auto m = std::make_shared<TMine>();
    m->X = x;
    m->Y = y;
    m->SpriteNumber = 1;
    m->Connected = connected;
    m->Color = {100, 120, 140};
    TMine::List.Add(m);
    return m;
}

// A new mine blinks after 160 ticks, then every 140, in its own colour; it
// turns half a degree a tick all the while.
TEST_F(EnemyEdges, AMineBlinksAfter160TicksThenEvery140AndSpinsHalfADegreeATick) {
    TMine::Generate(2);
    const struct {
        double delta;
        std::vector<int> blinks;  // the ticks that blink
    } cases[] = {{1.0, {161, 302, 443}}, {0.5, {321, 602, 883}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Delta " + std::to_string(c.delta));
        ClearWorld();
        Step(c.delta);
        TMine::Spawn(200, 200, 0, 100, 100, 100, 1);
        ASSERT_EQ(TMine::List.Count(), 1u);
        auto m = TMine::List.First();
        const int ticks = static_cast<int>(450 / c.delta);
        std::vector<int> blinks;
        for (int tick = 1; tick <= ticks; ++tick) {
            const size_t before = TFlash::List.Count();
            m->Update();
            if (TFlash::List.Count() > before) {
                blinks.push_back(tick);
                const auto flash = TFlash::List.Snapshot().back();
                EXPECT_EQ(flash->Color, m->Color);
            }
        }
        EXPECT_EQ(blinks, c.blinks);
        EXPECT_NEAR(m->Direction, 0.5f * 450.0f, 1e-3);
    }
}

// The hum of a fence is heard while the ship is closer than 100 px (whole
// pixels) to the mine that holds the link.
TEST_F(EnemyEdges, AFenceHumsOnlyWithinAHundredPxOfTheShip) {
    TMine::Generate(2);
    Muted = 0;
    const struct {
        float dx;  // from the ship to the linking mine (truncated toward zero)
        bool hums;
    } cases[] = {{99.5f, true}, {100.5f, false}, {-98.5f, true}, {-99.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mine " + std::to_string(c.dx) + " px from the ship");
        ClearWorld();
        sound.plays.clear();
        // A fence pointing away from the ship, out of its reach.
        const float x = kShipX + c.dx, away = c.dx > 0 ? 1.0f : -1.0f;
        auto a = Mine(x, kShipY, 1);
        Mine(x + away * 140.0f, kShipY, 1);
        a->Update();
        ASSERT_TRUE(a->ConnectX != 0.0f) << "the fence is up";
        EXPECT_EQ(sound.Count(SndNtLaserBarrier), c.hums ? 1u : 0u);
    }
    Muted = 1;
}

// The shine of a fence flickers: 0.05 a tick (scaled by Delta) and, once it
// reaches 0.5, a new start between 0.01 and 0.3. Plain mines have no shine.
TEST_F(EnemyEdges, TheFenceShineFlickersUpToHalfAndStartsAnew) {
    TMine::Generate(2);
    const struct {
        int connected;
        float flicker;
        double delta;
        bool highest;  // a fresh start draws its highest (else its lowest)
        float after;
    } cases[] = {
        {1, 0.10f, 1.0, false, 0.15f}, {1, 0.44f, 1.0, false, 0.49f}, {1, 0.46f, 1.0, false, 0.01f},
        {1, 0.46f, 1.0, true, 0.3f},   {1, 0.46f, 0.5, false, 0.485f}, {0, 0.46f, 1.0, false, 0.46f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("flicker " + std::to_string(c.flicker) + " at Delta " + std::to_string(c.delta));
        ClearWorld();
        Step(c.delta);
        auto m = Mine(300.0f, 200.0f, c.connected);
        m->LaserFlicker = c.flicker;
        m->CoolDown = 500.0f;
        ScriptedRandom rnd;
        rnd.Fill(c.highest);
        m->Update();
        EXPECT_NEAR(m->LaserFlicker, c.after, 1e-5);
    }
}

// --- mine layers keep apart ----------------------------------------------------------------

std::shared_ptr<TMineLayer> Layer(float x, float y, float direction) {
    auto e = std::make_shared<TMineLayer>();
    e->X = x;
    e->Y = y;
    e->SpriteNumber = 1;
    e->MaxSpeed = 0.58f;
    e->CoolDown = 350.0f;
    e->Direction = direction;
    e->XSpeed = e->MaxSpeed * CosD(direction);
    e->YSpeed = e->MaxSpeed * SinD(direction);
    TMineLayer::List.Add(e);
    return e;
}

// Inside the arena a layer closer than sqrt(7200) px (about 84.85) to
// another turns away from it by a quarter of the angle toward it; further
// off it flies on.
TEST_F(EnemyEdges, MineLayersCloserThanAbout85PxSteerApart) {
    TMineLayer::Generate(2);
    const struct {
        float dx, dy;  // from the layer to the other one
        int32_t turning;  // after the first degree of the turn
    } cases[] = {
        {0.0f, 60.0f, -21},  {0.0f, 84.8f, -21}, {0.0f, 84.9f, 0},  {0.0f, 85.0f, 0},
        {0.0f, -84.8f, 21},  {0.0f, -84.9f, 0},  {60.0f, 59.9f, -10},  {60.0f, 60.1f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("the other at " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
        ClearWorld();
        auto a = Layer(500.0f, 300.0f, 0.0f);
        Layer(500.0f + c.dx, 300.0f + c.dy, 180.0f);
        a->Update();
        EXPECT_EQ(a->Turning, c.turning);
    }
}

// --- a bursting node ------------------------------------------------------------------------

// A node that bursts sets free from 10 to 16 seeds of the Pestilence.
TEST_F(EnemyEdges, ABurstingNodeSetsFree10To16Seeds) {
    TPestilenceNode::Generate(2);
    TPestilentInvader::Generate(2);
    TPestilence::Generate(1024, 768, 2);
    TShockWave::Init();
    for (const auto& [highest, seeds] : {std::pair{false, 10u}, {true, 16u}}) {
        SCOPED_TRACE(highest ? "the highest draws" : "the lowest draws");
        ClearWorld();
        auto n = std::make_shared<TPestilenceNode>();
        n->X = 300.0f;
        n->Y = 200.0f;
        TPestilenceNode::List.Add(n);
        ScriptedRandom rnd;
        rnd.Fill(highest);
        n->Explode();
        EXPECT_EQ(TPestilentInvader::List.Count(), seeds);
    }
    TPestilence::ReGenerate(0, -1);
    TPestilence::Reset();
}

// --- the shattering rock's ring ----------------------------------------------------------------

// A large rock shattered by a shot sends out a ring from its centre: a
// sixtieth of the ring's scale at first, growing a tenth of it a tick, in
// full colour and not the ring of an ending power-up.
TEST_F(EnemyEdges, AShatteredRockSendsOutItsRing) {
    TAsteroid::Generate(2);
    TShockWave::Init();
    auto rock = testsupport::PlaceRock(700.0f, 300.0f, TAsteroid::LARGE, now);
    Shot(730.0f, 300.0f);
    rock->Collision();
    ASSERT_FALSE(rock->InList());
    ASSERT_EQ(TShockWave::List.Count(), 1u);
    const auto ring = TShockWave::List.First();
    EXPECT_FLOAT_EQ(ring->X, 700.0f);
    EXPECT_FLOAT_EQ(ring->Y, 300.0f);
    EXPECT_NEAR(ring->Size, 0.5f / 30.0f, 1e-6);
    EXPECT_NEAR(ring->Growth, 0.1f, 1e-6);
    EXPECT_EQ(ring->IsGreyScale, 0);
    EXPECT_EQ(ring->PowerUpEnd, 0);
    // It starts at alpha 0.6 and fades by 0.005 a tick.
    EXPECT_FLOAT_EQ(ring->Transparency, 0.6f);
    for (double delta : kDeltas) {
        SCOPED_TRACE("Delta " + std::to_string(delta));
        const float before = ring->Transparency;
        Step(delta);
        ring->Update();
        EXPECT_NEAR(ring->Transparency, before - 0.005f * static_cast<float>(delta), 1e-6);
    }
}

}  // namespace
