// Asteroids: the shatter of a large rock into its fragments, the elastic
// pushes between rocks with the settling time and the bump throttle, the
// fragments' shot immunity, the wrap, the kills without a split, the spawn
// rules with the gate drawn before the cap, the walk that takes fragments
// born in it, and the two generated sprites on a scripted generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "tests/support/scripted_random.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/push_checks.h"
#include "world/asteroid.h"
#include "world/collision_physics.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/particles.h"
#include "world/effects/spawn_effect.h"
#include "world/enemy_hits.h"
#include "world/enemy_moves.h"
#include "world/player_bomb.h"
#include "world/power_up.h"
#include "world/shot.h"
#include "world/spawn_queue.h"
#include "world/world_types.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class AsteroidTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TAsteroid::Generate(3);
        TPowerUp::LastSpawnTime = -1;
    }

    // A rock of one size; a fragment `age` ms old.
    std::shared_ptr<TAsteroid> Rock(float x, float y, int32_t kind, int32_t age = 1000) {
        auto e = std::make_shared<TAsteroid>();
        e->X = x;
        e->Y = y;
        e->Kind = kind;
        e->SpriteNumber = 1;
        e->Mass = 1.0f;
        e->MaxSpeed = 0.6f;
        e->Radius = kind == TAsteroid::SMALL ? 19.5f : 34.0f;
        e->SpawnTime = kind == TAsteroid::SMALL ? now - age : 0;
        e->MissID = "1.5";
        TAsteroid::List.Add(e);
        return e;
    }
    std::vector<std::shared_ptr<TAsteroid>> Fragments() {
        std::vector<std::shared_ptr<TAsteroid>> out;
        TAsteroid::List.ForEach([&out](const std::shared_ptr<TAsteroid>& e) {
            if (e->Kind == TAsteroid::SMALL) out.push_back(e);
        });
        return out;
    }
};

// The draws of one accepted fragment: variant, identity, heading, mass.
void FragmentDraws(ScriptedRandom& rnd) { rnd.Int(1, 3, 2).Int(-32000, 92000, 7).Int(1, 360, 90).Lowest(); }

// --- the shatter ------------------------------------------------------------------------

TEST_F(AsteroidTest, AShotShattersALargeRockIntoTwoOrThreeFragments) {
    struct Case {
        const char* what;
        float x, y;            // the rock
        int32_t dx, dy;        // the fragments' offset
        int32_t third;         // the roll for a third fragment
        bool first, second, thirdMade;  // which fragments the spacing lets through
        std::vector<std::pair<int32_t, int32_t>> made;  // where they land
        bool dropRolled;       // the drop roll is drawn (and scripted to hit)
    };
    const Case cases[] = {
        {"two either side", 700.0f, 300.0f, 11, -6, 19, true, true, false, {{711, 294}, {689, 306}}, true},
        // -7 div 2 is -3 (toward zero), 5 div 2 is 2.
        {"a third halfway out", 700.0f, 300.0f, -7, 5, 18, true, true, true, {{693, 305}, {707, 295}, {697, 302}},
         true},
        // 60 px from the ship: every fragment would land within 97 px.
        {"near the ship none", 560.0f, 400.0f, 10, 0, 0, false, false, false, {}, true},
        // 110 px away: the fragment toward the ship (92 px) is refused.
        {"one refused toward the ship", 610.0f, 400.0f, -18, 0, 50, false, true, false, {{628, 400}}, true},
        {"at the left edge no drop", 30.0f, 300.0f, 4, 4, 50, true, true, false, {{34, 304}, {26, 296}}, false},
        {"at the bottom edge no drop", 300.0f, 736.0f, 4, 4, 50, true, true, false, {{304, 740}, {296, 732}}, false},
        {"just inside the band drops", 33.0f, 735.0f, 4, 4, 50, true, true, false, {{37, 739}, {29, 731}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        Kills = 0;
        TPowerUp::LastSpawnTime = -1;  // no drop shortly before
        TPowerUp::LastKind = 0;
        auto rock = Rock(c.x, c.y, TAsteroid::LARGE);
        auto shot = Shot(c.x + 30.0f, c.y);
        ScriptedRandom rnd;
        rnd.Int(-18, 18, c.dx).Int(-18, 18, c.dy);
        // Only an accepted fragment draws.
        if (c.first) FragmentDraws(rnd);
        if (c.second) FragmentDraws(rnd);
        rnd.Int(0, 100, c.third);
        if (c.thirdMade) FragmentDraws(rnd);
        // The drop roll is drawn only inside the band; outside it the 42 is
        // taken by the next draw and drops nothing.
        rnd.Int(0, 82, 42).Int(0, 9, 3);
        rock->Collision();

        EXPECT_FALSE(rock->InList());
        EXPECT_FALSE(shot->InList());
        const auto frags = Fragments();
        ASSERT_EQ(frags.size(), c.made.size());
        for (size_t i = 0; i < frags.size(); ++i) {
            EXPECT_EQ(frags[i]->X, static_cast<float>(c.made[i].first)) << i;
            EXPECT_EQ(frags[i]->Y, static_cast<float>(c.made[i].second)) << i;
            EXPECT_EQ(frags[i]->SpawnTime, now);
            EXPECT_EQ(frags[i]->Radius, 19.5f);
        }
        EXPECT_EQ(TPowerUp::List.Count(), c.dropRolled ? 1u : 0u);
        EXPECT_EQ(Kills, 1);
        EXPECT_EQ(Score, KillPoints(45));
    }
}

// What each size pays when a shot kills it, and that only the fragment's
// kill beside the moving ship earns the close encounter.
TEST_F(AsteroidTest, ShotKillsPayTheirSizesPoints) {
    struct Case {
        const char* what;
        int32_t kind;
        float away;        // from the ship
        bool shipMoving;
        int64_t score;     // at multiplier 2
    };
    Multiplier = 2;
    const Case cases[] = {
        {"large rock", TAsteroid::LARGE, 150.0f, false, RoundScoreValue(90)},
        {"small rock", TAsteroid::SMALL, 150.0f, false, RoundScoreValue(150)},
        {"small rock beside the moving ship", TAsteroid::SMALL, 35.0f, true, RoundScoreValue(150) + 150},
        {"large rock beside the moving ship", TAsteroid::LARGE, 35.0f, true, RoundScoreValue(90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        Kills = 0;
        ship->Invincible = 1;  // the ship is near enough to be rammed
        ship->YSpeed = c.shipMoving ? 1.0f : 0.0f;
        auto rock = Rock(kShipX + c.away, kShipY, c.kind);
        Shot(rock->X + 5.0f, rock->Y);
        rock->Collision();
        EXPECT_FALSE(rock->InList());
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(Kills, 1);
    }
    Multiplier = 1;
}

// --- the fragments' immunity ----------------------------------------------------------------

TEST_F(AsteroidTest, AFreshFragmentLetsOrdinaryShotsThrough) {
    struct Case {
        int32_t age;  // ms
        bool super;
        bool destroyed;
    };
    for (const Case& c : {Case{0, false, false}, Case{69, false, false}, Case{70, false, true},
                          Case{0, true, true}, Case{69, true, true}}) {
        SCOPED_TRACE(std::to_string(c.age) + (c.super ? " ms, super" : " ms"));
        ClearWorld();
        ship->HasSuper = c.super ? now + 5000 : 0;
        auto frag = Rock(700.0f, 300.0f, TAsteroid::SMALL, c.age);
        auto shot = Shot(705.0f, 300.0f);
        frag->Collision();
        EXPECT_EQ(!frag->InList(), c.destroyed);
        EXPECT_EQ(shot->InList(), !c.destroyed);
        EXPECT_EQ(Kills, c.destroyed ? 1 : 0);
        Kills = 0;
    }
}

// The shot that shatters a rock flies on only when it is a super shot: then
// it takes the fragments too in the same tick, which walks them.
TEST_F(AsteroidTest, FragmentsBornInTheWalkAreUpdatedInIt) {
    for (bool super : {false, true}) {
        SCOPED_TRACE(super ? "super shot" : "ordinary shot");
        ClearWorld();
        Kills = 0;
        ship->HasSuper = super ? now + 5000 : 0;
        auto rock = Rock(700.0f, 300.0f, TAsteroid::LARGE);
        auto shot = Shot(700.0f, 300.0f);
        shot->SuperShot = super ? 1 : 0;
        ScriptedRandom rnd;
        rnd.Int(-18, 18, 3).Int(-18, 18, 0);
        FragmentDraws(rnd);
        FragmentDraws(rnd);
        rnd.Int(0, 100, 50);
        TAsteroid::UpdateAll();
        const auto frags = Fragments();
        if (super) {
            // Both fragments lie within 19.5 px of the flying shot.
            EXPECT_TRUE(frags.empty());
            EXPECT_EQ(Kills, 3);
            continue;
        }
        ASSERT_EQ(frags.size(), 2u);
        for (const auto& f : frags) {
            // Its first tick moved it on from where it was placed.
            EXPECT_EQ(f->BlurSteps, 1.0f);
            EXPECT_NE(f->Y, 300.0f);
        }
        EXPECT_EQ(Kills, 1);
    }
}

// --- kills without a split ------------------------------------------------------------------

TEST_F(AsteroidTest, BombsAndTheShieldDestroyRocksWithoutFragments) {
    struct Case {
        const char* what;
        int32_t kind;
        bool bomb, shield, shot;
        int32_t kills;
        bool split;
        bool greyParticles;  // the shield's ram leaves grey particles, the bomb none
    };
    const Case cases[] = {
        {"bomb, large", TAsteroid::LARGE, true, false, false, 1, false, false},
        {"bomb, small", TAsteroid::SMALL, true, false, false, 1, false, false},
        {"shield, large", TAsteroid::LARGE, false, true, false, 1, false, true},
        {"shield, small", TAsteroid::SMALL, false, true, false, 1, false, true},
        // A bombed rock is still shot in the same tick, and shatters.
        {"bomb and shot, large", TAsteroid::LARGE, true, false, true, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Kills = 0;
        Score = 0;
        ship->HasShield = c.shield ? 1 : 0;
        // 45 px from the ship: inside the large rock's shield reach, and the
        // small rock's is 38, so the small one is brought closer.
        const float away = c.kind == TAsteroid::SMALL ? 30.0f : 45.0f;
        auto rock = Rock(c.bomb ? 800.0f : kShipX + away, kShipY, c.kind);
        if (c.bomb) {
            Wave(700.0f, kShipY, 150.0f);
        }
        if (c.shot) Shot(rock->X, rock->Y);
        rock->Collision();
        EXPECT_FALSE(rock->InList());
        EXPECT_EQ(Kills, c.kills);
        if (c.split) {
            EXPECT_GE(Fragments().size(), 2u);
        } else {
            EXPECT_TRUE(Fragments().empty());
        }
        EXPECT_EQ(Score, c.shot ? KillPoints(45) : 0);
        EXPECT_EQ(ship->HasShield, 0);
        size_t grey = 0, other = 0;
        ParticleManager::List.ForEach([&](const ParticleManager& p) {
            (p.R == 100 && p.G == 100 && p.B == 100 ? grey : other) += 1;
        });
        EXPECT_EQ(grey > 0, c.greyParticles);
        if (!c.shot) { EXPECT_EQ(other, 0u); }
    }
}

// --- the pushes between rocks -----------------------------------------------------------------

TEST_F(AsteroidTest, APushKeepsMomentumAlongTheNormalAndSplitsTheOverlapByMass) {
    struct Case {
        const char* what;
        float m1, m2;
        float bx, by;          // the other rock, from this one at (300, 300)
        float v1x, v1y, v2x, v2y;
    };
    const Case cases[] = {
        {"head-on, equal", 1.0f, 1.0f, 30.0f, 0.0f, 0.5f, 0.0f, -0.5f, 0.0f},
        {"head-on, heavy on light", 1.9f, 0.2f, 30.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f},
        {"glancing", 1.3f, 0.6f, 20.0f, 15.0f, 0.4f, -0.1f, -0.2f, 0.3f},
        {"moving apart", 0.5f, 1.5f, -10.0f, 25.0f, 0.3f, -0.6f, 0.1f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto a = Rock(300.0f, 300.0f, TAsteroid::LARGE);
        auto b = Rock(300.0f + c.bx, 300.0f + c.by, TAsteroid::LARGE);
        a->Mass = c.m1;
        b->Mass = c.m2;
        a->XSpeed = c.v1x;
        a->YSpeed = c.v1y;
        b->XSpeed = c.v2x;
        b->YSpeed = c.v2y;
        const testsupport::PushStart start = testsupport::BeforePush(*a, *b);
        a->CollisionPhysics(38);
        testsupport::ExpectElasticPush(start, *a, c.m1, *b, c.m2, 38.0);
    }
}

TEST_F(AsteroidTest, TwoRocksOnOneSpotPartAlongX) {
    auto a = Rock(300.0f, 300.0f, TAsteroid::LARGE);
    auto b = Rock(300.0f, 300.0f, TAsteroid::LARGE);
    a->CollisionPhysics(38);
    EXPECT_FLOAT_EQ(a->X, 281.0f);
    EXPECT_FLOAT_EQ(b->X, 319.0f);
    EXPECT_FLOAT_EQ(a->Y, 300.0f);
    EXPECT_TRUE(std::isfinite(a->XSpeed) && std::isfinite(b->XSpeed));
}

// Who pushes whom: every rock tests the others with its own reach, and only
// settled rocks are pushed, so the fragments of one shatter leave each
// other alone for 350 ms.
TEST_F(AsteroidTest, OnlySettledRocksArePushedWithinTheCallersReach) {
    struct Case {
        const char* what;
        int32_t selfKind, otherKind;
        int32_t otherAge;  // ms, for a fragment
        float apart;
        bool pushed;
    };
    const Case cases[] = {
        {"sibling fragments, 349 ms", TAsteroid::SMALL, TAsteroid::SMALL, 349, 10.0f, false},
        {"fragment settled at 350 ms", TAsteroid::SMALL, TAsteroid::SMALL, 350, 10.0f, true},
        {"a fresh fragment pushes a large rock", TAsteroid::SMALL, TAsteroid::LARGE, 0, 10.0f, true},
        {"a large rock leaves a fresh fragment", TAsteroid::LARGE, TAsteroid::SMALL, 0, 10.0f, false},
        {"small reach 24: 23.5 px", TAsteroid::SMALL, TAsteroid::LARGE, 0, 23.5f, true},
        {"small reach 24: 24.5 px", TAsteroid::SMALL, TAsteroid::LARGE, 0, 24.5f, false},
        {"large reach 38: 37.5 px", TAsteroid::LARGE, TAsteroid::SMALL, 1000, 37.5f, true},
        {"large reach 38: 38.5 px", TAsteroid::LARGE, TAsteroid::SMALL, 1000, 38.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto self = Rock(300.0f, 300.0f, c.selfKind, 0);
        auto other = Rock(300.0f + c.apart, 300.0f, c.otherKind, c.otherAge);
        self->CollisionPhysics(c.selfKind == TAsteroid::SMALL ? 24 : 38);
        EXPECT_EQ(other->X != 300.0f + c.apart, c.pushed);
        EXPECT_EQ(self->X != 300.0f, c.pushed);
    }
}

// A bump flashes once, then not again until the cool-down has run out.
TEST_F(AsteroidTest, BumpsFlashAtMostOncePerCoolDown) {
    auto a = Rock(300.0f, 300.0f, TAsteroid::LARGE);
    auto b = Rock(330.0f, 300.0f, TAsteroid::LARGE);
    auto c = Rock(270.0f, 300.0f, TAsteroid::LARGE);
    a->CollisionPhysics(38);  // two contacts, one mark
    EXPECT_EQ(TFlash::List.Count(), 1u);
    EXPECT_FLOAT_EQ(a->CoolDown, 50.0f);
    // The cool-down falls by 1.1 a tick: the 46th tick of a grinding pair
    // brings it to 0 and flashes again.
    int ticks = 0;
    while (TFlash::List.Count() == 1u && ticks < 100) {
        b->X = 330.0f;  // held against it
        b->Y = 300.0f;
        c->X = 1000.0f;
        a->X = 300.0f;
        a->Y = 300.0f;
        a->XSpeed = a->YSpeed = 0.2f;
        a->Update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 46);
}

// --- movement -----------------------------------------------------------------------------

TEST_F(AsteroidTest, RocksWrap16PxBeyondTheEdges) {
    struct Case {
        float x, y;
        float wantX, wantY;  // before the tick's move of (0.2, 0.2)
    };
    const float w = 1024.0f, h = 768.0f;
    const Case cases[] = {
        {-16.5f, 300.0f, w + 16.0f, 300.0f}, {-15.5f, 300.0f, -15.5f, 300.0f},
        {w + 16.5f, 300.0f, -16.0f, 300.0f}, {w + 15.5f, 300.0f, w + 15.5f, 300.0f},
        {300.0f, -16.5f, 300.0f, h + 16.0f}, {300.0f, h + 16.5f, 300.0f, -16.0f},
        {-16.5f, h + 16.5f, w + 16.0f, -16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        ClearWorld();
        ship->X = 9000.0f;  // out of every reach
        auto rock = Rock(c.x, c.y, TAsteroid::LARGE);
        rock->XSpeed = rock->YSpeed = 0.2f;
        rock->Update();
        EXPECT_NEAR(rock->X, c.wantX + 0.2f, 1e-4);
        EXPECT_NEAR(rock->Y, c.wantY + 0.2f, 1e-4);
    }
}

TEST_F(AsteroidTest, ARockKeepsWithinItsTopSpeedAndNeverStops) {
    ship->X = 9000.0f;
    auto rock = Rock(300.0f, 300.0f, TAsteroid::SMALL);
    rock->MaxSpeed = 0.6f;
    rock->XSpeed = 3.0f;
    ScriptedRandom rnd;
    rock->Update();
    EXPECT_NEAR(SpeedOf(*rock), 0.6f, 1e-5);
    EXPECT_EQ(rnd.Used(), 0u);
    // Below 0.15 it sets off at 1 px per tick in a new direction.
    rock->XSpeed = 0.1f;
    rock->YSpeed = 0.0f;
    rock->Direction = 10.0f;
    rnd.Int(0, 359, 80);
    const float y = rock->Y;
    rock->Update();
    EXPECT_EQ(rnd.Used(), 1u);
    EXPECT_NEAR(rock->Y - y, 1.0f, 1e-4);
    EXPECT_NEAR(rock->Direction, 90.45f, 1e-4);
}

// The moving ship counts a near miss inside 4 x 16 px of a large rock and
// 3.3 x 16 of a small one, and fills the proximity meter by 0.075 a tick.
TEST_F(AsteroidTest, TheNearZoneAndTheProximityGainOfEachSize) {
    struct Case {
        int32_t kind;
        float away;
        int32_t counted;
    };
    for (const Case& c : {Case{TAsteroid::LARGE, 63.0f, 1}, Case{TAsteroid::LARGE, 64.0f, 0},
                          Case{TAsteroid::SMALL, 52.0f, 1}, Case{TAsteroid::SMALL, 53.0f, 0}}) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.away));
        ClearWorld();
        NearMissCount = 0;
        NearMissID.clear();
        ProximityMeter = 0.0f;
        ship->XSpeed = 1.0f;
        auto rock = Rock(kShipX - c.away, kShipY, c.kind);
        rock->XSpeed = 0.2f;  // steady, no restart draw
        rock->Update();
        EXPECT_EQ(NearMissCount, c.counted);
        EXPECT_FLOAT_EQ(ProximityMeter, 0.075f);
    }
    ship->XSpeed = 0.0f;
    NearMissCount = 0;
    NearMissID.clear();
}

// --- placing --------------------------------------------------------------------------------

TEST_F(AsteroidTest, SpawnsDrawTheGateBeforeTheCapAndKeepTheirDistance) {
    struct Case {
        const char* what;
        uint8_t small;
        bool alive;
        size_t live;
        float away;
        int32_t gate;  // the gate's roll (large rocks only)
        bool made;
        size_t draws;
    };
    const Case cases[] = {
        {"gate 3 refuses", 0, true, 0, 300.0f, 3, false, 1},
        {"gate 0 refuses", 0, true, 0, 300.0f, 0, false, 1},
        {"gate 4 passes", 0, true, 0, 300.0f, 4, true, 5},
        {"gate 5 passes", 0, true, 14, 300.0f, 5, true, 5},
        {"at the cap of 15 the gate is drawn first", 0, true, 15, 300.0f, 4, false, 1},
        {"dead ship: cap 5", 0, false, 5, 300.0f, 4, false, 1},
        {"dead ship: 4 live", 0, false, 4, 300.0f, 4, true, 5},
        {"large 96 px from the ship", 0, true, 0, 96.0f, 4, false, 1},
        {"large 97 px from the ship", 0, true, 0, 97.0f, 4, true, 5},
        {"small: no gate, no cap", 1, true, 40, 300.0f, -1, true, 4},
        {"small 96 px from the ship", 1, true, 0, 96.0f, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        for (size_t i = 0; i < c.live; ++i) TAsteroid::List.Add(std::make_shared<TAsteroid>());
        ScriptedRandom rnd;
        if (c.gate >= 0) rnd.Int(0, 5, c.gate);
        EXPECT_EQ(TAsteroid::Spawn(static_cast<int32_t>(kShipX + c.away), static_cast<int32_t>(kShipY), c.small), 0);
        EXPECT_EQ(TAsteroid::List.Count(), c.live + (c.made ? 1 : 0));
        EXPECT_EQ(rnd.Used(), c.draws);
    }
}

TEST_F(AsteroidTest, SpawnSetsEachSizesMassSpeedAndIdentity) {
    SpeedBonus = 0.3f;
    struct Case {
        uint8_t small;
        int32_t kind;
        float radius;
        float massLow, massHigh;
        float maxSpeed;  // at the lowest mass
        bool mark;
    };
    for (const Case& c : {Case{0, TAsteroid::LARGE, 34.0f, 1.0f, 1.9f, 0.85f - 0.2f, true},
                          Case{1, TAsteroid::SMALL, 19.5f, 0.2f, 0.9f, 1.03f - 0.05f, false}}) {
        SCOPED_TRACE(static_cast<int>(c.small));
        ClearWorld();
        ScriptedRandom rnd;
        if (c.small == 0) rnd.Int(0, 5, 4);
        rnd.Int(1, 3, 2).Int(-32000, 92000, -5).Int(1, 360, 90).Lowest();
        TAsteroid::Spawn(200, 200, c.small);
        ASSERT_EQ(TAsteroid::List.Count(), 1u);
        auto e = TAsteroid::List.First();
        EXPECT_EQ(e->Kind, c.kind);
        EXPECT_EQ(e->Radius, c.radius);
        EXPECT_EQ(e->MissID, "2.-5");
        EXPECT_FLOAT_EQ(e->Mass, c.massLow);
        EXPECT_NEAR(e->MaxSpeed, c.maxSpeed, 1e-5);
        EXPECT_NEAR(e->XSpeed, 0.0f, 1e-6);
        EXPECT_NEAR(e->YSpeed, 0.25f, 1e-6);
        EXPECT_EQ(e->SpawnTime, c.small ? now : 0);
        EXPECT_EQ(TSpawnEffect::List.Count(), c.mark ? 1u : 0u);
    }
    SpeedBonus = 0.0f;
}

// The spawn code places a large rock once the gate lets it, and every rock
// of either size counts once in the director's budget.
TEST_F(AsteroidTest, TheSpawnCodePlacesALargeRockAndRocksCountAsEnemies) {
    TSpawnQueue::Add(FORMATION_ANYWHERE, SPAWN_ASTEROID, 1, 1);
    ASSERT_EQ(TSpawnQueue::List.Count(), 1u);
    TSpawnQueue::List.First()->X = 880.0f;
    TSpawnQueue::List.First()->Y = 660.0f;
    Advance(100);
    {
        ScriptedRandom rnd;
        rnd.Int(0, 5, 4);
        rnd.Fill(true);
        TSpawnQueue::UpdateAll();
    }
    ASSERT_EQ(TAsteroid::List.Count(), 1u);
    EXPECT_EQ(TAsteroid::List.First()->Kind, TAsteroid::LARGE);
    EXPECT_EQ(TAsteroid::List.First()->X, 880.0f);
    EXPECT_EQ(CountActiveEnemies(), 1);
    Rock(100.0f, 100.0f, TAsteroid::SMALL);
    Rock(150.0f, 100.0f, TAsteroid::SMALL);
    EXPECT_EQ(CountActiveEnemies(), 3);
}

// --- sprites ----------------------------------------------------------------------------------

// The set pixels of an image frame as rows of "#" and ".".
std::vector<std::string> Pixels(const plat::ImagePtr& image) {
    const plat::Pixmap& px = *image->frames.at(0);
    std::vector<std::string> rows(static_cast<size_t>(px.height), std::string(static_cast<size_t>(px.width), '.'));
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (plat::PixelA(px.ReadPixel(x, y)) != 0) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    return rows;
}

// Every draw of one small rock, worked through by hand: a rejected attempt,
// an accepted one, growth that reaches a cell set ahead of the scan, the rim
// noise with a corner drawn twice, and the pruning that shades it.
TEST_F(AsteroidTest, ASmallRockDrawsItsGridGrowthRimAndPruningInOrder) {
    ScriptedRandom rnd;
    // Attempt 1: two cells, too few. Attempt 2: (1,1), (2,1) and (4,4).
    auto attempt = [&rnd](std::initializer_list<std::pair<int, int>> set) {
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r) {
                bool on = false;
                for (auto [sc, sr] : set) on = on || (sc == c && sr == r);
                rnd.Int(0, 1, on ? 1 : 0);
            }
    };
    attempt({{2, 2}, {3, 3}});
    attempt({{1, 1}, {2, 1}, {4, 4}});
    // Growth, sum 3, a cell grows on irnd(0, 3) < 2. (1,1): right no, down
    // yes; (1,2), set ahead: right, up, down no; (2,1): right, left, down
    // no; (4,4): left, up no.
    rnd.Int(0, 3, 3).Int(0, 3, 0);
    for (int i = 0; i < 3 + 3 + 2; ++i) rnd.Int(0, 3, 2);
    // Rim noise: 24 draws in scan order. Column 0: (0,0) twice (0, then 1),
    // (0,1) to (0,4), (0,5) twice; columns 1 to 4: top, bottom; column 5 as 0.
    rnd.Int(0, 1, 0).Int(0, 1, 1).Int(0, 1, 1);
    for (int i = 0; i < 3 + 2; ++i) rnd.Int(0, 1, 0);
    rnd.Int(0, 1, 0).Int(0, 1, 0);  // column 1
    rnd.Int(0, 1, 0).Int(0, 1, 0);  // column 2
    rnd.Int(0, 1, 1).Int(0, 1, 0);  // column 3: (3,0) set, alone
    rnd.Int(0, 1, 0).Int(0, 1, 0);  // column 4
    for (int i = 0; i < 8; ++i) rnd.Int(0, 1, 0);
    TAsteroid::GenerateSmallAsteroid(1);
    EXPECT_EQ(rnd.Used(), 16u + 16u + 10u + 24u);
    EXPECT_EQ(rnd.Pending(), 0u);
    // Pruning keeps (0,0), (0,1), (1,1), (1,2), (2,1); it clears (3,0) and
    // (4,4): k = 7 - 10 = -3, shade trunc(120 + 4.5) = 124.
    const std::vector<std::string> want = {
        ".........", ".........", "..#......", "..###....", "...#.....",
        ".........", ".........", ".........", ".........",
    };
    EXPECT_EQ(Pixels(TAsteroid::SmallImages[1]), want);
    EXPECT_EQ(TAsteroid::SmallImages[1]->frames[0]->ReadPixel(2, 2), plat::PackARGB(255, 124, 124, 124));
    ASSERT_TRUE(TAsteroid::SmallGlowImages[1]);
}

// A large rock's core is drawn again until 15 of its 25 cells are set, each
// column followed by a colour entry; a colour mode makes it grey from the
// green entry.
TEST_F(AsteroidTest, ALargeRocksCoreIsDrawnUntil15CellsAreSet) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        ColorMode = mode;
        ScriptedRandom rnd;
        // 14 cells: drawn again.
        for (int c = 0; c < 5; ++c) {
            for (int r = 0; r < 5; ++r) rnd.Int(0, 1, c * 5 + r < 14 ? 1 : 0);
            rnd.Int(90, 105, 90);
        }
        const int32_t colors[5] = {91, 97, 103, 90, 105};
        for (int c = 0; c < 5; ++c) {
            for (int r = 0; r < 5; ++r) rnd.Int(0, 1, 1);
            rnd.Int(90, 105, colors[c]);
        }
        // Every later draw at its top: no growth (irnd(0, 25) never below
        // 10), every rim cell set, nothing alone to prune.
        rnd.Fill(true);
        TAsteroid::GenerateAsteroid(1);
        const EnemyColor k = TAsteroid::Colors[1];
        EXPECT_EQ(k.red, mode ? 97 : 91);
        EXPECT_EQ(k.green, 97);
        EXPECT_EQ(k.blue, mode ? 97 : 103);
        const std::vector<std::string> want = {
            "............", "............", "..#########.", "..#.......#.", "..#.#####.#.", "..#.#####.#.",
            "..#.#####.#.", "..#.#####.#.", "..#.#####.#.", "..#.......#.", "..#########.", "............",
        };
        EXPECT_EQ(Pixels(TAsteroid::Images[1]), want);
        EXPECT_EQ(TAsteroid::Images[1]->frames[0]->ReadPixel(2, 2), plat::PackARGB(255, k.red, k.green, k.blue));
    }
    ColorMode = 0;
}

}  // namespace
