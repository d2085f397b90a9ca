// Mine layers, mines and laser fences: the hit test of every row at its
// radii, the advanced layer's three hits with its pain flash, the spawn rules
// on a fake clock, the turns at the edges and between layers (the convoy
// that must come back), the mine cadence, the links of the fences, what the
// ship and the shots do at a fence, the drawing on both paths and the
// generated sprites on a scripted generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "tests/support/scripted_random.h"
#include "tests/support/sprite_patterns.h"
#include "tests/support/enemy_fixture.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/enemy_hits.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/mine.h"
#include "world/mine_layer.h"
#include "world/player_bomb.h"
#include "world/seed.h"
#include "world/shot.h"
#include "world/spawn_queue.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;

class MineTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TMineLayer::Generate(3);
        TMine::Generate(3);
        TMineLayer::LastSprite = 0;
        TMineLayer::LastSpawnTime = 0;
    }
    void TearDown() override {
        Delta = 1.0;
        WorldTest::TearDown();
    }

    static std::shared_ptr<TMineLayer> Layer(float x, float y, int advanced, float direction = 0.0f) {
        auto e = std::make_shared<TMineLayer>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        e->AdvancedMineLayer = static_cast<float>(advanced);
        e->MaxSpeed = advanced ? 0.68f : 0.58f;
        e->CoolDown = TMineLayer::kFirstMine;
        e->Direction = direction;
        e->XSpeed = e->MaxSpeed * CosD(direction);
        e->YSpeed = e->MaxSpeed * SinD(direction);
        TMineLayer::List.Add(e);
        return e;
    }
    static std::shared_ptr<TMine> Mine(float x, float y, int connected, int sprite = 1) {
        auto m = std::make_shared<TMine>();
        m->X = x;
        m->Y = y;
        m->SpriteNumber = sprite;
        m->Connected = connected;
        m->CoolDown = 160.0f;
        m->Color = {100, 120, 140};
        TMine::List.Add(m);
        return m;
    }
    // Two laser mines with a fence from the first to the second (of any
    // length: the link is set, not looked for).
    static std::shared_ptr<TMine> Fence(float x1, float y1, float x2, float y2) {
        auto a = Mine(x1, y1, 1);
        Mine(x2, y2, 1);
        a->ConnectX = x2;
        a->ConnectY = y2;
        a->ConnectAngle = Atan2D(y2 - y1, x2 - x1);
        return a;
    }
};

// --- the hit test at its radii ---------------------------------------------------------------

// One row of the hit test: the enemy placed `offset` px to the right of the
// ship (or, for the fence, a vertical fence that far away); `collide` runs
// one hit test and says whether the enemy (the fence) is still there.
struct HitRow {
    const char* name;
    const char* killer;
    float contact, fatal, shot;  // the ship's shield, its death, a shot's reach
    bool shieldKillCounts;       // a shield's ram counts a kill
    bool shotKills;              // a first shot in reach destroys it
    std::function<std::function<bool()>(float offset)> place;
};

TEST_F(MineTest, EveryRowMeetsItsContactFatalAndShotRadii) {
    auto layer = [](int advanced) {
        return [advanced](float offset) -> std::function<bool()> {
            auto e = Layer(kShipX + offset, kShipY, advanced);
            return [e] {
                e->Collision();
                return e->InList();
            };
        };
    };
    auto mine = [](int connected) {
        return [connected](float offset) -> std::function<bool()> {
            auto m = Mine(kShipX + offset, kShipY, connected);
            return [m] {
                m->Collision();
                return m->InList();
            };
        };
    };
    // A fence 300 px long, far from both its mines, its line `offset` from the ship.
    auto fence = [](float offset) -> std::function<bool()> {
        auto a = Fence(kShipX + offset, kShipY - 150.0f, kShipX + offset, kShipY + 150.0f);
        return [a] {
            a->Collision();
            return a->Linked();
        };
    };
    const std::vector<HitRow> rows = {
        {"plain layer", "Minelayer", 50.0f, 40.0f, 28.0f, true, true, layer(0)},
        {"advanced layer", "Advanced Minelayer", 50.0f, 40.0f, 28.0f, true, false, layer(1)},
        {"plain mine", "Mine", 36.0f, 18.0f, 15.0f, false, true, mine(0)},
        {"laser mine", "Laser Mine", 36.0f, 18.0f, 11.0f, false, true, mine(1)},
        {"fence", "Laser Fence", 39.0f, 18.0f, 0.0f, false, true, fence},
    };
    struct Case {
        const char* what;
        float offset;   // past the row's radius: -0.5 inside, +0.5 outside
        float HitRow::*radius;
        int shield;
        bool gone, shipLives;
        int shieldAfter;
    };
    const Case cases[] = {
        {"shield inside the contact", -0.5f, &HitRow::contact, 1, true, true, 0},
        {"shield outside the contact", 0.5f, &HitRow::contact, 1, false, true, 1},
        {"shield inside the fatal range", -0.5f, &HitRow::fatal, 2, true, true, 1},
        {"no shield inside the contact, outside the fatal range", 0.5f, &HitRow::fatal, 0, false, true, 0},
        {"no shield inside the fatal range", -0.5f, &HitRow::fatal, 0, false, false, 0},
    };
    for (const HitRow& row : rows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.name) + ": " + c.what);
            ReadyForContact(c.shield);
            auto collide = row.place(row.*c.radius + c.offset);
            EXPECT_EQ(!collide(), c.gone);
            EXPECT_EQ(ship->Alive != 0, c.shipLives);
            EXPECT_EQ(ship->HasShield, c.shieldAfter);
            EXPECT_EQ(Kills, c.gone && row.shieldKillCounts ? 1 : 0);
            EXPECT_EQ(KilledBy, c.shipLives ? "" : row.killer);
        }
        if (row.shot == 0.0f) continue;
        // A shot half a pixel inside the reach hits, half a pixel beyond misses.
        for (float past : {-0.5f, 0.5f}) {
            SCOPED_TRACE(std::string(row.name) + " shot " + std::to_string(past));
            ClearWorld();
            Kills = 0;
            auto collide = row.place(300.0f);
            auto s = Shot(kShipX + 300.0f + row.shot + past, kShipY);
            const bool lives = collide();
            EXPECT_EQ(s->InList(), past > 0.0f);
            EXPECT_EQ(lives, past > 0.0f || !row.shotKills);
            EXPECT_EQ(Kills, past < 0.0f && row.shotKills ? 1 : 0);
        }
    }
}

TEST_F(MineTest, AFenceKillsAt17PxAndSparesAt19) {
    for (float d : {17.0f, 19.0f}) {
        SCOPED_TRACE(d);
        ClearWorld();
        ship->Alive = 1;
        ship->Dying = 0;
        KilledBy.clear();
        auto a = Fence(kShipX - 150.0f, kShipY + d, kShipX + 150.0f, kShipY + d);
        a->Collision();
        EXPECT_EQ(ship->Alive, d < 18.0f ? 0 : 1);
        EXPECT_EQ(KilledBy, d < 18.0f ? "Laser Fence" : "");
        EXPECT_TRUE(a->Linked());
    }
}

TEST_F(MineTest, AShieldBreaksTheFenceAndSweepsTheMinesWithin88PxForOneLevel) {
    ship->HasShield = 2;
    // The fence runs 30 px below the ship; its first mine is 76 px away.
    auto a = Fence(kShipX - 70.0f, kShipY + 30.0f, kShipX + 200.0f, kShipY + 30.0f);
    auto b = TMine::List.Last();
    auto near = Mine(kShipX - 60.0f, kShipY - 60.0f, 0, 2);  // 84.9 px
    auto far = Mine(kShipX - 70.0f, kShipY - 70.0f, 0, 2);   // 99 px
    a->Collision();
    EXPECT_FALSE(a->Linked());
    EXPECT_FALSE(a->InList());
    EXPECT_FALSE(near->InList());
    EXPECT_TRUE(far->InList());
    EXPECT_TRUE(b->InList());  // 206 px away
    EXPECT_EQ(ship->HasShield, 1);
    EXPECT_EQ(ship->Alive, 1);
    EXPECT_EQ(Kills, 0);
    EXPECT_EQ(Score, 0);
    // The mine's own contact and the fence in the same tick take one level.
    ClearWorld();
    ship->HasShield = 2;
    auto close = Fence(kShipX + 20.0f, kShipY, kShipX + 150.0f, kShipY);
    close->Collision();
    EXPECT_EQ(ship->HasShield, 1);
    EXPECT_EQ(TMine::List.Count(), 1u);
}

TEST_F(MineTest, BombWavesDestroyLayersForAKillAndMinesForNone) {
    Wave(300.0f, 300.0f, 100.0f);
    auto inLayer = Layer(399.0f, 300.0f, 1);
    auto outLayer = Layer(400.0f, 300.0f, 0);  // a radius equal to the distance does not reach
    auto inMine = Mine(300.0f, 399.0f, 1);
    auto outMine = Mine(300.0f, 400.5f, 0);
    for (auto& e : {inLayer, outLayer}) e->Collision();
    for (auto& m : {inMine, outMine}) m->Collision();
    EXPECT_FALSE(inLayer->InList());
    EXPECT_TRUE(outLayer->InList());
    EXPECT_FALSE(inMine->InList());
    EXPECT_TRUE(outMine->InList());
    EXPECT_EQ(Kills, 1);
    EXPECT_EQ(Score, 0);
}

// --- the advanced layer's hits -------------------------------------------------------------

TEST_F(MineTest, AnAdvancedLayerTakesThreeHitsAndShrugsOffShotsWhileItFlashes) {
    BaseMultiplier = 1.0f;
    struct Case {
        const char* what;
        int hurt;
        float painFlash;
        bool super;
        int hurtAfter;
        bool lives;
        int32_t points;  // before the multipliers
    };
    Multiplier = 3;
    const Case cases[] = {
        {"first hit", 0, 0.0f, false, 1, true, 0},
        {"second hit while the first flash shows", 1, 0.6f, false, 2, true, 0},
        {"third shot while the flash shows is absorbed", 2, 0.6f, false, 2, true, 0},
        {"third shot with a super shot kills", 2, 0.6f, true, 2, false, 205},
        {"third shot once the flash is gone kills", 2, -0.01f, false, 2, false, 205},
        {"a plain layer dies at the first shot", -1, 0.0f, false, 0, false, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        ship->HasSuper = c.super ? now + 1000 : 0;
        auto e = Layer(700.0f, 300.0f, c.hurt >= 0 ? 1 : 0);
        e->Hurt = c.hurt < 0 ? 0 : c.hurt;
        e->PainFlash = c.painFlash;
        e->FlashOnce = 1;
        auto s = Shot(710.0f, 300.0f);
        e->Collision();
        EXPECT_FALSE(s->InList());
        EXPECT_EQ(e->Hurt, c.hurtAfter);
        EXPECT_EQ(e->InList(), c.lives);
        EXPECT_EQ(Score, c.points ? KillPoints(c.points) : 0);
        if (c.hurtAfter > (c.hurt < 0 ? 0 : c.hurt)) {
            EXPECT_EQ(e->FlashOnce, 0);  // a hit restarts the flash
        }
    }
}

TEST_F(MineTest, ThePainFlashRisesPeaksAndFadesEvenFromExactlyOne) {
    auto e = Layer(600.0f, 300.0f, 1);
    e->Hurt = 1;
    // From a hit: up by 0.225 a tick, the peak past 1, then down by 0.05.
    e->Update();
    EXPECT_FLOAT_EQ(e->PainFlash, 0.225f);
    for (int i = 0; i < 4; ++i) e->Update();
    EXPECT_FLOAT_EQ(e->PainFlash, 1.125f);
    EXPECT_EQ(e->FlashOnce, 0);
    e->Update();
    EXPECT_EQ(e->FlashOnce, 1);
    e->Update();
    EXPECT_FLOAT_EQ(e->PainFlash, 1.075f);

    // A long tick drives it to exactly 1.0: it peaks all the same and fades
    // to just below 0, where it stays.
    e->PainFlash = 0.55f;
    e->FlashOnce = 0;
    Delta = 2.0;
    e->Update();
    Delta = 1.0;
    ASSERT_EQ(e->PainFlash, 1.0f);
    e->Update();
    EXPECT_EQ(e->FlashOnce, 1);
    for (int i = 0; i < 30; ++i) e->Update();
    EXPECT_LT(e->PainFlash, 0.0f);
    EXPECT_GT(e->PainFlash, -0.05f);
}

// A hurt layer throws sparks while HurtSteps, counting the ticks round 64,
// is inside 16 to 18 (16 to 16.5 at a particle density below 1): each burst
// draws its heading before its count, and at two hits now and then a grey
// burst with a flash and a sound.
TEST_F(MineTest, AHurtLayerSparksInItsWindowDrawingTheHeadingBeforeTheCount) {
    struct Case {
        const char* what;
        int hurt;
        float steps, density;
        std::vector<std::pair<int32_t, int32_t>> bounds;  // the scripted draws' bounds, in order
        std::vector<int32_t> values;
        size_t sparks, flashes;
    };
    const Case cases[] = {
        {"two hits, the grey burst", 2, 16.0f, 1.0f, {{0, 22}, {-10, 10}, {2, 5}}, {22, -10, 4}, 4, 1},
        {"two hits, a coloured burst", 2, 16.0f, 1.0f, {{0, 22}, {-10, 10}, {0, 2}}, {5, -10, 2}, 2, 0},
        {"one hit", 1, 16.0f, 1.0f, {{-10, 10}, {0, 1}}, {-10, 1}, 1, 0},
        {"one hit, past the window", 1, 17.0f, 1.0f, {}, {}, 0, 0},
        {"one hit, inside the short window", 1, 15.3f, 0.5f, {{-10, 10}, {0, 1}}, {-10, 1}, 1, 0},
        {"one hit, past the short window", 1, 16.0f, 0.5f, {}, {}, 0, 0},
        {"no hit", 0, 16.0f, 1.0f, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ParticleDensity = c.density;
        auto e = Layer(800.0f, 200.0f, 1, 0.0f);  // far from the ship and the edges
        e->Hurt = c.hurt;
        e->PainFlash = -0.01f;
        e->FlashOnce = 1;
        e->HurtSteps = c.steps;
        ScriptedRandom rnd;
        for (size_t i = 0; i < c.values.size(); ++i) rnd.Int(c.bounds[i].first, c.bounds[i].second, c.values[i]);
        e->Update();
        EXPECT_EQ(TGlow::List.Count(), c.sparks);
        EXPECT_EQ(TFlash::List.Count(), c.flashes);
        if (c.flashes != 0) {
            TGlow::List.ForEach([](const std::shared_ptr<TGlow>& g) { EXPECT_EQ(g->RGB[0], 225); });  // 1.25 x 180
        }
    }
    ParticleDensity = 1.0f;
}

// --- spawning ----------------------------------------------------------------------------------

TEST_F(MineTest, LayerSpawnsRefuseByCapTimeAndChance) {
    struct Case {
        const char* what;
        bool alive;
        size_t live;
        int32_t sinceLast;  // ms since the last spawn
        int advanced;
        int32_t gate;       // what irnd(0, 15) gives; -1 = not drawn
        bool made;
    };
    const Case cases[] = {
        {"two live", true, 2, 5000, 0, 6, true},
        {"three live", true, 3, 5000, 0, -1, false},
        {"one live, dead ship", false, 1, 5000, 0, -1, false},
        {"none live, dead ship", false, 0, 5000, 0, 6, true},
        {"3199 ms after the last", true, 0, 3199, 0, -1, false},
        {"3200 ms after the last", true, 0, 3200, 0, 6, true},
        {"plain gate 5", true, 0, 5000, 0, 5, false},
        {"advanced gate 8", true, 0, 5000, 1, 8, false},
        {"advanced gate 9", true, 0, 5000, 1, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        TMineLayer::LastSprite = 0;
        for (size_t i = 0; i < c.live; ++i) TMineLayer::List.Add(std::make_shared<TMineLayer>());
        TMineLayer::LastSpawnTime = now - c.sinceLast;
        const int32_t before = TMineLayer::LastSpawnTime;
        ScriptedRandom rnd;
        if (c.gate >= 0) rnd.Int(0, 15, c.gate);
        rnd.Int(1, 3, 2).Int(1, 360, 90);
        EXPECT_EQ(TMineLayer::Spawn(300, 300, c.advanced), 0);
        EXPECT_EQ(TMineLayer::List.Count(), c.live + (c.made ? 1 : 0));
        EXPECT_EQ(TMineLayer::LastSpawnTime, c.made ? now : before);
        if (!c.made) {
            EXPECT_EQ(rnd.Used(), c.gate >= 0 ? 1u : 0u);
            continue;
        }
        auto e = TMineLayer::List.Last();
        EXPECT_EQ(e->SpriteNumber, 2);
        EXPECT_EQ(e->CoolDown, 350.0f);
        EXPECT_EQ(e->AdvancedMineLayer, static_cast<float>(c.advanced));
        EXPECT_FLOAT_EQ(e->Direction, 90.0f);
        EXPECT_NEAR(e->YSpeed, 0.5f, 1e-6);
        EXPECT_NEAR(e->MaxSpeed, c.advanced ? 0.68f : 0.58f, 1e-6);
    }
}

TEST_F(MineTest, TheSpawnCodesPlaceAPlainAndAnAdvancedLayer) {
    for (auto [code, advanced] : {std::pair{SPAWN_MINE_LAYER, 0}, {SPAWN_ADVANCED_MINE_LAYER, 1}}) {
        SCOPED_TRACE(code);
        ClearWorld();
        TMineLayer::LastSpawnTime = now - 10000;
        testsupport::QueueDueEntry(code, 100.7f, 650.2f, now);
        ScriptedRandom rnd;
        rnd.Int(0, 15, 15);
        rnd.Fill(false);
        TSpawnQueue::UpdateAll();
        EXPECT_TRUE(TSpawnQueue::List.Empty());
        ASSERT_EQ(TMineLayer::List.Count(), 1u);
        auto e = TMineLayer::List.First();
        EXPECT_EQ(e->AdvancedMineLayer, static_cast<float>(advanced));
        EXPECT_EQ(e->X, 100.0f);
        EXPECT_EQ(e->Y, 650.0f);
    }
}

TEST_F(MineTest, ALayerAvoidsTheLastVariantForUpToEightDrawsAndTheBonusSpeedsOnlyThePlainKind) {
    struct Case {
        std::vector<int32_t> draws;
        int32_t sprite;
    };
    const Case cases[] = {
        {{2, 2, 3}, 3},
        {{2, 2, 2, 2, 2, 2, 2, 2}, 2},  // the eighth draw is kept
    };
    for (const Case& c : cases) {
        ClearWorld();
        TMineLayer::LastSprite = 2;
        TMineLayer::LastSpawnTime = now - 10000;
        ScriptedRandom rnd;
        rnd.Int(0, 15, 15);
        for (int32_t d : c.draws) rnd.Int(1, 3, d);
        rnd.Int(1, 360, 1);
        TMineLayer::Spawn(300, 300, 0);
        EXPECT_EQ(rnd.Pending(), 0u);
        EXPECT_EQ(TMineLayer::List.Last()->SpriteNumber, c.sprite);
        EXPECT_EQ(TMineLayer::LastSprite, c.sprite);
    }
    SpeedBonus = 0.2f;
    for (int advanced : {0, 1}) {
        ClearWorld();
        TMineLayer::LastSpawnTime = now - 10000;
        ScriptedRandom rnd;
        rnd.Int(0, 15, 15);
        TMineLayer::Spawn(300, 300, advanced);
        EXPECT_NEAR(TMineLayer::List.Last()->MaxSpeed, advanced ? 0.68f : 0.78f, 1e-6) << advanced;
    }
    SpeedBonus = 0.0f;
}

TEST_F(MineTest, MineSpawnsNeedTenPxOfScreenAndRoomUnderTheCap) {
    struct Case {
        int32_t x, y;
        bool alive;
        size_t live;
        bool made;
    };
    const Case cases[] = {
        {10, 300, true, 0, false},  {11, 300, true, 0, true},   {300, 758, true, 0, false},
        {300, 757, true, 0, true},  {1014, 300, true, 0, false}, {300, 300, true, 89, true},
        {300, 300, true, 90, false}, {300, 300, false, 34, true}, {300, 300, false, 35, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " with " + std::to_string(c.live));
        ClearWorld();
        ship->Alive = c.alive ? 1 : 0;
        for (size_t i = 0; i < c.live; ++i) TMine::List.Add(std::make_shared<TMine>());
        TMine::Spawn(c.x, c.y, 1, 100, 100, 100, 2);
        EXPECT_EQ(TMine::List.Count(), c.live + (c.made ? 1 : 0));
        if (!c.made) continue;
        auto m = TMine::List.Last();
        EXPECT_EQ(m->Connected, 1);
        EXPECT_EQ(m->SpriteNumber, 2);
        EXPECT_EQ(m->Color, (std::array<int32_t, 3>{130, 120, 140}));
        EXPECT_EQ(m->CoolDown, 160.0f);
    }
}

// --- turning -----------------------------------------------------------------------------------

TEST_F(MineTest, TheTurnHelpersWrapOnceAndIgnoreTurnsBelowSixDegrees) {
    struct Case {
        const char* what;
        int32_t got, want;
    };
    const Case cases[] = {
        // The centre is (512, 384).
        {"centre straight ahead", TMineLayer::TurnToFaceCenter(100, 384, 1, 0), 0},
        {"centre 5 degrees off", TMineLayer::TurnToFaceCenter(100, 384, CosD(-5.5f), SinD(-5.5f)), 0},
        {"centre 6 degrees off", TMineLayer::TurnToFaceCenter(100, 384, CosD(-6.5f), SinD(-6.5f)), 6},
        {"centre behind, wrapped", TMineLayer::TurnToFaceCenter(100, 384, -1, 0.001f), -179},
        {"centre below", TMineLayer::TurnToFaceCenter(512, 100, 1, 0), 90},
        {"away from one behind", TMineLayer::TurnToFaceAway(100, 100, 140, 100, -1, 0), -45},
        {"away from one to the right", TMineLayer::TurnToFaceAway(100, 100, 100, 140, -1, 0), 22},
        {"away from one ahead", TMineLayer::TurnToFaceAway(100, 100, 60, 100, -1, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(MineTest, LayersTurnBackFromTheEdgeADegreeATickAndSteerApart) {
    // Heading out of the left edge band: the turn toward the centre starts.
    auto e = Layer(60.0f, 384.0f, 0, 170.0f);
    e->Update();
    EXPECT_EQ(e->Turning, TMineLayer::TurnToFaceCenter(e->X - e->XSpeed, e->Y - e->YSpeed, e->XSpeed, e->YSpeed));
    const int32_t turn = e->Turning;
    ASSERT_GT(std::abs(turn), 100);
    const float heading = e->Direction;
    e->Update();
    EXPECT_FLOAT_EQ(e->Direction, heading + (turn > 0 ? 1.0f : -1.0f));
    EXPECT_EQ(std::abs(e->Turning), std::abs(turn) - 1);
    // Just outside the band, or in it heading inward, it flies on.
    for (auto [x, dir] : {std::pair{65.0f, 180.0f}, {30.0f, 0.0f}}) {
        ClearWorld();
        auto f = Layer(x, 384.0f, 0, dir);
        f->Update();
        EXPECT_EQ(f->Turning, 0) << x;
    }
    // Two layers 60 px apart steer apart, each by a quarter of the angle
    // toward the other, the last close one in the list winning.
    ClearWorld();
    auto a = Layer(500.0f, 300.0f, 0, 0.0f);
    auto b = Layer(500.0f, 360.0f, 0, 0.0f);
    a->Update();
    EXPECT_EQ(a->Turning, -22 + 1);  // a quarter of 90 degrees, away (up), one degree made
    EXPECT_FLOAT_EQ(a->Direction, -1.0f);
    // A speed under 0.15 sets off on a random heading at unit speed, which
    // the clamp brings back to the top speed the next tick.
    ClearWorld();
    auto slow = Layer(500.0f, 300.0f, 0, 0.0f);
    slow->XSpeed = 0.1f;
    slow->YSpeed = 0.0f;
    {
        ScriptedRandom rnd;
        rnd.Int(0, 359, 90);
        slow->Update();
        EXPECT_EQ(rnd.Used(), 1u);
    }
    EXPECT_NEAR(slow->Y, 301.0f, 1e-4);
    slow->Update();
    EXPECT_NEAR(SpeedOf(*slow), 0.58f, 1e-5);
}

// Two layers one behind the other heading out of the arena: the one ahead
// keeps turning away from the one behind, which may carry them past the
// edge for a while, but never for good: after 100 s of play both are back
// in the arena.
TEST_F(MineTest, TwoLayersInAConvoyComeBackIntoTheArena) {
    struct Case {
        const char* what;
        float x, y, direction, gap;
    };
    const Case cases[] = {
        {"out through the left", 200.0f, 384.0f, 180.0f, 30.0f},
        {"out through the top", 512.0f, 150.0f, 270.0f, 40.0f},
        {"out through a corner", 150.0f, 150.0f, 225.0f, 35.0f},
        {"the right edge, already outside", 1030.0f, 384.0f, 0.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto lead = Layer(c.x, c.y, 1, c.direction);
        auto behind = Layer(c.x - c.gap * CosD(c.direction), c.y - c.gap * SinD(c.direction), 1, c.direction);
        auto inside = [](const TMineLayer& e) {
            return e.X > 0.0f && e.Y > 0.0f && e.X < ArenaWidth && e.Y < ArenaHeight;
        };
        // The one ahead turns away from the one behind, out past the edge
        // too, a degree of it at once.
        const int32_t away = TMineLayer::TurnToFaceAway(lead->X, lead->Y, behind->X, behind->Y, lead->XSpeed,
                                                        lead->YSpeed);
        ASSERT_NE(away, 0);
        TMineLayer::UpdateAll();
        EXPECT_EQ(lead->Turning, away - (away > 0 ? 1 : -1));
        for (int tick = 1; tick < 20000; ++tick) TMineLayer::UpdateAll();
        EXPECT_TRUE(inside(*lead)) << lead->X << "," << lead->Y;
        EXPECT_TRUE(inside(*behind)) << behind->X << "," << behind->Y;
    }
}

TEST_F(MineTest, ALayerDropsItsFirstMineAfter350TicksThenEvery215) {
    for (int advanced : {0, 1}) {
        SCOPED_TRACE(advanced);
        ClearWorld();
        auto e = Layer(512.0f, 384.0f, advanced, 0.0f);
        e->MaxSpeed = 0.0f;  // stays put (and far from the edges)
        e->SpriteNumber = 2;
        auto ticks = [&](int n) {
            for (int i = 0; i < n; ++i) e->Update();
            return TMine::List.Count();
        };
        EXPECT_EQ(ticks(350), 0u);
        EXPECT_EQ(ticks(1), 1u);
        EXPECT_EQ(ticks(215), 1u);
        EXPECT_EQ(ticks(1), 2u);
        auto m = TMine::List.First();
        EXPECT_EQ(m->Connected, advanced);
        EXPECT_EQ(m->SpriteNumber, 2);
        const EnemyColor c = TMineLayer::Colors[2];
        EXPECT_EQ(m->Color, (std::array<int32_t, 3>{static_cast<int32_t>(1.3 * c.red),
                                                     static_cast<int32_t>(1.2 * c.green),
                                                     static_cast<int32_t>(1.4 * c.blue)}));
    }
}

// --- links --------------------------------------------------------------------------------------

TEST_F(MineTest, LaserMinesLinkToAFreeOneOfTheirVariantWithin160Px) {
    struct Case {
        const char* what;
        float apart, angle;
        int firstConnected, secondConnected;
        int secondSprite;
        bool linked;
    };
    // The distance is measured between whole pixels.
    const Case cases[] = {
        {"150 px", 150.0f, 30.0f, 1, 1, 1, true},
        {"159.5 px", 159.5f, 0.0f, 1, 1, 1, true},
        {"160 px", 160.0f, 0.0f, 1, 1, 1, false},
        {"170 px", 170.0f, 30.0f, 1, 1, 1, false},
        {"another variant", 150.0f, 30.0f, 1, 1, 2, false},
        {"to a plain mine", 150.0f, 30.0f, 1, 0, 1, false},
        {"from a plain mine", 150.0f, 30.0f, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto a = Mine(200.0f, 300.0f, c.firstConnected);
        auto b = Mine(200.0f + c.apart * CosD(c.angle), 300.0f + c.apart * SinD(c.angle), c.secondConnected,
                      c.secondSprite);
        TMine::UpdateAll();
        EXPECT_EQ(a->Linked(), c.linked);
        EXPECT_FALSE(b->Linked());  // the first links out, the second is linked to
        if (!c.linked) continue;
        EXPECT_EQ(a->ConnectX, b->X);
        EXPECT_EQ(a->ConnectY, b->Y);
        EXPECT_NEAR(std::remainder(a->ConnectAngle - c.angle, 360.0f), 0.0f, 1e-3);
    }
}

TEST_F(MineTest, ThreeMinesInARowLinkInLayingOrderAndTheFirstLetsGoOfARemovedMiddle) {
    auto a = Mine(100.0f, 300.0f, 1);
    auto b = Mine(240.0f, 300.0f, 1);
    auto c = Mine(380.0f, 300.0f, 1);
    TMine::UpdateAll();
    EXPECT_EQ(a->ConnectX, b->X);
    EXPECT_EQ(b->ConnectX, c->X);
    EXPECT_FALSE(c->Linked());
    TMine::UpdateAll();
    EXPECT_EQ(a->ConnectX, b->X);  // the links hold
    EXPECT_EQ(b->ConnectX, c->X);
    b->Destroy();
    TMine::UpdateAll();
    EXPECT_FALSE(a->Linked());
    EXPECT_FALSE(c->Linked());
    TMine::UpdateAll();
    EXPECT_FALSE(a->Linked());  // the third is 280 px away
}

// --- shots ----------------------------------------------------------------------------------------

TEST_F(MineTest, AShotAtTheFenceEndsUnlessItBouncesOnceAndThenPassesFor30Ticks) {
    struct Case {
        const char* what;
        bool bounce;     // the bounce power-up runs
        bool super;
        int32_t bounced; // the shot's rebounds before
        float immune;
        bool lives;
        int32_t bouncedAfter;
        float off = 2.0f;  // from the fence's line
    };
    const Case cases[] = {
        {"a plain shot ends", false, false, 0, 0.0f, false, 0},
        {"a super shot ends too", false, true, 0, 0.0f, false, 0},
        {"with bouncing shots it is reflected", true, false, 0, 0.0f, true, 1},
        {"once only", true, false, 1, 0.0f, false, 1},
        {"an immune shot passes", true, false, 1, 0.05f, true, 1},
        {"4.6 px off the line it ends", false, false, 0, 0.0f, false, 0, 4.6f},
        {"4.7 px off the line it flies past", false, false, 0, 0.0f, true, 0, 4.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->HasBounce = c.bounce ? now + 5000 : 0;
        // A horizontal fence, the shot on it flying down.
        auto a = Fence(300.0f, 300.0f, 440.0f, 300.0f);
        auto s = Shot(370.0f, 300.0f + c.off);
        s->YSpeed = 4.0f;
        s->SuperShot = c.super ? 1 : 0;
        s->Bounce = c.bounced;
        s->Immune = c.immune;
        a->Collision();
        EXPECT_EQ(s->InList(), c.lives);
        EXPECT_EQ(s->Bounce, c.bouncedAfter);
        if (c.bouncedAfter > c.bounced) {
            EXPECT_LT(s->YSpeed, 0.0f);  // back up, at half the speed
            EXPECT_NEAR(s->YSpeed, -2.0f, 1e-5);
            EXPECT_EQ(s->Immune, 3.0f);
        }
        EXPECT_TRUE(a->Linked());
    }
    // A reflected shot crosses fences unharmed for 30 ticks, then ends at one.
    ClearWorld();
    ship->HasBounce = now + 5000;
    auto a = Fence(300.0f, 300.0f, 440.0f, 300.0f);
    auto s = Shot(370.0f, 302.0f);
    s->YSpeed = 4.0f;
    a->Collision();
    int passed = 0;
    for (; passed < 100 && s->InList(); ++passed) {
        s->Update();
        s->X = 370.0f;
        s->Y = 302.0f;
        a->Collision();
    }
    EXPECT_NEAR(passed, 30, 1);
}

TEST_F(MineTest, AShotSpentOnAMineIsNotTouchedAgainByItsFence) {
    struct Case {
        const char* what;
        bool bounce, super;
        bool shotLives;
        size_t flashes;  // the mine's hit, and a fizzle of a shot ended by the fence
    };
    const Case cases[] = {
        {"a plain shot", false, false, false, 1},
        {"with bouncing shots it is not reflected", true, false, false, 1},
        {"a super shot flies on into the fence, which ends it", false, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        Score = 0;
        ship->HasBounce = c.bounce ? now + 5000 : 0;
        auto a = Fence(300.0f, 300.0f, 440.0f, 300.0f);
        auto s = Shot(305.0f, 301.0f);  // on the mine and on its fence
        s->YSpeed = 4.0f;
        s->SuperShot = c.super ? 1 : 0;
        TFlash::List.Clear();
        a->Collision();
        EXPECT_FALSE(a->InList());
        EXPECT_EQ(s->InList(), c.shotLives);
        EXPECT_EQ(s->Bounce, 0);
        EXPECT_EQ(s->YSpeed, 4.0f);
        EXPECT_EQ(TFlash::List.Count(), c.flashes);
        EXPECT_EQ(Score, KillPoints(15));
    }
}

TEST_F(MineTest, TwoShotsOnAMineInOneTickBothScore) {
    Multiplier = 2;
    auto m = Mine(300.0f, 300.0f, 0);
    Shot(305.0f, 300.0f);
    Shot(300.0f, 305.0f);
    m->Collision();
    EXPECT_EQ(Score, 2 * KillPoints(10));
    EXPECT_EQ(Kills, 2);
    EXPECT_EQ(TShot::List.Count(), 0u);
}

// --- drawing ---------------------------------------------------------------------------------------

TEST_F(MineTest, FencesAreLinesOnThePortablePathAndOneBatchOnGL) {
    Fence(300.0f, 300.0f, 440.0f, 300.0f);
    auto c = Mine(580.0f, 300.0f, 1);
    TMine::UpdateAll();  // the second links to the third
    Mine(700.0f, 500.0f, 0);
    auto count = [](plat::DrawRecord::Op op) {
        size_t n = 0;
        for (const plat::DrawRecord& r : plat::DrawRecords()) n += r.op == op ? 1 : 0;
        return n;
    };
    for (int gl : {0, 1}) {
        SCOPED_TRACE(gl);
        UseGL = gl;
        plat::ClearDrawRecords();
        TMine::DrawAll();
        EXPECT_EQ(count(plat::DrawRecord::Line), gl ? 0u : 2u);
        EXPECT_EQ(count(plat::DrawRecord::Batch), gl ? 1u : 0u);
        for (const plat::DrawRecord& r : plat::DrawRecords())
            if (r.op == plat::DrawRecord::Batch) {
                EXPECT_EQ(r.vertices, 4);
            }
        EXPECT_EQ(count(plat::DrawRecord::Image), 2u * 4u);  // every body and glow
    }
    UseGL = 0;
    // The shine of every fence over the picture; into the glow texture the
    // bodies as well.
    for (int lasersOnly : {1, 0}) {
        plat::ClearDrawRecords();
        TMine::DrawAllGlow(lasersOnly);
        EXPECT_EQ(count(plat::DrawRecord::Image), lasersOnly ? 2u : 2u + 4u) << lasersOnly;
    }
}

TEST_F(MineTest, APainFlashDrawsTheSilhouetteOverTheLayer) {
    auto e = Layer(300.0f, 300.0f, 1);
    for (float flash : {0.0f, 0.4f}) {
        e->PainFlash = flash;
        plat::ClearDrawRecords();
        e->Draw();
        const auto& records = plat::DrawRecords();
        ASSERT_EQ(records.size(), flash > 0.0f ? 2u : 1u) << flash;
        EXPECT_EQ(records[0].image, TMineLayer::Images[1].get());
        EXPECT_FLOAT_EQ(records[0].rotation, 90.0f);
        if (flash > 0.0f) {
            EXPECT_EQ(records[1].image, TMineLayer::FlashImages[1].get());
            EXPECT_FLOAT_EQ(records[1].alpha, 0.4f);
        }
        EXPECT_EQ(plat::GetAlpha(), 1.0f);
    }
}

// --- sprites ---------------------------------------------------------------------------------------

TEST_F(MineTest, MinePatternsAreSymmetricAboutBothMiddleLines) {
    ScriptedRandom rnd;
    const int32_t color[3] = {150, 151, 152};
    auto attempt = [&rnd, &color](const char* col0, const char* col1, const char* col2) {
        testsupport::ScriptPatternAttempt(rnd, col0, col1, col2, 145, 165, color);
    };
    attempt("#####", "#####", "....."); // 10 cells: drawn again
    attempt("#.#.#", ".#.#.", "..#.."); // 6 cells: drawn again
    attempt("###..", ".#...", "####."); // 8 cells
    TMine::Generate(1);
    EXPECT_EQ(rnd.Used(), 54u);
    EXPECT_EQ(rnd.Overrun(), 0u);
    const plat::Pixmap& px = *TMine::Images[1]->frames.at(0);
    ASSERT_EQ(px.width, 9);
    // The corners of column 0 are cleared, then rows 0 and 1 mirror onto 4
    // and 3, and columns 0 and 1 onto 4 and 3.
    EXPECT_EQ(testsupport::PatternCells(TMine::Images[1]), (std::vector<std::string>{"..#..", "#####", "#.#.#", "#####", "..#.."}));
    EXPECT_EQ(px.ReadPixel(4, 2), plat::PackARGB(255, 150, 151, 152));
    EXPECT_EQ(TMine::Colors[1].green, 151);
}

TEST_F(MineTest, LayerHullsDrawTheirCellsEnginesAndColoursInOrder) {
    ScriptedRandom rnd;
    rnd.Int(1, 2, 1);  // t = 1: at least 19 cells
    for (int i = 0; i < 36; ++i) rnd.Int(0, 1, i < 18 ? 1 : 0);  // 18: drawn again
    for (int i = 0; i < 36; ++i) rnd.Int(0, 1, 1);                // all set
    rnd.Int(0, 1, 1).Int(0, 1, 0).Int(0, 1, 0).Int(0, 1, 1);      // engines: (4,6), (5,6), (4,7), (5,7)
    rnd.Int(55, 145, 55).Int(55, 145, 55).Int(55, 145, 55);       // too dark
    rnd.Int(55, 145, 140).Int(55, 145, 100).Int(55, 145, 60);
    TMineLayer::Generate(1);
    EXPECT_EQ(rnd.Pending(), 0u);
    EXPECT_EQ(rnd.Overrun(), 0u);
    const EnemyColor c = TMineLayer::Colors[1];
    EXPECT_EQ(c.red, 140);
    EXPECT_EQ(c.green, 100);
    EXPECT_EQ(c.blue, 60);
    const plat::Pixmap& body = *TMineLayer::Images[1]->frames.at(0);
    const plat::Pixmap& flash = *TMineLayer::FlashImages[1]->frames.at(0);
    ASSERT_EQ(body.width, 13);
    ASSERT_EQ(body.height, 14);
    auto at = [&body](int x, int y) { return body.ReadPixel(x + 2, y + 2); };
    // A full hull: the edge cells stay, the inner ones with four neighbours
    // rotate their channels, the engine cell at (4, 6) swaps red and blue,
    // and the hole left by the engine cell not drawn at (4, 7) becomes the
    // darker outline; the corner cleared at (1, 1) lies outside the outline.
    EXPECT_EQ(at(1, 2), plat::PackARGB(255, 140, 100, 60));
    EXPECT_EQ(at(2, 3), plat::PackARGB(255, 80, 48, 112));
    EXPECT_EQ(at(4, 6), plat::PackARGB(255, 15, 60, 130));
    EXPECT_EQ(at(4, 7), plat::PackARGB(255, 98, 70, 42));
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(0, 0), 0u);
    for (int x = 0; x < 13; ++x)
        for (int y = 0; y < 14; ++y)
            EXPECT_EQ(flash.ReadPixel(x, y), plat::PixelA(body.ReadPixel(x, y)) ? kFlashWhite : 0u) << x << "," << y;

    // In a colour mode the hull is grey.
    ColorMode = 2;
    ScriptedRandom grey;
    grey.Int(1, 2, 1);
    for (int i = 0; i < 36; ++i) grey.Int(0, 1, 1);
    grey.Lowest(4);
    grey.Int(55, 145, 140).Int(55, 145, 100).Int(55, 145, 60);
    TMineLayer::Generate(1);
    ColorMode = 0;
    EXPECT_EQ(TMineLayer::Colors[1].green, 140);
    EXPECT_EQ(TMineLayer::Colors[1].blue, 140);
}

}  // namespace
