// Invaders and spinners through the shared enemy kit: the hit test at its
// radii for every enemy row (the rocks', the chasers', the boids', the
// thieves' and the data probes' too), the kill award with its doublings, the
// drop roll, the near-miss machine on a fake clock, the kinds' behaviour, the
// generated sprite patterns on a scripted generator, and the spawn rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/random.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/sound.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "tests/support/scripted_random.h"
#include "tests/support/sprite_patterns.h"
#include "tests/support/enemy_fixture.h"
#include "world/asteroid.h"
#include "world/chaser.h"
#include "world/boid.h"
#include "world/data_probe.h"
#include "world/director.h"
#include "world/enemy_hits.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/invader.h"
#include "world/pestilent_invader.h"
#include "world/player_bomb.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spinner.h"
#include "world/thief.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class EnemyTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TInvader::Generate(3);
        TSpinner::Generate(3);
        TAsteroid::Generate(3);
        TChaser::Generate(3);
        TThief::Generate(3);
        NearMissID.clear();
        NearMissCount = 0;
        TInvader::PanicUntil = 0;
    }

    std::shared_ptr<TInvader> Invader(float x, float y, uint8_t kind, const std::string& id = "1=7") {
        auto e = std::make_shared<TInvader>();
        e->X = x;
        e->Y = y;
        e->AI = kind;
        e->SpriteNumber = 1;
        e->MaxSpeed = TInvader::KindMaxSpeed(kind);
        e->MissID = id;
        TInvader::List.Add(e);
        return e;
    }
    std::shared_ptr<TSpinner> Spinner(float x, float y, uint8_t erratic) {
        auto e = std::make_shared<TSpinner>();
        e->X = x;
        e->Y = y;
        e->Erratic = erratic;
        e->SpriteNumber = 1;
        e->MaxSpeed = 0.51f;
        e->MissID = "1-5";
        TSpinner::List.Add(e);
        return e;
    }
    int32_t Now() const { return now; }
};

// --- the hit test at its radii --------------------------------------------------------

// One enemy type's hit test, placed at a distance from the ship.
struct EnemyRowUnderTest {
    const char* name;
    const char* killer;
    // Makes the enemy at (x, y) and returns whether it is still listed after
    // one hit test.
    std::function<bool(EnemyTest&, float x, float y)> collide;
    // Its reaches: a shielded ship rams it, an unshielded ship dies, a shot hits.
    float shield = 42.0f, fatal = 30.0f, shot = 18.0f;
};

// A thief of either kind, hurt once and over its pain flash, so that a shot
// in reach kills it.
bool ThiefCollides(uint8_t fearless, float x, float y) {
    auto e = std::make_shared<TThief>();
    e->X = x;
    e->Y = y;
    e->SpriteNumber = 1;
    e->Fearless = fearless;
    e->Hurt = 1;
    e->FlashOnce = 1;
    e->PainFlash = -0.01f;
    TThief::List.Add(e);
    e->Collision();
    return e->InList();
}

// A live rock of one size, settled (its shot immunity long over).
std::shared_ptr<TAsteroid> SettledRock(EnemyTest& t, int32_t kind, float x, float y, const char* missId) {
    auto e = std::make_shared<TAsteroid>();
    e->X = x;
    e->Y = y;
    e->Kind = kind;
    e->SpriteNumber = 1;
    e->Mass = 1.0f;
    e->Radius = kind == TAsteroid::SMALL ? 19.5f : 34.0f;
    e->SpawnTime = kind == TAsteroid::SMALL ? t.Now() - 1000 : 0;
    e->MissID = missId;
    TAsteroid::List.Add(e);
    return e;
}

bool RockCollides(EnemyTest& t, int32_t kind, float x, float y) {
    auto e = SettledRock(t, kind, x, y, "1.5");
    e->Collision();
    return e->InList();
}

// An enemy of a two-shot type already hurt once (and past any immunity), so
// that its next shot kills.
template <class T>
bool HurtOnceCollides(EnemyTest&, float x, float y) {
    auto e = std::make_shared<T>();
    e->X = x;
    e->Y = y;
    e->SpriteNumber = 1;
    e->Hurt = 1;
    T::List.Add(e);
    e->Collision();
    return e->InList();
}

TEST_F(EnemyTest, EveryRowMeetsItsContactFatalAndShotRadii) {
    const std::vector<EnemyRowUnderTest> rows = {
        {"follower", "FOLLOWER",
         [](EnemyTest& t, float x, float y) {
             auto e = t.Invader(x, y, TInvader::FOLLOWER);
             e->Collision();
             return e->InList();
         }},
        {"weaver", "WEAVER",
         [](EnemyTest& t, float x, float y) {
             auto e = t.Invader(x, y, TInvader::WEAVER);
             e->Collision();
             return e->InList();
         }},
        {"spinner", "Spinner",
         [](EnemyTest& t, float x, float y) {
             auto e = t.Spinner(x, y, 0);
             e->Collision();
             return e->InList();
         }},
        {"erratic spinner", "Erratic Spinner",
         [](EnemyTest& t, float x, float y) {
             auto e = t.Spinner(x, y, 1);
             e->Collision();
             return e->InList();
         }},
        // A turning chaser: on course its front shield meets a shielded
        // ship and its wedge the shots from ahead.
        {"chaser", "Chaser",
         [](EnemyTest& t, float x, float y) {
             auto e = std::make_shared<TChaser>();
             e->X = x;
             e->Y = y;
             e->SpriteNumber = 1;
             e->PlayerDirection = TChaser::kShieldUpTurn;
             TChaser::List.Add(e);
             e->Collision();
             return e->InList();
         },
         60.0f, 50.0f, 22.0f},
        // A boid once hurt: its second shot kills.
        {"boid", "NET MIND", &HurtOnceCollides<TBoid>, 52.0f, 42.0f, 30.0f},
        {"large rock", "Data Fragment",
         [](EnemyTest& t, float x, float y) { return RockCollides(t, TAsteroid::LARGE, x, y); }, 50.0f, 40.0f,
         34.0f},
        {"small rock", "Small Data Fragment",
         [](EnemyTest& t, float x, float y) { return RockCollides(t, TAsteroid::SMALL, x, y); }, 38.0f, 28.0f,
         19.5f},
        {"thief", "Thief", [](EnemyTest&, float x, float y) { return ThiefCollides(0, x, y); }, 60.0f, 40.0f, 25.0f},
        {"advanced thief", "Advanced Thief", [](EnemyTest&, float x, float y) { return ThiefCollides(1, x, y); },
         60.0f, 40.0f, 25.0f},
        // Hurt once already and past its immunity, so that one shot kills.
        {"data probe", "Data Probe", &HurtOnceCollides<TDataProbe>, 46.0f, 36.0f, 21.0f},
    };
    // Distances half a pixel either side of a row's reach.
    enum Reach { kShield, kFatal, kFarAway };
    struct Case {
        const char* what;
        Reach reach;
        float beyond;   // px past the reach (negative: inside it)
        int shield;     // shield level before
        bool shotAtEnemy;
        bool enemyLives, shipLives;
        int shieldAfter;
    };
    const Case cases[] = {
        {"shield ram just inside", kShield, -0.5f, 1, false, false, true, 0},
        {"shield ram just outside", kShield, 0.5f, 1, false, true, true, 1},
        {"shielded at fatal range still rams", kFatal, -0.5f, 2, false, false, true, 1},
        {"no shield inside the ram reach but outside the fatal one is safe", kShield, -0.5f, 0, false, true, true, 0},
        {"no shield just outside the fatal reach", kFatal, 0.5f, 0, false, true, true, 0},
        {"no shield just inside the fatal reach dies", kFatal, -0.5f, 0, false, true, false, 0},
        {"a shot just inside its reach", kFarAway, 0.0f, 0, true, false, true, 0},
    };
    for (const auto& row : rows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.name) + ": " + c.what);
            ReadyForContact(c.shield);
            const float offset = c.reach == kShield ? row.shield + c.beyond
                                 : c.reach == kFatal ? row.fatal + c.beyond
                                                     : 200.0f;
            const float ex = kShipX + offset, ey = kShipY;
            if (c.shotAtEnemy) Shot(ex + row.shot - 0.5f, ey);
            EXPECT_EQ(row.collide(*this, ex, ey), c.enemyLives);
            EXPECT_EQ(ship->Alive != 0, c.shipLives);
            EXPECT_EQ(ship->HasShield, c.shieldAfter);
            EXPECT_EQ(Kills, c.enemyLives ? 0 : 1);
            EXPECT_EQ(KilledBy, c.shipLives ? "" : row.killer);
        }
        // A shot half a pixel beyond the reach misses.
        ClearWorld();
        auto far = Shot(kShipX + 200.0f + row.shot + 0.5f, kShipY);
        EXPECT_TRUE(row.collide(*this, kShipX + 200.0f, kShipY)) << row.name;
        EXPECT_TRUE(far->InList()) << row.name;
    }
}

TEST_F(EnemyTest, OnlyTheFirstShotInReachIsConsumedAndEveryBombWaveKills) {
    auto first = Shot(717.0f, 400.0f);
    auto second = Shot(700.0f, 410.0f);
    auto e = Invader(700.0f, 400.0f, TInvader::FOLLOWER);
    e->Collision();
    EXPECT_FALSE(e->InList());
    EXPECT_FALSE(first->InList());
    EXPECT_TRUE(second->InList());

    // Two waves that hold the enemy both count it; no points.
    ClearWorld();
    Score = 0;
    Kills = 0;
    for (float radius : {120.0f, 300.0f}) {
        Wave(600.0f, 400.0f, radius);
    }
    auto hit = Invader(700.0f, 400.0f, TInvader::EVADER);
    hit->Collision();
    EXPECT_FALSE(hit->InList());
    EXPECT_EQ(Kills, 2);
    EXPECT_EQ(Score, 0);
    // A wave whose radius equals the distance does not reach.
    auto edge = Invader(700.0f, 400.0f, TInvader::EVADER);
    ClearWorld();
    Wave(600.0f, 400.0f, 100.0f);
    TInvader::List.Add(edge);
    edge->Collision();
    EXPECT_TRUE(edge->InList());
}

// --- the kill award --------------------------------------------------------------------

TEST_F(EnemyTest, AWeaverKillIsWorth940AndDoublesOnlyOnce) {
    struct Case {
        const char* what;
        bool longShot, frenzy;
        int64_t score;
        int32_t best;
    };
    const Case cases[] = {
        {"plain", false, false, 940, 940},
        {"long shot", true, false, 1880, 1880},
        {"frenzy", false, true, 1880, 940},
        {"long shot in a frenzy", true, true, 1880, 1880},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForKillAward(c.longShot, c.frenzy);
        auto e = Invader(kShipX + 320.0f, kShipY, TInvader::WEAVER);  // beyond 305 px
        Shot(e->X + 5.0f, e->Y);
        e->Collision();
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(BestKillAward, c.best);
        EXPECT_EQ(Kills, 1);
    }
    FrenzyUntil = 0;
    // Spinners: 30 and 45 before the multipliers.
    EXPECT_EQ(KillPoints(30), RoundScoreValue(112));  // 30 x 3 x 1.25 = 112.5, truncated
    EXPECT_EQ(KillPoints(45), RoundScoreValue(168));  // 168.75, truncated
}

TEST_F(EnemyTest, ACloseEncounterNeedsTheShipMoving) {
    for (float speed : {0.0f, 0.25f, 0.26f}) {
        SCOPED_TRACE(speed);
        ClearWorld();
        Multiplier = 2;
        BaseMultiplier = 1.0f;
        Score = 0;
        FrenzyPoints = 0;
        ship->HasShield = 0;
        ship->Invincible = 1;  // the ship is near enough to be rammed
        ship->YSpeed = speed;
        auto e = Invader(kShipX + 35.0f, kShipY, TInvader::FOLLOWER);
        Shot(e->X, e->Y);
        e->Collision();
        const int64_t kill = KillPoints(50);
        EXPECT_EQ(Score, speed > 0.25f ? kill + 150 : kill);
        EXPECT_EQ(FrenzyPoints, speed > 0.25f ? 2 : 0);
    }
}

TEST_F(EnemyTest, TheDropRollHitsOnlyOn42AndNeverPastLuck42) {
    struct Case {
        int32_t luck;
        int32_t roll;  // the value the roll returns (scripted)
        size_t drops;
    };
    for (const Case& c : {Case{0, 42, 1u}, Case{0, 41, 0u}, Case{0, 43, 0u}, Case{43, 43, 0u}, Case{43, 68, 0u}}) {
        SCOPED_TRACE(std::to_string(c.luck) + " rolls " + std::to_string(c.roll));
        ClearWorld();
        TPowerUp::LastSpawnTime = -1;
        DropLuck = c.luck;
        auto e = Invader(700.0f, 300.0f, TInvader::FOLLOWER);
        Shot(700.0f, 300.0f);
        ScriptedRandom rnd;
        rnd.Int(c.luck, 68, c.roll).Int(0, 9, 5);  // a drop rolls its kind next
        e->Collision();
        EXPECT_EQ(TPowerUp::List.Count(), c.drops);
    }
    DropLuck = 0;
}

// --- the kit's steps composed with other values ------------------------------------------

// A plain enemy on the kit with the invader's row changed as a coming type
// changes it: the hook decides what each shot within reach does.
TEST_F(EnemyTest, TheShotHookAndTheRowDecideWhatAShotDoes) {
    struct Case {
        const char* what;
        ShotEffect first;       // what the hook says to the first shot in reach
        bool frenzyDoubles, countsKill;
        bool enemyLives, firstLives, secondLives;
        int64_t score;
        int32_t kills;
    };
    // A follower is worth 50 at multiplier 1; a frenzy is running.
    const Case cases[] = {
        {"every shot kills", ShotEffect::Kill, true, true, false, false, true, 100, 1},
        {"the first is passed over, the second kills", ShotEffect::Ignore, true, true, false, true, false, 100, 1},
        {"an absorbed shot kills nothing and stops the walk", ShotEffect::Absorb, true, true, true, true, true, 0, 0},
        {"no frenzy doubling", ShotEffect::Kill, false, true, false, false, true, 50, 1},
        {"not counted", ShotEffect::Kill, true, false, false, false, true, 100, 0},
    };
    static ShotEffect firstEffect;
    static const TShot* firstShot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Multiplier = 1;
        BaseMultiplier = 1.0f;
        Score = 0;
        Kills = 0;
        FrenzyUntil = 1;
        ship->PrevShotFired = ship->LastShotFired = 0;
        auto e = Invader(700.0f, 300.0f, TInvader::FOLLOWER);
        auto first = Shot(705.0f, 300.0f);
        auto second = Shot(700.0f, 305.0f);
        firstEffect = c.first;
        firstShot = first.get();
        EnemyHitRow row = TInvader::kHitRow;
        row.frenzyDoubles = c.frenzyDoubles;
        row.countsKill = c.countsKill;
        EnemyHitSubject who;
        who.enemy = e.get();
        who.basePoints = 50;
        who.onShot = [](TObject&, TShot& s) { return &s == firstShot ? firstEffect : ShotEffect::Kill; };
        const EnemyHitResult result = EnemyCollision(who, row);
        EXPECT_EQ(e->InList(), c.enemyLives);
        EXPECT_EQ(first->InList(), c.firstLives);
        EXPECT_EQ(second->InList(), c.secondLives);
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(Kills, c.kills);
        EXPECT_EQ(result.absorbed, c.first == ShotEffect::Absorb);
    }
    FrenzyUntil = 0;
}

// The every-shot walk sees each shot in reach in list order, the first-shot
// walk only the first.
TEST_F(EnemyTest, TheShotWalksFindTheFirstOrEveryShotInReach) {
    auto far = Shot(700.0f + 18.5f, 300.0f);
    auto a = Shot(710.0f, 300.0f);
    auto b = Shot(700.0f, 290.0f);
    auto e = Invader(700.0f, 300.0f, TInvader::FOLLOWER);
    EXPECT_EQ(FirstShotWithin(*e, 18.0f), a);
    std::vector<const TShot*> seen;
    EveryShotWithin(*e, 18.0f, [&seen](TShot& s) { seen.push_back(&s); });
    EXPECT_EQ(seen, (std::vector<const TShot*>{a.get(), b.get()}));
    EXPECT_EQ(FirstShotWithin(*e, 5.0f), nullptr);
}

// --- near misses -------------------------------------------------------------------------

class NearMissTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        FrenzyPoints = 0;
        ship->XSpeed = 1.0f;
    }
    // The ship passes through the enemy's zone for `ticks` ticks of 5 ms.
    void Pass(TInvader& e, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            ship->X = e.X + 10.0f;
            ship->Y = e.Y;
            e.NearMissCheck(2.95f);
            Advance(5);
        }
        ship->X = e.X + 300.0f;
    }
};

TEST_F(NearMissTest, OnePassOneTickAwardsAfter245Ms) {
    auto e = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    Pass(*e, 1);
    EXPECT_EQ(NearMissCount, 1);
    EXPECT_EQ(NearMissID, "A");
    Advance(240 - 5);  // 240 ms after the counted tick
    e->NearMissCheck(2.95f);
    EXPECT_EQ(Score, 0);
    Advance(6);
    e->NearMissCheck(2.95f);
    EXPECT_EQ(Score, RoundScoreValue(75));
    EXPECT_EQ(FrenzyPoints, 1);
    EXPECT_EQ(NearMissCount, 0);
    EXPECT_EQ(NearMissID, "");
    EXPECT_EQ(e->NearMissTime, 0);
}

TEST_F(NearMissTest, SeveralTicksCloseAfter235MsWithOneAward) {
    auto e = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    Pass(*e, 4);
    EXPECT_EQ(NearMissCount, 4);
    Advance(236 - 5);
    e->NearMissCheck(2.95f);
    EXPECT_EQ(Score, RoundScoreValue(75));
    EXPECT_EQ(NearMissCount, 0);
}

TEST_F(NearMissTest, AStillShipCountsNothing) {
    auto e = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    ship->XSpeed = 0.35f;
    Pass(*e, 3);
    EXPECT_EQ(NearMissCount, 0);
    EXPECT_EQ(e->NearMissTime, 0);
}

TEST_F(NearMissTest, TwoEnemiesAtOnceGiveTheDoubleAward) {
    auto a = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    auto b = Invader(700.0f, 300.0f, TInvader::FOLLOWER, "B");
    Pass(*a, 1);
    Pass(*b, 1);
    EXPECT_EQ(NearMissCount, 2);
    Advance(240);
    b->NearMissCheck(2.95f);  // B closes the window A opened
    EXPECT_EQ(Score, RoundScoreValue(105));
    EXPECT_EQ(FrenzyPoints, 2);
    // A keeps its time but finds no count: nothing more.
    a->NearMissCheck(2.95f);
    EXPECT_EQ(Score, RoundScoreValue(105));
}

TEST_F(NearMissTest, AReboundPassIsTheReboundEvade) {
    auto e = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    ship->BounceTime = 12345;
    Pass(*e, 1);
    Advance(250);
    e->NearMissCheck(2.95f);
    EXPECT_EQ(Score, RoundScoreValue(115));
    EXPECT_EQ(FrenzyPoints, 2);
    EXPECT_EQ(ship->BounceTime, 0);
}

TEST_F(NearMissTest, ADeadShipClosesNoWindowAndTheCountsWait) {
    auto e = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    Pass(*e, 1);
    ship->Alive = 0;
    Advance(400);
    e->NearMissCheck(2.95f);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(NearMissCount, 1);
    ship->Alive = 1;
    e->NearMissCheck(2.95f);
    EXPECT_EQ(Score, RoundScoreValue(75));
}

TEST_F(NearMissTest, TheWindowClosesWhenTheEnemyThatOpenedItIsDestroyed) {
    auto a = Invader(300.0f, 300.0f, TInvader::FOLLOWER, "A");
    auto b = Invader(700.0f, 300.0f, TInvader::FOLLOWER, "B");
    Pass(*a, 1);
    Pass(*b, 1);
    a->Destroy();
    a->Destroy();  // a second Destroy does nothing
    EXPECT_EQ(NearMissID, "");
    EXPECT_EQ(NearMissCount, 0);
    Advance(400);
    b->NearMissCheck(2.95f);
    EXPECT_EQ(Score, 0);  // no double award for what was one pass
    // Another enemy's Destroy leaves an open window alone.
    Pass(*b, 1);
    auto c = Invader(100.0f, 100.0f, TInvader::FOLLOWER, "C");
    c->Destroy();
    EXPECT_EQ(NearMissID, "B");
}

// Every type that tests near misses right after its hit test: an enemy that
// the moving ship's shield rams in its tick has left the arena before its
// near-miss test, which then opens no window under its name. The next
// single pass by another enemy pays "NEAR MISS!", not the double award.
TEST_F(NearMissTest, AnEnemyRammedByTheShieldOpensNoWindowAndTheNextPassIsASingleNearMiss) {
    struct Row {
        const char* name;
        std::function<std::shared_ptr<TObject>(NearMissTest&, float x, float y)> make;
    };
    auto rock = [](int32_t kind) {
        return [kind](NearMissTest& t, float x, float y) -> std::shared_ptr<TObject> {
            return SettledRock(t, kind, x, y, "R");
        };
    };
    // Any other type on the shared base: one of variant 1 named "R".
    auto plain = [](auto list) {
        return [list](NearMissTest&, float x, float y) -> std::shared_ptr<TObject> {
            using T = typename std::remove_pointer_t<decltype(list)>::Ptr::element_type;
            auto e = std::make_shared<T>();
            e->X = x;
            e->Y = y;
            e->SpriteNumber = 1;
            e->MissID = "R";
            list->Add(e);
            return e;
        };
    };
    const Row rows[] = {
        {"invader",
         [](NearMissTest& t, float x, float y) -> std::shared_ptr<TObject> {
             return t.Invader(x, y, TInvader::FOLLOWER, "R");
         }},
        {"spinner", plain(&TSpinner::List)},
        {"large rock", rock(TAsteroid::LARGE)},
        {"small rock", rock(TAsteroid::SMALL)},
        {"data probe", plain(&TDataProbe::List)},
        {"Pestilent invader", plain(&TPestilentInvader::List)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReadyForContact(1);
        ship->X = kShipX;
        ship->Y = kShipY;
        ship->XSpeed = 1.0f;
        Score = 0;
        FrenzyPoints = 0;
        NearMissID.clear();
        NearMissCount = 0;
        auto rammed = row.make(*this, kShipX + 20.0f, kShipY);
        rammed->Update();
        ASSERT_FALSE(rammed->InList());
        ASSERT_EQ(ship->HasShield, 0);

        auto other = Invader(kShipX + 300.0f, kShipY, TInvader::FOLLOWER, "B");
        Pass(*other, 3);
        Advance(240);
        other->NearMissCheck(2.95f);
        EXPECT_EQ(Score, RoundScoreValue(75));
        EXPECT_EQ(FrenzyPoints, 1);
    }
}

// --- the kinds ------------------------------------------------------------------------------

TEST_F(EnemyTest, WeaverStretchHasHysteresisBetween130And140) {
    struct Case {
        float distance;
        uint8_t before, after;
    };
    const Case cases[] = {{129.5f, 0, 1}, {135.5f, 0, 0}, {135.5f, 1, 1}, {141.5f, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ClearWorld();
        auto e = Invader(kShipX, kShipY + c.distance, TInvader::WEAVER);
        e->TargetStretch = c.before;
        e->Update();
        EXPECT_EQ(e->TargetStretch, c.after);
        EXPECT_EQ(e->Homing, 1);
    }
    // A weaver pushed past 92.5 % of its top speed moves at exactly its top speed.
    ClearWorld();
    auto e = Invader(kShipX + 500.0f, kShipY, TInvader::WEAVER);
    e->MaxSpeed = 0.5f;
    e->XSpeed = -0.48f;
    e->Update();
    EXPECT_NEAR(SpeedOf(*e), 0.5f, 1e-5);
}

TEST_F(EnemyTest, PanicersTakeFrightNearAKillAndCalmAwayFromTheShip) {
    // A kill 100 px away frightens; one 200 px away does not.
    for (float kill : {100.0f, 200.0f}) {
        ClearWorld();
        auto p = Invader(200.0f, 200.0f, TInvader::PANICER);
        TInvader::PanicUntil = now + 150;
        TInvader::PanicX = 200.0f + kill;
        TInvader::PanicY = 200.0f;
        p->Update();
        EXPECT_EQ(p->Panic, kill < 165.0f ? now + 1680 : 0) << kill;
        EXPECT_EQ(p->Homing, kill < 165.0f ? 0 : 1) << kill;
    }
    // The mark lives 150 ms: the first panicer after it clears it.
    Advance(151);
    ClearWorld();
    auto late = Invader(200.0f, 200.0f, TInvader::PANICER);
    late->Update();
    EXPECT_EQ(TInvader::PanicUntil, 0);

    // Calming: over only once the end has passed and the ship is beyond 450 px.
    struct Case {
        int32_t sinceEnd;  // ms past the panic's end
        float shipAway;
        bool calm;
    };
    for (const Case& c : {Case{-10, 600.0f, false}, Case{10, 300.0f, false}, Case{10, 600.0f, true}}) {
        ClearWorld();
        ship->X = 900.0f;
        auto p = Invader(900.0f - c.shipAway, kShipY, TInvader::PANICER);
        p->Panic = now - c.sinceEnd;
        p->Update();
        EXPECT_EQ(p->Panic == 0, c.calm) << c.sinceEnd << " " << c.shipAway;
    }
    // A wall calms at once.
    ClearWorld();
    ship->X = kShipX;
    auto wall = Invader(5.0f, 200.0f, TInvader::PANICER);
    wall->Panic = now + 1000;
    wall->Update();
    EXPECT_EQ(wall->Panic, 0);
}

TEST_F(EnemyTest, EvadersDodgeShotsExceptNearTheScreenEdge) {
    for (float x : {20.0f, 300.0f}) {
        ClearWorld();
        auto e = Invader(x, 600.0f, TInvader::EVADER);
        e->ScanRadius = 125;
        auto s = Shot(x, 450.0f);
        s->YSpeed = 5.0f;  // straight at it
        e->Update();
        EXPECT_EQ(e->Evading != 0, x > 32.0f) << x;
    }
}

TEST_F(EnemyTest, AnUnknownKindNeverMoves) {
    auto e = Invader(300.0f, 300.0f, 3);
    e->XSpeed = 0.0f;
    for (int i = 0; i < 10; ++i) e->Update();
    EXPECT_EQ(e->X, 300.0f);
    EXPECT_EQ(e->Y, 300.0f);
}

TEST_F(EnemyTest, ASpinnerBelowASpeedOf015RestartsAtOnce) {
    auto e = Spinner(300.0f, 300.0f, 0);
    e->XSpeed = 0.1f;
    e->Direction = 10.0f;
    ScriptedRandom rnd;
    rnd.Int(0, 359, 80);
    e->Update();
    EXPECT_EQ(rnd.Used(), 1u);
    // Direction 10 + 80 = 90, speed 1 straight down, then one degree of spin.
    EXPECT_NEAR(e->Y, 301.0f, 1e-4);
    EXPECT_NEAR(e->X, 300.0f, 1e-4);
    EXPECT_NEAR(e->Direction, 91.0f, 1e-4);
    // A moving spinner is only held to its top speed and draws nothing.
    e->XSpeed = 2.0f;
    e->YSpeed = 0.0f;
    e->Update();
    EXPECT_EQ(rnd.Used(), 1u);
    EXPECT_NEAR(SpeedOf(*e), 0.51f, 1e-5);
    // A spinner pushed up to the bottom margin stays inside it.
    e->Y = 900.0f;
    e->Update();
    EXPECT_LE(e->Y, ArenaHeight - 8.0f + 1.0f);
}

// --- spawning ------------------------------------------------------------------------------

TEST_F(EnemyTest, SpawnsRefuseAtTheCapAndNearTheShipWithoutDrawing) {
    struct Case {
        const char* what;
        bool spinner;
        bool alive;
        size_t live;
        float away;
        bool made;
    };
    const Case cases[] = {
        {"invader at 41 live", false, true, 41, 300.0f, true},
        {"invader at 42 live", false, true, 42, 300.0f, false},
        {"invader at 20 live, dead ship", false, false, 20, 300.0f, false},
        {"invader 119 px from the ship", false, true, 0, 119.0f, false},
        {"invader 120 px from the ship", false, true, 0, 120.0f, true},
        {"spinner at 35 live", true, true, 35, 300.0f, false},
        {"spinner at 25 live, dead ship", true, false, 25, 300.0f, false},
        {"spinner at 24 live, dead ship", true, false, 24, 300.0f, true},
        {"spinner 84 px from the ship", true, true, 0, 84.0f, false},
        {"spinner 85 px from the ship", true, true, 0, 85.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        for (size_t i = 0; i < c.live; ++i) {
            if (c.spinner)
                TSpinner::List.Add(std::make_shared<TSpinner>());
            else
                TInvader::List.Add(std::make_shared<TInvader>());
        }
        ScriptedRandom rnd;
        const int32_t x = static_cast<int32_t>(kShipX + c.away), y = static_cast<int32_t>(kShipY);
        EXPECT_EQ(c.spinner ? TSpinner::Spawn(x, y, 1) : TInvader::Spawn(x, y, TInvader::WEAVER), 0);
        const size_t count = c.spinner ? TSpinner::List.Count() : TInvader::List.Count();
        EXPECT_EQ(count, c.live + (c.made ? 1 : 0));
        // sprite, identity, heading (and the weaver's phase)
        EXPECT_EQ(rnd.Used(), c.made ? (c.spinner ? 3u : 4u) : 0u);
    }
}

TEST_F(EnemyTest, SpawnSetsTheKindsSpeedsAndScanRadii) {
    struct Case {
        int32_t kind;
        float difficulty;
        float speed;
        int32_t scan;
    };
    SpeedBonus = 0.1f;
    const Case cases[] = {
        {TInvader::FOLLOWER, 50.0f, 0.52f, 0},   {TInvader::EVADER, 50.0f, 0.605f, 125},
        {TInvader::PANICER, 50.0f, 0.605f, 155}, {TInvader::PANICER, 39.0f, 0.605f, 125},
        {TInvader::EVADER, 39.0f, 0.605f, 95},   {TInvader::WEAVER, 50.0f, 0.545f, 0},
        {3, 50.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ClearWorld();
        SeedDifficulty = c.difficulty;
        TInvader::Spawn(100, 100, c.kind);
        ASSERT_EQ(TInvader::List.Count(), 1u);
        auto e = TInvader::List.First();
        EXPECT_NEAR(e->MaxSpeed, c.speed, 1e-5);
        EXPECT_EQ(e->ScanRadius, c.scan);
        EXPECT_EQ(e->MissID.find(std::to_string(e->SpriteNumber) + "="), 0u);
        if (c.kind != 3) { EXPECT_NEAR(SpeedOf(*e), 0.5f, 1e-5); }
    }
    SpeedBonus = 0.0f;
    // An erratic spinner keeps its kind, name and points when the bonus moves on.
    ClearWorld();
    TSpinner::Spawn(100, 100, 1);
    auto s = TSpinner::List.First();
    SpeedBonus = 0.3f;
    EXPECT_NEAR(s->MaxSpeed, TSpinner::ErraticSpeed, 1e-5);
    EXPECT_EQ(s->Erratic, 1);
    EXPECT_EQ(s->MissID.find(std::to_string(s->SpriteNumber) + "-"), 0u);
    SpeedBonus = 0.0f;
}

// --- sprite patterns ------------------------------------------------------------------------------

using testsupport::PatternCells;
const auto Attempt = &testsupport::ScriptPatternAttempt;

TEST_F(EnemyTest, InvaderPatternsDrawTheirAttemptsInOrder) {
    const int32_t color[3] = {100, 150, 190};
    struct Case {
        const char* what;
        bool mirror;  // the extra draw gives 42
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"accepted, no mirror", false, {"#.#.#", ".#.#.", "#####", "..#..", "#...#"}},
        {"accepted, mirrored top to bottom", true, {"#.#.#", ".#.#.", "#####", ".#.#.", "#.#.#"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom rnd;
        // A rejected attempt first: 5 cells set is too few (and so no extra
        // draw); the accepted one replaces its cells and colours.
        const int32_t rejected[3] = {70, 80, 90};
        Attempt(rnd, "#####", ".....", ".....", 65, 195, rejected);
        // Column 0: rows 0, 2, 4; column 1: 1, 2; column 2: 0, 2, 3 (8 cells).
        Attempt(rnd, "#.#.#", ".##..", "#.##.", 65, 195, color);
        rnd.Int(0, 100, c.mirror ? 42 : 41);
        TInvader::Generate(1);
        EXPECT_EQ(rnd.Used(), 36u + 1u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_EQ(PatternCells(TInvader::Images[1]), c.cells);
        const EnemyColor k = TInvader::Colors[1];
        EXPECT_EQ(plat::PixelR(TInvader::Images[1]->frames[0]->ReadPixel(2, 2)), k.red);
        EXPECT_NEAR(k.red, 100, 1);  // a light colour keeps its channels
        EXPECT_NEAR(k.green, 150, 1);
        EXPECT_NEAR(k.blue, 190, 1);
        EXPECT_EQ(TInvader::Images[1]->width, 9);
        ASSERT_TRUE(TInvader::GlowImages[1]);
    }
}

TEST_F(EnemyTest, DarkColoursAreLiftedAndColourModesMakeGreys) {
    const int32_t dark[3] = {65, 66, 70};
    for (uint8_t mode : {0, 2}) {
        ColorMode = mode;
        ScriptedRandom rnd;
        Attempt(rnd, "#.#.#", ".##..", "#.##.", 65, 195, dark);
        rnd.Int(0, 100, 0);
        TInvader::Generate(1);
        const EnemyColor k = TInvader::Colors[1];
        EXPECT_GT(k.red, 65 + 30) << int(mode);  // lightness 0.26 + 0.197
        if (mode != 0) {
            EXPECT_EQ(k.green, k.red);
            EXPECT_EQ(k.blue, k.red);
        }
    }
    ColorMode = 0;
}

// The stamp the coming sprites use: a 13 x 9 silhouette of one pattern at
// three offsets, in the flash white; the plain stamp is 9 x 9 at (2, 2).
TEST_F(EnemyTest, PatternsStampAtEveryOffsetInTheirSizeAndColour) {
    CellPattern p;
    p.cell[0][0] = p.cell[4][4] = 1;
    p.color[0] = 10;
    p.color[1] = 20;
    p.color[2] = 30;
    struct Case {
        const char* what;
        plat::PixmapPtr pixmap;
        int w, h;
        uint32_t argb;
        std::vector<std::pair<int, int>> set;
    };
    const Case cases[] = {
        {"plain", StampPattern(p), 9, 9, plat::PackARGB(255, 10, 20, 30), {{2, 2}, {6, 6}}},
        {"three offsets, flash", StampPattern(p, 13, 9, {{2, 2}, {4, 3}, {6, 2}}, kFlashWhite), 13, 9, kFlashWhite,
         {{2, 2}, {6, 6}, {4, 3}, {8, 7}, {6, 2}, {10, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.pixmap->width, c.w);
        ASSERT_EQ(c.pixmap->height, c.h);
        for (int x = 0; x < c.w; ++x)
            for (int y = 0; y < c.h; ++y) {
                const bool set = std::find(c.set.begin(), c.set.end(), std::pair{x, y}) != c.set.end();
                EXPECT_EQ(c.pixmap->ReadPixel(x, y), set ? c.argb : 0u) << x << "," << y;
            }
    }
}

TEST_F(EnemyTest, SpinnerPatternRulesAndTheHub) {
    const int32_t color[3] = {100, 120, 140};
    ScriptedRandom rnd;
    Attempt(rnd, ".....", ".....", "##...", 50, 165, color);  // 2 cells: drawn again
    // 9 cells: mirrored top to bottom; no neighbours, so the corners go; then
    // too sparse, so the outer columns alternate.
    Attempt(rnd, "#.#.#", "..###", "..###", 50, 165, color);
    TSpinner::Generate(1);
    EXPECT_EQ(rnd.Used(), 36u);
    EXPECT_EQ(rnd.Overrun(), 0u);
    // The hub's arms show in the pattern's middle column and row.
    const std::vector<std::string> cells = {"#....", "..#.#", "####.", "..#.#", "#...."};
    EXPECT_EQ(PatternCells(TSpinner::Images[1]), cells);
    // The centre is set: a light grey hub with darker arms.
    const plat::Pixmap& px = *TSpinner::Images[1]->frames[0];
    EXPECT_EQ(px.ReadPixel(4, 4), plat::PackARGB(255, 165, 165, 165));
    for (auto [x, y] : {std::pair{4, 5}, {4, 3}, {3, 4}, {5, 4}}) EXPECT_EQ(px.ReadPixel(x, y), plat::PackARGB(255, 137, 137, 137));

    // Eleven or more cells: no top-to-bottom mirror, the left corners cleared.
    ScriptedRandom more;
    Attempt(more, "#####", "#####", "#....", 50, 165, color);
    TSpinner::Generate(1);
    const std::vector<std::string> busy = {".###.", "#####", "##.##", "#####", ".#.#."};
    EXPECT_EQ(PatternCells(TSpinner::Images[1]), busy);
    // The centre is clear: four arms of grey 155 and nothing in the middle.
    const plat::Pixmap& hub = *TSpinner::Images[1]->frames[0];
    EXPECT_EQ(hub.ReadPixel(4, 3), plat::PackARGB(255, 155, 155, 155));
    EXPECT_EQ(hub.ReadPixel(4, 4), 0u);
}

}  // namespace
