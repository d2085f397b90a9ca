// Rules a player meets, held by tables and checked through the operation the
// game runs (the spawn queue's dispatch, an enemy's own Collision) rather
// than a copy of the numbers: what each spawn code puts in the arena, what
// each kind pays when a shot kills it, and the panic mark a shot kill
// leaves for the panicers, the ship's top speed at each engine boost and its
// timed shots, and the reach of the title's torn strips. Every world case
// also runs with a fractional Delta.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/intro.h"
#include "frontend/title.h"
#include "platform/core/random.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/seed.h"
#include "tests/support/enemy_fixture.h"
#include "tests/support/scripted_random.h"
#include "tests/support/spawn_codes.h"
#include "world/director.h"
#include "world/invader.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "world/spawn_queue.h"
#include "world/spinner.h"

namespace {

using testsupport::kShipX;
using testsupport::kShipY;
constexpr double kDeltas[] = {1.0, 0.4};

class RuleTables : public testsupport::EnemyWorldTest {
protected:
    void SetUp() override {
        EnemyWorldTest::SetUp();
        TInvader::Generate(3);
        TSpinner::Generate(3);
        TInvader::PanicUntil = 0;
    }
    void Step(double delta) {
        FixedRateLogic->SetDelta(static_cast<float>(delta));
    }
};

// What each spawn code puts in the arena once its entry is due: the list
// that gains it and the kind or flag it comes with (every chance of its type
// lets it in).
TEST_F(RuleTables, EachSpawnCodePlacesItsTypeAndKind) {
    testsupport::GenerateEverySpawnedType(3);
    for (double delta : kDeltas) {
        for (const testsupport::SpawnCodeRow& row : testsupport::kEverySpawnCode) {
            SCOPED_TRACE(std::string(row.enemy) + " (code " + std::to_string(row.code) + ") at Delta " +
                         std::to_string(delta));
            ClearWorld();
            testsupport::ForgetLastSpawns();
            Step(delta);
            ScriptedRandom rnd;
            rnd.Fill(true);
            TSpawnQueue::Add(FORMATION_ANYWHERE, row.code, 1, 1);
            ASSERT_EQ(TSpawnQueue::List.Count(), 1u);
            // Well away from the ship, so that it is not held back.
            TSpawnQueue::List.First()->X = 880.0f;
            TSpawnQueue::List.First()->Y = 660.0f;
            for (int i = 0; i < 100 && !TSpawnQueue::List.Empty(); ++i) {
                Advance(100);
                TSpawnQueue::UpdateAll();
                TSpawnQueue::List.Collect();
            }
            ASSERT_TRUE(TSpawnQueue::List.Empty()) << "the entry was never placed";
            testsupport::ExpectPlacedAsTheRowSays(row);
        }
    }
}

// A shot kill near the ship pays the kind's points once (multiplier 1, base
// multiplier 1, no long shot, no frenzy).
struct Award {
    const char* what;
    bool spinner;
    int32_t kind;
    int64_t points;
};
const Award kAwards[] = {
    {"spinner", true, 0, 30},
    {"erratic spinner", true, 1, 45},
    {"follower", false, TInvader::FOLLOWER, 50},
    {"evader", false, TInvader::EVADER, 100},
    {"panicer", false, TInvader::PANICER, 150},
    {"weaver", false, TInvader::WEAVER, 250},
};

TEST_F(RuleTables, AShotKillPaysTheKindsPoints) {
    for (double delta : kDeltas) {
        for (const Award& a : kAwards) {
            SCOPED_TRACE(std::string(a.what) + " at Delta " + std::to_string(delta));
            ClearWorld();
            Step(delta);
            Score = 0;
            Kills = 0;
            ship->PrevShotFired = 1000;
            ship->LastShotFired = 1000;
            const float x = kShipX + 150.0f, y = kShipY;
            if (a.spinner) {
                auto e = std::make_shared<TSpinner>();
                e->X = x;
                e->Y = y;
                e->Erratic = static_cast<uint8_t>(a.kind);
                e->SpriteNumber = 1;
                e->MissID = "1-5";
                TSpinner::List.Add(e);
                Shot(x + 5.0f, y);
                e->Collision();
            } else {
                auto e = std::make_shared<TInvader>();
                e->X = x;
                e->Y = y;
                e->AI = static_cast<uint8_t>(a.kind);
                e->SpriteNumber = 1;
                e->MaxSpeed = TInvader::KindMaxSpeed(a.kind);
                e->MissID = "1=7";
                TInvader::List.Add(e);
                Shot(x + 5.0f, y);
                e->Collision();
            }
            EXPECT_EQ(Kills, 1);
            EXPECT_EQ(Score, a.points);
        }
    }
}

// An invader killed by a shot marks its place for the panicers for 150 ms.
TEST_F(RuleTables, AShotKillLeavesThePanicMark) {
    for (double delta : kDeltas) {
        SCOPED_TRACE(delta);
        ClearWorld();
        Step(delta);
        TInvader::PanicUntil = 0;
        auto e = std::make_shared<TInvader>();
        e->X = 240.0f;
        e->Y = 210.0f;
        e->AI = TInvader::FOLLOWER;
        e->SpriteNumber = 1;
        e->MissID = "1=7";
        TInvader::List.Add(e);
        Shot(e->X + 5.0f, e->Y);
        e->Collision();
        ASSERT_EQ(Kills, 1);
        EXPECT_EQ(TInvader::PanicUntil, now + 150);
        EXPECT_FLOAT_EQ(TInvader::PanicX, 240.0f);
        EXPECT_FLOAT_EQ(TInvader::PanicY, 210.0f);
        Kills = 0;
    }
}

// The ship held to the right levels off just under its top speed, 1.25 px
// per tick plus 4.75 per unit of engine boost (the cap is applied to the
// speed before friction, so a held ship runs one tick's friction below it).
TEST_F(RuleTables, TheShipLevelsOffAtEachBoostsTopSpeed) {
    constexpr int kRight = 39;
    Bindings[kBindMoveRight] = kRight;
    for (double delta : kDeltas) {
        for (float boost : {0.0f, 0.0045f, TPlayerShip::kEngineBoostCap}) {
            SCOPED_TRACE("boost " + std::to_string(boost) + " at Delta " + std::to_string(delta));
            plat::ResetInput();
            ship->Reset(0);
            ship->Alive = 1;
            ship->X = 100.0f;
            ship->Y = 400.0f;
            ship->XSpeed = ship->YSpeed = 0.0f;
            ship->EngineBoost = boost;
            Step(delta);
            plat::InjectKey(kRight, true);
            const float top = 1.25f + 4.75f * boost;
            const float friction = 0.0067f + 0.74f * boost;
            double fastest = 0.0;
            const int ticks = static_cast<int>(300 / delta);
            for (int i = 0; i < ticks; ++i) {
                Advance(5);
                ship->Update();
                fastest = std::max(fastest, std::hypot(static_cast<double>(ship->XSpeed), ship->YSpeed));
            }
            const double speed = std::hypot(static_cast<double>(ship->XSpeed), ship->YSpeed);
            EXPECT_LE(fastest, top + 1e-4);
            EXPECT_NEAR(speed, top - friction * delta, 2e-3);
            plat::InjectKey(kRight, false);
        }
    }
}

// Super and bouncy shots end the first tick after their end time, each on
// its own clock.
TEST_F(RuleTables, SuperAndBouncyShotsEndAfterTheirTime) {
    for (double delta : kDeltas) {
        SCOPED_TRACE(delta);
        ship->HasSuper = now + 1000;
        ship->HasBounce = now + 2000;
        Step(delta);
        struct Check {
            int32_t advance;
            bool super, bounce;
        };
        const Check checks[] = {{1000, true, true}, {1, false, true}, {999, false, true}, {1, false, false}};
        for (const Check& c : checks) {
            Advance(c.advance);
            ship->Update();
            EXPECT_EQ(ship->HasSuper != 0, c.super) << "after +" << c.advance;
            EXPECT_EQ(ship->HasBounce != 0, c.bounce) << "after +" << c.advance;
        }
    }
}

// The title's torn strips jump about the logo, never further than 44 px
// from it however long the title runs.
TEST_F(RuleTables, TheTornStripsStayOnTheLogo) {
    plat::SeedRnd(77);
    for (float& offset : LogoGlitchOffsets) offset = 0.0f;
    float widest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        RandomizeLogoGlitch();
        for (float offset : LogoGlitchOffsets) {
            ASSERT_LE(std::fabs(offset), 44.0f) << "after " << i + 1 << " changes";
            widest = std::max(widest, std::fabs(offset));
        }
    }
    EXPECT_GT(widest, 40.0f) << "the strips do move";
}

}  // namespace
