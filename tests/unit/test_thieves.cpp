// Thieves: what a steal takes (the table of kinds and their conditions), the
// wait before the first attempt and the beam's band, the getaway with its
// corner, the loot carried and drawn, the level given back by every kind of
// kill (also beside a live power-up, and once however many bomb waves hold the
// thief), the loot lost in a vanish, the dodge out of the firing cone, the
// pain flash's immunity, the speeds by tick length, the spawn rules and the
// generated sprite on a scripted generator.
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
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/scripted_random.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/motion_blur.h"
#include "world/effects/particles.h"
#include "world/effects/score_register.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/power_up.h"
#include "world/seed.h"
#include "world/spawn_queue.h"
#include "world/thief.h"
#include "world/world_types.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;
using testsupport::PlaceShot;
using testsupport::PlaceWave;

class ThiefTest : public testsupport::EnemyWorldTest {
public:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TThief::Generate(3);
        TThief::LastSprite = 0;
        TThief::LastSpawnTime = 0;
        TPowerUp::Init();
        TPowerUp::LastKind = -1;
        ship->Direction = 0.0f;  // heading right: its cone opens toward +x
        BaseLevels();
    }
    void TearDown() override {
        Delta = 1.0;
        WorldTest::TearDown();
    }

    // Every level the ship can lose at its reset value.
    void BaseLevels() {
        ship->HasShot = 0;
        ship->ShotSpeed = 4.5f;
        ship->ShotInterval = 175;
        ship->HasBomb = 0;
        ship->EngineBoost = 0.0f;
    }
    // Lets `sample` be heard (the fixture mutes the sounds, whose pitch
    // would draw from the generator).
    void Hear(plat::SoundSamplePtr& sample) {
        Muted = 0;
        sample = std::make_shared<plat::SoundSample>();
        sound.plays.clear();
    }
    // A thief at (x, y) heading `direction`; with `maxSpeed` 0 it stays where
    // it is, so that its distance from the ship is the one placed.
    static std::shared_ptr<TThief> Thief(float x, float y, float maxSpeed = 1.08f, uint8_t fearless = 0,
                                         float direction = 0.0f) {
        auto e = std::make_shared<TThief>();
        e->X = x;
        e->Y = y;
        e->SpriteNumber = 1;
        e->MaxSpeed = maxSpeed;
        e->Fearless = fearless;
        e->Direction = direction;
        TThief::List.Add(e);
        return e;
    }
    // A thief that already took `kind` and runs with it.
    static std::shared_ptr<TThief> Carrier(float x, float y, int32_t kind) {
        auto e = Thief(x, y);
        e->GotExtra = 1;
        e->ExtraType = kind;
        e->CornerX = 50;
        e->CornerY = 50;
        return e;
    }
    // The stolen power-ups lying in the arena.
    static std::vector<std::shared_ptr<TPowerUp>> StolenDrops() {
        std::vector<std::shared_ptr<TPowerUp>> out;
        TPowerUp::List.ForEach([&out](const std::shared_ptr<TPowerUp>& p) {
            if (p->Stolen != 0) out.push_back(p);
        });
        return out;
    }
};

// --- what a steal takes ------------------------------------------------------------------

TEST_F(ThiefTest, AStealTakesOneLevelOfTheFirstKindWhoseConditionHolds) {
    struct Case {
        const char* what;
        std::function<void(TPlayerShip&)> ship;
        std::vector<int32_t> ks;  // the tries' draws of irnd(0, 6)
        int32_t kind;             // ExtraType after; -1 = nothing
        size_t draws;
        std::function<void(const TPlayerShip&)> check;
    };
    const Case cases[] = {
        {"a cannon", [](TPlayerShip& s) { s.HasShot = 2; }, {1}, TThief::SHOT, 1,
         [](const TPlayerShip& s) { EXPECT_EQ(s.HasShot, 1); }},
        {"shot speed", [](TPlayerShip& s) { s.ShotSpeed = 6.0f; }, {2}, TThief::FASTERSHOT, 1,
         [](const TPlayerShip& s) { EXPECT_FLOAT_EQ(s.ShotSpeed, 5.25f); }},
        {"fire rate", [](TPlayerShip& s) { s.ShotInterval = 135; }, {3}, TThief::SHOTINTERVAL, 1,
         [](const TPlayerShip& s) { EXPECT_EQ(s.ShotInterval, 155); }},
        {"a bomb", [](TPlayerShip& s) { s.HasBomb = 1; }, {4}, TThief::BOMB, 1,
         [](const TPlayerShip& s) { EXPECT_EQ(s.HasBomb, 0); }},
        {"thrust", [](TPlayerShip& s) { s.EngineBoost = 0.0045f; }, {5}, TThief::ENGINEBOOST, 1,
         [](const TPlayerShip& s) { EXPECT_FLOAT_EQ(s.EngineBoost, 0.00225f); }},
        {"thrust never below 0", [](TPlayerShip& s) { s.EngineBoost = 0.001f; }, {5}, TThief::ENGINEBOOST, 1,
         [](const TPlayerShip& s) { EXPECT_EQ(s.EngineBoost, 0.0f); }},
        {"0 and 6 take nothing, a kind at its base is passed over, the next one holds",
         [](TPlayerShip& s) { s.ShotSpeed = 5.25f; }, {0, 6, 1, 4, 5, 3, 2}, TThief::FASTERSHOT, 7,
         [](const TPlayerShip& s) {
             EXPECT_FLOAT_EQ(s.ShotSpeed, 4.5f);
             EXPECT_EQ(s.ShotInterval, 175);
         }},
        {"never the fire rate during a frenzy",
         [](TPlayerShip& s) {
             s.ShotInterval = 100;
             FrenzyUntil = 123456;
         },
         {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, -1, 10, [](const TPlayerShip& s) { EXPECT_EQ(s.ShotInterval, 100); }},
        {"never the shield: ten failed tries take nothing", [](TPlayerShip& s) { s.HasShield = 2; },
         {1, 2, 3, 4, 5, 0, 6, 1, 2, 3}, -1, 10, [](const TPlayerShip& s) { EXPECT_EQ(s.HasShield, 2); }},
        {"nothing from a dead ship", [](TPlayerShip& s) {
             s.Alive = 0;
             s.HasBomb = 3;
         },
         {}, -1, 0, [](const TPlayerShip& s) { EXPECT_EQ(s.HasBomb, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(0);
        BaseLevels();
        FrenzyUntil = 0;
        c.ship(*ship);
        auto e = Thief(800.0f, 600.0f);
        ScriptedRandom rnd;
        for (int32_t k : c.ks) rnd.Int(0, 6, k);
        e->Steal();
        EXPECT_EQ(e->ExtraType, c.kind);
        EXPECT_EQ(rnd.Used(), c.draws);
        c.check(*ship);
    }
    FrenzyUntil = 0;
}

// --- hovering and the theft --------------------------------------------------------------------

TEST_F(ThiefTest, TheBeamShowsBetween86And92PxAndOnlyWithin86TheWaitCounts) {
    struct Case {
        float distance;  // whole px from the ship
        uint8_t stealingBefore, stealingAfter;
        float stealTimeAfter;
    };
    const Case cases[] = {
        {85.0f, 1, 1, 0.5f}, {86.0f, 0, 0, 0.0f}, {86.0f, 1, 1, 0.0f}, {87.0f, 0, 1, 0.0f},
        {91.0f, 0, 1, 0.0f}, {92.0f, 1, 1, 0.0f}, {93.0f, 1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ClearWorld();
        auto e = Thief(kShipX + c.distance + 0.5f, kShipY, 0.0f);
        e->Stealing = c.stealingBefore;
        e->Update();
        EXPECT_EQ(e->Stealing, c.stealingAfter);
        EXPECT_FLOAT_EQ(e->StealTime, c.stealTimeAfter);
    }
}

// 51 ticks within reach before the first attempt; while the ship has nothing
// to take the thief tries again every tick. The first level taken sends it
// off for a corner far from both.
TEST_F(ThiefTest, AThiefInReachTriesAfter51TicksEveryTickUntilItStealsThenRunsForAFarCorner) {
    ship->HasShield = 2;  // never taken; the ship sits out of the ram's reach
    auto e = Thief(kShipX - 70.5f, kShipY, 0.0f);
    ScriptedRandom rnd;
    rnd.Fill(false);
    for (int tick = 1; tick <= 51; ++tick) e->Update();
    EXPECT_EQ(rnd.Used(), 0u) << "no attempt before the 52nd tick in reach";
    for (int tick = 52; tick <= 54; ++tick) e->Update();
    EXPECT_EQ(rnd.Used(), 30u) << "ten tries a tick";
    EXPECT_EQ(e->ExtraType, -1);
    EXPECT_EQ(e->GotExtra, 0);
    EXPECT_EQ(ship->HasShield, 2);

    // The thief 140 px from the top left corner, the ship 80 px further on
    // the diagonal.
    ship->HasBomb = 2;
    ship->X = ship->Y = 181.0f;
    e->X = e->Y = 124.5f;
    e->Stealing = 1;
    Hear(SndEnmThiefSteal);
    ScriptedRandom steal;
    steal.Int(0, 6, 0).Int(0, 6, 4);
    // The first corner lies 220 px from the ship but only 140 px from the
    // thief; the second is far from both.
    steal.Int(1, 4, 1).Int(25, 75, 25).Int(25, 75, 25);
    steal.Int(1, 4, 4).Int(ArenaWidth - 75, ArenaWidth - 25, ArenaWidth - 30).Int(ArenaHeight - 75, ArenaHeight - 25,
                                                                              ArenaHeight - 40);
    steal.Fill(false);
    const float direction = e->Direction;
    e->Update();
    EXPECT_EQ(steal.Pending(), 0u);
    EXPECT_EQ(ship->HasBomb, 1);
    EXPECT_EQ(e->ExtraType, TThief::BOMB);
    EXPECT_EQ(e->GotExtra, 1);
    EXPECT_EQ(e->Stealing, 0);
    EXPECT_EQ(e->RunAway, now + 1150);
    EXPECT_NEAR(e->Direction, direction - 140.0f, 1.0f);  // turned away (and its degree of the turn)
    EXPECT_EQ(e->CornerX, ArenaWidth - 30);
    EXPECT_EQ(e->CornerY, ArenaHeight - 40);
    EXPECT_EQ(sound.Count(SndEnmThiefSteal), 1u);
    // One level per thief: nothing more is taken.
    ship->HasShot = 3;
    for (int i = 0; i < 20; ++i) e->Update();
    EXPECT_EQ(ship->HasShot, 3);
    EXPECT_EQ(ship->HasBomb, 1);
}

// A corner is drawn again until it lies more than 150 px from the thief and
// 200 px from the ship; one chosen stays; a bounded search keeps its last
// draw.
TEST_F(ThiefTest, TheGetawayCornerIsFarFromTheThiefAndTheShip) {
    const int32_t w = ArenaWidth, h = ArenaHeight;
    struct Case {
        const char* what;
        float thiefX, thiefY, shipX, shipY;
        std::vector<int32_t> draws;  // quadrant, x, y for each corner drawn
        int32_t cornerX, cornerY;
        size_t used;
    };
    const Case cases[] = {
        {"near the thief, then far", 124.0f, 124.0f, 181.0f, 181.0f, {1, 25, 25, 2, w - 30, 60}, w - 30, 60, 6},
        {"near the ship, then far", 250.0f, 60.0f, 170.0f, 60.0f, {1, 25, 25, 3, 40, h - 40}, 40, h - 40, 6},
        {"each quadrant's bands", 500.0f, 400.0f, 500.0f, 400.0f, {4, w - 75, h - 25}, w - 75, h - 25, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        ship->X = c.shipX;
        ship->Y = c.shipY;
        auto e = Thief(c.thiefX, c.thiefY);
        ScriptedRandom rnd;
        for (size_t i = 0; i < c.draws.size(); i += 3) {
            const int32_t q = c.draws[i];
            rnd.Int(1, 4, q);
            rnd.Int(q % 2 ? 25 : w - 75, q % 2 ? 75 : w - 25, c.draws[i + 1]);
            rnd.Int(q <= 2 ? 25 : h - 75, q <= 2 ? 75 : h - 25, c.draws[i + 2]);
        }
        e->ChoseCorner();
        EXPECT_EQ(e->CornerX, c.cornerX);
        EXPECT_EQ(e->CornerY, c.cornerY);
        EXPECT_EQ(rnd.Used(), c.used);
        // Chosen once.
        e->ChoseCorner();
        EXPECT_EQ(rnd.Used(), c.used);
    }
    // Nowhere far enough: 64 tries, and the last one stands.
    ClearWorld();
    ship->X = ship->Y = 181.0f;
    auto e = Thief(124.0f, 124.0f);
    ScriptedRandom rnd;
    rnd.Fill(false);
    e->ChoseCorner();
    EXPECT_EQ(rnd.Used(), 192u);
    EXPECT_EQ(e->CornerX, 25);
    EXPECT_EQ(e->CornerY, 25);
}

// The thief killed by the shield's ram in this tick's hit test takes nothing,
// though it was in reach and had waited long enough.
TEST_F(ThiefTest, AThiefRammedByTheShieldStealsNothingOnItsWayOut) {
    ship->HasShield = 1;
    ship->HasBomb = 2;
    auto e = Thief(kShipX + 50.5f, kShipY, 0.0f);
    e->StealTime = 30.0f;
    e->Update();
    EXPECT_FALSE(e->InList());
    EXPECT_EQ(ship->HasShield, 0);
    EXPECT_EQ(ship->HasBomb, 2);
    EXPECT_EQ(e->ExtraType, -1);
    EXPECT_EQ(Kills, 1);
    EXPECT_TRUE(TPowerUp::List.Empty());
}

// --- carrying, returning and losing the loot ----------------------------------------------------

TEST_F(ThiefTest, TheLootShowsAboveTheThiefAndTheBeamOnlyWhileItStealsFromALiveShip) {
    auto e = Carrier(300.0f, 300.0f, TThief::BOMB);
    e->Direction = 30.0f;
    e->PainFlash = 0.5f;
    plat::ClearDrawRecords();
    TThief::DrawAll();
    std::vector<plat::DrawRecord> records = plat::DrawRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].image, TThief::Images[1].get());
    EXPECT_FLOAT_EQ(records[0].scaleX, 4.0f);
    EXPECT_FLOAT_EQ(records[0].rotation, 120.0f);
    EXPECT_EQ(records[1].image, TThief::PowerUpIcons.get());
    EXPECT_EQ(records[1].frame, TThief::BOMB);
    EXPECT_FLOAT_EQ(records[1].scaleX, 1.0f);
    EXPECT_EQ(records[2].image, TThief::FlashImages[1].get());
    EXPECT_FLOAT_EQ(records[2].alpha, 0.5f);
    EXPECT_FLOAT_EQ(records[2].scaleX, 4.0f);
    EXPECT_EQ(records[3].image, TThief::GlowImages[1].get());
    EXPECT_EQ(records[3].blend, plat::BLEND_LIGHT);
    EXPECT_FLOAT_EQ(records[3].scaleX, 5.0f);
    // Into the glow texture the body goes without its loot.
    plat::ClearDrawRecords();
    TThief::DrawAllGlow();
    records = plat::DrawRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].image, TThief::Images[1].get());
    EXPECT_FLOAT_EQ(records[0].scaleX, 4.4f);
    EXPECT_EQ(records[1].image, TThief::FlashImages[1].get());

    // The beam: a shine of the variant's colour x 1.25 drawn twice halfway to
    // the ship, turned toward it; the pain flash after it lies on the body.
    ClearWorld();
    auto hunter = Thief(kShipX + 90.0f, kShipY);
    hunter->Stealing = 1;
    hunter->PainFlash = 0.5f;
    const EnemyColor c = TThief::Colors[1];
    for (int alive : {1, 0}) {
        SCOPED_TRACE(alive);
        ship->Alive = alive;
        plat::ClearDrawRecords();
        hunter->Draw();
        records = plat::DrawRecords();
        ASSERT_EQ(records.size(), alive ? 4u : 2u);
        if (alive) {
            for (int i : {1, 2}) {
                EXPECT_EQ(records[i].image, TThief::ParticleImage.get());
                EXPECT_FLOAT_EQ(records[i].x, kShipX + 45.0f);
                EXPECT_EQ(records[i].r, Trunc(c.red * 1.25));
                EXPECT_FLOAT_EQ(records[i].scaleX, 4.375f);
                EXPECT_FLOAT_EQ(records[i].rotation, 90.0f - Atan2D(-90.0f, 0.0f));
            }
        }
        const plat::DrawRecord& flash = records.back();
        EXPECT_EQ(flash.image, TThief::FlashImages[1].get());
        EXPECT_FLOAT_EQ(flash.rotation, 90.0f);
        EXPECT_EQ(flash.r, 255);
    }
}

// However the thief dies, the level it carries comes back once, 25 px ahead
// of it and marked as stolen: next to a live power-up too, which would turn
// away any other drop there.
TEST_F(ThiefTest, EveryKillGivesTheLevelBackOnceEvenBesideALivePowerUp) {
    struct Case {
        const char* what;
        std::function<void(TThief&)> kill;
        int32_t kills;
    };
    const Case cases[] = {
        {"a shot after the pain flash",
         [](TThief& e) {
             e.Hurt = 1;
             e.PainFlash = -0.01f;
             e.FlashOnce = 1;
             PlaceShot(e.X + 20.0f, e.Y);
         },
         1},
        {"the shield's ram",
         [](TThief& e) {
             Player->HasShield = 1;
             e.X = kShipX + 55.0f;
             e.Y = kShipY;
         },
         1},
        {"a bomb wave", [](TThief& e) { PlaceWave(e.X - 100.0f, e.Y, 150.0f); }, 1},
        {"two bomb waves", [](TThief& e) {
             PlaceWave(e.X - 100.0f, e.Y, 150.0f);
             PlaceWave(e.X + 100.0f, e.Y, 150.0f);
         },
         2},
        {"the ram and a wave in one tick",
         [](TThief& e) {
             Player->HasShield = 1;
             e.X = kShipX + 55.0f;
             e.Y = kShipY;
             PlaceWave(e.X - 100.0f, e.Y, 150.0f);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(0);
        TPowerUp::LastKind = -1;
        auto e = Carrier(300.0f, 300.0f, TThief::BOMB);
        e->Direction = 90.0f;
        c.kill(*e);
        const int32_t dropX = Trunc(e->X + CosD(90.0f) * 25.0f), dropY = Trunc(e->Y + 25.0f);
        // A power-up already lies 20 px from where the loot lands.
        TPowerUp::Spawn(dropX + 20, dropY, TPowerUp::SLOW, 1);
        ASSERT_EQ(TPowerUp::List.Count(), 1u);
        TPowerUp::List.First()->Stolen = 0;
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_EQ(Kills, c.kills);
        const auto drops = StolenDrops();
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0]->Kind, TPowerUp::BOMB);
        EXPECT_EQ(drops[0]->X, static_cast<float>(dropX));
        EXPECT_EQ(drops[0]->Y, static_cast<float>(dropY));
    }

    // A thief at a wall facing out drops it inside the walls, where the ship
    // can still reach it.
    for (float direction : {180.0f, 270.0f}) {
        SCOPED_TRACE(direction);
        ClearWorld();
        auto e = Carrier(14.0f, 13.0f, TThief::SHOT);
        e->Direction = direction;
        PlaceWave(e->X, e->Y, 50.0f);
        e->Collision();
        const auto drops = StolenDrops();
        ASSERT_EQ(drops.size(), 1u);
        EXPECT_EQ(drops[0]->X, direction == 180.0f ? 12.0f : 14.0f);
        EXPECT_EQ(drops[0]->Y, direction == 180.0f ? 13.0f : 12.0f);
    }

    // The ship picks it up again as its own level, with the reclaim text.
    ClearWorld();
    ship->HasBomb = 1;
    TPowerUp::Spawn(Trunc(kShipX) + 10, Trunc(kShipY), TPowerUp::BOMB, 1);
    TPowerUp::UpdateAll();
    EXPECT_EQ(ship->HasBomb, 2);
    bool reclaimed = false;
    TScoreRegister::List.ForEach(
        [&](const std::shared_ptr<TScoreRegister>& t) { reclaimed = reclaimed || t->Text == "BOMB RECLAIMED!"; });
    EXPECT_TRUE(reclaimed);
}

TEST_F(ThiefTest, AKillScores250AndWithoutLootRollsTheUsualDropFromLuckPlus2) {
    Multiplier = 3;
    BaseMultiplier = 1.25f;
    ship->XSpeed = 2.0f;  // moving close by: thieves give no close encounter
    struct Case {
        const char* what;
        int32_t luck;
        int32_t roll;  // what irnd(luck + 2, 68) gives
        bool drops;
    };
    const Case cases[] = {
        {"a roll of 42 drops", 0, 42, true},
        {"any other roll does not", 0, 41, false},
        {"luck 40 still can", 40, 42, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(0);
        Score = 0;
        BestKillAward = 0;
        DropLuck = c.luck;
        TPowerUp::Init();
        TPowerUp::LastKind = -1;
        // Beside the moving ship, which a thief cannot kill here.
        ship->Invincible = 1;
        auto e = Thief(kShipX + 30.0f, kShipY);
        e->Hurt = 1;
        e->PainFlash = -0.01f;
        e->FlashOnce = 1;
        auto s = PlaceShot(e->X + 10.0f, e->Y);
        ScriptedRandom rnd;
        rnd.Int(c.luck + 2, 68, c.roll).Int(0, 9, TPowerUp::FASTERSHOT);
        rnd.Fill(false);
        e->Collision();
        EXPECT_FALSE(e->InList());
        EXPECT_FALSE(s->InList());
        EXPECT_EQ(Score, 940);  // 250 x 3 x 1.25 = 937.5, up to the next ten
        EXPECT_EQ(BestKillAward, 940);
        EXPECT_EQ(Kills, 1);
        EXPECT_EQ(TPowerUp::List.Count(), c.drops ? 1u : 0u);
        EXPECT_TRUE(StolenDrops().empty());
    }
    DropLuck = 0;
}

TEST_F(ThiefTest, AThiefThatVanishesInItsCornerTakesTheLevelWithIt) {
    auto e = Carrier(55.0f, 52.0f, TThief::SHOT);
    e->RunAway = now + 500;
    e->Update();
    EXPECT_FALSE(e->InList());
    EXPECT_TRUE(TPowerUp::List.Empty());
    EXPECT_EQ(TFlash::List.Count(), 1u);
    // Four times the glow, the body and the loot as forced after-images.
    std::vector<int32_t> frames;
    TMotionBlur::List.ForEach([&frames](const std::shared_ptr<TMotionBlur>& b) {
        if (b->Image == TThief::PowerUpIcons) frames.push_back(b->AnimFrame);
    });
    EXPECT_EQ(TMotionBlur::List.Count(), 12u);
    EXPECT_EQ(frames, (std::vector<int32_t>(4, TThief::SHOT)));

    // 10 px from the corner it flies on.
    ClearWorld();
    auto far = Carrier(60.0f, 50.0f, TThief::SHOT);
    far->Update();
    EXPECT_TRUE(far->InList());
}

// --- the firing cone ----------------------------------------------------------------------------

// The ship at (500, 400) heading right: the plain hunter's cone reaches 350 px
// ahead and 170 px to each side, the fearless hunter's 110 and 70, the plain
// carrier's 50 and 45; a fearless carrier has none. Heading for the point
// behind the ship (no turn of its own), a thief inside the cone veers by
// 90 degrees and a quarter of its bearing from the ship, away from the corner
// it is nearer to, and runs for 850 ms.
TEST_F(ThiefTest, AHuntingThiefInTheFiringConeVeersAsideForARun) {
    struct Case {
        const char* what;
        float x, y;
        uint8_t fearless, loot;
        bool inside;
        float turn;  // PlayerDirection after the tick
        bool runs;
    };
    const Case cases[] = {
        {"nearer the right corner", 700.0f, 430.0f, 0, 0, true, 110.0f, true},
        {"at the side of the cone", 700.0f, 490.0f, 0, 0, true, 106.0f, true},
        {"nearer the left corner", 700.0f, 370.0f, 0, 0, true, -114.0f, true},
        {"beyond the plain cone", 860.0f, 400.0f, 0, 0, false, 0.0f, false},
        {"fearless: inside its short cone", 590.0f, 410.0f, 1, 0, true, 110.0f, true},
        {"fearless: beyond it", 615.0f, 400.0f, 1, 0, false, 0.0f, false},
        {"a carrier inside its small cone does not veer", 545.0f, 400.0f, 0, 1, true, 0.0f, false},
        {"a fearless carrier has no cone", 545.0f, 400.0f, 1, 1, false, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = c.loot ? Carrier(c.x, c.y, TThief::BOMB) : Thief(c.x, c.y);
        e->Fearless = c.fearless;
        e->FiringCone();
        EXPECT_EQ(e->InFiringCone(c.x, c.y), c.inside);
        if (c.loot) {
            e->Update();
            EXPECT_EQ(e->RunAway, 0);
            continue;
        }
        // Moving straight at the point behind the ship.
        const float heading = Atan2D(kShipY - c.y, kShipX - 45.0f - c.x);
        e->Direction = heading;
        e->XSpeed = CosD(heading) * 0.5f;
        e->YSpeed = SinD(heading) * 0.5f;
        e->Update();
        if (c.turn != 0.0f) {
            EXPECT_FLOAT_EQ(e->PlayerDirection, c.turn);
        } else {
            EXPECT_LT(std::fabs(e->PlayerDirection), 10.0f);
        }
        EXPECT_EQ(e->RunAway, c.runs ? now + 850 : 0);
    }
}

// The veer starts a run of 850 ms of play at 1.3 times the top speed: out
// of the cone the thief still runs 850 ms after the veer, and the first
// tick past it ends the run and holds it to its top speed again.
TEST_F(ThiefTest, ADodgeRunLasts850MsOfPlay) {
    struct Case {
        int32_t at;  // ms after the veer
        bool running;
    };
    const Case cases[] = {{5, true}, {850, true}, {851, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        ClearWorld();
        auto e = Thief(700.0f, 430.0f);  // in the cone, nearer its right corner
        e->Update();
        ASSERT_NE(e->RunAway, 0);
        Advance(c.at);
        // Beyond the cone, on course and faster than either limit.
        e->X = 900.0f;
        e->Y = 400.0f;
        e->Direction = 0.0f;
        e->PlayerDirection = 0.0f;
        e->XSpeed = 3.0f;
        e->YSpeed = 0.0f;
        e->Update();
        EXPECT_EQ(e->RunAway != 0, c.running);
        EXPECT_NEAR(std::hypot(e->XSpeed, e->YSpeed), c.running ? 1.08f * 1.3f : 1.08f, 1e-4f);
    }
}

// A run ends only once its time has passed with the thief out of the cone.
TEST_F(ThiefTest, ARunEndsOnlyOutOfTheConeAndAfterItsTime) {
    struct Case {
        const char* what;
        float x;
        int32_t endsIn;  // ms from now
        bool cleared;
    };
    const Case cases[] = {
        {"out of the cone, time passed", 900.0f, -1, true},
        {"out of the cone, time not passed", 900.0f, 1, false},
        {"out of the cone, at its end", 900.0f, 0, false},
        {"in the cone, time passed", 700.0f, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = Thief(c.x, 400.0f);
        e->RunAway = now + c.endsIn;
        e->PlayerDirection = 40.0f;
        e->Update();
        EXPECT_EQ(e->RunAway, c.cleared ? 0 : now + c.endsIn);
        // During the run the turn it was given goes on, a degree a tick.
        if (!c.cleared) {
            EXPECT_FLOAT_EQ(e->PlayerDirection, 39.0f);
        }
    }
}

// --- hits ----------------------------------------------------------------------------------------

TEST_F(ThiefTest, TheFirstHitHurtsAndThePainFlashTurnsShotsAwayUnlessTheyAreSuper) {
    struct Case {
        const char* what;
        int hurt;
        float painFlash;
        bool super;
        bool lives;
        int hurtAfter;
    };
    const Case cases[] = {
        {"first hit", 0, 0.0f, false, true, 1},
        {"second shot while the flash shows", 1, 0.6f, false, true, 1},
        {"a super shot while the flash shows", 1, 0.6f, true, false, 2},
        {"a shot once the flash is over", 1, -0.01f, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadyForContact(0);
        Hear(SndPlayerShotHit);
        ship->HasSuper = c.super ? now + 1000 : 0;
        auto e = Thief(800.0f, 200.0f);
        e->Hurt = c.hurt;
        e->PainFlash = c.painFlash;
        e->FlashOnce = c.hurt;
        auto s = PlaceShot(824.0f, 200.0f, c.super);
        e->Collision();
        EXPECT_EQ(e->InList(), c.lives);
        EXPECT_EQ(e->Hurt, c.hurtAfter);
        EXPECT_EQ(s->InList(), c.super);  // a super shot flies on
        EXPECT_EQ(sound.Count(SndPlayerShotHit), c.hurt == 0 ? 1u : 0u);
        EXPECT_EQ(Kills, c.lives ? 0 : 1);
    }
    // A shot 25 px away misses.
    ClearWorld();
    auto e = Thief(800.0f, 200.0f);
    auto s = PlaceShot(825.0f, 200.0f);
    e->Collision();
    EXPECT_EQ(e->Hurt, 0);
    EXPECT_TRUE(s->InList());
}

// After the first hit the flash rises, peaks and fades; the thief is immune
// only while it shows, so a later shot kills.
TEST_F(ThiefTest, ThePainFlashEndsAndTheNextShotKills) {
    auto e = Thief(800.0f, 200.0f, 0.0f);
    PlaceShot(810.0f, 200.0f);
    e->Update();
    ASSERT_EQ(e->Hurt, 1);
    EXPECT_FLOAT_EQ(e->PainFlash, 0.225f);
    int ticks = 1;
    for (; e->PainFlash > 0.0f && ticks < 100; ++ticks) {
        PlaceShot(810.0f, 200.0f);
        e->Update();
        ASSERT_TRUE(e->InList()) << "killed during the flash at tick " << ticks;
    }
    EXPECT_EQ(ticks, 29);  // 5 up, one at the peak, 23 down
    PlaceShot(810.0f, 200.0f);
    e->Update();
    EXPECT_FALSE(e->InList());
}

// --- movement by the tick's length --------------------------------------------------------------

// Moving straight for the point behind the ship, the thief thrusts; in reach
// with nothing taken it darts about at 1.5 times its speed per tick (x 15,
// then / 10), and on a hard turn it brakes by (0.265 + top speed / 16) per
// tick. The factors are raised to the tick's length: at Delta 1 the plain
// rule, and a short tick gets a share, not the whole factor.
TEST_F(ThiefTest, TheDartAndTheBrakeScaleWithTheTicksLength) {
    const float f = 0.265f + 1.08f / 16.0f;
    // On a run's turn the heading has moved by the tick's degree first.
    auto brake = [f](float delta) { return (0.5f + CosD(delta) * delta) * std::pow(f, delta); };
    struct Case {
        const char* what;
        float x;             // on the ship's row, left of it, heading right
        float maxSpeed;      // high enough not to cap the dart
        float delta;
        float turn;          // a run's pending turn; 0 = steering for the ship
        float xSpeedAfter;
    };
    const Case cases[] = {
        {"dart, whole tick", 430.0f, 100.0f, 1.0f, 0.0f, (0.5f + 1.0f) * 1.5f},
        {"dart, a tenth of a tick", 430.0f, 100.0f, 0.1f, 0.0f, (0.5f + 0.1f) * std::pow(1.5f, 0.1f)},
        {"brake, whole tick", 200.0f, 1.08f, 1.0f, 60.0f, brake(1.0f)},
        {"brake, a quarter tick", 200.0f, 1.08f, 0.25f, 60.0f, brake(0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = Thief(c.x, kShipY, c.maxSpeed);
        e->XSpeed = 0.5f;
        if (c.turn != 0.0f) {
            e->PlayerDirection = c.turn;
            e->RunAway = now + 500;
        }
        Delta = c.delta;
        e->Update();
        Delta = 1.0;
        EXPECT_NEAR(e->XSpeed, c.xSpeedAfter, 1e-5f);
    }
}

TEST_F(ThiefTest, TheTopSpeedRisesOnARunAndWithLoot) {
    struct Case {
        const char* what;
        uint8_t loot;
        bool run;
        float factor;
    };
    const Case cases[] = {
        {"hunting", 0, false, 1.0f},
        {"on a run", 0, true, 1.3f},
        {"with loot", 1, false, 1.05f},
        {"with loot on a run", 1, true, 1.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        auto e = c.loot ? Carrier(700.0f, 200.0f, TThief::BOMB) : Thief(700.0f, 200.0f);
        e->CornerX = 900;
        e->CornerY = 200;
        e->XSpeed = 9.0f;
        if (c.run) e->RunAway = now + 500;
        e->Update();
        EXPECT_NEAR(SpeedOf(*e), 1.08f * c.factor, 1e-5f);
    }
}

// Thieves push apart within about 36.8 px, a carrier off the ship within
// about 73.5 px (neither push scaled by the tick), and all bounce off the
// walls 12 px in.
TEST_F(ThiefTest, ThievesKeepApartACarrierKeepsOffTheShipAndTheWallsTurnThemBack) {
    struct Case {
        const char* what;
        float x, y;
        uint8_t loot;
        float other;     // x of a second thief on the same row; 0 = none
        float xSpeedSign;
    };
    const Case cases[] = {
        {"a thief 36 px to the right pushes it left", 300.0f, 600.0f, 0, 336.0f, -1.0f},
        {"one 37 px away does not", 300.0f, 600.0f, 0, 337.0f, 0.0f},
        {"a carrier 73 px right of the ship is pushed further right", kShipX + 73.0f, kShipY, 1, 0.0f, 1.0f},
        {"at 74 px it is not", kShipX + 74.0f, kShipY, 1, 0.0f, 0.0f},
        {"a hunter near the ship is not", kShipX + 73.0f, kShipY, 0, 0.0f, 0.0f},
        {"11 px from the left wall it bounces", 11.0f, 600.0f, 0, 0.0f, 1.0f},
        {"13 px from it, not", 13.0f, 600.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        // Heading down on a run, so that only the pushes move it sideways.
        auto e = c.loot ? Carrier(c.x, c.y, TThief::BOMB) : Thief(c.x, c.y);
        e->Direction = 90.0f;
        e->RunAway = now + 500;
        e->XSpeed = c.x < 12.0f ? -0.2f : 0.0f;
        if (c.other != 0.0f) Thief(c.other, c.y);
        e->Update();
        if (c.xSpeedSign == 0.0f) {
            EXPECT_NEAR(e->XSpeed, c.x < 12.0f ? -0.2f : 0.0f, 1e-6f);
        } else {
            EXPECT_GT(e->XSpeed * c.xSpeedSign, 0.1f);
        }
    }
}

// --- spawning ------------------------------------------------------------------------------------

TEST_F(ThiefTest, SpawnsRefuseByTimeALiveThiefAndChance) {
    struct Case {
        const char* what;
        int32_t sinceLast;
        bool live;
        int32_t gate;  // what irnd(1, 9) gives; -1 = not drawn
        bool made;
    };
    const Case cases[] = {
        {"8649 ms after the last", 8649, false, -1, false},
        {"8650 ms after the last", 8650, false, 8, true},
        {"a thief is there", 20000, true, -1, false},
        {"gate 7", 20000, false, 7, false},
        {"gate 9", 20000, false, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearWorld();
        if (c.live) Thief(100.0f, 100.0f);
        TThief::LastSprite = 0;
        TThief::LastSpawnTime = now - c.sinceLast;
        const int32_t before = TThief::LastSpawnTime;
        ScriptedRandom rnd;
        if (c.gate >= 0) rnd.Int(1, 9, c.gate);
        rnd.Int(1, 3, 2).Int(1, 360, 90);
        EXPECT_EQ(TThief::Spawn(300, 300, 0), 0);
        EXPECT_EQ(TThief::List.Count(), (c.live || c.made) ? 1u : 0u);
        EXPECT_EQ(CountActiveEnemies(), (c.live || c.made) ? 1 : 0);
        EXPECT_EQ(TThief::LastSpawnTime, c.made ? now : before);
        if (!c.made) {
            EXPECT_EQ(rnd.Used(), c.gate >= 0 ? 1u : 0u);
            continue;
        }
        auto e = TThief::List.Last();
        EXPECT_EQ(e->SpriteNumber, 2);
        EXPECT_EQ(e->ExtraType, -1);
        EXPECT_FLOAT_EQ(e->Direction, 90.0f);
        EXPECT_NEAR(e->YSpeed, 0.5f, 1e-6);
    }
    // Also while the ship is dead, one at a time.
    ClearWorld();
    ship->Alive = 0;
    Thief(100.0f, 100.0f);
    TThief::LastSpawnTime = now - 20000;
    ScriptedRandom rnd;
    rnd.Fill(true);
    TThief::Spawn(300, 300, 0);
    EXPECT_EQ(TThief::List.Count(), 1u);
}

TEST_F(ThiefTest, SpawnCodesPlaceAPlainAndAFearlessThiefAtTheirSpeeds) {
    SpeedBonus = 0.2f;
    struct Case {
        int32_t code;
        uint8_t fearless;
        float maxSpeed;
    };
    for (const Case& c : {Case{SPAWN_THIEF, 0, 1.08f + 0.2f * 0.35f}, Case{SPAWN_ADVANCED_THIEF, 1, 1.1f + 0.2f * 0.7f}}) {
        SCOPED_TRACE(c.code);
        ClearWorld();
        sound.plays.clear();
        TThief::LastSpawnTime = now - 10000;
        TThief::LastSprite = 2;
        auto entry = std::make_shared<TSpawnQueue>();
        entry->X = 100.7f;
        entry->Y = 650.2f;
        entry->SpawnType = c.code;
        entry->Interval = now - 1;
        TSpawnQueue::List.Add(entry);
        ScriptedRandom rnd;
        // The gate, then the variant: the last one's twice, then another.
        rnd.Int(1, 9, 8).Int(1, 3, 2).Int(1, 3, 2).Int(1, 3, 3);
        rnd.Fill(false);
        TSpawnQueue::UpdateAll();
        ASSERT_EQ(TThief::List.Count(), 1u);
        auto e = TThief::List.First();
        EXPECT_EQ(e->Fearless, c.fearless);
        EXPECT_NEAR(e->MaxSpeed, c.maxSpeed, 1e-6);
        EXPECT_EQ(e->X, 100.0f);
        EXPECT_EQ(e->Y, 650.0f);
        EXPECT_EQ(e->SpriteNumber, 3);
        EXPECT_EQ(TThief::LastSprite, 3);
    }
}

// Killed by the thief, the ship names it.
TEST_F(ThiefTest, AThiefThatTouchesTheUnshieldedShipIsNamedAsItsKiller) {
    for (uint8_t fearless : {0, 1}) {
        ReadyForContact(0);
        auto e = Thief(kShipX + 39.5f, kShipY, 1.08f, fearless);
        e->Collision();
        EXPECT_EQ(ship->Alive, 0);
        EXPECT_EQ(KilledBy, fearless ? "Advanced Thief" : "Thief");
        EXPECT_TRUE(e->InList());
    }
}

// --- the sprite ----------------------------------------------------------------------------------

TEST_F(ThiefTest, TheSpriteMirrorsItsHalfAddsTheSpineAndTheGapsAndMaybeACleft) {
    auto column = [](ScriptedRandom& rnd, const char* cells, int32_t colour) {
        for (const char* p = cells; *p; ++p) rnd.Int(0, 1, *p == '#' ? 1 : 0);
        rnd.Int(60, 145, colour);
    };
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ColorMode = mode;
        ScriptedRandom rnd;
        // 18 cells: drawn again, colours and all.
        column(rnd, "########", 61);
        column(rnd, "########", 62);
        column(rnd, "##......", 63);
        // 19 cells.
        column(rnd, "#.#.#.#.", 100);
        column(rnd, "########", 120);
        column(rnd, "#######.", 140);
        rnd.Int(0, 1, 1);  // the cleft
        TThief::Generate(1);
        EXPECT_EQ(rnd.Used(), 55u);
        EXPECT_EQ(rnd.Overrun(), 0u);
        const plat::Pixmap& body = *TThief::Images[1]->frames.at(0);
        const plat::Pixmap& flash = *TThief::FlashImages[1]->frames.at(0);
        ASSERT_EQ(body.width, 12);
        ASSERT_EQ(body.height, 13);
        std::vector<std::string> rows;
        for (int b = 0; b < 8; ++b) {
            std::string row;
            for (int a = 0; a < 8; ++a) row += plat::PixelA(body.ReadPixel(a + 2, b + 2)) ? '#' : '.';
            rows.push_back(row);
        }
        EXPECT_EQ(rows, (std::vector<std::string>{".#....#.", "..#..#..", "##....##", "###..###", "##....##",
                                                  "..####..", ".#....#.", "..#..#.."}));
        const uint32_t want = mode == 0 ? plat::PackARGB(255, 100, 120, 140) : plat::PackARGB(255, 100, 100, 100);
        EXPECT_EQ(body.ReadPixel(3, 2), want);
        EXPECT_EQ(TThief::Colors[1].blue, mode == 0 ? 140 : 100);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 13; ++y)
                EXPECT_EQ(flash.ReadPixel(x, y), plat::PixelA(body.ReadPixel(x, y)) ? kFlashWhite : 0u) << x << "," << y;
    }
    ColorMode = 0;
}

}  // namespace
