// Scripted play through the whole world pass on the headless backend: the
// ship moves and fires under every control scheme, shots bounce and expire,
// a bomb runs its course and steps the level back, power-ups drop, are
// collected and time out. Every tick is UpdateWorld, every fourth a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frontend/seed_entry.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/fixed_rate.h"
#include "app/main_loop.h"
#include "shell/settings.h"
#include "app/startup.h"
#include "world/director.h"
#include "shell/render.h"
#include "world/effects/world_pass.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/power_up.h"
#include "world/shot.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kFire = 32, kBomb = 66;

class ArmsRun : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BackgroundType = 0;
        TPowerUp::Init();
        TPlayerBomb::Init();
        plat::SeedRnd(31);
        TShot::Generate();
        TPlayerShip::Generate();
        Bindings[kBindMoveUp] = kUp;
        Bindings[kBindMoveDown] = kDown;
        Bindings[kBindMoveLeft] = kLeft;
        Bindings[kBindMoveRight] = kRight;
        Bindings[kBindShootCannon] = kFire;
        Bindings[kBindShootBomb] = kBomb;
    }
    void TearDown() override {
        BackbufferImage.reset();
        WorldTest::TearDown();
    }

    // Ticks of play: the clock, the speed easing and the world pass, with a
    // frame drawn every fourth tick.
    void Play(int ticks) {
        for (int k = 0; k < ticks; ++k) {
            Advance(5);
            ++TickCount;
            UpdateGameSpeed();
            UpdateWorld();
            if (k % 4 == 0) {
                plat::ClearDrawRecords();
                DrawWorld();
            }
        }
    }
    void Hold(int vk, bool down) { plat::InjectKey(vk, down); }
};

TEST_F(ArmsRun, MovesAndFiresUnderEverySchemeAndTheShotsExpire) {
    for (int32_t method = kInputKeyboard; method <= kInputDualAnalog; ++method) {
        SCOPED_TRACE("input method " + std::to_string(method));
        ClearWorld();
        plat::ResetInput();
        InputMethod = method;
        ship->Reset(0);
        ship->Alive = 1;
        ship->LastShotFired = 0;
        // The cursor above the ship: the mouse schemes face it, so that
        // forward is up for the relative one as well.
        VirtualCursorX = 512;
        VirtualCursorY = 0;
        const float y0 = ship->Y;

        Hold(kUp, true);
        Hold(kFire, true);
        Play(200);
        EXPECT_LT(ship->Y, y0 - 20) << "the ship moves";
        EXPECT_GT(TShot::List.Count(), 0u) << "the cannon fires";
        EXPECT_GT(ship->LastShotFired, now - 200);

        Hold(kUp, false);
        Hold(kFire, false);
        Play(400);  // shots cross the arena in well under two seconds
        EXPECT_TRUE(TShot::List.Empty());
    }
}

TEST_F(ArmsRun, BouncyShotsReboundOnceThenEnd) {
    ship->HasBounce = now + 60000;
    ship->Direction = 0;
    Hold(kFire, true);
    Play(2);
    Hold(kFire, false);
    ASSERT_EQ(TShot::List.Count(), 1u);
    auto shot = TShot::List.First();
    EXPECT_EQ(shot->BouncyShot, 1);
    int ticks = 0;
    while (TShot::List.Contains(shot.get()) && ticks < 2000) {
        Play(1);
        ++ticks;
        if (shot->Bounce == 1) { EXPECT_LT(shot->XSpeed, 0.0f); }
    }
    EXPECT_EQ(shot->Bounce, 2);
    EXPECT_LT(shot->X, 0.0f);  // back across the arena to the left edge
}

TEST_F(ArmsRun, ABombRunsItsCourseAndStepsTheLevelBack) {
    BackbufferEnable = 1;
    BackbufferRes = 256;
    BackbufferImage = plat::CreateImage(256, 256);
    Level = 10;
    Score = 2000000;
    ship->HasBomb = 2;
    Hold(kBomb, true);
    Play(1);
    Hold(kBomb, false);
    EXPECT_EQ(ship->HasBomb, 1);
    EXPECT_EQ(ship->Invincible, 1);
    ASSERT_EQ(TPlayerBomb::List.Count(), 1u);
    EXPECT_FLOAT_EQ(TargetLogicRate, 30.0f);

    Play(200);
    EXPECT_TRUE(TPlayerBomb::List.Empty());
    EXPECT_EQ(Level, 9);
    EXPECT_EQ(ship->Invincible, 0);
    EXPECT_GT(InvincibleTime, 0);
    EXPECT_EQ(ship->HasSlowmotion, -1);  // the slow motion has ended
    EXPECT_FLOAT_EQ(TargetLogicRate, 200.0f);
    EXPECT_EQ(BombsUsed, 1);
}

TEST_F(ArmsRun, PowerUpsDropAreCollectedAndTimeOut) {
    ship->X = 200;
    ship->Y = 384;
    TPowerUp::Spawn(400, 384, TPowerUp::SHOT, 1);  // a thief's drop: always placed
    TPowerUp::Spawn(800, 200, TPowerUp::SHIELD, 1);
    ASSERT_EQ(TPowerUp::List.Count(), 2u);
    EXPECT_EQ(TPowerUp::FieldCount, 1);

    // Fly right into the cannon.
    Hold(kRight, true);
    for (int k = 0; k < 600 && ship->HasShot == 0; ++k) Play(1);
    Hold(kRight, false);
    EXPECT_EQ(ship->HasShot, 1);
    EXPECT_EQ(TPowerUp::FieldCount, 0);
    EXPECT_EQ(TPowerUp::List.Count(), 1u);

    // The shield far away times out.
    Play(2100);
    EXPECT_TRUE(TPowerUp::List.Empty());
    EXPECT_EQ(ship->HasShield, 0);
}

}  // namespace
