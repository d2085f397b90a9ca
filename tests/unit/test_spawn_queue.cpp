// The spawn queue: where each formation places a group and in which order it
// draws, the rewrites of odd formations, the bounded redraws, entries that
// place nothing, and the per-tick hold-back, postponement and placement.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "world/player_ship.h"
#include "app/startup.h"
#include "platform/core/clock.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/scripted_random.h"
#include "tests/support/spawn_codes.h"
#include "world/asteroid.h"
#include "world/chaser.h"
#include "world/boid.h"
#include "world/data_probe.h"
#include "world/invader.h"
#include "world/pestilence_node.h"
#include "world/mine_layer.h"
#include "world/snake.h"
#include "world/spawn_queue.h"
#include "world/thief.h"
#include "world/spinner.h"
#include "world/world_types.h"

namespace {

constexpr int32_t kW = 1024;
constexpr int32_t kH = 768;

struct Placed {
    int32_t type;
    float x, y;
};

class SpawnQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetClockSource([this] { return now; });
        ArenaWidth = kW;
        ArenaHeight = kH;
        GameState = STATE_PLAYING;
        savedPlayer = Player;
        Player = std::make_shared<TPlayerShip>();
        ShipAt(512, 384);
        TSpawnQueue::List.Clear();
        SetSpawnPlacementObserver([this](const TSpawnQueue& e) { placed.push_back({e.SpawnType, e.X, e.Y}); });
    }
    void TearDown() override {
        SetSpawnPlacementObserver(nullptr);
        TSpawnQueue::List.Clear();
        TInvader::List.Clear();
        TSpinner::List.Clear();
        TPestilenceNode::List.Clear();
        TAsteroid::List.Clear();
        Player = savedPlayer;
        plat::SetClockSource(nullptr);
    }
    void ShipAt(float x, float y) {
        Player->X = x;
        Player->Y = y;
    }
    std::vector<std::shared_ptr<TSpawnQueue>> Entries() const { return TSpawnQueue::List.Snapshot(); }
    // One queued entry, due `age` ms ago (negative: due in the future).
    std::shared_ptr<TSpawnQueue> Entry(int32_t type, float x, float y, int32_t age) {
        auto e = std::make_shared<TSpawnQueue>();
        e->SpawnType = type;
        e->X = x;
        e->Y = y;
        e->Interval = now - age;
        TSpawnQueue::List.Add(e);
        return e;
    }

    int32_t now = 1000000;
    std::shared_ptr<TPlayerShip> savedPlayer;
    std::vector<Placed> placed;
};

// --- Add: the formations ------------------------------------------------------------

TEST_F(SpawnQueueTest, FormationsReachBothEndsOfTheirRanges) {
    // With every draw at its lower or its upper bound a group lands on the
    // extreme corner of its box, and its delay is 1 or maxDelay.
    const struct {
        const char* name;
        int32_t formation;
        bool highest;
        float x, y;
        int32_t delay;
    } cases[] = {
        {"one corner, top left", 0, false, 1, 1, 1},
        {"one corner, bottom right", 0, true, kW - 1, kH - 1, 400},
        {"corner each, top left", 1, false, 5, 5, 1},
        {"corner each, bottom right", 1, true, kW - 5, kH - 5, 400},
        {"one edge, left", 2, false, 5, 25, 1},
        {"one edge, bottom", 2, true, kW - 25, kH - 5, 400},
        {"edge each, left", 3, false, 5, 25, 1},
        {"edge each, bottom", 3, true, kW - 25, kH - 5, 400},
        {"anywhere", 4, false, 55, 55, 1},
        {"anywhere", 4, true, kW - 55, kH - 55, 400},
        {"ring", 6, false, 25, 25, 1},
    };
    for (const auto& c : cases) {
        TSpawnQueue::List.Clear();
        ScriptedRandom rnd;
        rnd.Fill(c.highest);
        TSpawnQueue::Add(c.formation, SPAWN_SPINNER, 1, 400);
        const auto entries = Entries();
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(entries[0]->X, c.x) << c.name;
        EXPECT_FLOAT_EQ(entries[0]->Y, c.y) << c.name;
        EXPECT_EQ(entries[0]->Interval - now, c.delay) << c.name;
        EXPECT_EQ(entries[0]->SpawnType, SPAWN_SPINNER) << c.name;
    }
}

TEST_F(SpawnQueueTest, SharedChoiceIsDrawnOncePerGroupAndPerEntryChoiceEachTime) {
    {
        // One corner for the group: the corner, then x, y and delay per entry.
        ScriptedRandom rnd;
        rnd.Int(1, 4, 2);  // top right for all
        for (int i = 0; i < 2; ++i) rnd.Int(kW - 145, kW - 1, kW - 100 + i).Int(1, 145, 10 + i).Int(1, 300, 50 + i);
        TSpawnQueue::Add(0, SPAWN_ASTEROID, 2, 300);
        EXPECT_EQ(rnd.Pending(), 0u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        const auto e = Entries();
        ASSERT_EQ(e.size(), 2u);
        EXPECT_FLOAT_EQ(e[0]->X, kW - 100.0f);
        EXPECT_FLOAT_EQ(e[1]->Y, 11.0f);
        EXPECT_EQ(e[1]->Interval, now + 51);
    }
    TSpawnQueue::List.Clear();
    {
        // A corner each: the corner is the first draw of every entry.
        ScriptedRandom rnd;
        rnd.Int(1, 4, 3).Int(5, 135, 20).Int(kH - 135, kH - 5, 700).Int(1, 300, 7);
        rnd.Int(1, 4, 2).Int(kW - 135, kW - 5, 1000).Int(5, 135, 30).Int(1, 300, 8);
        TSpawnQueue::Add(1, SPAWN_ASTEROID, 2, 300);
        EXPECT_EQ(rnd.Pending(), 0u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        const auto e = Entries();
        ASSERT_EQ(e.size(), 2u);
        EXPECT_FLOAT_EQ(e[0]->X, 20.0f);
        EXPECT_FLOAT_EQ(e[0]->Y, 700.0f);
        EXPECT_FLOAT_EQ(e[1]->X, 1000.0f);
        EXPECT_FLOAT_EQ(e[1]->Y, 30.0f);
    }
}

TEST_F(SpawnQueueTest, EmptyGroupStillDrawsWhatTheGroupShares) {
    const struct {
        int32_t formation;
        size_t draws;
    } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 2}, {6, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        ScriptedRandom rnd;
        TSpawnQueue::Add(c.formation, SPAWN_SPINNER, 0, 100);
        EXPECT_EQ(rnd.Used(), c.draws) << "formation " << c.formation;
        EXPECT_TRUE(TSpawnQueue::List.Empty());
    }
}

TEST_F(SpawnQueueTest, OddFormationsAreRewrittenBeforePlacement) {
    ShipAt(900, 700);
    const struct {
        const char* name;
        int32_t formation, type;
        bool weaverDraw;  // irnd(0, 10) is made for this pair only
        int32_t weaverValue;
        bool anywhere;    // else a one-corner group
    } cases[] = {
        {"chaser in a ring comes from a corner", 6, SPAWN_CHASER, false, 0, false},
        {"thief in a ring comes from a corner", 6, SPAWN_THIEF, false, 0, false},
        {"probe in a ring comes from a corner", 6, SPAWN_DATA_PROBE, false, 0, false},
        {"weaver in a ring, draw 5: anywhere", 6, SPAWN_WEAVER, true, 5, true},
        {"Pestilence node from a corner: anywhere", 0, SPAWN_PESTILENCE_NODE, false, 0, true},
        {"Pestilence node in an edge: anywhere", 2, SPAWN_PESTILENCE_NODE, false, 0, true},
    };
    for (const auto& c : cases) {
        TSpawnQueue::List.Clear();
        ScriptedRandom rnd;
        if (c.weaverDraw) rnd.Int(0, 10, c.weaverValue);
        // Anywhere: x, y, delay. One corner: corner 1, x, y, delay.
        if (c.anywhere)
            rnd.Int(55, kW - 55, 300).Int(55, kH - 55, 200).Int(1, 50, 1);
        else
            rnd.Int(1, 4, 1).Int(1, 145, 40).Int(1, 145, 60).Int(1, 50, 1);
        TSpawnQueue::Add(c.formation, c.type, 1, 50);
        EXPECT_EQ(rnd.Pending(), 0u) << c.name;
        EXPECT_EQ(rnd.Overrun(), 0u) << c.name;
        const auto e = Entries();
        ASSERT_EQ(e.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(e[0]->X, c.anywhere ? 300.0f : 40.0f) << c.name;
        EXPECT_FLOAT_EQ(e[0]->Y, c.anywhere ? 200.0f : 60.0f) << c.name;
    }

    // A weaver whose draw is above 5 keeps the ring: the ring's first draw
    // (x, y) is 300 px from the ship and accepted.
    ShipAt(512, 384);
    TSpawnQueue::List.Clear();
    ScriptedRandom rnd;
    rnd.Int(0, 10, 6).Int(25, kW - 25, 812).Int(25, kH - 25, 384).Int(1, 50, 1);
    TSpawnQueue::Add(6, SPAWN_WEAVER, 1, 50);
    EXPECT_EQ(rnd.Overrun(), 0u);
    ASSERT_EQ(TSpawnQueue::List.Count(), 1u);
    EXPECT_FLOAT_EQ(TSpawnQueue::List.First()->X, 812.0f);
}

TEST_F(SpawnQueueTest, DistanceRulesRedrawUntilTheShipIsFarEnough) {
    ShipAt(500, 400);
    {
        // Anywhere: 128 px exactly is too close; 129 is far enough.
        ScriptedRandom rnd;
        rnd.Int(55, kW - 55, 628).Int(55, kH - 55, 400);
        rnd.Int(55, kW - 55, 629).Int(55, kH - 55, 400).Int(1, 9, 1);
        TSpawnQueue::Add(4, SPAWN_SPINNER, 1, 9);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_FLOAT_EQ(TSpawnQueue::List.Last()->X, 629.0f);
    }
    {
        // Cluster: the centre must lie beyond 256 px; entries spread 90 px
        // around it.
        ScriptedRandom rnd;
        rnd.Int(45, kW - 45, 756).Int(45, kH - 45, 400);  // exactly 256: again
        rnd.Int(45, kW - 45, 800).Int(45, kH - 45, 100);
        rnd.Int(710, 890, 710).Int(10, 190, 190).Int(1, 9, 1);
        TSpawnQueue::Add(5, SPAWN_SPINNER, 1, 9);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_FLOAT_EQ(TSpawnQueue::List.Last()->X, 710.0f);
        EXPECT_FLOAT_EQ(TSpawnQueue::List.Last()->Y, 190.0f);
    }
    {
        // Ring: eight draws on the ship are refused; the ninth is taken
        // untested, then comes the delay.
        ScriptedRandom rnd;
        for (int i = 0; i < 8; ++i) rnd.Int(25, kW - 25, 500).Int(25, kH - 25, 400);
        rnd.Int(25, kW - 25, 501).Int(25, kH - 25, 400).Int(1, 9, 4);
        TSpawnQueue::Add(6, SPAWN_SPINNER, 1, 9);
        EXPECT_EQ(rnd.Overrun(), 0u);
        EXPECT_EQ(rnd.Pending(), 0u);
        EXPECT_FLOAT_EQ(TSpawnQueue::List.Last()->X, 501.0f);
        EXPECT_EQ(TSpawnQueue::List.Last()->Interval, now + 4);
    }
}

TEST_F(SpawnQueueTest, RedrawsEndEvenWhenNoPositionCanQualify) {
    // Every draw lands on the ship: the group is still queued, at the last
    // position drawn, instead of the tick hanging.
    ShipAt(55, 55);
    for (int32_t formation : {4, 5}) {
        TSpawnQueue::List.Clear();
        ScriptedRandom rnd;  // every draw at its lower bound
        TSpawnQueue::Add(formation, SPAWN_SPINNER, 1, 100);
        EXPECT_EQ(TSpawnQueue::List.Count(), 1u) << "formation " << formation;
    }
}

TEST_F(SpawnQueueTest, CodesThatPlaceNothingAreNotKept) {
    for (int32_t type : {9, 13, -1, 18, 99}) {
        ScriptedRandom rnd;
        TSpawnQueue::Add(0, type, 3, 100);
        EXPECT_TRUE(TSpawnQueue::List.Empty()) << "code " << type;
        // The group's draws are made as for any other code.
        EXPECT_EQ(rnd.Used(), 1u + 3u * 3u) << "code " << type;
    }
}

// --- Update -------------------------------------------------------------------------

TEST_F(SpawnQueueTest, GetReadyOnlyPostponesDueEntries) {
    GameState = STATE_GET_READY;
    auto due = Entry(SPAWN_SPINNER, 100, 100, 1);
    auto waiting = Entry(SPAWN_SPINNER, 100, 100, 0);  // due only once the clock has passed it
    ScriptedRandom rnd;
    rnd.Int(150, 975, 975);
    TSpawnQueue::UpdateAll();
    EXPECT_EQ(rnd.Used(), 1u);
    EXPECT_EQ(due->Interval, now - 1 + 975);
    EXPECT_EQ(waiting->Interval, now);
    EXPECT_EQ(TSpawnQueue::List.Count(), 2u);
    EXPECT_TRUE(placed.empty());
}

TEST_F(SpawnQueueTest, PauseLeavesTheQueueAlone) {
    GameState = STATE_PAUSED;
    auto due = Entry(SPAWN_SPINNER, 900, 700, 1000);
    ScriptedRandom rnd;
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(due->InList());
    EXPECT_EQ(due->Interval, now - 1000);
    EXPECT_EQ(rnd.Used(), 0u);
}

TEST_F(SpawnQueueTest, DueEntriesNearTheShipAreHeldBack) {
    const struct {
        const char* name;
        float shipX, shipY, x, y;
        int32_t postponed;  // ms added; 0 = placed
    } cases[] = {
        {"top-left zone, 200 px away: placed (beyond 168)", 30, 30, 230, 30, 0},
        {"top-left zone, 160 px away: waits 285", 30, 30, 190, 30, 285},
        {"bottom-right zone, 100 px away: waits 285", kW - 30, kH - 30, kW - 130, kH - 30, 285},
        {"top-right zone", kW - 30, 30, kW - 130, 30, 285},
        {"bottom-left zone", 30, kH - 30, 130, kH - 30, 285},
        {"open arena, 200 px away: waits 375 (within 215)", 400, 400, 600, 400, 375},
        {"open arena, 300 px away: placed", 400, 400, 700, 400, 0},
        {"only the probe behind the entry is within reach: waits", 400, 400, 617, 400, 375},
        {"both probes beyond reach: placed", 400, 400, 620, 400, 0},
        {"74 px from the wall is outside the zone", 74, 74, 274, 74, 375},
    };
    for (const auto& c : cases) {
        TSpawnQueue::List.Clear();
        placed.clear();
        ShipAt(c.shipX, c.shipY);
        auto e = Entry(SPAWN_SPINNER, c.x, c.y, 1);
        const int32_t before = e->Interval;
        TSpawnQueue::UpdateAll();
        if (c.postponed == 0) {
            EXPECT_TRUE(TSpawnQueue::List.Empty()) << c.name;
            EXPECT_EQ(placed.size(), 1u) << c.name;
        } else {
            EXPECT_EQ(TSpawnQueue::List.Count(), 1u) << c.name;
            EXPECT_EQ(e->Interval - before, c.postponed) << c.name;
        }
    }
}

TEST_F(SpawnQueueTest, EveryEnemyCodeIsPlacedOnceAndConsumedEvenWhenRefused) {
    // Every type refuses (invaders, spinners, rocks, snakes, mine layers,
    // chasers, data probes, Pestilence nodes, boids and thieves at their
    // caps); the entries leave the queue anyway, in order, at their
    // whole-pixel positions.
    const int32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 14, 15, 16, 17};
    for (int32_t code : codes) Entry(code, 700.9f, 100.2f, 5);
    for (int i = 0; i < 42; ++i) TInvader::List.Add(std::make_shared<TInvader>());
    for (int i = 0; i < 35; ++i) TSpinner::List.Add(std::make_shared<TSpinner>());
    for (int i = 0; i < 140; ++i) TSnake::List.Add(std::make_shared<TSnake>());
    for (int i = 0; i < 3; ++i) TMineLayer::List.Add(std::make_shared<TMineLayer>());
    for (int i = 0; i < 3; ++i) TChaser::List.Add(std::make_shared<TChaser>());
    for (int i = 0; i < 2; ++i) TPestilenceNode::List.Add(std::make_shared<TPestilenceNode>());
    for (int i = 0; i < 15; ++i) TAsteroid::List.Add(std::make_shared<TAsteroid>());
    for (int i = 0; i < 3; ++i) TDataProbe::List.Add(std::make_shared<TDataProbe>());
    for (int i = 0; i < 14; ++i) TBoid::List.Add(std::make_shared<TBoid>());
    TThief::List.Add(std::make_shared<TThief>());
    ScriptedRandom rnd;
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(TSpawnQueue::List.Empty());
    ASSERT_EQ(placed.size(), std::size(codes));
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i].type, codes[i]);
    // Only the rocks' and the probes' gates (drawn before their caps) and
    // the snake's heading (3 to 50) draw.
    EXPECT_EQ(rnd.Used(), 3u);
}

// Every code of the queue's table names an enemy type of the world's table.
TEST_F(SpawnQueueTest, EveryPlacingCodeNamesAnEnemyType) {
    for (int32_t code = -1; code <= 20; ++code) {
        const SpawnCode* row = FindSpawnCode(code);
        EXPECT_EQ(row != nullptr, TSpawnQueue::PlacesSomething(code)) << code;
        if (!row) continue;
        const WorldType* type = FindWorldType(row->type);
        ASSERT_NE(type, nullptr) << code;
        EXPECT_TRUE(type->enemy) << code;
    }
    EXPECT_EQ(FindSpawnCode(9), nullptr);
    EXPECT_EQ(FindSpawnCode(13), nullptr);
}

// A due entry of each code places its enemy, of its kind or flag, at the
// entry's whole-pixel position (a snake at the position as it stands).
class SpawnCodeTest : public testsupport::EnemyWorldTest {};

TEST_F(SpawnCodeTest, EachCodePlacesItsTypeAndKind) {
    testsupport::GenerateEverySpawnedType(2);
    for (const testsupport::SpawnCodeRow& row : testsupport::kEverySpawnCode) {
        SCOPED_TRACE(std::string(row.enemy) + " (code " + std::to_string(row.code) + ")");
        ClearWorld();
        testsupport::ForgetLastSpawns();
        ScriptedRandom rnd;
        rnd.Fill(true);  // every chance lets it in
        testsupport::QueueDueEntry(row.code, 900.7f, 700.2f, now);
        TSpawnQueue::UpdateAll();
        EXPECT_TRUE(TSpawnQueue::List.Empty());
        if (!testsupport::ExpectPlacedAsTheRowSays(row)) continue;
        float x = 0.0f, y = 0.0f;
        testsupport::NewestPosition(row, x, y);
        EXPECT_FLOAT_EQ(x, row.wholePixels ? 900.0f : 900.7f);
        EXPECT_FLOAT_EQ(y, row.wholePixels ? 700.0f : 700.2f);
    }
}

TEST_F(SpawnQueueTest, NotYetDueEntriesWaitAndUnplaceableOnesStay) {
    auto later = Entry(SPAWN_BOID, 900, 700, -10);
    auto dead = Entry(13, 900, 700, 50);
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(later->InList());
    EXPECT_TRUE(dead->InList());
    EXPECT_TRUE(placed.empty());
    now += 11;
    TSpawnQueue::UpdateAll();
    EXPECT_FALSE(later->InList());
}

TEST_F(SpawnQueueTest, NegativeDelayPlacesTheGroupAtOnce) {
    {
        ScriptedRandom rnd;  // lowest draws: delay irnd(1, -40) = -40
        TSpawnQueue::Add(0, SPAWN_SPINNER, 2, -40);
    }
    ShipAt(900, 700);
    TSpawnQueue::UpdateAll();
    EXPECT_EQ(placed.size(), 2u);
    EXPECT_TRUE(TSpawnQueue::List.Empty());
}

TEST_F(SpawnQueueTest, EmptyRemovesEveryEntry) {
    for (int i = 0; i < 5; ++i) Entry(SPAWN_SPINNER, 10, 10, -100);
    TSpawnQueue::Empty();
    EXPECT_TRUE(TSpawnQueue::List.Empty());
    TSpawnQueue::UpdateAll();
    EXPECT_TRUE(placed.empty());
}

}  // namespace
