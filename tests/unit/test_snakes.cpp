// Snakes: the chain a spawn builds (tail first, linked both ways, the cap
// counted in segments), its hit test at every radius for the head and a
// segment, the death that travels down the chain with its score, a chain
// cut by a bomb wave whose cut-off part stays where it was cut, the
// movement, the sprites on a scripted generator and the drawing.
#include <gtest/gtest.h>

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
#include "shell/sound.h"
#include "shell/text.h"
#include "tests/support/scripted_random.h"
#include "tests/support/sprite_patterns.h"
#include "tests/support/enemy_fixture.h"
#include "world/director.h"
#include "world/enemy_moves.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/snake.h"
#include "world/spawn_queue.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

using SnakePtr = std::shared_ptr<TSnake>;

class SnakeTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TSnake::Generate(3);
    }
    void TearDown() override {
        FrenzyUntil = 0;
        SpeedBonus = 0.0f;
        WorldTest::TearDown();
    }

    // One lone segment (or head) of variant 1 at (x, y), listed.
    static SnakePtr Lone(float x, float y, bool head) {
        auto e = std::make_shared<TSnake>();
        e->X = x;
        e->Y = y;
        e->IsHead = head ? 1 : 0;
        e->Length = head ? TSnake::Segments : 7;
        e->SpriteNumber = 1;
        TSnake::List.Add(e);
        return e;
    }
    // A whole snake of variant 1 made as the spawn queue makes it.
    static SnakePtr Snake(float x, float y) { return TSnake::Spawn(x, y, TSnake::Segments, 3, 0, 0, 1, 1); }
    // The live segments in list order: the end of the chain first.
    static std::vector<SnakePtr> Chain() { return TSnake::List.Snapshot(); }
    // Lays the chain out along a row, head rightmost, `gap` px apart.
    static void LayOut(const std::vector<SnakePtr>& chain, float x, float y, float gap) {
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i]->X = x + gap * static_cast<float>(i);
            chain[i]->Y = y;
        }
    }
    // One tick of every snake, with the list let go of its removed segments.
    static void Tick() {
        TSnake::UpdateAll();
        TSnake::List.Collect();
    }
};

// --- the chain a spawn builds -------------------------------------------------------

TEST_F(SnakeTest, ASpawnBuildsTheChainTailFirstWithItsLinks) {
    SpeedBonus = 0.2f;
    SnakePtr head = Snake(300.0f, 250.0f);
    ASSERT_TRUE(head);
    std::vector<SnakePtr> chain = Chain();
    ASSERT_EQ(chain.size(), 21u);
    EXPECT_EQ(chain.back(), head);
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const TSnake& e = *chain[i];
        EXPECT_EQ(e.Length, static_cast<int32_t>(i));  // the end of the chain is listed first
        EXPECT_EQ(e.IsHead, i == 20 ? 1 : 0);
        // Each follows the one listed after it and leads the one before.
        EXPECT_EQ(e.Head, i == 20 ? nullptr : chain[i + 1]);
        EXPECT_EQ(e.Tail.lock(), i == 0 ? nullptr : chain[i - 1]);
        EXPECT_EQ(e.X, 300.0f);
        EXPECT_EQ(e.Y, 250.0f);
        EXPECT_EQ(e.SpriteNumber, 1);
        EXPECT_NEAR(e.MaxSpeed, 0.75f + 1.75f * 0.2f, 1e-6);
        EXPECT_EQ(e.Dying, 0);
        if (i != 20) { EXPECT_EQ(SpeedOf(e), 0.0f); }
    }
    EXPECT_GE(SpeedOf(*head), 0.5f);
    EXPECT_LE(SpeedOf(*head), 2.0f);

    // The links hold no chain alive once it has left the arena.
    std::vector<std::weak_ptr<TSnake>> held(chain.begin(), chain.end());
    head.reset();
    chain.clear();
    ClearWorld();
    for (const std::weak_ptr<TSnake>& e : held) EXPECT_TRUE(e.expired());
}

// The draws of one snake in order: the head's heading, its variant, its turn
// side and its speed, then each segment's heading, with one draw more for
// every length that is a multiple of 3.
TEST_F(SnakeTest, ASpawnDrawsInItsOrder) {
    ScriptedRandom rnd;
    rnd.Int(0, 359, 30).Int(1, 3, 2).Int(0, 1, 1).Lowest();  // heading, variant, turn side, speed 0.5
    for (int32_t length = 19; length >= 0; --length) {
        rnd.Int(0, 359, 100 + length);
        if (length > 0 && length % 3 == 0) rnd.Int(0, 1, 1);
    }
    const SnakePtr head = TSnake::Spawn(300.0f, 250.0f, TSnake::Segments, 9, 0, 0, 0, 1);
    ASSERT_TRUE(head);
    EXPECT_EQ(rnd.Used(), 30u);
    EXPECT_EQ(rnd.Overrun(), 0u);
    EXPECT_EQ(head->Direction, 30.0f);
    EXPECT_EQ(head->SpriteNumber, 2);
    EXPECT_EQ(head->RotationDirection, 1);
    EXPECT_NEAR(head->XSpeed, 0.5f * CosD(30.0f), 1e-6);
    EXPECT_NEAR(head->YSpeed, 0.5f * SinD(30.0f), 1e-6);
    for (const SnakePtr& e : Chain()) {
        EXPECT_EQ(e->SpriteNumber, 2);
        if (e != head) { EXPECT_EQ(e->Direction, static_cast<float>(100 + e->Length)); }
    }
}

// Every segment counts toward the cap, and only a counted spawn meets it.
TEST_F(SnakeTest, TheCapCountsSegments) {
    struct Case {
        const char* what;
        bool alive;
        size_t live;
        int32_t counted;
        bool made;
    };
    const Case cases[] = {
        {"139 live", true, 139, 1, true},
        {"140 live", true, 140, 1, false},
        {"59 live, dead ship", false, 59, 1, true},
        {"60 live, dead ship", false, 60, 1, false},
        {"140 live, uncounted", true, 140, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        for (size_t i = 0; i < c.live; ++i) TSnake::List.Add(std::make_shared<TSnake>());
        ScriptedRandom rnd;
        const SnakePtr head = TSnake::Spawn(300.0f, 250.0f, TSnake::Segments, 9, 0, 0, 0, c.counted);
        EXPECT_EQ(head != nullptr, c.made);
        EXPECT_EQ(TSnake::List.Count(), c.live + (c.made ? 21u : 0u));
        if (!c.made) { EXPECT_EQ(rnd.Used(), 0u); }
    }
}

TEST_F(SnakeTest, TheSpawnQueuePlacesAWholeSnake) {
    TSpawnQueue::Add(FORMATION_ANYWHERE, SPAWN_SNAKE, 1, 1);
    ASSERT_EQ(TSpawnQueue::List.Count(), 1u);
    TSpawnQueue::List.First()->X = 880.5f;
    TSpawnQueue::List.First()->Y = 660.25f;
    Advance(100);
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(TSpawnQueue::List.Empty());
    ASSERT_EQ(TSnake::List.Count(), 21u);
    const SnakePtr head = TSnake::List.Last();
    EXPECT_EQ(head->IsHead, 1);
    EXPECT_EQ(head->X, 880.5f);  // the entry's position as it is, not in whole pixels
    EXPECT_EQ(head->Y, 660.25f);
}

// --- the hit test at its radii ------------------------------------------------------

TEST_F(SnakeTest, HeadAndSegmentMeetTheirContactFatalShotAndBombRadii) {
    struct Case {
        const char* what;
        bool head;
        float offset;       // from the ship along x
        int shield;
        float shot;         // a shot this far beyond the segment (0: none)
        bool super;
        float bomb;         // a wave 50 px away with this radius (0: none)
        bool listed;        // the segment is still in the arena
        bool dying;
        bool shipLives;
        int shieldAfter;
        int kills;
        bool shotLives;
    };
    const Case cases[] = {
        {"head, shield, inside 42", true, 41.5f, 1, 0, false, 0, true, true, true, 0, 1, false},
        {"head, shield, outside 42", true, 42.5f, 1, 0, false, 0, true, false, true, 1, 0, false},
        {"head, two shields, inside 31", true, 29.5f, 2, 0, false, 0, true, true, true, 1, 1, false},
        {"segment, shield, inside 42", false, 41.5f, 1, 0, false, 0, true, false, true, 0, 0, false},
        {"segment, shield, outside 42", false, 42.5f, 1, 0, false, 0, true, false, true, 1, 0, false},
        {"head, no shield, outside 31", true, 31.5f, 0, 0, false, 0, true, false, true, 0, 0, false},
        {"head, no shield, inside 31", true, 30.5f, 0, 0, false, 0, true, false, false, 0, 0, false},
        {"segment, no shield, outside 31", false, 31.5f, 0, 0, false, 0, true, false, true, 0, 0, false},
        {"segment, no shield, inside 31", false, 30.5f, 0, 0, false, 0, true, false, false, 0, 0, false},
        {"head, shot inside 16", true, 300.0f, 0, 15.5f, false, 0, true, true, true, 0, 1, false},
        {"head, shot outside 16", true, 300.0f, 0, 16.5f, false, 0, true, false, true, 0, 0, true},
        {"head, super shot flies on", true, 300.0f, 0, 15.5f, true, 0, true, true, true, 0, 1, true},
        {"segment, shot absorbed", false, 300.0f, 0, 15.5f, false, 0, true, false, true, 0, 0, false},
        {"segment, super shot absorbed", false, 300.0f, 0, 15.5f, true, 0, true, false, true, 0, 0, false},
        {"segment, shot outside 16", false, 300.0f, 0, 16.5f, false, 0, true, false, true, 0, 0, true},
        {"head, inside a wave", true, 300.0f, 0, 0, false, 50.5f, false, true, true, 0, 1, false},
        {"head, on a wave's edge", true, 300.0f, 0, 0, false, 50.0f, true, false, true, 0, 0, false},
        {"segment, inside a wave", false, 300.0f, 0, 0, false, 50.5f, false, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(c.shield);
        const float ex = kShipX + c.offset, ey = kShipY;
        std::shared_ptr<TShot> shot;
        if (c.shot > 0.0f) shot = Shot(ex + c.shot, ey, c.super);
        if (c.bomb > 0.0f) Wave(ex + 50.0f, ey, c.bomb);
        const SnakePtr e = Lone(ex, ey, c.head);
        e->Collision();
        EXPECT_EQ(e->InList(), c.listed);
        EXPECT_EQ(e->Dying, c.dying ? 1 : 0);
        EXPECT_EQ(ship->Alive != 0, c.shipLives);
        EXPECT_EQ(ship->HasShield, c.shieldAfter);
        EXPECT_EQ(Kills, c.kills);
        EXPECT_EQ(KilledBy, c.shipLives ? "" : "Digipede");
        if (shot) { EXPECT_EQ(shot->InList(), c.shotLives); }
        EXPECT_EQ(Score, 0);  // nothing pays before a segment explodes
    }
}

TEST_F(SnakeTest, EveryShotOnTheHeadCountsButTheChainDiesOnce) {
    Multiplier = 2;
    const SnakePtr head = Snake(800.0f, 200.0f);
    head->XSpeed = head->YSpeed = 0.0f;
    head->MaxSpeed = 0.0f;  // it stays where the shots are
    Shot(805.0f, 200.0f);
    Shot(800.0f, 195.0f);
    head->Collision();
    EXPECT_EQ(Kills, 2);
    EXPECT_EQ(head->Dying, 1);
    Tick();
    EXPECT_FALSE(head->InList());
    EXPECT_EQ(Score, 2 * 90);
    EXPECT_EQ(Kills, 2);
}

TEST_F(SnakeTest, AShieldRestingOnASegmentWearsAwayEveryTick) {
    const SnakePtr e = Lone(kShipX + 20.0f, kShipY, false);
    ship->HasShield = 2;
    e->Collision();
    EXPECT_EQ(ship->HasShield, 1);
    e->Collision();
    EXPECT_EQ(ship->HasShield, 0);
    EXPECT_EQ(ship->Alive, 1);
    e->Collision();
    EXPECT_EQ(ship->Alive, 0);
    EXPECT_EQ(KilledBy, "Digipede");
    EXPECT_TRUE(e->InList());
}

// An exploded head has left the arena: in the tick it explodes it neither
// swallows a shot nor rams the shield.
TEST_F(SnakeTest, AnExplodedHeadTouchesNothingMore) {
    const SnakePtr head = Snake(kShipX + 20.0f, kShipY);
    ship->HasShield = 2;
    head->Dying = 1;
    auto shot = Shot(head->X, head->Y);
    head->Update();
    EXPECT_FALSE(head->InList());
    EXPECT_TRUE(shot->InList());
    EXPECT_EQ(ship->HasShield, 2);
    EXPECT_EQ(Kills, 0);
    EXPECT_EQ(Score, 90);
}

// --- the dying chain ----------------------------------------------------------------

// The head explodes at its first tick after it was hit; each segment behind
// 26 ticks after the one in front (its countdown of 25 is set anew every
// tick until the one in front explodes). Each pays as it explodes.
TEST_F(SnakeTest, TheDeathTravelsDownTheChainAndPaysSegmentBySegment) {
    struct Case {
        const char* what;
        int32_t multiplier;
        float base;
        bool frenzy;
        int64_t head, segment;  // what each explosion adds to the score
        int32_t best;
    };
    const Case cases[] = {
        {"multiplier 15", 15, 1.0f, false, 1350, 225, 1350},
        // 112.5 -> 112 -> 110 and 18.75 -> 18 -> 20, rounded before the multiplier.
        {"base 1.25, multiplier 3, frenzy", 3, 1.25f, true, 2 * 330, 2 * 60, 330},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        Kills = 0;
        BestKillAward = 0;
        Multiplier = c.multiplier;
        BaseMultiplier = c.base;
        FrenzyUntil = c.frenzy ? now + 100000 : 0;
        ship->Alive = 0;  // nothing but the chain's death
        Snake(200.0f, 200.0f);
        for (int i = 0; i < 60; ++i) Tick();  // the chain stretches out
        const std::vector<SnakePtr> chain = Chain();
        ASSERT_EQ(chain.size(), 21u);
        chain.back()->Dying = 1;

        std::vector<int> explodedAt(chain.size(), 0);
        std::vector<int64_t> paid(chain.size(), 0);
        for (int tick = 1; tick <= 21 * 26 + 5; ++tick) {
            const int64_t before = Score;
            Tick();
            for (size_t i = 0; i < chain.size(); ++i)
                if (explodedAt[i] == 0 && !chain[i]->InList()) {
                    explodedAt[i] = tick;
                    paid[i] = Score - before;
                }
        }
        EXPECT_TRUE(TSnake::List.Empty());
        for (size_t k = 0; k < chain.size(); ++k) {
            const size_t i = chain.size() - 1 - k;  // k segments behind the head
            EXPECT_EQ(explodedAt[i], 1 + 26 * static_cast<int>(k)) << k << " behind the head";
            EXPECT_EQ(paid[i], k == 0 ? c.head : c.segment) << k << " behind the head";
        }
        EXPECT_EQ(Score, c.head + 20 * c.segment);
        EXPECT_EQ(BestKillAward, c.best);
        EXPECT_EQ(Kills, 0);  // explosions count no kills
    }
}

// An exploding head rolls irnd(DropLuck + 24, 64) for a power-up, a segment
// irnd(0, 105) whatever the luck; 42 drops one.
TEST_F(SnakeTest, ExplosionsRollForAPowerUp) {
    struct Case {
        const char* what;
        bool head;
        int32_t luck;
        int32_t low, high, roll;  // the roll the explosion makes, scripted
        size_t drops;
    };
    const Case cases[] = {
        {"head hits", true, 0, 24, 64, 42, 1u},         {"head misses", true, 0, 24, 64, 41, 0u},
        {"head with luck 10", true, 10, 34, 64, 42, 1u}, {"segment hits", false, 0, 0, 105, 42, 1u},
        {"segment misses", false, 0, 0, 105, 43, 0u},    {"segment ignores luck", false, 30, 0, 105, 42, 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        TPowerUp::LastSpawnTime = -1;  // no drop just before, no kind to avoid
        TPowerUp::LastKind = 0;
        TPowerUp::FieldCount = 0;
        DropLuck = c.luck;
        const SnakePtr e = Lone(700.0f, 300.0f, c.head);
        e->Dying = 1;
        ScriptedRandom rnd;
        rnd.Int(c.low, c.high, c.roll).Int(0, 9, 5);  // a drop rolls its kind next
        e->Update();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(TPowerUp::List.Count(), c.drops);
    }
    DropLuck = 0;
}

// A bomb wave that takes out part of a chain pays nothing for it, and the
// death does not travel on from it: the part behind the gap gathers where
// its new front's leader was taken out and stays there, alive and paying
// nothing, until a bomb takes it too; the part with the head lives on.
TEST_F(SnakeTest, ATailCutOffByABombStaysWhereItWasCutUntilABombTakesIt) {
    struct Case {
        const char* what;
        float waveAt;        // the wave's x; the chain lies from x 100, 25 px apart
        float radius;
        size_t front;        // segments of the front part, the head's included, that live on
        size_t cut;          // segments behind the gap, cut off
        int32_t kills;
    };
    const Case cases[] = {
        {"the head", 600.0f, 20.0f, 0, 20, 1},   // index 20 at 600
        {"the middle", 350.0f, 30.0f, 9, 9, 0},  // indexes 9 to 11 at 325 to 375
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        Kills = 0;
        ship->Alive = 0;
        Snake(100.0f, 300.0f);
        const std::vector<SnakePtr> chain = Chain();
        LayOut(chain, 100.0f, 300.0f, 25.0f);
        const float speed = chain.front()->MaxSpeed;
        for (const SnakePtr& e : chain) e->MaxSpeed = 0.0f;  // they stay where the wave is
        auto wave = Wave(c.waveAt, 300.0f, c.radius);
        Tick();
        wave->Destroy();
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(Kills, c.kills);
        const size_t removed = chain.size() - c.front - c.cut;
        EXPECT_EQ(TSnake::List.Count(), chain.size() - removed);
        // The new front still holds its leader, where the wave took it.
        const SnakePtr newFront = chain[c.cut - 1];
        ASSERT_TRUE(newFront->Head);
        EXPECT_FALSE(newFront->Head->InList());
        const float cutAt = 100.0f + 25.0f * static_cast<float>(c.cut);
        EXPECT_EQ(newFront->Head->X, cutAt);

        // Long after the whole chain's death would have run its course: the
        // cut part is all there, none of it dying, and it has paid nothing.
        for (const SnakePtr& e : chain) e->MaxSpeed = speed;
        for (int i = 0; i < 21 * 26 + 5; ++i) Tick();
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(TSnake::List.Count(), c.front + c.cut);
        for (size_t i = 0; i < c.cut; ++i) {
            EXPECT_TRUE(chain[i]->InList()) << i;
            EXPECT_EQ(chain[i]->Dying, 0) << i;
        }
        // Gathered at the point of the cut, where it stays.
        EXPECT_LE(std::fabs(newFront->X - cutAt), 22.0f);
        EXPECT_LE(std::fabs(newFront->Y - 300.0f), 22.0f);
        for (size_t i = chain.size() - c.front; i < chain.size(); ++i) {
            EXPECT_TRUE(chain[i]->InList()) << i;
            EXPECT_EQ(chain[i]->Dying, 0) << i;
        }

        // A bomb over the cut part takes it, still for nothing.
        if (c.front == 0) {
            Wave(512.0f, 384.0f, 1000.0f);
            Tick();
            EXPECT_TRUE(TSnake::List.Empty());
            EXPECT_EQ(Score, 0);
            EXPECT_EQ(Kills, c.kills);
        }
    }
}

// --- movement ------------------------------------------------------------------------

// A segment steers straight at its leader at its top speed, and only creeps
// once it is 22 px close or closer.
TEST_F(SnakeTest, ASegmentFollowsItsLeaderAndCreepsWhenClose) {
    struct Case {
        float gap;
        float speed;
    };
    for (const Case& c : {Case{100.0f, 1.5f}, Case{22.5f, 1.5f}, Case{22.0f, 1.0f / 30.0f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.gap);
        ClearWorld();
        const SnakePtr leader = Lone(400.0f, 300.0f + c.gap, true);
        const SnakePtr e = Lone(400.0f, 300.0f, false);
        e->Head = leader;
        e->MaxSpeed = 1.5f;
        e->Direction = 0.0f;
        e->Update();
        EXPECT_NEAR(e->YSpeed, c.speed, 1e-5);
        EXPECT_NEAR(e->XSpeed, 0.0f, 1e-6);
        EXPECT_NEAR(e->Y, 300.0f + c.speed, 1e-4);
        EXPECT_NEAR(e->Direction, 0.35f, 1e-6);
    }
}

// The head thrusts along its heading, turns two degrees a tick to its side,
// and changes side on a roll above 92.
TEST_F(SnakeTest, TheHeadLoopsAndChangesSides) {
    struct Case {
        int32_t side;
        int32_t roll;
        float direction;  // after the tick, from 10
        int32_t sideAfter;
    };
    for (const Case& c : {Case{0, 92, 12.35f, 0}, Case{0, 93, 12.35f, 1}, Case{1, 50, 8.35f, 1}, Case{1, 100, 8.35f, 0}}) {
        SCOPED_TRACE(std::to_string(c.side) + " rolls " + std::to_string(c.roll));
        ClearWorld();
        const SnakePtr head = Lone(400.0f, 300.0f, true);
        head->MaxSpeed = 1.0f;
        head->Direction = 10.0f;
        head->RotationDirection = c.side;
        ScriptedRandom rnd;
        rnd.Int(1, 100, c.roll);
        head->Update();
        EXPECT_EQ(rnd.Used(), 1u);
        EXPECT_NEAR(head->Direction, c.direction, 1e-4);
        EXPECT_EQ(head->RotationDirection, c.sideAfter);
        // It thrust along 10.35 degrees and was held to its top speed.
        EXPECT_NEAR(SpeedOf(*head), 1.0f, 1e-5);
        EXPECT_NEAR(Atan2D(head->YSpeed, head->XSpeed), 10.35f, 1e-3);
    }
}

// Four pixels from a wall a snake turns back and steps one unscaled tick.
TEST_F(SnakeTest, SnakesTurnBackFourPixelsFromTheWalls) {
    FixedRateLogic->SetDelta(0.5f);
    struct Case {
        float x, y, xSpeed, ySpeed;
        float xAfter, yAfter;
    };
    // Moved by half a tick, then back by a whole one.
    const Case cases[] = {
        {4.2f, 300.0f, -1.0f, 0.0f, 4.2f - 0.5f + 1.0f, 300.0f},
        {4.6f, 300.0f, -1.0f, 0.0f, 4.1f, 300.0f},
        {ArenaWidth - 4.2f, 300.0f, 1.0f, 0.0f, ArenaWidth - 4.2f + 0.5f - 1.0f, 300.0f},
        {300.0f, 4.2f, 0.0f, -1.0f, 300.0f, 4.2f - 0.5f + 1.0f},
        {300.0f, ArenaHeight - 4.2f, 0.0f, 1.0f, 300.0f, ArenaHeight - 4.2f + 0.5f - 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ClearWorld();
        const SnakePtr e = Lone(c.x, c.y, false);
        e->MaxSpeed = 1.0f;
        e->XSpeed = c.xSpeed;
        e->YSpeed = c.ySpeed;
        e->Update();
        EXPECT_NEAR(e->X, c.xAfter, 1e-4);
        EXPECT_NEAR(e->Y, c.yAfter, 1e-4);
    }
    FixedRateLogic->SetDelta(1.0f);
}

// --- sprites -------------------------------------------------------------------------

using testsupport::PatternCells;
using testsupport::ScriptPatternAttempt;

TEST_F(SnakeTest, SegmentAndHeadPatternsDrawTheirAttemptsInOrder) {
    const int32_t color[3] = {70, 120, 160};
    const int32_t headColor[3] = {180, 90, 66};
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(int(mode));
        ColorMode = mode;
        ScriptedRandom rnd;
        // The segment: the middle column always set, so 4 + 1 is too few and
        // 4 + 6 too many; then 4 + 3.
        ScriptPatternAttempt(rnd, "#...", "....", "....", 65, 165, color);
        ScriptPatternAttempt(rnd, "####", "##..", "....", 65, 165, color);
        ScriptPatternAttempt(rnd, "#..#", ".#..", "....", 65, 165, color);
        // The head: mirrored top to bottom in every attempt; 8 drawn cells are
        // too few, 14 too many, 9 will do.
        ScriptPatternAttempt(rnd, "##...", "##...", "####.", 65, 185, headColor);
        ScriptPatternAttempt(rnd, "#####", "#####", "####.", 65, 185, headColor);
        ScriptPatternAttempt(rnd, "#.#..", "..#.#", "#####", 65, 185, headColor);
        TSnake::Generate(1);
        EXPECT_EQ(rnd.Used(), 3u * 15u + 3u * 18u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_EQ(PatternCells(TSnake::BodyImages[1]),
                  (std::vector<std::string>{"#.#.#", ".###.", "..#..", "#.#.#", "....."}));
        EXPECT_EQ(PatternCells(TSnake::HeadImages[1]),
                  (std::vector<std::string>{"#.#.#", "..#..", "#####", "..#..", "#.#.#"}));
        const EnemyColor body = TSnake::BodyColors[1], head = TSnake::HeadColors[1];
        EXPECT_EQ(body.red, 70);
        EXPECT_EQ(body.green, mode == 0 ? 120 : 70);
        EXPECT_EQ(body.blue, mode == 0 ? 160 : 70);
        EXPECT_EQ(head.red, 180);
        EXPECT_EQ(head.green, mode == 0 ? 90 : 180);
        EXPECT_EQ(head.blue, mode == 0 ? 66 : 180);
        EXPECT_EQ(TSnake::BodyImages[1]->frames[0]->ReadPixel(2, 2), plat::PackARGB(255, body.red, body.green, body.blue));
        EXPECT_EQ(TSnake::HeadImages[1]->frames[0]->ReadPixel(2, 2), plat::PackARGB(255, head.red, head.green, head.blue));
        ASSERT_TRUE(TSnake::BodyGlowImages[1]);
        ASSERT_TRUE(TSnake::HeadGlowImages[1]);
    }
    ColorMode = 0;
}

// --- drawing ----------------------------------------------------------------------------

// The head's picture on the segment of length 20, a segment's elsewhere,
// each turned to its travel in whole degrees; the glow on top, added.
TEST_F(SnakeTest, SegmentsDrawTurnedToTheirTravel) {
    const SnakePtr head = Lone(300.0f, 300.0f, true);
    head->XSpeed = head->YSpeed = 1.0f;  // 45 degrees
    const SnakePtr body = Lone(200.0f, 300.0f, false);
    body->XSpeed = 0.3f;
    body->YSpeed = 0.1f;  // 18.43 degrees
    plat::SetAlpha(0.2f);
    plat::ClearDrawRecords();
    TSnake::DrawAll();
    std::vector<plat::DrawRecord> images;
    for (const plat::DrawRecord& r : plat::DrawRecords())
        if (r.op == plat::DrawRecord::Image) images.push_back(r);
    ASSERT_EQ(images.size(), 4u);
    const struct {
        const plat::Image* image;
        float rotation, scale, alpha;
        int blend;
    } want[] = {
        {TSnake::HeadImages[1].get(), 135.0f, 4.0f, 1.0f, plat::BLEND_ALPHA},
        {TSnake::BodyImages[1].get(), 108.0f, 4.0f, 1.0f, plat::BLEND_ALPHA},
        {TSnake::HeadGlowImages[1].get(), 135.0f, 5.0f, 1.0f, plat::BLEND_LIGHT},
        {TSnake::BodyGlowImages[1].get(), 108.0f, 5.0f, 1.0f, plat::BLEND_LIGHT},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].image, want[i].image);
        EXPECT_EQ(images[i].rotation, want[i].rotation);
        EXPECT_EQ(images[i].scaleX, want[i].scale);
        EXPECT_EQ(images[i].alpha, want[i].alpha);
        EXPECT_EQ(images[i].blend, want[i].blend);
    }
}

}  // namespace
