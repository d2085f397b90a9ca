// Data probes: the spawn rules with the random gate drawn on every call, the
// launch timeline with its warning flash at Delta 1, the heading that turns
// toward the ship, the spacing between probes, the elastic pushes against
// rocks, invaders, spinners and Pestilent invaders, the two-hit rule with its
// immunity and the hurt spark, what a kill pays (no frenzy doubling) and
// drops, the bursts of each death, the thrust puffs, the drawing and the
// generated hull on a scripted generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/push_checks.h"
#include "tests/support/scripted_random.h"
#include "world/asteroid.h"
#include "world/data_probe.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/thrust.h"
#include "world/enemy_hits.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/invader.h"
#include "world/pestilent_invader.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spawn_queue.h"
#include "world/spinner.h"
#include "world/world_types.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class DataProbeTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TDataProbe::Generate(3);
        TInvader::Generate(2);
        TSpinner::Generate(2);
        TAsteroid::Generate(2);
        TPestilentInvader::Generate(2);
        TDataProbe::LastSprite = 0;
        TDataProbe::LastSpawnTime = 0;
        TDataProbe::TwinThrusters = 0;
        NearMissID.clear();
        NearMissCount = 0;
    }
    void TearDown() override {
        Delta = 1.0;
        EnemyWorldTest::TearDown();
    }

    // A cruising probe of variant 1, its first launch 850 ticks away.
    std::shared_ptr<TDataProbe> Probe(float x, float y) {
        auto e = std::make_shared<TDataProbe>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        e->MaxSpeed = 0.78f;
        e->CoolDown = TDataProbe::kFirstLaunch;
        e->MissID = "1@5";
        TDataProbe::List.Add(e);
        return e;
    }
    int32_t Now() const { return now; }
    template <class T>
    static std::shared_ptr<T> Other(float x, float y) {
        auto e = std::make_shared<T>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        e->MissID = "1.5";
        T::List.Add(e);
        return e;
    }
};

// --- placing -------------------------------------------------------------------------

TEST_F(DataProbeTest, SpawnsRefuseByGateDistanceTimeAndCapAndAlwaysDrawTheGate) {
    struct Case {
        const char* what;
        int32_t gate;       // what irnd(1, 20) gives
        float away;         // px from the ship along x
        int32_t sinceLast;  // ms since the last probe
        bool alive;
        size_t live;
        bool made;
    };
    const Case cases[] = {
        {"gate 9 passes", 9, 600.0f, 5000, true, 0, true},
        {"gate 8 refuses", 8, 600.0f, 5000, true, 0, false},
        {"444 px from the ship", 20, 444.0f, 5000, true, 0, false},
        {"445 px from the ship", 20, 445.0f, 5000, true, 0, true},
        {"2549 ms after the last", 20, 600.0f, 2549, true, 0, false},
        {"2550 ms after the last", 20, 600.0f, 2550, true, 0, true},
        {"two live", 20, 600.0f, 5000, true, 2, true},
        {"three live", 20, 600.0f, 5000, true, 3, false},
        {"one live, dead ship", 20, 600.0f, 5000, false, 1, false},
        {"none live, dead ship", 20, 600.0f, 5000, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        TDataProbe::LastSprite = 0;
        for (size_t i = 0; i < c.live; ++i) TDataProbe::List.Add(std::make_shared<TDataProbe>());
        TDataProbe::LastSpawnTime = now - c.sinceLast;
        const int32_t before = TDataProbe::LastSpawnTime;
        ScriptedRandom rnd;
        rnd.Int(1, 20, c.gate).Int(1, 3, 2).Int(-32000, 92000, 77).Int(1, 360, 90);
        const int32_t x = Trunc(kShipX + c.away);
        EXPECT_EQ(TDataProbe::Spawn(x, Trunc(kShipY), 0), 0);
        EXPECT_EQ(TDataProbe::List.Count(), c.live + (c.made ? 1 : 0));
        EXPECT_EQ(TDataProbe::LastSpawnTime, c.made ? now : before);
        EXPECT_EQ(TSpawnEffect::List.Count(), c.made ? 1u : 0u);
        if (!c.made) {
            // A refused spawn has still drawn its gate, and nothing more.
            EXPECT_EQ(rnd.Used(), 1u);
            continue;
        }
        EXPECT_EQ(rnd.Used(), 4u);
        auto e = TDataProbe::List.Last();
        EXPECT_EQ(e->SpriteNumber, 2);
        EXPECT_EQ(e->MissID, "2@77");
        EXPECT_EQ(e->X, static_cast<float>(x));
        EXPECT_FLOAT_EQ(e->Direction, 90.0f);
        EXPECT_NEAR(e->XSpeed, 0.0f, 1e-6);
        EXPECT_NEAR(e->YSpeed, 0.5f, 1e-6);
        EXPECT_FLOAT_EQ(e->MaxSpeed, 0.78f);
        EXPECT_EQ(e->CoolDown, 850.0f);
        EXPECT_EQ(e->Launching, 0);
    }
}

// The variant is drawn again while it repeats the last probe's (the kit's
// rule, whose eight-draw cap the mine layers' test holds).
TEST_F(DataProbeTest, ASpawnAvoidsTheLastVariantAndTheBonusRaisesTheTopSpeed) {
    SpeedBonus = 0.4f;
    TDataProbe::LastSprite = 2;
    TDataProbe::LastSpawnTime = now - 10000;
    ScriptedRandom rnd;
    rnd.Int(1, 20, 20).Int(1, 3, 2).Int(1, 3, 3).Int(-32000, 92000, 1).Int(1, 360, 1);
    TDataProbe::Spawn(100, 100, 0);
    EXPECT_EQ(rnd.Pending(), 0u);
    ASSERT_EQ(TDataProbe::List.Count(), 1u);
    EXPECT_EQ(TDataProbe::List.First()->SpriteNumber, 3);
    EXPECT_EQ(TDataProbe::LastSprite, 3);
    EXPECT_FLOAT_EQ(TDataProbe::List.First()->MaxSpeed, 0.78f + 0.1f);
}

TEST_F(DataProbeTest, TheSpawnCodePlacesAProbeAtTheEntrysWholePixels) {
    testsupport::QueueDueEntry(SPAWN_DATA_PROBE, 100.7f, 650.2f, now);
    ScriptedRandom rnd;
    rnd.Int(1, 20, 20);
    rnd.Fill(false);
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(TSpawnQueue::List.Empty());
    ASSERT_EQ(TDataProbe::List.Count(), 1u);
    EXPECT_EQ(TDataProbe::List.First()->X, 100.0f);
    EXPECT_EQ(TDataProbe::List.First()->Y, 650.0f);
    // Each live probe counts one in the director's enemy count.
    EXPECT_EQ(CountActiveEnemies(), 1);
}

// --- cruise and launch ---------------------------------------------------------------------

// At Delta 1 the countdown runs a tick at a time: the warning flash is set
// while it lies between 60 and 40, the launch fires at 0 and burns 188
// ticks, and the next countdown starts at 600.
TEST_F(DataProbeTest, TheLaunchTimelineAtDeltaOneWithItsWarningFlash) {
    ship->Alive = 0;  // nothing but the probe's own timeline
    auto e = Probe(300.0f, 300.0f);
    struct Span {
        int first = 0, last = 0;
    };
    std::vector<Span> warnings, flashes, launches;
    auto mark = [](std::vector<Span>& spans, bool on, bool was, int tick) {
        if (on && !was) spans.push_back({tick, tick});
        if (on) spans.back().last = tick;
    };
    bool warned = false, flashing = false, launching = false;
    float cruiseTop = 0.0f, launchTop = 0.0f;
    size_t launchFlashes = 0;
    for (int tick = 1; tick <= 1700; ++tick) {
        const size_t flashesBefore = TFlash::List.Count();
        e->Update();
        // A warning tick sets the overlay to 3, and it falls 0.08 in the same tick.
        const bool warn = std::fabs(e->LaunchFlash - 2.92f) < 1e-4f;
        mark(warnings, warn, warned, tick);
        mark(flashes, e->LaunchFlash > 0.0f, flashing, tick);
        mark(launches, e->Launching != 0, launching, tick);
        warned = warn;
        flashing = e->LaunchFlash > 0.0f;
        if (e->Launching != 0 && !launching) launchFlashes += TFlash::List.Count() - flashesBefore;
        launching = e->Launching != 0;
        float& top = launching ? launchTop : cruiseTop;
        top = std::max(top, SpeedOf(*e));
    }
    ASSERT_EQ(warnings.size(), 2u);
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(warnings[0].first, 791);
    EXPECT_EQ(warnings[0].last, 809);
    // The overlay fades out before the engine fires.
    EXPECT_EQ(flashes[0].first, 791);
    EXPECT_EQ(flashes[0].last, 845);
    EXPECT_EQ(launches[0].first, 850);
    EXPECT_EQ(launches[0].last, 1037);  // the 188th tick of the burn ends it
    EXPECT_EQ(warnings[1].first, 1038 + 541);
    EXPECT_EQ(warnings[1].last, 1038 + 559);
    EXPECT_EQ(launches[1].first, 1038 + 600);
    // Each launch starts with a white flash.
    EXPECT_EQ(launchFlashes, 2u);
    // The top speed: MaxSpeed cruising, 2.4 times it in a launch, reached.
    EXPECT_LE(cruiseTop, 0.78f + 1e-5f);
    EXPECT_GT(launchTop, 0.78f * 2.0f);
    EXPECT_LE(launchTop, 0.78f * 2.4f + 1e-5f);
}

TEST_F(DataProbeTest, TheHeadingTurnsTowardTheShipADegreeATickAndLessInALaunch) {
    struct Case {
        const char* what;
        float shipAngle;  // seen from the probe, which flies along 0 degrees
        bool launching;
        float turn;       // degrees this tick
    };
    const Case cases[] = {
        {"ship 30 degrees to the right", 30.0f, false, 1.0f},
        {"ship 30 degrees to the left", -30.0f, false, -1.0f},
        {"ship 4 degrees off: straight on", 4.0f, false, 0.0f},
        {"in a launch", 30.0f, true, 0.3f},
        {"in a launch, left", -90.0f, true, -0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = 0;
        auto e = Probe(400.0f, 400.0f);
        e->XSpeed = 0.5f;
        e->Launching = c.launching ? 1 : 0;
        e->Fuel = 50.0f;
        ship->X = 400.0f + 300.0f * CosD(c.shipAngle);
        ship->Y = 400.0f + 300.0f * SinD(c.shipAngle);
        e->Update();
        EXPECT_NEAR(e->Direction, c.turn, 1e-5);
    }
}

TEST_F(DataProbeTest, ProbesCloserThanAbout35PxPushApartAndWallsTurnThem) {
    struct Case {
        const char* what;
        float apart;
        bool pushed;
    };
    for (const Case& c : {Case{"35 px", 35.0f, true}, Case{"36 px", 36.0f, false}}) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = 0;
        ship->X = 300.0f;
        ship->Y = 700.0f;  // straight below: no turn
        auto a = Probe(300.0f, 300.0f);
        auto b = Probe(300.0f + c.apart, 300.0f);
        a->Direction = b->Direction = 90.0f;
        a->YSpeed = b->YSpeed = 0.5f;
        a->Update();
        // Only a pushed probe gains a speed along x; the thrust is along y.
        EXPECT_EQ(a->XSpeed < -0.1f, c.pushed);
        EXPECT_EQ(std::fabs(a->XSpeed) < 1e-5f, !c.pushed);
    }
    // Past the 8-px margin the speed turns back in and the heading by 90.
    ClearWorld();
    ship->Alive = 0;
    auto e = Probe(5.0f, 300.0f);
    e->XSpeed = -2.0f;
    ship->X = 300.0f;
    ship->Y = 300.0f;
    e->Direction = 0.0f;
    e->Update();
    EXPECT_GT(e->XSpeed, 0.0f);
    EXPECT_NEAR(e->Direction, 90.0f, 1.0f);
}

// --- pushes -------------------------------------------------------------------------------

TEST_F(DataProbeTest, APushOnAnInvaderSplitsTheOverlapByMassAndKeepsMomentumAlongTheNormal) {
    struct Case {
        const char* what;
        float bx, by;  // the invader, from the probe at (300, 300)
        float v1x, v1y, v2x, v2y;
    };
    const Case cases[] = {
        {"head-on", 20.0f, 0.0f, 0.7f, 0.0f, -0.5f, 0.0f},
        {"glancing", 18.0f, 12.0f, 0.4f, -0.3f, -0.2f, 0.6f},
        {"the invader flies into a still probe", -9.0f, 21.0f, 0.0f, 0.0f, 0.3f, -0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto p = Probe(300.0f, 300.0f);
        auto o = Other<TInvader>(300.0f + c.bx, 300.0f + c.by);
        p->XSpeed = c.v1x;
        p->YSpeed = c.v1y;
        o->XSpeed = c.v2x;
        o->YSpeed = c.v2y;
        const testsupport::PushStart start = testsupport::BeforePush(*p, *o);
        p->CollisionPhysics(TDataProbe::kPushReach);
        // The heavy probe gives way by 1.1 / 7.1 of the overlap, the invader
        // by 6 / 7.1.
        testsupport::ExpectElasticPush(start, *p, 6.0, *o, 1.1, 32.0);
        // Neither is harmed.
        EXPECT_TRUE(p->InList());
        EXPECT_TRUE(o->InList());
    }
}

// Every list the probe shoves, with the mass each gives way by: the share
// of the overlap the probe moves is m / (m + 6).
TEST_F(DataProbeTest, ProbesShoveSettledRocksInvadersSpinnersAndPestilentInvadersByTheirMasses) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<TObject>(DataProbeTest&, float x)> make;
        float apart;
        float mass;  // 0: not pushed
    };
    auto rock = [](float mass, int32_t kind, int32_t age) {
        return [mass, kind, age](DataProbeTest& t, float x) -> std::shared_ptr<TObject> {
            auto r = t.Other<TAsteroid>(x, 300.0f);
            r->Kind = kind;
            r->Mass = mass;
            r->SpawnTime = kind == TAsteroid::SMALL ? t.Now() - age : 0;
            return r;
        };
    };
    const Case cases[] = {
        {"invader", [](DataProbeTest& t, float x) { return t.Other<TInvader>(x, 300.0f); }, 20.0f, 1.1f},
        {"spinner", [](DataProbeTest& t, float x) { return t.Other<TSpinner>(x, 300.0f); }, 20.0f, 1.0f},
        {"Pestilent invader", [](DataProbeTest& t, float x) { return t.Other<TPestilentInvader>(x, 300.0f); }, 20.0f,
         1.2f},
        {"large rock", rock(1.7f, TAsteroid::LARGE, 0), 20.0f, 1.7f},
        {"fragment 350 ms old", rock(0.4f, TAsteroid::SMALL, 350), 20.0f, 0.4f},
        {"fragment 349 ms old", rock(0.4f, TAsteroid::SMALL, 349), 20.0f, 0.0f},
        {"invader at 31.5 px", [](DataProbeTest& t, float x) { return t.Other<TInvader>(x, 300.0f); }, 31.5f, 1.1f},
        {"invader at 32.5 px", [](DataProbeTest& t, float x) { return t.Other<TInvader>(x, 300.0f); }, 32.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto p = Probe(300.0f, 300.0f);
        auto o = c.make(*this, 300.0f + c.apart);
        p->CollisionPhysics(TDataProbe::kPushReach);
        const float overlap = 32.0f - c.apart;
        if (c.mass == 0.0f) {
            EXPECT_EQ(p->X, 300.0f);
            EXPECT_EQ(o->X, 300.0f + c.apart);
            EXPECT_EQ(TFlash::List.Count(), 0u);
            continue;
        }
        EXPECT_NEAR(300.0f - p->X, overlap * c.mass / (c.mass + 6.0f), 1e-4);
        EXPECT_NEAR(o->X - 300.0f - c.apart, overlap * 6.0f / (c.mass + 6.0f), 1e-4);
    }
}

// A bump marks itself with a small white flash and 13 grey particles, then
// not again for about 45 ticks of grinding.
TEST_F(DataProbeTest, BumpsFlashAtMostOnceInAbout45Ticks) {
    ship->Alive = 0;
    auto p = Probe(300.0f, 300.0f);
    auto a = Other<TInvader>(320.0f, 300.0f);
    auto b = Other<TSpinner>(280.0f, 300.0f);
    p->CollisionPhysics(TDataProbe::kPushReach);  // two contacts, one mark
    EXPECT_EQ(TFlash::List.Count(), 1u);
    EXPECT_EQ(ParticleManager::List.Count(), 13u);
    EXPECT_FLOAT_EQ(p->EffectCoolDown, 50.0f);
    std::vector<int> marks;
    for (int tick = 1; tick <= 100; ++tick) {
        // Held against the invader.
        p->X = 300.0f;
        p->Y = 300.0f;
        a->X = 320.0f;
        a->Y = 300.0f;
        b->X = 900.0f;
        const size_t before = TFlash::List.Count();
        p->Update();
        if (TFlash::List.Count() > before) marks.push_back(tick);
    }
    // The cool-down falls 1.1 a tick from 50 (the overshoot below 0 carries
    // into the next 50), and no lower than -1 and a bit, so that a long
    // pause between bumps does not bank marks.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0], 47);
    EXPECT_EQ(marks[1], 47 + 45);
    // Left alone, it settles between -1 and -2.1.
    a->X = 900.0f;
    for (int tick = 0; tick < 200; ++tick) p->Update();
    EXPECT_LE(p->EffectCoolDown, -1.0f);
    EXPECT_GT(p->EffectCoolDown, -2.1f);
}

// --- hits -----------------------------------------------------------------------------------

TEST_F(DataProbeTest, TheSecondShotIsAbsorbedWithinTheImmunityUnlessSuper) {
    struct Case {
        const char* what;
        int32_t hurt;
        float painFlash;
        bool super;
        bool dies;
        bool flashes;  // the first hit sets the pain and the white flash
    };
    const Case cases[] = {
        {"the first hit hurts", 0, 0.0f, false, false, true},
        {"the first hit hurts a super shot too", 0, 0.0f, true, false, true},
        {"a second shot inside the immunity", 1, 0.5f, false, false, false},
        {"a super shot inside the immunity", 1, 0.5f, true, true, false},
        {"a second shot once the immunity is over", 1, 0.0f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        Kills = 0;
        ship->HasSuper = c.super ? now + 5000 : 0;
        auto e = Probe(800.0f, 300.0f);
        e->Hurt = c.hurt;
        e->PainFlash = c.painFlash;
        auto s = Shot(820.0f, 300.0f, c.super);
        auto spare = Shot(800.0f, 310.0f);
        e->Collision();
        EXPECT_EQ(!e->InList(), c.dies);
        EXPECT_EQ(e->Hurt, 1);
        // The hit shot is spent (a super shot flies on); only the first
        // shot in reach is taken.
        EXPECT_EQ(s->InList(), c.super);
        EXPECT_TRUE(spare->InList());
        EXPECT_EQ(Kills, c.dies ? 1 : 0);
        EXPECT_EQ(Score, c.dies ? KillPoints(240) : 0);
        EXPECT_EQ(e->PainFlash, c.flashes ? 2.0f : c.painFlash);
        if (c.flashes) {
            EXPECT_EQ(e->LaunchFlash, 2.0f);
        }
    }
}

// The immunity counts the tick of the first hit: shots in the 24 ticks after
// it are absorbed, the one in the 25th kills.
TEST_F(DataProbeTest, TheImmunityAfterTheFirstHitLasts25Ticks) {
    for (int later : {1, 24, 25}) {
        SCOPED_TRACE(later);
        ClearWorld();
        ship->Alive = 0;
        auto e = Probe(800.0f, 300.0f);
        Shot(e->X, e->Y);
        e->Update();
        ASSERT_EQ(e->Hurt, 1);
        for (int t = 1; t < later; ++t) e->Update();
        Shot(e->X, e->Y);
        e->Update();
        EXPECT_EQ(e->InList(), later < 25);
    }
}

// A hurt probe throws one spark along its heading every 64 ticks, when its
// pacing count passes 17; an unhurt one none.
TEST_F(DataProbeTest, AHurtProbeSparksOnceEvery64Ticks) {
    for (int32_t hurt : {0, 1}) {
        SCOPED_TRACE(hurt);
        ClearWorld();
        ship->Alive = 0;
        auto e = Probe(500.0f, 200.0f);
        e->Hurt = hurt;
        std::vector<int> sparks;
        for (int tick = 1; tick <= 150; ++tick) {
            const size_t before = TGlow::List.Count();
            e->Update();
            if (TGlow::List.Count() > before) sparks.push_back(tick);
        }
        const std::vector<int> want = hurt ? std::vector<int>{17, 81, 145} : std::vector<int>{};
        EXPECT_EQ(sparks, want);
    }
}

TEST_F(DataProbeTest, AKillPays240ScaledAndAFrenzyDoesNotDoubleIt) {
    struct Case {
        const char* what;
        bool frenzy, longShot;
        int64_t score;
    };
    // 240 x 3 x 1.25 = 900.
    const Case cases[] = {
        {"plain", false, false, 900},
        {"in a frenzy: not doubled", true, false, 900},
        {"a long shot doubles", false, true, 1800},
        {"a long shot in a frenzy doubles once", true, true, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForKillAward(c.longShot, c.frenzy);
        auto e = Probe(kShipX + 400.0f, kShipY);
        e->Hurt = 1;
        Shot(e->X, e->Y + 10.0f);
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(Kills, 1);
        EXPECT_EQ(BestKillAward, c.score);
    }
    FrenzyUntil = 0;
}

TEST_F(DataProbeTest, AKillDropsOnARollOf42FromLuckPlus6AndNeverTheLastTwoKinds) {
    struct Case {
        int32_t luck;
        int32_t roll;  // irnd(luck + 6, 62)
        bool drops;
    };
    for (const Case& c : {Case{0, 42, true}, Case{0, 41, false}, Case{30, 42, true}}) {
        SCOPED_TRACE(testing::Message() << "luck " << c.luck << ", roll " << c.roll);
        ClearWorld();
        DropLuck = c.luck;
        TPowerUp::LastSpawnTime = -1;
        TPowerUp::LastKind = 0;
        auto e = Probe(700.0f, 300.0f);
        e->Hurt = 1;
        Shot(700.0f, 300.0f);
        ScriptedRandom rnd;
        rnd.Int(c.luck + 6, 62, c.roll).Int(0, 8, 8);
        e->Collision();
        ASSERT_EQ(TPowerUp::List.Count(), c.drops ? 1u : 0u);
        if (c.drops) {
            EXPECT_EQ(TPowerUp::List.First()->Kind, 8);
        }
    }
    DropLuck = 0;
}

// What each death leaves: the shield's ram and a bomb wave kill without
// points in the variant's colour, a shot kill adds a white burst.
TEST_F(DataProbeTest, EachDeathLeavesItsOwnBurst) {
    struct Case {
        const char* what;
        float away;  // from the ship
        int shield;
        bool bomb, shot;
        size_t coloured, white;
        float speed;  // of the coloured particles, at the lowest draws
    };
    const Case cases[] = {
        {"shield ram", 45.0f, 1, false, false, 15, 0, 1.3f},
        {"bomb wave", 300.0f, 0, true, false, 20, 0, 1.2f},
        {"shot", 300.0f, 0, false, true, 10, 15, 1.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->HasShield = c.shield;
        auto e = Probe(kShipX + c.away, kShipY);
        e->Hurt = 1;
        if (c.bomb) Wave(e->X, e->Y + 50.0f, 100.0f);
        if (c.shot) Shot(e->X, e->Y + 5.0f);
        ScriptedRandom rnd;
        rnd.Fill(false);
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(Kills, 1);
        Kills = 0;
        const EnemyColor v = TDataProbe::Colors[1];
        size_t coloured = 0, white = 0;
        ParticleManager::List.ForEach([&](const ParticleManager& p) {
            if (p.R == 240 && p.G == 240 && p.B == 240) {
                ++white;
                return;
            }
            EXPECT_EQ(p.R, v.red);
            ++coloured;
            // The lowest draw of a particle's speed is 7.5 times the burst's.
            EXPECT_NEAR(std::hypot(p.XSpeed, p.YSpeed), 7.5f * c.speed, 1e-3);
        });
        EXPECT_EQ(coloured, c.coloured);
        EXPECT_EQ(white, c.white);
        EXPECT_EQ(ship->HasShield, 0);
    }
}

// --- thrust --------------------------------------------------------------------------------

TEST_F(DataProbeTest, ThrustPuffsComeFromBehindTheHeadingInTheRunsFlameKind) {
    struct Case {
        const char* what;
        bool twin, launching;
        size_t puffs;            // over 10 ticks
        float size, transparency;
        std::vector<float> at;   // angles of the puffs of one emission
        float bright;            // colour factor before the blob's own 1.1
    };
    const Case cases[] = {
        {"one flame, cruising", false, false, 2, 1.4f, 0.35f, {0.0f}, 1.0f},
        {"twin flames, cruising", true, false, 4, 1.2f, 0.35f, {21.0f, -21.0f}, 1.0f},
        {"one flame, launching", false, true, 3, 1.4f, 0.8f, {0.0f}, 1.2f},
        {"twin flames, launching", true, true, 6, 1.2f, 0.8f, {21.0f, -21.0f}, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        TDataProbe::TwinThrusters = c.twin ? 1 : 0;
        // The ship straight ahead, so that the heading stays at 0.
        ship->Alive = 0;
        ship->X = 900.0f;
        ship->Y = 200.0f;
        auto e = Probe(500.0f, 200.0f);
        e->Launching = c.launching ? 1 : 0;
        e->Fuel = 90.0f;
        // A puff every 5 ticks cruising and every 2.5 launching, which at
        // Delta 1 is every third tick.
        for (int t = 0; t < 10; ++t) {
            e->X = 500.0f;
            e->Y = 200.0f;
            e->Update();
        }
        EXPECT_EQ(TThrust::List.Count(), c.puffs);
        const auto puffs = TThrust::List.Snapshot();
        ASSERT_GE(puffs.size(), c.at.size());
        const EnemyColor v = TDataProbe::Colors[1];
        for (size_t k = 0; k < c.at.size(); ++k) {
            const TThrust& p = *puffs[k];
            // 11 px behind along the flame's angle, on whole pixels.
            EXPECT_EQ(p.X, static_cast<float>(Trunc(500.0f - 11.0f * CosD(c.at[k])))) << k;
            EXPECT_EQ(p.Y, static_cast<float>(Trunc(200.0f - 11.0f * SinD(c.at[k])))) << k;
            EXPECT_FLOAT_EQ(p.Size, c.size) << k;
            EXPECT_FLOAT_EQ(p.Transparency, c.transparency) << k;
            EXPECT_NEAR(p.RGB[0], 1.1f * static_cast<float>(Trunc(c.bright * v.red)), 1e-3) << k;
        }
    }
}

// --- drawing ---------------------------------------------------------------------------------

TEST_F(DataProbeTest, BodiesWithTheirFlashOnThePlainPathAndBodiesIntoTheGlowTexture) {
    auto e = Probe(300.0f, 300.0f);
    e->Direction = 10.0f;
    const auto& records = plat::DrawRecords();
    for (float flash : {0.0f, 0.4f, 3.0f}) {
        SCOPED_TRACE(flash);
        e->LaunchFlash = flash;
        plat::ClearDrawRecords();
        TDataProbe::DrawAll();
        ASSERT_EQ(records.size(), flash > 0.0f ? 3u : 2u);
        EXPECT_EQ(records[0].image, TDataProbe::Images[1].get());
        EXPECT_FLOAT_EQ(records[0].rotation, 100.0f);
        EXPECT_FLOAT_EQ(records[0].scaleX, 4.0f);
        if (flash > 0.0f) {
            EXPECT_EQ(records[1].image, TDataProbe::FlashImages[1].get());
            // Above 1 it draws as full white.
            EXPECT_FLOAT_EQ(records[1].alpha, std::min(flash, 1.0f));
        }
        const plat::DrawRecord& glow = records.back();
        EXPECT_EQ(glow.image, TDataProbe::GlowImages[1].get());
        EXPECT_FLOAT_EQ(glow.scaleX, 5.0f);
        EXPECT_EQ(glow.blend, plat::BLEND_LIGHT);
        EXPECT_EQ(plat::GetAlpha(), 1.0f);

        plat::ClearDrawRecords();
        TDataProbe::DrawAllGlow();
        ASSERT_EQ(records.size(), flash > 0.0f ? 2u : 1u);
        EXPECT_EQ(records[0].image, TDataProbe::Images[1].get());
        EXPECT_FLOAT_EQ(records[0].scaleX, 4.4f);
    }
}

// --- sprites ---------------------------------------------------------------------------------

// The cells of a body image (the hull at (2, 2)), as rows of "#" and ".".
std::vector<std::string> HullCells(const plat::Pixmap& p) {
    std::vector<std::string> rows;
    for (int y = 0; y < 7; ++y) {
        std::string row;
        for (int x = 0; x < 6; ++x) row += plat::PixelA(p.ReadPixel(x + 2, y + 2)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// One attempt: columns 0 to 2 top to bottom, each followed by its colour.
void ScriptHalf(ScriptedRandom& rnd, const char* cols[3], const int32_t color[3]) {
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 7; ++y) rnd.Int(0, 1, cols[x][y] == '#' ? 1 : 0);
        rnd.Int(75, 165, color[x]);
    }
}

TEST_F(DataProbeTest, HullsAreDrawnUntil15To19CellsAreSetThenNotchedAndMirrored) {
    const int32_t color[3] = {150, 90, 80};
    const char* sparse[3] = {"#######", "#######", "......."};  // 14 cells
    const char* full[3] = {"#######", "#######", "######."};    // 20 cells
    const char* good[3] = {"#.#####", "#######", ".#####."};    // 18 cells
    ScriptedRandom rnd;
    ScriptHalf(rnd, sparse, color);
    ScriptHalf(rnd, full, color);
    ScriptHalf(rnd, good, color);
    rnd.Int(0, 100, 64);  // twin thrusters below 65
    TDataProbe::Generate(1);
    EXPECT_EQ(rnd.Pending(), 0u);
    EXPECT_EQ(rnd.Overrun(), 0u);
    EXPECT_EQ(TDataProbe::TwinThrusters, 1);
    const plat::Pixmap& body = *TDataProbe::Images[1]->frames.at(0);
    const plat::Pixmap& flash = *TDataProbe::FlashImages[1]->frames.at(0);
    ASSERT_EQ(body.width, 10);
    ASSERT_EQ(body.height, 11);
    // Rows 3 and 4 lose their two outer cells on each side, the outer back
    // corners and the back cell of the third column go; the right half
    // mirrors the left.
    const std::vector<std::string> want = {
        "##..##",
        ".####.",
        "######",
        "..##..",
        "..##..",
        "######",
        ".#..#.",
    };
    EXPECT_EQ(HullCells(body), want);
    EXPECT_EQ(body.ReadPixel(2, 2), plat::PackARGB(255, 150, 90, 80));
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 11; ++y)
            EXPECT_EQ(flash.ReadPixel(x, y), plat::PixelA(body.ReadPixel(x, y)) ? kFlashWhite : 0u) << x << "," << y;
    EXPECT_EQ(TDataProbe::Colors[1].green, 90);

    // A draw of 65 flies with one flame; a colour mode makes the hull grey.
    ColorMode = 1;
    ScriptedRandom grey;
    ScriptHalf(grey, good, color);
    grey.Int(0, 100, 65);
    TDataProbe::Generate(1);
    ColorMode = 0;
    EXPECT_EQ(TDataProbe::TwinThrusters, 0);
    EXPECT_EQ(TDataProbe::Colors[1].green, 150);
    EXPECT_EQ(TDataProbe::Colors[1].blue, 150);
}

}  // namespace
