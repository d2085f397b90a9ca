// Chasers: the front wedge against shots from ahead, the side and behind, on
// course and turning; the ram off a shielded ship and the spin after it; the
// spawn rules in their order on a fake clock; the re-aim and the brake under
// the frame clocks of a 60 Hz and a 144 Hz display; the spacing between
// chasers; the kill award; the shield strip on both drawing paths; and the
// rejection-sampled sprites on a scripted generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/text.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/scripted_random.h"
#include "world/chaser.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/lightning.h"
#include "world/effects/spawn_effect.h"
#include "world/enemy_moves.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spawn_queue.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;
using testsupport::PlaceShot;
using testsupport::PlaceWave;

class ChaserTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TChaser::Generate(3);
        TChaser::LastSprite = 0;
        TChaser::LastSpawnTime = 0;
    }
    void TearDown() override {
        Delta = 1.0;
        FrenzyUntil = 0;
        WorldTest::TearDown();
    }

    // A chaser at (x, y) heading along `direction` at `speed`, with `turn`
    // degrees still to make, its wedge placed as after a tick.
    static std::shared_ptr<TChaser> Chaser(float x, float y, float direction = 0.0f, float speed = 0.96f,
                                           float turn = 0.0f) {
        auto e = std::make_shared<TChaser>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        e->MaxSpeed = 0.96f;
        e->Direction = direction;
        e->XSpeed = speed * CosD(direction);
        e->YSpeed = speed * SinD(direction);
        e->PlayerDirection = turn;
        e->PlaceWedge();
        TChaser::List.Add(e);
        return e;
    }
};

// --- the front wedge ----------------------------------------------------------------------

TEST_F(ChaserTest, TheWedgeCornersLie30PxAheadAnd25PxEitherSide) {
    struct Case {
        const char* what;
        float vx, vy;
        float rightX, rightY, leftX, leftY;  // relative to the chaser
    };
    const Case cases[] = {
        {"still: up and to the right", 0.0f, 0.0f, 55.0f, -5.0f, 5.0f, -55.0f},
        {"along +x", 0.5f, 0.0f, 30.0f, 25.0f, 30.0f, -25.0f},
        {"along +y", 0.0f, 2.0f, -25.0f, 30.0f, 25.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChaser e;
        e.X = 300.0f;
        e.Y = 200.0f;
        e.XSpeed = c.vx;
        e.YSpeed = c.vy;
        e.PlaceWedge();
        EXPECT_NEAR(e.XRight - e.X, c.rightX, 1e-4);
        EXPECT_NEAR(e.YRight - e.Y, c.rightY, 1e-4);
        EXPECT_NEAR(e.XLeft - e.X, c.leftX, 1e-4);
        EXPECT_NEAR(e.YLeft - e.Y, c.leftY, 1e-4);
    }
}

// A chaser at (300, 300) flying along +x; each shot flies 6 px a tick.
TEST_F(ChaserTest, TheWedgeEndsShotsFromAheadWhileOnCourseAndOnlyThen) {
    struct Case {
        const char* what;
        float turn;           // degrees still to make
        float sx, sy, vx, vy; // the shot and its speed
        bool super;
        bool chaserLives, shotLives;
        size_t flashes;       // the shot's fizzle flash, or the kill's flash
    };
    const Case cases[] = {
        {"straight ahead, 30 px away: ended in the wedge", 0, 330, 300, -6, 0, false, true, false, 1},
        // The same shot ended in the wedge already lies within reach: it is
        // not taken up again for a kill.
        {"straight ahead, 18 px away: ended, and no kill", 0, 318, 300, -6, 0, false, true, false, 1},
        {"a turn of 7 still shields", 7, 318, 300, -6, 0, false, true, false, 1},
        {"a turn of -7 still shields", -7, 318, 300, -6, 0, false, true, false, 1},
        {"a turn of 8 kills", 8, 318, 300, -6, 0, false, false, false, 1},
        {"a turn of -8 kills", -8, 318, 300, -6, 0, false, false, false, 1},
        {"from the side kills", 0, 300, 318, 0, -6, false, false, false, 1},
        {"from behind kills", 0, 282, 300, 6, 0, false, false, false, 1},
        {"a super shot passes the wedge and kills, flying on", 0, 318, 300, -6, 0, true, false, true, 1},
        {"a super shot in the wedge out of reach flies on", 0, 330, 300, -6, 0, true, true, true, 0},
        {"a shot flying away from the wedge stays", 0, 335, 300, 6, 0, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        Kills = 0;
        auto e = Chaser(300.0f, 300.0f, 0.0f, 0.96f, c.turn);
        auto s = PlaceShot(c.sx, c.sy, c.super);
        s->XSpeed = c.vx;
        s->YSpeed = c.vy;
        e->Collision();
        EXPECT_EQ(e->InList(), c.chaserLives);
        EXPECT_EQ(s->InList(), c.shotLives);
        ASSERT_EQ(TFlash::List.Count(), c.flashes);
        // The shot's small fizzle, or the kill's flash.
        if (c.flashes == 1) {
            EXPECT_FLOAT_EQ(TFlash::List.First()->FinalSize, (c.chaserLives ? 0.15f : 0.75f) * 1.05f);
        }
        EXPECT_EQ(Kills, c.chaserLives ? 0 : 1);
        EXPECT_EQ(Score, c.chaserLives ? 0 : RoundScoreValue(295));
    }
}

// Shots in list order: the wedge ends every one flying into it, and the walk
// goes on to the first within reach outside it.
TEST_F(ChaserTest, TheWedgeEndsEveryShotInItAndTheWalkGoesOnToTheFirstInReach) {
    auto e = Chaser(300.0f, 300.0f);
    auto ahead1 = PlaceShot(330.0f, 300.0f);
    ahead1->XSpeed = -6.0f;
    auto ahead2 = PlaceShot(325.0f, 310.0f);
    ahead2->XSpeed = -6.0f;
    auto side = PlaceShot(300.0f, 285.0f);
    auto later = PlaceShot(290.0f, 300.0f);
    e->Collision();
    EXPECT_FALSE(ahead1->InList());
    EXPECT_FALSE(ahead2->InList());
    EXPECT_FALSE(side->InList());
    EXPECT_TRUE(later->InList()) << "the walk ends at the first hit";
    EXPECT_FALSE(e->InList());
    EXPECT_EQ(Kills, 1);
}

// --- the ship -------------------------------------------------------------------------------

TEST_F(ChaserTest, AShieldedShipThrowsAnOnCourseChaserBackAndLosesALevelToATurningOne) {
    struct Case {
        const char* what;
        int shield;
        float turn;
        float offset;  // px to the right of the ship
        bool bounced, chaserLives, shipLives;
        int shieldAfter;
    };
    const Case cases[] = {
        {"on course into a shield: bounced", 2, 0, 55, true, true, true, 2},
        {"a turn of 8 still shows the shield: bounced", 1, 8, 59, true, true, true, 1},
        {"turning into a shield: rammed", 2, 9, 55, false, false, true, 1},
        {"on course, just out of contact", 2, 0, 60.5f, false, true, true, 2},
        {"on course, no shield, 49 px: the ship dies", 0, 0, 49.5f, false, true, false, 0},
        {"on course, no shield, 50 px: safe", 0, 0, 50.5f, false, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(c.shield);
        // Heading at the ship.
        auto e = Chaser(kShipX + c.offset, kShipY, 180.0f, 0.96f, c.turn);
        e->Collision();
        EXPECT_EQ(e->InList(), c.chaserLives);
        EXPECT_EQ(ship->Alive != 0, c.shipLives);
        EXPECT_EQ(ship->HasShield, c.shieldAfter);
        EXPECT_EQ(Kills, c.chaserLives ? 0 : 1);
        EXPECT_EQ(KilledBy, c.shipLives ? "" : "Chaser");
        EXPECT_EQ(e->FlatSpin != 0, c.bounced);
        EXPECT_EQ(TLightning::List.Empty(), !c.bounced);
        if (!c.chaserLives) {
            ASSERT_EQ(TFlash::List.Count(), 1u);
            EXPECT_FLOAT_EQ(TFlash::List.First()->FinalSize, 0.4f * 1.05f);
        }
        if (!c.bounced) continue;
        // Thrown 12 px straight away from the ship at 6 px a tick, facing
        // away; the old heading is the turn left to make.
        EXPECT_FLOAT_EQ(e->X, kShipX + c.offset + 12.0f);
        EXPECT_FLOAT_EQ(e->Y, kShipY);
        EXPECT_FLOAT_EQ(e->XSpeed, 6.0f);
        EXPECT_FLOAT_EQ(e->Direction, 0.0f);
        EXPECT_EQ(e->PlayerDirection, -180.0f);
        EXPECT_EQ(e->FlatSpin, now + 670);
    }
}

// A frame of play ends on a short tick (a 165 Hz display gives 0.212): a ram
// on such a tick throws the chaser its 12 px all the same, out of the
// shield's reach, so that the ticks after it (short and whole ones as the
// frames come) cost the ship no level and the chaser its life.
TEST_F(ChaserTest, ARamOnAShortTickThrowsTheChaser12PxAndTheShipKeepsItsShield) {
    for (double ram : {0.05, 0.212, 0.33, 1.0}) {
        SCOPED_TRACE(ram);
        ReadyForContact(2);
        auto e = Chaser(kShipX + 55.0f, kShipY, 180.0f);
        ScriptedRandom rnd;
        rnd.Fill(true);  // never re-aims
        Delta = ram;
        e->Update();
        EXPECT_GE(e->X - kShipX, 55.0f + 12.0f) << "thrown out of the shield's reach";
        ASSERT_NE(e->FlatSpin, 0);
        // The frames after it: three whole ticks and the short rest.
        double wall = 0.0;
        const int32_t start = now;
        for (int tick = 1; tick < 150 && e->InList(); ++tick) {
            Delta = tick % 4 == 0 ? ram : 1.0;
            wall += 5.0 * Delta;
            now = start + static_cast<int32_t>(wall);
            e->Update();
        }
        Delta = 1.0;
        EXPECT_TRUE(e->InList());
        EXPECT_EQ(ship->HasShield, 2);
        EXPECT_EQ(Kills, 0);
    }
}

// After the ram the chaser spins a degree per tick for 670 ms without
// re-aiming, then works off the turn its old heading left.
TEST_F(ChaserTest, AfterTheRamItSpinsFor670MsThenWorksOffTheOldHeading) {
    ReadyForContact(1);
    auto e = Chaser(kShipX + 55.0f, kShipY, 180.0f);
    e->Collision();
    ASSERT_EQ(e->FlatSpin, now + 670);
    ship->X = 100.0f;  // out of the way
    ship->Y = 100.0f;
    const uint64_t drawsBefore = plat::RandDrawCount();
    int ticks = 0;
    while (now + 5 <= e->FlatSpin) {
        Advance(5);
        const float before = e->Direction;
        e->Update();
        EXPECT_FLOAT_EQ(e->Direction, before + 1.0f) << "tick " << ticks;
        ++ticks;
    }
    EXPECT_EQ(ticks, 134);
    EXPECT_EQ(plat::RandDrawCount(), drawsBefore) << "no re-aim while it spins";
    EXPECT_EQ(e->PlayerDirection, -180.0f);
    // Past the spin: a re-aim roll every tick, and the old heading worked off.
    ScriptedRandom rnd;
    rnd.Fill(true);  // never re-aims
    Advance(5);
    e->Update();
    Advance(5);
    e->Update();
    EXPECT_EQ(rnd.Used(), 2u);
    EXPECT_EQ(e->PlayerDirection, -178.0f);
}

TEST_F(ChaserTest, BombWavesDestroyItForAKillAndNoPoints) {
    auto e = Chaser(300.0f, 300.0f);
    PlaceWave(350.0f, 300.0f, 60.0f);
    e->Collision();
    EXPECT_FALSE(e->InList());
    EXPECT_EQ(Kills, 1);
    EXPECT_EQ(Score, 0);
    ASSERT_EQ(TFlash::List.Count(), 1u);
    EXPECT_FLOAT_EQ(TFlash::List.First()->FinalSize, 0.35f * 1.05f);
}

// --- the kill award -----------------------------------------------------------------------------

TEST_F(ChaserTest, AKillIsWorth295AndAFrenzyDoesNotDoubleIt) {
    struct Case {
        const char* what;
        bool longShot, frenzy;
        int64_t score;
    };
    // 295 x 3 x 1.25 = 1106.25: 1106, rounded up to 1110.
    const Case cases[] = {
        {"plain", false, false, 1110},
        {"frenzy", false, true, 1110},
        {"long shot", true, false, 2220},
        {"long shot in a frenzy", true, true, 2220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForKillAward(c.longShot, c.frenzy);
        // Beyond 305 px from the ship, hit from behind.
        auto e = Chaser(kShipX + 320.0f, kShipY);
        PlaceShot(e->X - 10.0f, e->Y);
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(BestKillAward, c.score);
        EXPECT_EQ(Kills, 1);
    }
}

TEST_F(ChaserTest, TheDropRollIsLuckPlus26To45) {
    struct Case {
        int32_t luck, roll;
        size_t drops;
    };
    for (const Case& c : {Case{0, 42, 1u}, Case{0, 41, 0u}, Case{10, 42, 1u}, Case{10, 45, 0u}}) {
        SCOPED_TRACE(std::to_string(c.luck) + " rolls " + std::to_string(c.roll));
        ClearWorld();
        TPowerUp::LastSpawnTime = -1;
        TPowerUp::LastKind = 0;
        DropLuck = c.luck;
        auto e = Chaser(700.0f, 300.0f);
        PlaceShot(690.0f, 300.0f);
        ScriptedRandom rnd;
        rnd.Int(c.luck + 26, 45, c.roll).Int(0, 8, 8);
        rnd.Fill(false);
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(TPowerUp::List.Count(), c.drops);
    }
    DropLuck = 0;
}

// --- placing -----------------------------------------------------------------------------------

TEST_F(ChaserTest, SpawnsRefuseNearTheShipTooSoonAndAtTheCapBeforeTheGateIsDrawn) {
    struct Case {
        const char* what;
        float distance;     // from the ship, px
        int32_t sinceLast;  // ms since the last spawn
        bool alive;
        size_t live;
        int32_t gate;       // what irnd(1, 9) gives; -1 = not drawn
        bool made;
    };
    const Case cases[] = {
        {"274 px from the ship", 274.5f, 9000, true, 0, -1, false},
        {"275 px from the ship", 275.5f, 9000, true, 0, 7, true},
        {"5999 ms after the last", 400, 5999, true, 0, -1, false},
        {"6000 ms after the last", 400, 6000, true, 0, 7, true},
        {"three live", 400, 9000, true, 3, -1, false},
        {"two live", 400, 9000, true, 2, 7, true},
        {"one live, the ship dead", 400, 9000, false, 1, -1, false},
        {"none live, the ship dead", 400, 9000, false, 0, 7, true},
        {"the gate gives 6", 400, 9000, true, 0, 6, false},
        {"the gate gives 9", 400, 9000, true, 0, 9, true},
        {"close, too soon and at the cap", 100, 10, true, 3, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        TChaser::LastSprite = 0;
        for (size_t i = 0; i < c.live; ++i) TChaser::List.Add(std::make_shared<TChaser>());
        TChaser::LastSpawnTime = now - c.sinceLast;
        const int32_t before = TChaser::LastSpawnTime;
        ScriptedRandom rnd;
        if (c.gate >= 0) rnd.Int(1, 9, c.gate);
        rnd.Int(1, 3, 2).Int(1, 360, 90);
        const int32_t x = static_cast<int32_t>(kShipX + c.distance);
        EXPECT_EQ(TChaser::Spawn(x, static_cast<int32_t>(kShipY), 0), 0);
        EXPECT_EQ(TChaser::List.Count(), c.live + (c.made ? 1 : 0));
        EXPECT_EQ(TChaser::LastSpawnTime, c.made ? now : before);
        if (!c.made) {
            EXPECT_EQ(rnd.Used(), c.gate >= 0 ? 1u : 0u);
            EXPECT_TRUE(TSpawnEffect::List.Empty());
            continue;
        }
        EXPECT_EQ(rnd.Pending(), 0u);
        auto e = TChaser::List.Last();
        EXPECT_EQ(e->SpriteNumber, 2);
        EXPECT_EQ(TChaser::LastSprite, 2);
        EXPECT_EQ(e->X, static_cast<float>(x));
        EXPECT_FLOAT_EQ(e->Direction, 90.0f);
        EXPECT_NEAR(e->XSpeed, 0.0f, 1e-6);
        EXPECT_NEAR(e->YSpeed, 0.5f, 1e-6);
        EXPECT_EQ(e->PlayerDirection, 0.0f);
        EXPECT_EQ(TSpawnEffect::List.Count(), 1u);
    }
}

TEST_F(ChaserTest, ASpawnAvoidsTheLastVariantAndTakesTheSpeedBonus) {
    struct Case {
        std::vector<int32_t> draws;
        int32_t sprite;
    };
    const Case cases[] = {
        {{3, 3, 1}, 1},
        {{3, 3, 3, 3, 3, 3, 3, 3}, 3},  // the eighth draw is kept
    };
    SpeedBonus = 0.2f;
    for (const Case& c : cases) {
        ClearWorld();
        TChaser::LastSprite = 3;
        TChaser::LastSpawnTime = 0;
        ScriptedRandom rnd;
        rnd.Int(1, 9, 9);
        for (int32_t d : c.draws) rnd.Int(1, 3, d);
        rnd.Int(1, 360, 1);
        TChaser::Spawn(100, 100, 0);
        EXPECT_EQ(rnd.Pending(), 0u);
        ASSERT_EQ(TChaser::List.Count(), 1u);
        EXPECT_EQ(TChaser::List.Last()->SpriteNumber, c.sprite);
        EXPECT_NEAR(TChaser::List.Last()->MaxSpeed, 0.96f + 0.9f * 0.2f, 1e-6);
    }
    SpeedBonus = 0.0f;
}

TEST_F(ChaserTest, SpawnCode14PlacesAChaserAtWholePixels) {
    testsupport::QueueDueEntry(SPAWN_CHASER, 100.7f, 650.2f, now);
    ScriptedRandom rnd;
    rnd.Int(1, 9, 9);
    rnd.Fill(false);
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(TSpawnQueue::List.Empty());
    ASSERT_EQ(TChaser::List.Count(), 1u);
    EXPECT_EQ(TChaser::List.First()->X, 100.0f);
    EXPECT_EQ(TChaser::List.First()->Y, 650.0f);
}

// --- moving ----------------------------------------------------------------------------------

// 14 chances in 815 a tick, the chaser re-aims: the turn that brings its
// velocity onto the ship, then a degree a tick of it. The tick's draw r
// re-aims it below 14/815 and not from there on (a chance of 14 in 814 or
// in 816 lands on the other side of one edge case).
TEST_F(ChaserTest, AReAimSetsTheTurnAtTheShipAndTurnsADegreeATick) {
    const long double edge = 14.0L / 815.0L;
    const struct {
        const char* what;
        long double r;
        bool aims;
    } cases[] = {
        {"a roll of 14", 13.5L / 815.0L, true},
        {"a roll of 15", 14.5L / 815.0L, false},
        {"r just below 14/815", edge * (1.0L - 1e-4L), true},
        {"r just above 14/815", edge * (1.0L + 1e-4L), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        // The ship straight below the chaser, which flies along +x.
        auto e = Chaser(kShipX, kShipY - 200.0f);
        ScriptedRandom rnd;
        rnd.Unit(c.r);
        e->Update();
        EXPECT_EQ(rnd.Used(), 1u);
        EXPECT_EQ(e->PlayerDirection, c.aims ? 89.0f : 0.0f);
        EXPECT_FLOAT_EQ(e->Direction, c.aims ? 1.0f : 0.0f);
    }
}

// One tick of thrust or brake: on course the heading is added; turning 9
// degrees or more the chaser brakes, (v + heading) x (0.265 + MaxSpeed / 16)
// at a tick of 1.
TEST_F(ChaserTest, OnCourseItThrustsAndTurningHardItBrakes) {
    ship->X = 100.0f;
    ship->Y = 100.0f;
    ScriptedRandom rnd;
    rnd.Fill(true);  // never re-aims
    for (float turn : {8.0f, 20.0f}) {
        SCOPED_TRACE(turn);
        ClearWorld();
        // Heading up while flying slowly along +x.
        auto e = Chaser(500.0f, 400.0f, -90.0f, 0.0f, turn);
        e->XSpeed = 0.2f;
        e->Update();
        // The turn step comes first: the heading is one degree on.
        const float h = -89.0f;
        if (turn < 9.0f) {
            const float vx = 0.2f + CosD(h), vy = SinD(h);
            const float s = std::sqrt(vx * vx + vy * vy);
            EXPECT_NEAR(e->XSpeed, vx * 0.96f / s, 1e-5);  // clamped to the top speed
            EXPECT_NEAR(e->YSpeed, vy * 0.96f / s, 1e-5);
        } else {
            const float f = 0.265f + 0.96f / 16.0f;
            EXPECT_NEAR(e->XSpeed, (0.2f + CosD(h)) * f, 1e-6);
            EXPECT_NEAR(e->YSpeed, SinD(h) * f, 1e-6);
        }
    }
}

// The same braking turn on the frame clocks of a 60 Hz and a 144 Hz
// display: every frame its whole ticks and the fractional rest, as the main
// loop runs them. The brake is raised to the power of the tick's length, so
// a fractional tick brakes a fraction as hard, and at any moment of the turn
// both displays see the chaser about as fast as a tick-per-frame run does
// (a brake scaled by the tick's length instead would nearly stop it on
// every fractional tick: at a third of the speed).
TEST_F(ChaserTest, TheBrakeOfATurnKeepsItsSpeedOn60And144HzFrameClocks) {
    ship->X = 100.0f;
    ship->Y = 100.0f;
    ScriptedRandom rnd;
    rnd.Fill(true);  // never re-aims
    // The speed at every twelfth of a second of a turn of 90 degrees, and
    // the velocity once it is over and the chaser is at full speed again.
    struct Turn {
        std::vector<float> speeds;
        float vx = 0.0f, vy = 0.0f, heading = 0.0f;
    };
    auto turn = [this](double frameMs) {
        ClearWorld();
        auto e = Chaser(512.0f, 384.0f, 0.0f, 0.96f, 90.0f);
        e->MaxSpeed = 0.96f;
        Turn t;
        const double perFrame = frameMs / 5.0;
        double wall = 0.0, nextSample = 1000.0 / 12.0;
        while (wall < 500.0) {
            double ticks = perFrame;
            for (; ticks >= 1.0; ticks -= 1.0) {
                Delta = 1.0;
                e->Update();
            }
            if (ticks > 1e-9) {
                Delta = ticks;
                e->Update();
            }
            wall += frameMs;
            if (wall + 1e-6 >= nextSample && e->PlayerDirection >= TChaser::kShieldUpTurn) {
                t.speeds.push_back(SpeedOf(*e));
                nextSample += 1000.0 / 12.0;
            }
            // Kept in the middle of the arena, away from the walls.
            e->X = 512.0f;
            e->Y = 384.0f;
        }
        Delta = 1.0;
        t.vx = e->XSpeed;
        t.vy = e->YSpeed;
        t.heading = e->Direction;
        return t;
    };
    const Turn ticks = turn(5.0), at60 = turn(1000.0 / 60.0), at144 = turn(1000.0 / 144.0);
    ASSERT_GE(ticks.speeds.size(), 3u);
    for (const Turn* t : {&at60, &at144}) {
        ASSERT_GE(t->speeds.size(), 2u);
        for (size_t i = 0; i < t->speeds.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(t->speeds[i], 0.9f * ticks.speeds[i]);
            EXPECT_LT(t->speeds[i], 1.3f * ticks.speeds[i]);
        }
    }
    // The two displays agree within a few hundredths of a pixel per tick.
    for (size_t i = 0; i < std::min(at60.speeds.size(), at144.speeds.size()); ++i)
        EXPECT_NEAR(at60.speeds[i], at144.speeds[i], 0.03f) << i;
    // The turn ends on the same heading on every display.
    EXPECT_NEAR(at60.heading, ticks.heading, 0.01f);
    EXPECT_NEAR(at144.heading, ticks.heading, 0.01f);
    // Back on course each flies at its top speed along its own heading.
    for (const Turn* t : {&ticks, &at60, &at144}) {
        EXPECT_NEAR(t->vx, 0.96f * CosD(t->heading), 1e-4);
        EXPECT_NEAR(t->vy, 0.96f * SinD(t->heading), 1e-4);
    }
}

// Chasers closer than about 38.2 px push each other's velocity a unit apart.
TEST_F(ChaserTest, ChasersCloserThan38Point2PxPushApart) {
    ship->X = 100.0f;
    ship->Y = 100.0f;
    ScriptedRandom rnd;
    rnd.Fill(true);  // never re-aims
    // One tick of a chaser flying up, with another level with it `gap` px to
    // its right (none for 0).
    auto tick = [](float gap) {
        ClearWorld();
        auto e = Chaser(400.0f, 400.0f, -90.0f);
        e->MaxSpeed = 10.0f;
        if (gap > 0.0f) Chaser(400.0f + gap, 400.0f, -90.0f)->MaxSpeed = 10.0f;
        e->Update();
        return std::pair{e->XSpeed, e->YSpeed};
    };
    const auto alone = tick(0.0f);
    for (auto [gap, pushed] : {std::pair{38.18f, true}, {38.2f, false}, {-20.0f, false}}) {
        SCOPED_TRACE(gap);
        const auto v = tick(std::fabs(gap));
        EXPECT_NEAR(v.first - alone.first, pushed || gap < 0.0f ? -1.0f : 0.0f, 1e-5);
        EXPECT_NEAR(v.second, alone.second, 1e-5) << "level with each other: no push up or down";
    }
}

// --- drawing -----------------------------------------------------------------------------------

TEST_F(ChaserTest, TheShieldStripShowsAheadWhileOnCourseOnBothPaths) {
    EXPECT_EQ(TChaser::ShieldImage->FrameCount(), 10);
    EXPECT_FLOAT_EQ(TChaser::ShieldImage->handleX, 6.0f);
    EXPECT_FLOAT_EQ(TChaser::ShieldImage->handleY, 10.0f);
    auto e = Chaser(300.0f, 300.0f, 30.0f);
    e->FrameNum = 4.7f;
    const EnemyColor c = TChaser::Colors[1];
    for (float turn : {8.0f, 9.0f}) {
        for (bool glowPass : {false, true}) {
            SCOPED_TRACE(std::to_string(turn) + (glowPass ? " into the glow texture" : " plain"));
            e->PlayerDirection = turn;
            plat::ClearDrawRecords();
            if (glowPass)
                TChaser::DrawAllGlow();
            else
                TChaser::DrawAll();
            std::vector<plat::DrawRecord> images;
            for (const plat::DrawRecord& r : plat::DrawRecords())
                if (r.op == plat::DrawRecord::Image) images.push_back(r);
            const bool shield = turn < 9.0f;
            // The body, the shield strip while on course, and on the plain
            // path the glow added on top.
            ASSERT_EQ(images.size(), (shield ? 2u : 1u) + (glowPass ? 0u : 1u));
            EXPECT_EQ(images[0].image, TChaser::Images[1].get());
            EXPECT_FLOAT_EQ(images[0].rotation, 120.0f);
            EXPECT_FLOAT_EQ(images[0].scaleX, glowPass ? 4.4f : 4.0f);
            if (shield) {
                EXPECT_EQ(images[1].image, TChaser::ShieldImage.get());
                EXPECT_EQ(images[1].frame, 5);
                EXPECT_FLOAT_EQ(images[1].scaleX, glowPass ? 3.1f : 3.0f);
                EXPECT_EQ(images[1].r, std::min(255, c.red + 55));
                EXPECT_EQ(images[1].b, std::min(255, c.blue + 55));
            }
            if (!glowPass) {
                EXPECT_EQ(images.back().image, TChaser::GlowImages[1].get());
                EXPECT_EQ(images.back().blend, plat::BLEND_LIGHT);
                EXPECT_FLOAT_EQ(images.back().scaleX, 5.0f);
                EXPECT_EQ(images.back().r, 255);
            }
        }
    }
}

// --- sprites -----------------------------------------------------------------------------------

// Attempts of 21 cells and three colours, drawn again until 16 to 20 cells
// are set; the left half mirrors and the front splits open.
TEST_F(ChaserTest, PatternsAreDrawnAgainUntil16To20CellsThenMirroredWithAnOpenFront) {
    struct Attempt {
        const char* cols[3];  // columns 0 to 2, rows 0 to 6
        int32_t color[3];
    };
    const Attempt attempts[] = {
        {{"#######", "#######", "#......"}, {90, 91, 92}},    // 15: drawn again
        {{"#######", "#######", "#######"}, {93, 94, 95}},    // 21: drawn again
        {{"###.###", "#.#.#.#", "#######"}, {100, 150, 195}}, // 17: kept
    };
    auto script = [&attempts](ScriptedRandom& rnd) {
        for (const Attempt& a : attempts)
            for (int x = 0; x < 3; ++x) {
                for (const char* p = a.cols[x]; *p; ++p) rnd.Int(0, 1, *p == '#' ? 1 : 0);
                rnd.Int(85, 195, a.color[x]);
            }
    };
    {
        ScriptedRandom rnd;
        script(rnd);
        TChaser::Generate(1);
        EXPECT_EQ(rnd.Used(), 72u) << "three attempts of 24 draws";
        EXPECT_EQ(rnd.Overrun(), 0u);
    }
    const plat::Pixmap& px = *TChaser::Images[1]->frames.at(0);
    ASSERT_EQ(px.width, 10);
    ASSERT_EQ(px.height, 11);
    std::vector<std::string> rows;
    for (int y = 0; y < 11; ++y) {
        std::string row;
        for (int x = 0; x < 10; ++x) row += plat::PixelA(px.ReadPixel(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    // Columns 0 to 2 mirrored onto 5 to 3; columns 2 and 3 open in rows 0 to 4.
    const std::vector<std::string> want = {
        "..........", "..........", "..##..##..", "..#....#..", "..##..##..", "..........",
        "..##..##..", "..#.##.#..", "..######..", "..........", "..........",
    };
    EXPECT_EQ(rows, want);
    EXPECT_EQ(px.ReadPixel(2, 2), plat::PackARGB(255, 100, 150, 195));
    EXPECT_EQ(TChaser::Colors[1].green, 150);
    ASSERT_TRUE(TChaser::GlowImages[1]);

    // In a colour mode the variant is grey.
    ColorMode = 1;
    {
        ScriptedRandom rnd;
        script(rnd);
        TChaser::Generate(1);
    }
    ColorMode = 0;
    EXPECT_EQ(TChaser::Colors[1].green, 100);
    EXPECT_EQ(TChaser::Colors[1].blue, 100);
}

}  // namespace
