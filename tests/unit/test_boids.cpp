// Boids: the four flocking rules with one to three boids at 50, 100 and 500
// px, the flock joining, the homing of a full flock and the drift of a small
// group to its home point, the scatter and pause timeline on a fake clock,
// the two hits and what a kill is worth, the spawn rules with the home
// corner, the walls, the hurt sparks and pain flash, the drawing and the
// generated sprites on a scripted generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/scripted_random.h"
#include "tests/support/sprite_patterns.h"
#include "world/boid.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/enemy_hits.h"
#include "world/enemy_sprites.h"
#include "world/player_bomb.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spawn_queue.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class BoidTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TBoid::Generate(3);
        TBoid::ScatterUntil = TBoid::CohesionPauseUntil = 0;
        // Near the boids the tests place, so that nothing is pulled home.
        TBoid::HomeX = 200;
        TBoid::HomeY = 300;
    }
    void TearDown() override {
        Delta = 1.0;
        FrenzyUntil = 0;
        ColorMode = 0;
        EnemyWorldTest::TearDown();
    }

    // A listed boid; the speed limit out of the way unless given.
    static std::shared_ptr<TBoid> Boid(float x, float y, int32_t flock = 0, float vx = 0.0f, float vy = 0.0f,
                                       float maxSpeed = 1000.0f) {
        auto e = std::make_shared<TBoid>();
        e->X = x;
        e->Y = y;
        e->XSpeed = vx;
        e->YSpeed = vy;
        e->FlockId = flock;
        e->SpriteNumber = 1;
        e->MaxSpeed = maxSpeed;
        TBoid::List.Add(e);
        return e;
    }
};

// --- the rules ------------------------------------------------------------------------

TEST_F(BoidTest, TheRulesWithOneToThreeBoidsAt50100And500Px) {
    enum Rule { kCohesion, kSeparation, kAlignment, kScatter };
    struct Other {
        float dx, dy;  // from the boid under test at (200, 300)
        int32_t flock;
        float vx, vy;
    };
    struct Case {
        const char* what;
        Rule rule;
        std::vector<Other> others;
        std::vector<int32_t> newIds;  // the new flock ids drawn, in order
        float dvx, dvy;
        int32_t flockAfter;
        double delta;
    };
    const Case cases[] = {
        // Alone, nothing acts on it.
        {"alone: cohesion", kCohesion, {}, {}, 0.0f, 0.0f, 0, 1.0},
        {"alone: separation", kSeparation, {}, {}, 0.0f, 0.0f, 0, 1.0},
        {"alone: alignment", kAlignment, {}, {}, 0.0f, 0.0f, 0, 1.0},
        {"alone: scatter", kScatter, {}, {}, 0.0f, 0.0f, 0, 1.0},
        // A hundredth of the mean offset toward the others; n counts this one.
        {"50 px: cohesion", kCohesion, {{50, 0, 0, 0, 0}}, {}, 0.25f, 0.0f, 0, 1.0},
        {"500 px: cohesion", kCohesion, {{500, 0, 0, 0, 0}}, {}, 2.5f, 0.0f, 0, 1.0},
        {"three at 50 and 500 px: cohesion", kCohesion, {{50, 0, 0, 0, 0}, {500, 0, 0, 0, 0}}, {}, 550.0f / 300.0f,
         0.0f, 0, 1.0},
        {"50 px at half a tick: cohesion", kCohesion, {{0, 50, 0, 0, 0}}, {}, 0.0f, 0.125f, 0, 0.5},
        // Half a pixel per axis away from a near one, an eighth from a far one.
        {"50 px: separation", kSeparation, {{50, 0, 0, 0, 0}}, {}, -0.5f, 0.0f, 0, 1.0},
        {"50 px diagonal: separation on both axes", kSeparation, {{-35, 35, 0, 0, 0}}, {}, 0.5f, -0.5f, 0, 1.0},
        {"82 px: still near", kSeparation, {{82, 0, 0, 0, 0}}, {}, -0.5f, 0.0f, 0, 1.0},
        {"500 px: separation", kSeparation, {{500, 0, 0, 0, 0}}, {}, -0.125f, 0.0f, 0, 1.0},
        {"420 px: already far", kSeparation, {{0, 420, 0, 0, 0}}, {}, 0.0f, -0.125f, 0, 1.0},
        {"50 px at half a tick: separation", kSeparation, {{50, 0, 0, 0, 0}}, {}, -0.25f, 0.0f, 0, 0.5},
        // Between 83 and 420 px: joining, no push.
        {"100 px: a flockless neighbour makes a new flock", kSeparation, {{100, 0, 0, 0, 0}}, {321}, 0.0f, 0.0f, 321,
         1.0},
        {"83 px: joins", kSeparation, {{83, 0, 0, 0, 0}}, {17}, 0.0f, 0.0f, 17, 1.0},
        {"100 px: copies the neighbour's flock", kSeparation, {{0, 100, 7, 0, 0}}, {}, 0.0f, 0.0f, 7, 1.0},
        {"three: pushed by the near one, joins the middle one", kSeparation, {{50, 0, 0, 0, 0}, {0, 100, 4, 0, 0}},
         {}, -0.5f, 0.0f, 4, 1.0},
        {"three: the last one in the list decides", kSeparation, {{100, 0, 4, 0, 0}, {0, 100, 0, 0, 0}}, {654}, 0.0f,
         0.0f, 654, 1.0},
        {"three flockless: each draws, the second wins", kSeparation, {{100, 0, 0, 0, 0}, {0, 100, 0, 0, 0}},
         {321, 654}, 0.0f, 0.0f, 654, 1.0},
        {"three: near, middle and far", kSeparation, {{50, 0, 0, 0, 0}, {100, 100, 9, 0, 0}, {0, -500, 0, 0, 0}},
         {}, -0.5f, 0.125f, 9, 1.0},
        // An eighth of the mean velocity of the others, each axis alike.
        {"100 px: alignment", kAlignment, {{100, 0, 0, 0.4f, -0.2f}}, {}, 0.05f, -0.025f, 0, 1.0},
        {"three: alignment with the mean of the others", kAlignment,
         {{50, 0, 0, 0.4f, 0.0f}, {500, 0, 0, 0.8f, -0.4f}}, {}, 0.075f, -0.025f, 0, 1.0},
        {"100 px at half a tick: alignment", kAlignment, {{100, 0, 0, 0.4f, -0.2f}}, {}, 0.025f, -0.0125f, 0, 0.5},
        // The mean offset, away from the others.
        {"100 px: scatter", kScatter, {{100, 0, 0, 0, 0}}, {}, -50.0f, 0.0f, 0, 1.0},
        {"three at 100 and 500 px: scatter", kScatter, {{100, 0, 0, 0, 0}, {0, 500, 0, 0, 0}}, {}, -100.0f / 3.0f,
         -500.0f / 3.0f, 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Delta = c.delta;
        auto e = Boid(200.0f, 300.0f);
        for (const Other& o : c.others) Boid(200.0f + o.dx, 300.0f + o.dy, o.flock, o.vx, o.vy);
        const int n = static_cast<int>(TBoid::List.Count());
        ScriptedRandom rnd;
        for (int32_t id : c.newIds) rnd.Int(1, 1000, id);
        switch (c.rule) {
            case kCohesion: e->RuleOne(n); break;
            case kSeparation: e->RuleTwo(); break;
            case kAlignment: e->RuleThree(n); break;
            case kScatter: e->RuleFour(n); break;
        }
        EXPECT_NEAR(e->XSpeed, c.dvx, 1e-5f);
        EXPECT_NEAR(e->YSpeed, c.dvy, 1e-5f);
        EXPECT_EQ(e->FlockId, c.flockAfter);
        EXPECT_EQ(rnd.Used(), c.newIds.size());
    }
}

TEST_F(BoidTest, TwoBoids100PxApartJoinOneFlockOnTheirOwnUpdates) {
    auto a = Boid(200.0f, 300.0f);
    auto b = Boid(300.0f, 300.0f);
    ScriptedRandom rnd;
    rnd.Int(0, 100, 0).Int(1, 1000, 777);  // a's hurt-spark draw, then its new flock
    a->Update();
    EXPECT_EQ(a->FlockId, 777);
    EXPECT_EQ(b->FlockId, 0);
    b->Update();
    EXPECT_EQ(b->FlockId, 777);
    EXPECT_EQ(rnd.Overrun(), 1u);  // b's hurt-spark draw, and nothing else
    EXPECT_EQ(b->FlockSize(), 2);
}

// --- homing -----------------------------------------------------------------------------

// Five boids on a pentagon 100 px around (200, 250), every pair between 83
// and 420 px apart; the home point at its centre.
std::vector<std::shared_ptr<TBoid>> Pentagon(int32_t flock, int odd) {
    std::vector<std::shared_ptr<TBoid>> boids;
    for (int i = 0; i < 5; ++i) {
        const float a = 72.0f * static_cast<float>(i);
        boids.push_back(
            BoidTest::Boid(200.0f + 100.0f * CosD(a), 250.0f + 100.0f * SinD(a), i == odd ? flock + 1 : flock));
    }
    return boids;
}

TEST_F(BoidTest, AFlockOfFiveHomesOnTheShipAndAFlockOfFourDoesNot) {
    TBoid::HomeX = 200;
    TBoid::HomeY = 250;
    // Each boid updated in a full flock, and in the same scene with another
    // boid of another flock: the only difference is the pull at the ship.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("boid " + std::to_string(i));
        ClearWorld();
        auto full = Pentagon(9, -1);
        ASSERT_EQ(full[i]->FlockSize(), 5);
        full[i]->Update();
        const float fx = full[i]->XSpeed, fy = full[i]->YSpeed;
        const float x0 = 200.0f + 100.0f * CosD(72.0f * i), y0 = 250.0f + 100.0f * SinD(72.0f * i);

        ClearWorld();
        auto four = Pentagon(9, (i + 1) % 5);
        ASSERT_EQ(four[i]->FlockSize(), 4);
        four[i]->Update();
        const float d = static_cast<float>(Trunc(DistanceToPlayer(Trunc(x0), Trunc(y0))));
        EXPECT_NEAR(fx - four[i]->XSpeed, (kShipX - x0) / d + 0.02f, 1e-5f);
        EXPECT_NEAR(fy - four[i]->YSpeed, (kShipY - y0) / d + 0.02f, 1e-5f);
    }

    // Over a second and a half the five close in on the ship; four boids
    // alone come no closer to it.
    for (size_t count : {5u, 4u}) {
        SCOPED_TRACE(std::to_string(count) + " boids");
        ClearWorld();
        auto boids = Pentagon(9, -1);
        if (count == 4) boids.back()->Destroy();
        for (auto& b : boids) b->MaxSpeed = 0.7f;
        for (int t = 0; t < 300; ++t) TBoid::UpdateAll();
        ASSERT_EQ(TBoid::List.Count(), count);
        float mx = 0.0f, my = 0.0f;
        TBoid::List.ForEach([&](const std::shared_ptr<TBoid>& b) {
            mx += b->X / static_cast<float>(count);
            my += b->Y / static_cast<float>(count);
        });
        // The pentagon's centre starts 335 px from the ship.
        const float toShip = std::hypot(kShipX - mx, kShipY - my);
        if (count == 5) {
            EXPECT_LT(toShip, 335.0f - 100.0f);
        } else {
            EXPECT_GT(toShip, 335.0f);
        }
    }
}

TEST_F(BoidTest, ABoidDriftsHomeOnlyFromBeyond365Px) {
    struct Case {
        int32_t homeDx, homeDy;
        float vx, vy;
    };
    // The pull adds 0.02 on both axes whichever way it points.
    const Case cases[] = {
        {400, 0, 1.02f, 0.02f},
        {-100, 0, 0.0f, 0.0f},
        {0, -366, 0.02f, -0.98f},
        {0, -365, 0.0f, 0.0f},
        {-300, 300, -300.0f / 424.0f + 0.02f, 300.0f / 424.0f + 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.homeDx) + "," + std::to_string(c.homeDy));
        ClearWorld();
        TBoid::HomeX = 400 + c.homeDx;
        TBoid::HomeY = 400 + c.homeDy;
        // 100 px from the ship, which pulls no lone boid.
        auto e = Boid(400.0f, 400.0f);
        e->Update();
        EXPECT_NEAR(e->XSpeed, c.vx, 1e-5f);
        EXPECT_NEAR(e->YSpeed, c.vy, 1e-5f);
    }
}

// --- the scatter and the pause -------------------------------------------------------------------

TEST_F(BoidTest, AShotKillScattersTheSwarmThenCohesionPauses) {
    const int32_t t0 = now;
    // What the swarm does to a boid 100 px left of another at a time: the
    // pull of cohesion (+0.5), the push of the scatter (-50) or nothing.
    auto swarmAt = [&](int32_t at) {
        now = t0 + at;
        ClearWorld();
        auto a = Boid(200.0f, 300.0f);
        Boid(300.0f, 300.0f);
        a->Update();
        return a->XSpeed;
    };
    auto shotKillAt = [&](int32_t at) {
        now = t0 + at;
        auto e = Boid(700.0f, 600.0f);
        e->Hurt = 1;
        Shot(700.0f, 600.0f);
        e->Collision();
        ASSERT_FALSE(e->InList());
    };
    constexpr float kCohesion = 0.5f, kScatter = -50.0f, kNothing = 0.0f;
    struct Step {
        int32_t at;
        bool kill;  // a shot kill at this time, before the boid's tick
        float swarm;
        int32_t scatterUntil, pauseUntil;  // after the tick, from t0; -1 for 0
    };
    const Step steps[] = {
        {0, false, kCohesion, -1, -1},
        {0, true, kScatter, 650, -1},
        {649, false, kScatter, 650, -1},
        // The first boid after the scatter pulls once and starts the pause.
        {650, false, kCohesion, -1, 1375},
        {651, false, kNothing, -1, 1375},
        {1374, false, kNothing, -1, 1375},
        {1375, false, kCohesion, -1, 1375},
        {1400, true, kScatter, 2050, 1375},
        {2050, false, kCohesion, -1, 2775},
        // A kill early in the pause scatters nothing: its time is up when the
        // pause ends, and a fresh pause follows the one pull.
        {2100, true, kNothing, 2750, 2775},
        {2775, false, kCohesion, -1, 3500},
        // A kill late in the pause scatters once the pause is over.
        {3000, true, kNothing, 3650, 3500},
        {3499, false, kNothing, 3650, 3500},
        {3500, false, kScatter, 3650, 3500},
        {3650, false, kCohesion, -1, 4375},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("at " + std::to_string(s.at) + (s.kill ? " with a kill" : ""));
        if (s.kill) shotKillAt(s.at);
        EXPECT_FLOAT_EQ(swarmAt(s.at), s.swarm);
        EXPECT_EQ(TBoid::ScatterUntil, s.scatterUntil < 0 ? 0 : t0 + s.scatterUntil);
        EXPECT_EQ(TBoid::CohesionPauseUntil, s.pauseUntil < 0 ? 0 : t0 + s.pauseUntil);
    }
}

// --- hits and scores ---------------------------------------------------------------------------

TEST_F(BoidTest, TwoShotsKillAndOnlyAShotKillScattersOrScores) {
    enum Hit { kShot, kSuperShot, kWave, kShield };
    struct Case {
        const char* what;
        int32_t hurt;  // shot hits taken before
        Hit hit;
        bool frenzy;
        bool lives;
        bool shotLeft;
        int32_t kills;
        int64_t score;
        bool scatters;
    };
    const Case cases[] = {
        {"a first shot only hurts", 0, kShot, false, true, false, 0, 0, false},
        {"a first super shot hurts and flies on", 0, kSuperShot, false, true, true, 0, 0, false},
        {"the second shot kills", 1, kShot, false, false, false, 1, 1030, true},
        {"the second shot in a frenzy counts double", 1, kShot, true, false, false, 1, 2060, true},
        {"a bomb wave kills at once, without points", 0, kWave, false, false, false, 1, 0, false},
        {"the shield rams it, without points", 0, kShield, false, false, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(c.hit == kShield ? 1 : 0);
        Multiplier = 3;
        BaseMultiplier = 1.25f;  // 275 x 3 x 1.25 = 1031.25: 1030 once rounded
        Score = 0;
        BestKillAward = 0;
        TBoid::ScatterUntil = 0;
        FrenzyUntil = c.frenzy ? 1 : 0;
        ship->PrevShotFired = ship->LastShotFired = 0;
        const float x = c.hit == kShield ? kShipX + 51.0f : 200.0f, y = kShipY;
        auto e = Boid(x, y);
        e->Hurt = c.hurt;
        std::shared_ptr<TShot> s;
        if (c.hit == kShot || c.hit == kSuperShot) s = Shot(x + 29.0f, y, c.hit == kSuperShot);
        if (c.hit == kWave) Wave(x + 50.0f, y, 60.0f);
        e->Collision();
        EXPECT_EQ(e->InList(), c.lives);
        if (s) {
            EXPECT_EQ(s->InList(), c.shotLeft);
        }
        EXPECT_EQ(e->Hurt, c.hit == kShot || c.hit == kSuperShot ? 1 : 0);
        if (c.lives) {
            EXPECT_FLOAT_EQ(e->PainFlash, 2.0f);
        }
        EXPECT_EQ(Kills, c.kills);
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(BestKillAward, c.score > 0 ? 1030 : 0);
        EXPECT_EQ(TBoid::ScatterUntil, c.scatters ? now + 650 : 0);
        EXPECT_EQ(ship->HasShield, 0);
    }
}

// The sparks, particles, white flash and explosion each hit makes:
// a shot kill's particles fly out a third faster than a ram's or a wave's
// would at most.
TEST_F(BoidTest, EachWayOfDyingMakesItsOwnBurst) {
    enum Hit { kFirstShot, kShotKill, kWave, kShield };
    struct Case {
        const char* what;
        Hit hit;
        size_t sparks, particles;
        float flashSize;  // 0: no flash
        int32_t flashAge;
        size_t explosions;
        float fastest;    // a particle faster than this shows the kill's own speed
    };
    const Case cases[] = {
        {"a first shot", kFirstShot, 7, 0, 0.0f, 0, 0, 0.0f},
        {"a shot kill", kShotKill, 28, 30, 0.6f, 10, 1, 14.0f * 1.2f},
        {"a bomb wave", kWave, 15, 20, 0.4f, 25, 0, 14.0f},
        {"the shield", kShield, 25, 40, 0.4f, 25, 0, 14.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(c.hit == kShield ? 1 : 0);
        const float x = c.hit == kShield ? kShipX + 51.0f : 200.0f, y = kShipY;
        auto e = Boid(x, y);
        e->Hurt = c.hit == kShotKill ? 1 : 0;
        if (c.hit == kFirstShot || c.hit == kShotKill) Shot(x + 29.0f, y);
        if (c.hit == kWave) Wave(x + 50.0f, y, 60.0f);
        e->Collision();
        EXPECT_EQ(TGlow::List.Count(), c.sparks);
        EXPECT_EQ(ParticleManager::List.Count(), c.particles);
        ASSERT_EQ(TFlash::List.Count(), c.flashSize > 0.0f ? 1u : 0u);
        if (c.flashSize > 0.0f) {
            EXPECT_FLOAT_EQ(TFlash::List.First()->FinalSize, c.flashSize * 1.05f);
            EXPECT_EQ(TFlash::List.First()->MaxAge, c.flashAge + 5);
        }
        ASSERT_EQ(TExplosion::List.Count(), c.explosions);
        if (c.explosions > 0) {
            EXPECT_NEAR(TExplosion::List.First()->Size, 0.65f - 0.07f, 0.06f);
        }
        float fastest = 0.0f;
        ParticleManager::List.ForEach(
            [&](const ParticleManager& p) { fastest = std::max(fastest, std::hypot(p.XSpeed, p.YSpeed)); });
        if (c.particles > 0) {
            EXPECT_GT(fastest, c.fastest);
        }
    }
}

// Near the ship a boid fills the proximity meter by 0.125 a tick; a kill
// right beside the moving ship earns no close encounter.
TEST_F(BoidTest, TheProximityMeterFillsAndAKillBesideTheShipIsNoCloseEncounter) {
    for (double delta : {1.0, 0.5}) {
        ReadyForContact(0);
        Delta = delta;
        ProximityMeter = 0.0f;
        Boid(kShipX + 60.0f, kShipY)->Collision();
        Boid(kShipX + ProximityRange + 1.0f, kShipY)->Collision();
        EXPECT_FLOAT_EQ(ProximityMeter, 0.125f * static_cast<float>(delta));
    }
    Delta = 1.0;

    ReadyForContact(0);
    ship->Invincible = 1;  // the boid touches it
    ship->XSpeed = 1.0f;
    Multiplier = 1;
    BaseMultiplier = 1.0f;
    Score = 0;
    FrenzyPoints = 0;
    auto e = Boid(kShipX + 30.0f, kShipY);
    e->Hurt = 1;
    Shot(e->X, e->Y);
    e->Collision();
    EXPECT_FALSE(e->InList());
    EXPECT_EQ(Score, KillPoints(275));
    EXPECT_EQ(FrenzyPoints, 0);
    EXPECT_EQ(ship->Alive, 1);
}

TEST_F(BoidTest, AKillDropsEveryKindOfPowerUpTheExtremeOneIncluded) {
    struct Case {
        int32_t luck;
        int32_t roll;  // what irnd(luck + 9, 64) returns
        bool drops;
    };
    for (const Case& c : {Case{0, 42, true}, Case{0, 41, false}, Case{33, 42, true}, Case{34, 43, false}}) {
        SCOPED_TRACE(std::to_string(c.luck) + " rolls " + std::to_string(c.roll));
        ClearWorld();
        DropLuck = c.luck;
        TPowerUp::LastSpawnTime = -1;
        TPowerUp::LastKind = 0;
        auto e = Boid(300.0f, 200.0f);
        e->Hurt = 1;
        Shot(300.0f, 200.0f);
        ScriptedRandom rnd;
        rnd.Int(c.luck + 9, 64, c.roll).Int(0, 10, TPowerUp::EXTREME);
        e->Collision();
        ASSERT_EQ(TPowerUp::List.Count(), c.drops ? 1u : 0u);
        if (c.drops) {
            EXPECT_EQ(TPowerUp::List.First()->Kind, TPowerUp::EXTREME);
        }
    }
}

// --- placing -------------------------------------------------------------------------------------

TEST_F(BoidTest, SpawnsKeepTheCapAndTheChanceAndANewSwarmDrawsItsHomeCorner) {
    const int32_t w = ArenaWidth, h = ArenaHeight;
    struct Corner {
        int32_t k;
        int32_t xLow, xHigh, yLow, yHigh;
    };
    const Corner corners[] = {
        {1, 45, 145, 45, 145},
        {2, w - 145, w - 45, 45, 145},
        {3, 45, 145, h - 145, h - 45},
        {4, w - 145, w - 45, h - 145, h - 45},
    };
    for (const Corner& c : corners) {
        for (bool high : {false, true}) {
            SCOPED_TRACE("corner " + std::to_string(c.k) + (high ? " far end" : " near end"));
            ClearWorld();
            SpeedBonus = 0.2f;
            ScriptedRandom rnd;
            rnd.Int(0, 5, 2).Int(1, 4, c.k);
            rnd.Int(c.xLow, c.xHigh, high ? c.xHigh : c.xLow).Int(c.yLow, c.yHigh, high ? c.yHigh : c.yLow);
            rnd.Int(1, TBoid::SpriteCount, 3).Int(1, 360, 90);
            EXPECT_EQ(TBoid::Spawn(600, 500), 0);
            ASSERT_EQ(TBoid::List.Count(), 1u);
            EXPECT_EQ(TBoid::HomeX, high ? c.xHigh : c.xLow);
            EXPECT_EQ(TBoid::HomeY, high ? c.yHigh : c.yLow);
            auto e = TBoid::List.First();
            EXPECT_EQ(e->SpriteNumber, 3);
            EXPECT_FLOAT_EQ(e->MaxSpeed, 0.7f + 0.75f * 0.2f);
            EXPECT_NEAR(e->XSpeed, 0.0f, 1e-6f);
            EXPECT_FLOAT_EQ(e->YSpeed, 0.5f);
            EXPECT_EQ(e->X, 600.0f);
            EXPECT_EQ(e->Y, 500.0f);
        }
    }

    // A boid joining a swarm keeps its home point and draws none.
    {
        ScriptedRandom rnd;
        rnd.Int(0, 5, 5).Int(1, TBoid::SpriteCount, 1).Int(1, 360, 180);
        const int32_t hx = TBoid::HomeX, hy = TBoid::HomeY;
        TBoid::Spawn(100, 100);
        EXPECT_EQ(TBoid::List.Count(), 2u);
        EXPECT_EQ(TBoid::HomeX, hx);
        EXPECT_EQ(TBoid::HomeY, hy);
        EXPECT_EQ(rnd.Pending(), 0u);
        EXPECT_FLOAT_EQ(TBoid::List.Last()->XSpeed, -0.5f);
    }

    // The chance: 2 in 6 refuse; the cap refuses without a draw, 14 with
    // the ship alive and 6 without it. Right beside the ship is allowed.
    struct Gate {
        const char* what;
        int32_t alive;
        size_t listed;
        int32_t gate;
        bool placed;
        size_t draws;
    };
    const Gate gates[] = {
        {"gate 0", 1, 0, 0, false, 1},       {"gate 1", 1, 0, 1, false, 1},
        {"gate 2", 1, 0, 2, true, 6},        {"13 alive", 1, 13, 5, true, 3},
        {"14 alive", 1, 14, 5, false, 0},    {"5, ship dead", 0, 5, 5, true, 3},
        {"6, ship dead", 0, 6, 5, false, 0},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.what);
        ClearWorld();
        ship->Alive = g.alive;
        for (size_t i = 0; i < g.listed; ++i) Boid(100.0f + 10.0f * i, 100.0f);
        ScriptedRandom rnd;
        rnd.Int(0, 5, g.gate);
        TBoid::Spawn(Trunc(kShipX), Trunc(kShipY));
        EXPECT_EQ(TBoid::List.Count(), g.listed + (g.placed ? 1 : 0));
        EXPECT_EQ(rnd.Used(), g.draws);
    }
    ship->Alive = 1;
}

// --- movement and looks ------------------------------------------------------------------------

TEST_F(BoidTest, WallsTurnABoidBackWithAWholeTicksStep) {
    struct Case {
        const char* what;
        float x, y, vx, vy;
        double delta;
        float xAfter, yAfter, vxAfter, vyAfter;
    };
    const Case cases[] = {
        {"left wall", 20.0f, 300.0f, -0.5f, 0.0f, 1.0, 21.0f, 300.0f, 0.5f, 0.0f},
        {"left wall at half a tick", 20.0f, 300.0f, -0.5f, 0.0f, 0.5, 20.75f, 300.0f, 0.5f, 0.0f},
        {"24 px is no wall yet", 24.0f, 300.0f, -0.5f, 0.0f, 1.0, 23.5f, 300.0f, -0.5f, 0.0f},
        {"bottom wall", 300.0f, 750.0f, 0.0f, 0.5f, 1.0, 300.0f, 749.0f, 0.0f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Delta = c.delta;
        TBoid::HomeX = Trunc(c.x);
        TBoid::HomeY = Trunc(c.y);
        auto e = Boid(c.x, c.y, 0, c.vx, c.vy, 0.7f);
        e->Update();
        EXPECT_FLOAT_EQ(e->X, c.xAfter);
        EXPECT_FLOAT_EQ(e->Y, c.yAfter);
        EXPECT_FLOAT_EQ(e->XSpeed, c.vxAfter);
        EXPECT_FLOAT_EQ(e->YSpeed, c.vyAfter);
    }
}

// The drawn rotation eases toward half of the heading plus the angle of the
// travel folded into 0 to 90 degrees; the target scales with Delta, so a
// fractional tick makes the picture jump (kept as the game has it).
TEST_F(BoidTest, TheDrawnRotationEasesTowardTheFoldedTravelAngle) {
    struct Case {
        float vx, vy, direction;
        int32_t turnTo;
        double delta;
        int32_t turnToAfter;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, 0, 1.0, 45},
        {-0.5f, 0.0f, 0.0f, 0, 1.0, 45},  // |vx|: either way along x is 90
        {0.0f, 0.5f, 0.0f, 0, 1.0, 0},
        {0.5f, 0.0f, 0.0f, 0, 0.5, 22},
        {0.0f, -0.5f, 40.0f, 40, 1.0, 20},
    };
    for (const Case& c : cases) {
        ClearWorld();
        Delta = c.delta;
        TBoid::HomeX = 400;
        TBoid::HomeY = 300;
        auto e = Boid(400.0f, 300.0f, 0, c.vx, c.vy, 0.7f);
        e->Direction = c.direction;
        e->TurnTo = c.turnTo;
        e->Update();
        EXPECT_FLOAT_EQ(e->Direction, SmoothLerp(c.direction, static_cast<float>(c.turnTo), 0.35f));
        EXPECT_EQ(e->TurnTo, c.turnToAfter) << c.vx << "," << c.vy << " at " << c.delta;
    }
}

TEST_F(BoidTest, AHurtBoidSparksInItsWindowAndThePainFlashFades) {
    struct Case {
        const char* what;
        int32_t hurt;
        float steps;     // before the tick
        float density;
        int32_t r;       // the tick's draw
        bool spark;
        float stepsAfter;
    };
    const Case cases[] = {
        {"hurt, inside the window", 1, 15.5f, 1.0f, 100, true, 16.5f},
        {"hurt, at 17.2 the window has closed", 1, 16.2f, 1.0f, 100, false, 17.2f},
        {"hurt, light particles close it at 16.5", 1, 15.5f, 0.5f, 100, false, 16.5f},
        {"whole, never", 0, 15.5f, 1.0f, 100, false, 16.5f},
        {"the counter starts over at r + 64", 1, 69.0f, 1.0f, 6, false, 0.0f},
        {"and not below it", 1, 68.0f, 1.0f, 6, false, 69.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        TGlow::List.Clear();
        ParticleDensity = c.density;
        TBoid::HomeX = 400;
        TBoid::HomeY = 300;
        auto e = Boid(400.0f, 300.0f);
        e->Hurt = c.hurt;
        e->HurtSteps = c.steps;
        ScriptedRandom rnd;
        rnd.Int(0, 100, c.r);
        e->Update();
        EXPECT_EQ(TGlow::List.Count(), c.spark ? 1u : 0u);
        EXPECT_FLOAT_EQ(e->HurtSteps, c.stepsAfter);
    }
    ParticleDensity = 1.0f;

    // From a hit's 2 the flash falls 0.04 a tick and rests just below -0.1.
    ClearWorld();
    auto e = Boid(400.0f, 300.0f);
    e->PainFlash = 2.0f;
    e->Update();
    EXPECT_FLOAT_EQ(e->PainFlash, 1.96f);
    e->PainFlash = -0.08f;
    e->Update();
    EXPECT_FLOAT_EQ(e->PainFlash, -0.12f);
    e->Update();
    EXPECT_FLOAT_EQ(e->PainFlash, -0.12f);
}

// A hurt boid shows its white silhouette over the body, turned with it.
TEST_F(BoidTest, APainFlashDrawsTheSilhouetteOverTheBody) {
    auto e = Boid(300.0f, 300.0f);
    e->Direction = 33.0f;
    for (float flash : {0.0f, 0.4f}) {
        e->PainFlash = flash;
        plat::ClearDrawRecords();
        e->Draw();
        const auto& records = plat::DrawRecords();
        ASSERT_EQ(records.size(), flash > 0.0f ? 2u : 1u) << flash;
        EXPECT_EQ(records[0].image, TBoid::Images[1].get());
        EXPECT_FLOAT_EQ(records[0].alpha, 1.0f);
        EXPECT_FLOAT_EQ(records[0].rotation, 33.0f);
        if (flash > 0.0f) {
            EXPECT_EQ(records[1].image, TBoid::FlashImages[1].get());
            EXPECT_FLOAT_EQ(records[1].alpha, 0.4f);
            EXPECT_FLOAT_EQ(records[1].rotation, 33.0f);
        }
        EXPECT_EQ(plat::GetAlpha(), 1.0f);
    }

    // The list: bodies at 4, then the glows added at 5.
    e->PainFlash = 0.0f;
    Boid(500.0f, 300.0f);
    plat::ClearDrawRecords();
    TBoid::DrawAll();
    const auto& records = plat::DrawRecords();
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const bool glow = i >= 2;
        EXPECT_EQ(records[i].image, (glow ? TBoid::GlowImages : TBoid::Images)[1].get()) << i;
        EXPECT_FLOAT_EQ(records[i].scaleX, glow ? 5.0f : 4.0f) << i;
        EXPECT_EQ(records[i].blend, glow ? plat::BLEND_LIGHT : plat::BLEND_ALPHA) << i;
    }
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
}

// --- sprites -----------------------------------------------------------------------------------

// A pattern from its five rows, top to bottom.
CellPattern PatternOf(const std::vector<std::string>& rows, const int32_t color[3]) {
    CellPattern p;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) p.cell[c][r] = rows[r][c] == '#' ? 1 : 0;
    for (int k = 0; k < 3; ++k) p.color[k] = color[k];
    return p;
}

TEST_F(BoidTest, SpritesDrawTheirAttemptsInOrderAndStampThreeCopies) {
    const int32_t dark[3] = {60, 61, 190};
    struct Case {
        const char* what;
        bool mirror;  // the accepted attempt's extra draw gives 42
        uint8_t colorMode;
        std::vector<std::string> rows;
        int32_t color[3];
    };
    const Case cases[] = {
        {"no mirror", false, 0, {"#.#.#", ".#.#.", "#####", "..#..", "#...#"}, {60, 61, 190}},
        {"mirrored top to bottom", true, 0, {"#.#.#", ".#.#.", "#####", ".#.#.", "#.#.#"}, {60, 61, 190}},
        {"a colour mode greys it", false, 1, {"#.#.#", ".#.#.", "#####", "..#..", "#...#"}, {60, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorMode = c.colorMode;
        ScriptedRandom rnd;
        const int32_t other[3] = {70, 80, 90};
        // 5 cells are too few (and make no extra draw); the second attempt
        // replaces their cells and colours.
        testsupport::ScriptPatternAttempt(rnd, "#####", ".....", ".....", 55, 195, other);
        // Column 0: rows 0, 2, 4; column 1: 1, 2; column 2: 0, 2, 3 (8 cells).
        testsupport::ScriptPatternAttempt(rnd, "#.#.#", ".##..", "#.##.", 55, 195, dark);
        rnd.Int(0, 100, c.mirror ? 42 : 41);
        TBoid::Generate(1);
        EXPECT_EQ(rnd.Used(), 2u * 18u + 1u);
        EXPECT_EQ(rnd.Overrun(), 0u);

        // A dark colour is kept as drawn.
        const EnemyColor k = TBoid::Colors[1];
        EXPECT_EQ(k.red, c.color[0]);
        EXPECT_EQ(k.green, c.color[1]);
        EXPECT_EQ(k.blue, c.color[2]);
        const CellPattern want = PatternOf(c.rows, c.color);
        const std::initializer_list<std::pair<int, int>> offsets = {{2, 2}, {4, 3}, {6, 2}};
        const plat::PixmapPtr body = StampPattern(want, 13, 9, offsets, PatternARGB(want));
        const plat::PixmapPtr flash = StampPattern(want, 13, 9, offsets, kFlashWhite);
        const plat::Pixmap& gotBody = *TBoid::Images[1]->frames.at(0);
        const plat::Pixmap& gotFlash = *TBoid::FlashImages[1]->frames.at(0);
        ASSERT_EQ(gotBody.width, 13);
        ASSERT_EQ(gotBody.height, 9);
        EXPECT_EQ(gotBody.pixels, body->pixels);
        EXPECT_EQ(gotFlash.pixels, flash->pixels);
        ASSERT_TRUE(TBoid::GlowImages[1]);
        EXPECT_EQ(TBoid::GlowImages[1]->width, 13);
    }
}

}  // namespace
