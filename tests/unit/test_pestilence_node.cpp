// Pestilence nodes: the spawn refusals on a fake clock, the growth from the
// fade-in to the burst, the shots a node absorbs, the contact with the ship
// at its radii, the bomb death with its stain, the slices of the body
// against the body image (recorded draws), the enemy count that leaves dead
// nodes out, and the spawn code that places a node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/hud.h"
#include "platform/core/random.h"
#include "platform/gfx_backend.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "tests/support/scripted_random.h"
#include "tests/support/enemy_fixture.h"
#include "world/director.h"
#include "world/effects/lightning.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/pestilence_node.h"
#include "world/player_bomb.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spawn_queue.h"
#include "world/world_types.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class NodeTest : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TPestilenceNode::Generate(3);
        TPestilenceNode::LastSpawnTime = 0;
        TPestilenceNode::SetPestilenceObserver([this](const TPestilenceNode::PestilenceCall& c) { calls.push_back(c); });
    }
    void TearDown() override {
        TPestilenceNode::SetPestilenceObserver(nullptr);
        WorldTest::TearDown();
    }

    // A node at (x, y) as a spawn leaves it, or solid when `solid`.
    std::shared_ptr<TPestilenceNode> Node(float x, float y, bool solid = true) {
        auto n = std::make_shared<TPestilenceNode>();
        n->X = x;
        n->Y = y;
        n->SpriteNumber = 1;
        if (solid) {
            n->Transparency = 1.0f;
            n->GridTransparency = TPestilenceNode::kGridAlpha;
        }
        TPestilenceNode::List.Add(n);
        return n;
    }
    size_t Seeds() const {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.seed; }));
    }
    size_t Stains() const { return calls.size() - Seeds(); }

    std::vector<TPestilenceNode::PestilenceCall> calls;
};

// --- placing --------------------------------------------------------------------------

TEST_F(NodeTest, SpawnRefusesByTheTimeGateTheCapAndTheSpacingInThatOrder) {
    struct Other {
        float x, y;
        bool dead;
    };
    struct Case {
        const char* what;
        int32_t sinceLast;  // ms since the last spawn
        bool alive;
        std::vector<Other> others;
        float away;  // the new node's distance from the first other node, along x
        bool made;
    };
    const Case cases[] = {
        {"7749 ms after the last", 7749, true, {}, 0.0f, false},
        {"7750 ms after the last", 7750, true, {}, 0.0f, true},
        {"a second node beside the ship's life", 8000, true, {{100, 100, false}}, 400.0f, true},
        {"a third node with the ship alive", 8000, true, {{100, 100, false}, {100, 600, false}}, 400.0f, false},
        {"a second node with the ship dead", 8000, false, {{100, 100, false}}, 400.0f, false},
        {"a first node with the ship dead", 8000, false, {}, 0.0f, true},
        {"a burst node still counts for the cap", 8000, true, {{100, 100, true}, {100, 600, true}}, 400.0f, false},
        {"244 px from a live node", 8000, true, {{100, 100, false}}, 244.0f, false},
        {"244 px from a dead node", 8000, true, {{100, 100, true}}, 244.0f, false},
        {"245 px from a node", 8000, true, {{100, 100, false}}, 245.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        for (const Other& o : c.others) Node(o.x, o.y)->IsDead = o.dead ? 1 : 0;
        const int32_t last = now - c.sinceLast;
        TPestilenceNode::LastSpawnTime = last;
        const int32_t x = c.others.empty() ? 700 : static_cast<int32_t>(c.others[0].x + c.away);
        const int32_t y = c.others.empty() ? 300 : static_cast<int32_t>(c.others[0].y);
        ScriptedRandom rnd;
        rnd.Int(1, 3, 2).Int(0, 1, 1);
        EXPECT_EQ(TPestilenceNode::Spawn(x, y), 0);
        EXPECT_EQ(TPestilenceNode::List.Count(), c.others.size() + (c.made ? 1 : 0));
        EXPECT_EQ(TPestilenceNode::LastSpawnTime, c.made ? now : last);
        EXPECT_EQ(TSpawnEffect::List.Count(), c.made ? 1u : 0u);
        if (!c.made) {
            EXPECT_EQ(rnd.Used(), 0u) << "a refused spawn draws nothing";
            continue;
        }
        // The variant, then the kind of slicing.
        const auto n = TPestilenceNode::List.Last();
        EXPECT_EQ(n->SpriteNumber, 2);
        EXPECT_EQ(n->NodeType, 1);
        EXPECT_EQ(n->X, static_cast<float>(x));
        EXPECT_EQ(n->Y, static_cast<float>(y));
        EXPECT_EQ(n->Transparency, 0.0f);
        EXPECT_EQ(n->GridTransparency, 0.0);
    }
}

// The spawn queue's code for a node places one, anywhere away from the ship.
TEST_F(NodeTest, TheSpawnCodePlacesANode) {
    TSpawnQueue::Add(FORMATION_ONE_EDGE, SPAWN_PESTILENCE_NODE, 1, 1);
    ASSERT_EQ(TSpawnQueue::List.Count(), 1u);
    const auto entry = TSpawnQueue::List.First();
    const float ex = entry->X, ey = entry->Y;
    EXPECT_GT(std::hypot(ex - kShipX, ey - kShipY), 128.0f);
    ship->X = ex > 512.0f ? 100.0f : 900.0f;  // far enough not to hold it back
    ship->Y = ey > 384.0f ? 100.0f : 700.0f;
    for (int i = 0; i < 20 && !TSpawnQueue::List.Empty(); ++i) {
        Advance(100);
        TSpawnQueue::UpdateAll();
        TSpawnQueue::List.Collect();
    }
    ASSERT_EQ(TPestilenceNode::List.Count(), 1u);
    EXPECT_EQ(TPestilenceNode::List.First()->X, static_cast<float>(static_cast<int32_t>(ex)));
    EXPECT_EQ(TPestilenceNode::List.First()->Y, static_cast<float>(static_cast<int32_t>(ey)));
}

// --- growth and the burst ------------------------------------------------------------------

// Left alone, a node fades in, its grid rises to 0.19, and after about
// 10,000 ticks it grows unstable and bursts twelve ticks later.
TEST_F(NodeTest, ALoneNodeFadesInGrowsUnstableAndBursts) {
    auto n = Node(300.0f, 300.0f, false);
    int solidAt = -1, gridFullAt = -1, unstableAt = -1, burstAt = -1;
    for (int tick = 1; tick <= 10300 && burstAt < 0; ++tick) {
        n->Update();
        if (solidAt < 0 && n->Transparency >= TPestilenceNode::kSolidAlpha) solidAt = tick;
        if (gridFullAt < 0 && n->GridTransparency >= TPestilenceNode::kGridAlpha) gridFullAt = tick;
        if (unstableAt < 0 && n->ExplosionEffect > 0.0f) unstableAt = tick;
        if (n->IsDead == 1) burstAt = tick;
    }
    EXPECT_NEAR(solidAt, 159, 1);  // 0.006 a tick to 0.95
    EXPECT_NEAR(gridFullAt, 760, 1);
    EXPECT_NEAR(n->GridTransparency, 0.19, 0.0003);
    EXPECT_NEAR(unstableAt, 10000, 10);
    EXPECT_EQ(burstAt, unstableAt + 11) << "twelve steps of 0.15 pass 1.7";
    EXPECT_GE(Seeds(), 10u);
    EXPECT_LE(Seeds(), 16u);
    EXPECT_EQ(Kills, 0) << "a burst is no kill";
    EXPECT_EQ(Score, 0);
}

// The jitter is redrawn every 13 ticks within +-Shaker, entries 0 to 20
// only, so the last two slices never jitter.
TEST_F(NodeTest, TheJitterRedrawsEntriesZeroToTwenty) {
    auto n = Node(300.0f, 300.0f);
    n->Shaker = 6.0f;
    for (int tick = 1; tick <= 14; ++tick) {
        n->Update();
        const bool redrawn = tick == 14;  // CoolDown passes 13
        EXPECT_EQ(n->DrawOffset[0] != 0.0f, redrawn) << tick;
    }
    EXPECT_EQ(n->CoolDown, 0.0f);
    for (int k = 0; k < 32; ++k) {
        if (k < TPestilenceNode::kJitterRedrawn) {
            EXPECT_LE(std::fabs(n->DrawOffset[k]), n->Shaker) << k;
        } else {
            EXPECT_EQ(n->DrawOffset[k], 0.0f) << k;
        }
    }
}

// The burst: effects, 10 to 16 uncounted seeds at the node's whole-pixel
// position (both ends reached), the node dead; the shake only when shaking
// is on.
TEST_F(NodeTest, TheBurstReleasesUncountedSeedsAtTheNode) {
    std::vector<size_t> counts;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        for (int32_t shakeOn : {0, 1}) {
            SCOPED_TRACE(std::to_string(seed) + (shakeOn ? " shaking" : " still"));
            ClearWorld();
            calls.clear();
            plat::SeedRnd(seed);
            ScreenShakeOn = shakeOn;
            ScreenShake::ShakeStrength = 0.0f;
            auto n = Node(321.7f, 210.4f);
            n->Explode();
            EXPECT_EQ(n->IsDead, 1);
            EXPECT_GE(calls.size(), 10u);
            EXPECT_LE(calls.size(), 16u);
            for (const auto& c : calls) {
                EXPECT_TRUE(c.seed);
                EXPECT_EQ(c.x, 321);
                EXPECT_EQ(c.y, 210);
                EXPECT_EQ(c.counted, 0);
                EXPECT_EQ(c.name, "");
            }
            EXPECT_EQ(TShockWave::List.Count(), 1u);
            EXPECT_FALSE(TLightning::List.Empty());
            EXPECT_FLOAT_EQ(ScreenShake::ShakeStrength, shakeOn ? 2.17f : 0.0f);
            if (shakeOn) counts.push_back(calls.size());
            // Dead, the node no longer grows, collides or bursts again.
            const float shaker = n->Shaker;
            auto s = Shot(n->X, n->Y);
            calls.clear();
            for (int i = 0; i < 50; ++i) n->Update();
            EXPECT_EQ(n->Shaker, shaker);
            EXPECT_TRUE(s->InList());
            EXPECT_TRUE(calls.empty());
        }
    }
    ScreenShakeOn = 1;
    // The count is drawn, not fixed.
    EXPECT_NE(*std::min_element(counts.begin(), counts.end()), *std::max_element(counts.begin(), counts.end()));
    // Both ends of the draw come: 10 seeds at its lowest, 16 at its highest.
    for (const bool highest : {false, true}) {
        SCOPED_TRACE(highest ? "highest" : "lowest");
        ClearWorld();
        calls.clear();
        ScriptedRandom rnd;
        rnd.Fill(highest);
        Node(321.7f, 210.4f)->Explode();
        EXPECT_EQ(Seeds(), highest ? 16u : 10u);
    }
}

// --- shots --------------------------------------------------------------------------------

TEST_F(NodeTest, ShotsWithinReachAreAbsorbedOnceTheNodeIsSolid) {
    struct Case {
        const char* what;
        float transparency;
        float offset;  // of the shot from the node
        bool super;
        bool absorbed;
    };
    const Case cases[] = {
        {"inside 35", 1.0f, 34.5f, false, true},
        {"outside 35", 1.0f, 35.5f, false, false},
        {"a super shot ends too", 1.0f, 20.0f, true, true},
        {"just solid", 0.95f, 10.0f, false, true},
        {"still fading in", 0.94f, 10.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto n = Node(300.0f, 300.0f);
        n->Transparency = c.transparency;
        auto s = Shot(300.0f + c.offset, 300.0f);
        s->SuperShot = c.super ? 1 : 0;
        auto far = Shot(300.0f, 300.0f + 100.0f);
        n->Collision();
        EXPECT_EQ(s->InList(), !c.absorbed);
        EXPECT_TRUE(far->InList());
        EXPECT_FLOAT_EQ(n->Shaker, c.absorbed ? TPestilenceNode::kShotShake : 0.0f);
        EXPECT_TRUE(n->InList()) << "shots never destroy a node";
        EXPECT_EQ(Score, 0);
        EXPECT_EQ(Kills, 0);
    }
    // Every shot within reach in one tick counts.
    ClearWorld();
    auto n = Node(300.0f, 300.0f);
    for (int i = 0; i < 3; ++i) Shot(300.0f + 10.0f * i, 300.0f);
    n->Collision();
    EXPECT_TRUE(TShot::List.Empty());
    EXPECT_FLOAT_EQ(n->Shaker, 3 * TPestilenceNode::kShotShake);
}

// Nine shots push a fresh solid node past 10 at once; the burst follows
// twelve ticks later.
TEST_F(NodeTest, NineShotsBringTheBurstWithinTwelveTicks) {
    auto n = Node(300.0f, 300.0f);
    for (int i = 0; i < 9; ++i) Shot(300.0f, 300.0f + i);
    n->Update();
    EXPECT_GT(n->Shaker, TPestilenceNode::kUnstable);
    int ticks = 1;
    while (n->IsDead == 0 && ticks < 100) {
        n->Update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 13) << "the tick of the shots, then twelve steps of 0.15";
    EXPECT_GE(Seeds(), 10u);
}

// --- the ship -----------------------------------------------------------------------------

TEST_F(NodeTest, TheShipMeetsTheNodeAtItsRadii) {
    struct Case {
        const char* what;
        float offset;
        int32_t shield;
        float transparency;
        int32_t shieldAfter;
        bool shipLives;
    };
    const Case cases[] = {
        {"shielded inside 70", 69.5f, 2, 1.0f, 1, true},
        {"shielded outside 70", 70.5f, 2, 1.0f, 2, true},
        {"no shield inside 70 but outside 46 is safe", 46.5f, 0, 1.0f, 0, true},
        {"no shield inside 46 dies", 45.5f, 0, 1.0f, 0, false},
        {"a node fading in touches nothing", 10.5f, 0, 0.9f, 0, true},
        {"a shielded ship loses a level at any depth", 10.5f, 1, 1.0f, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(c.shield);
        auto n = Node(kShipX + c.offset, kShipY);
        n->Transparency = c.transparency;
        n->Collision();
        EXPECT_EQ(ship->HasShield, c.shieldAfter);
        EXPECT_EQ(ship->Alive != 0, c.shipLives);
        EXPECT_TRUE(n->InList()) << "the node stays";
        EXPECT_EQ(n->IsDead, 0);
        EXPECT_EQ(Kills, 0);
        EXPECT_EQ(KilledBy, c.shipLives ? "" : "Pestilent Data-Node");
        if (!c.shipLives) {
            EXPECT_EQ(KillerLine(), "A Pestilent Data-Node killed you.");
        }
    }
    // A shield level goes in every tick of contact.
    ClearWorld();
    ship->Alive = 1;
    ship->HasShield = 2;
    auto n = Node(kShipX + 60.0f, kShipY);
    n->Update();
    EXPECT_EQ(ship->HasShield, 1);
    n->Update();
    EXPECT_EQ(ship->HasShield, 0);
    EXPECT_EQ(ship->Alive, 1) << "60 px is outside the fatal reach";
}

// --- bombs --------------------------------------------------------------------------------

TEST_F(NodeTest, ABombWaveEndsANodeWithAStainAndOneKillPerWave) {
    struct Case {
        const char* what;
        std::vector<float> radii;  // of waves centred 100 px from the node
        float transparency;
        bool dies;
        int32_t kills;
    };
    const Case cases[] = {
        {"inside the radius less 22", {122.5f}, 1.0f, true, 1},
        {"at the radius less 22", {122.0f}, 1.0f, false, 0},
        {"a node fading in too", {200.0f}, 0.0f, true, 1},
        {"two waves in one tick count twice", {150.0f, 300.0f}, 1.0f, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        calls.clear();
        Kills = 0;
        auto n = Node(300.6f, 300.0f);
        n->Transparency = c.transparency;
        for (float r : c.radii) Wave(200.6f, 300.0f, r);
        n->Collision();
        EXPECT_EQ(n->IsDead, c.dies ? 1 : 0);
        EXPECT_EQ(Kills, c.kills);
        EXPECT_EQ(Score, 0) << "a node gives no score";
        EXPECT_EQ(Seeds(), 0u) << "no burst";
        EXPECT_EQ(Stains(), 5u * static_cast<size_t>(c.kills));
        EXPECT_EQ(TLightning::List.Empty(), !c.dies);
        if (!c.dies) continue;
        // The centre, two cells within 8 px and two within 12 px.
        EXPECT_EQ(calls[0].x, 300);
        EXPECT_EQ(calls[0].y, 300);
        for (size_t i = 1; i < 5; ++i) {
            const int32_t reach = i <= 2 ? 8 : 12;
            EXPECT_LE(std::abs(calls[i].x - 300), reach) << i;
            EXPECT_LE(std::abs(calls[i].y - 300), reach) << i;
        }
        EXPECT_TRUE(n->InList()) << "the grid stays to fade";
    }

    // Bombed, the node is dead at once: in the same tick a shot on it passes
    // and a shielded ship touching it keeps its shield.
    ClearWorld();
    ship->HasShield = 2;
    auto bombed = Node(kShipX + 20.0f, kShipY);
    auto shot = Shot(bombed->X, bombed->Y);
    Wave(kShipX, kShipY, 200.0f);
    bombed->Collision();
    EXPECT_EQ(bombed->IsDead, 1);
    EXPECT_TRUE(shot->InList());
    EXPECT_EQ(ship->HasShield, 2);

    // The y offset of each cell is drawn before its x offset: find the draws
    // the sparks and flash make before the stain, then script the offsets.
    ClearWorld();
    size_t before = 0;
    {
        ScriptedRandom rnd;
        TPestilenceNode::SetPestilenceObserver([&](const TPestilenceNode::PestilenceCall&) {
            if (before == 0) before = rnd.Used();
        });
        Node(300.0f, 300.0f);
        Wave(300.0f, 300.0f, 100.0f);
        TPestilenceNode::List.First()->Collision();
    }
    ASSERT_GT(before, 0u);
    ClearWorld();
    calls.clear();
    TPestilenceNode::SetPestilenceObserver([this](const TPestilenceNode::PestilenceCall& c) { calls.push_back(c); });
    auto n = Node(300.0f, 300.0f);
    Wave(300.0f, 300.0f, 100.0f);
    ScriptedRandom rnd;
    rnd.Lowest(static_cast<int>(before));
    rnd.Int(-8, 8, 3).Int(-8, 8, -5).Int(-8, 8, 8).Int(-8, 8, 0).Int(-12, 12, -12).Int(-12, 12, 11).Int(-12, 12, 1)
        .Int(-12, 12, 2);
    n->Collision();
    ASSERT_EQ(Stains(), 5u);
    const int32_t want[4][2] = {{-5, 3}, {0, 8}, {11, -12}, {2, 1}};  // (x, y) offsets
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(calls[i].x, 300 + want[i - 1][0]) << i;
        EXPECT_EQ(calls[i].y, 300 + want[i - 1][1]) << i;
    }
}

// A dead node's grid fades by 0.00005 a tick; once it is gone the node
// leaves the list.
TEST_F(NodeTest, ADeadNodeFadesItsGridAndLeaves) {
    auto n = Node(300.0f, 300.0f);
    n->IsDead = 1;
    n->GridTransparency = 0.001;
    int ticks = 0;
    while (n->InList() && ticks < 1000) {
        n->Update();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 20, 1);
    EXPECT_FALSE(n->InList());
}

// --- the enemy count -------------------------------------------------------------------------

TEST_F(NodeTest, DeadNodesDoNotCountAmongTheLiveEnemies) {
    struct Case {
        int live, dead;
        float difficulty;
        int expected;
    };
    for (const Case& c : {Case{3, 0, 50.0f, 6}, Case{3, 0, 80.0f, 3}, Case{2, 1, 50.0f, 4}, Case{1, 2, 80.0f, 1},
                          Case{0, 2, 50.0f, 0}}) {
        SCOPED_TRACE(std::to_string(c.live) + " live, " + std::to_string(c.dead) + " dead");
        ClearWorld();
        for (int i = 0; i < c.live; ++i) Node(100.0f + 300.0f * i, 100.0f);
        for (int i = 0; i < c.dead; ++i) Node(100.0f + 300.0f * i, 600.0f)->IsDead = 1;
        SeedDifficulty = c.difficulty;
        EXPECT_EQ(CountActiveEnemies(), c.expected);
    }
    SeedDifficulty = 60.0f;
}

// --- generation -------------------------------------------------------------------------------

TEST_F(NodeTest, GenerationDrawsTheColourFirstAndMakesThreeImagesPerVariant) {
    {
        ScriptedRandom rnd;
        rnd.Int(125, 145, 126).Int(125, 145, 140).Int(125, 145, 131);
        TPestilenceNode::Generate(2);
        EXPECT_EQ(rnd.Overrun(), rnd.Used() - 3);
    }
    EXPECT_EQ(TPestilenceNode::Color[0], 126);
    EXPECT_EQ(TPestilenceNode::Color[1], 140);
    EXPECT_EQ(TPestilenceNode::Color[2], 131);
    EXPECT_EQ(TPestilenceNode::SpriteCount, 2);
    EXPECT_EQ(TPestilenceNode::SliceCount, 22);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const auto& body = TPestilenceNode::Images[i];
        const auto& grid = TPestilenceNode::GridImages[i];
        const auto& glow = TPestilenceNode::GlowImages[i];
        ASSERT_TRUE(body && grid && glow);
        EXPECT_EQ(body->width, 22);
        EXPECT_EQ(body->height, 22);
        EXPECT_EQ(grid->width, 58);
        EXPECT_EQ(grid->height, 58);
        EXPECT_EQ(glow->width, 22);
        EXPECT_EQ(body->flags, plat::IMG_MASKED);
        EXPECT_EQ(grid->flags, plat::IMG_MASKED);
        EXPECT_EQ(glow->flags, plat::IMG_FILTERED);
        // The grid's walls are in half the node colour.
        int32_t brightest = 0;
        const plat::Pixmap& px = *grid->frames.at(0);
        for (uint32_t p : px.pixels) brightest = std::max<int32_t>(brightest, plat::PixelR(p));
        EXPECT_GT(brightest, 0);
        EXPECT_LE(brightest, 126 / 2);
    }
    // Same sequence, same sprites.
    plat::SeedRnd(99);
    TPestilenceNode::Generate(2);
    const std::vector<uint32_t> first = TPestilenceNode::Images[2]->frames[0]->pixels;
    plat::SeedRnd(99);
    TPestilenceNode::Generate(2);
    EXPECT_EQ(TPestilenceNode::Images[2]->frames[0]->pixels, first);
}

// --- drawing ------------------------------------------------------------------------------------

// One slice as it reached the screen: its source strip in texels and its
// destination corners.
struct DrawnSlice {
    float u0, v0, u1, v1;
    float left, top, right, bottom;
};

std::vector<DrawnSlice> DrawnSlices() {
    std::vector<DrawnSlice> out;
    const auto& records = plat::DrawRecords();
    const auto& drawn = plat::gfx::RecordedDrawCalls();
    for (size_t i = 0; i < records.size() && i < drawn.size(); ++i) {
        if (records[i].op != plat::DrawRecord::SubImageRect) continue;
        const auto& v = drawn[i].vertices;
        DrawnSlice s;
        s.u0 = std::min({v[0].u, v[1].u, v[2].u, v[3].u});
        s.u1 = std::max({v[0].u, v[1].u, v[2].u, v[3].u});
        s.v0 = std::min({v[0].v, v[1].v, v[2].v, v[3].v});
        s.v1 = std::max({v[0].v, v[1].v, v[2].v, v[3].v});
        s.left = std::min({v[0].x, v[1].x, v[2].x, v[3].x});
        s.right = std::max({v[0].x, v[1].x, v[2].x, v[3].x});
        s.top = std::min({v[0].y, v[1].y, v[2].y, v[3].y});
        s.bottom = std::max({v[0].y, v[1].y, v[2].y, v[3].y});
        out.push_back(s);
    }
    return out;
}

// Every slice is one row (or column) of the body image, in order, inside
// the image; the strip past the last row draws nothing. Each is drawn at
// its place along the node, four pixels a slice at rest, spreading as the
// burst builds, stretched by its jitter about the node's centre.
TEST_F(NodeTest, EverySliceIsAStripInsideTheBodyImage) {
    struct Case {
        uint8_t type;
        float burst;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{1, 0.0f}, Case{0, 1.2f}, Case{1, 1.6f}}) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", burst " + std::to_string(c.burst));
        ClearWorld();
        auto n = Node(400.0f, 300.0f);
        n->NodeType = c.type;
        n->ExplosionEffect = c.burst;
        for (int k = 0; k < TPestilenceNode::kJitterRedrawn; ++k) n->DrawOffset[k] = (k % 5) - 2.0f;
        plat::ClearDrawRecords();
        TPestilenceNode::DrawAll();
        const std::vector<DrawnSlice> slices = DrawnSlices();
        ASSERT_EQ(slices.size(), 21u) << "slices 1 to 21 of a 22-px image";
        const float texel = 1.0f / 22.0f, e = c.burst;
        for (size_t k = 0; k < slices.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const DrawnSlice& s = slices[k];
            const float i = static_cast<float>(k + 1);
            const float length = 22.0f + n->DrawOffset[k + 1] + e / 2.0f;
            const float along = i * (4.0f - e) + 8.0f * e - 4.0f * 11.0f;  // the handle at 11 image pixels
            // Across the strip: the whole image; along it: one texel.
            const float a0 = c.type == 1 ? s.u0 : s.v0, a1 = c.type == 1 ? s.u1 : s.v1;
            const float b0 = c.type == 1 ? s.v0 : s.u0, b1 = c.type == 1 ? s.v1 : s.u1;
            EXPECT_FLOAT_EQ(a0, 0.0f);
            EXPECT_FLOAT_EQ(a1, 1.0f);
            EXPECT_NEAR(b0, i * texel, 1e-6);
            EXPECT_NEAR(b1, (i + 1) * texel, 1e-6);
            EXPECT_LE(b1, 1.0f);
            // On screen, at scale 4.
            const float stripStart = c.type == 1 ? s.top : s.left, stripEnd = c.type == 1 ? s.bottom : s.right;
            const float lenStart = c.type == 1 ? s.left : s.top, lenEnd = c.type == 1 ? s.right : s.bottom;
            const float centre = c.type == 1 ? n->Y : n->X, middle = c.type == 1 ? n->X : n->Y;
            EXPECT_NEAR(stripStart, centre + along, 1e-3);
            EXPECT_NEAR(stripEnd - stripStart, 4.0f, 1e-3);
            EXPECT_NEAR(lenEnd - lenStart, 4.0f * length, 1e-3);
            EXPECT_NEAR((lenStart + lenEnd) / 2.0f, middle, 1e-3) << "the jitter stretches about the centre";
        }
    }
}

// The slices never reach outside the body image, whatever its size.
TEST_F(NodeTest, SlicesAreClippedToASmallerBodyImage) {
    auto n = Node(400.0f, 300.0f);
    TPestilenceNode::Images[1] = plat::CreateImage(16, 12, 1, plat::IMG_MASKED);
    for (uint8_t type : {0, 1}) {
        SCOPED_TRACE(int(type));
        n->NodeType = type;
        const auto slices = n->Slices();
        EXPECT_EQ(slices.size(), type == 1 ? 11u : 15u);
        for (const auto& s : slices) {
            EXPECT_GE(s.sx, 0.0f);
            EXPECT_GE(s.sy, 0.0f);
            EXPECT_LE(s.sx + s.sw, 16.0f);
            EXPECT_LE(s.sy + s.sh, 12.0f);
        }
    }
}

// A living node draws its grid, its slices and its glow; a dead one only its
// grid, at the grid's alpha; the glow pass takes grids and glows.
TEST_F(NodeTest, ADeadNodeDrawsOnlyItsFadingGrid) {
    auto live = Node(200.0f, 300.0f);
    auto dead = Node(700.0f, 300.0f);
    dead->IsDead = 1;
    dead->GridTransparency = 0.07;
    const plat::Image* grid = TPestilenceNode::GridImages[1].get();
    const plat::Image* glow = TPestilenceNode::GlowImages[1].get();
    auto drawsAt = [](float x, plat::DrawRecord::Op op, const plat::Image* image) {
        int count = 0;
        for (const auto& r : plat::DrawRecords())
            if (r.op == op && (!image || r.image == image) && std::fabs(r.x - x) < 100.0f) ++count;
        return count;
    };
    plat::ClearDrawRecords();
    TPestilenceNode::DrawAll();
    EXPECT_EQ(drawsAt(200.0f, plat::DrawRecord::Image, grid), 1);
    EXPECT_EQ(drawsAt(200.0f, plat::DrawRecord::SubImageRect, nullptr), 21);
    EXPECT_EQ(drawsAt(200.0f, plat::DrawRecord::Image, glow), 1);
    EXPECT_EQ(drawsAt(700.0f, plat::DrawRecord::Image, grid), 1);
    EXPECT_EQ(drawsAt(700.0f, plat::DrawRecord::SubImageRect, nullptr), 0);
    EXPECT_EQ(drawsAt(700.0f, plat::DrawRecord::Image, glow), 0);
    for (const auto& r : plat::DrawRecords())
        if (r.image == grid && std::fabs(r.x - 700.0f) < 1.0f) {
            EXPECT_NEAR(r.alpha, 0.07f, 1e-6);
        }
    EXPECT_EQ(plat::GetBlend(), plat::BLEND_ALPHA);
    EXPECT_EQ(plat::GetAlpha(), 1.0f);

    plat::ClearDrawRecords();
    TPestilenceNode::DrawAllGlow();
    EXPECT_EQ(drawsAt(200.0f, plat::DrawRecord::Image, grid), 1);
    EXPECT_EQ(drawsAt(200.0f, plat::DrawRecord::Image, glow), 1);
    EXPECT_EQ(drawsAt(200.0f, plat::DrawRecord::SubImageRect, nullptr), 0);
    EXPECT_EQ(drawsAt(700.0f, plat::DrawRecord::Image, glow), 0);
}

}  // namespace
