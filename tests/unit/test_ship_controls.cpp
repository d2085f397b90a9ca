// The ship's tick: the cadence of the volleys, the walls, slow motion, the
// wreck after the death, the five control schemes on the same input, the
// bomb control, the aim of the dual-analog pad and the mobility bonuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "shell/bindings.h"
#include "shell/fixed_rate.h"
#include "shell/input.h"
#include "app/main_loop.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "app/startup.h"
#include "shell/text.h"
#include "frontend/seed_entry.h"
#include "world/director.h"
#include "world/effects/flash.h"
#include "world/effects/score_register.h"
#include "world/effects/thrust.h"
#include "world/player_bomb.h"
#include "world/player_ship.h"
#include "world/shot.h"
#include "tests/support/world_fixture.h"

namespace {

// The same constants go into Bindings and into plat::InjectKey. An injected key reaches its action
// only while both sides use the same code, so change a value here and nowhere else.
constexpr int kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kFire = 32, kBomb = 66;
constexpr double kPi = 3.14159265358979323846;

// Course of the ship in degrees within 0 to 360. The y axis points down, so up and right together
// (XSpeed 1, YSpeed -1) give atan2 = -45, which is lifted to 315. A ship at rest yields 0, the
// same as one moving right, so check the speed as well where that matters.
double VelocityAngle(const TPlayerShip& s) {
    double a = std::atan2(s.YSpeed, s.XSpeed) * 180.0 / kPi;
    return a < 0 ? a + 360.0 : a;
}

// Gives each test a known set of bindings and a ship well away from the walls, on top of the world
// that WorldTest prepares. Tests change globals such as Bindings, GameState and PogoMode directly,
// then tick the ship with Update and read the lists, the sounds and the ship's fields.
class ShipControls : public testsupport::WorldTest {
protected:
    // The base SetUp has to run first, because the lines after it write to the ship. With the
    // deadzone adjustment and the rest positions at zero, the stick values a test injects are not
    // shifted by calibration.
    void SetUp() override {
        WorldTest::SetUp();
        Bindings[kBindMoveUp] = kUp;
        Bindings[kBindMoveDown] = kDown;
        Bindings[kBindMoveLeft] = kLeft;
        Bindings[kBindMoveRight] = kRight;
        Bindings[kBindShootCannon] = kFire;
        Bindings[kBindShootBomb] = kBomb;
        JoyDeadzoneAdjust = 0;
        for (float& r : JoyRestPositions) r = 0.0f;
        ship->X = 500;
        ship->Y = 300;
    }

    // Headings of the live shots in list order. A shot stores its direction 90 degrees above the
    // heading it was fired at, so a stored 100.5 is cut to 100 and reported as 10. The cast comes
    // before the subtraction, so the fraction is dropped from the stored value.
    std::vector<int32_t> ShotDirections() {
        std::vector<int32_t> out;
        for (const auto& s : TShot::List.Snapshot()) out.push_back(static_cast<int32_t>(s->Direction) - 90);
        return out;
    }
};

// --- firing -------------------------------------------------------------------------

TEST_F(ShipControls, VolleyCadenceByIntervalAndCannonLevel) {
    // The wait these rows pin down is the interval, raised to at least 80, plus 0, 35, 75 or 125
    // ms for cannon levels 0 to 3. The elapsed time must be greater than that, not equal: triple
    // with 155 needs more than 155 + 75 = 230, so 230 stays silent and 231 fires.
    struct Case {
        const char* name;
        int32_t interval;
        int32_t cannons;
        int32_t elapsed;  // ms since the last volley
        std::vector<int32_t> directions;  // empty: no volley
    };
    // Heading 10.5: the offsets are truncated toward zero.
    const Case cases[] = {
        {"single, exactly the interval", 175, 0, 175, {}},
        {"single, just past", 175, 0, 176, {10}},
        {"double waits 35 more", 175, 1, 210, {}},
        {"double", 175, 1, 211, {14, 6}},
        {"triple waits 75 more", 155, 2, 230, {}},
        {"triple", 155, 2, 231, {15, 10, 5}},
        {"quad waits 125 more", 175, 3, 300, {}},
        {"quad", 175, 3, 301, {16, 12, 8, 4}},
        {"interval 75 counts as 80", 75, 0, 80, {}},
        {"interval 75, past the floor", 75, 0, 81, {10}},
        {"frenzy interval 20 counts as 80", 20, 0, 80, {}},
        {"interval 95", 95, 0, 96, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWorld();
        sound.plays.clear();
        plat::InjectKey(kFire, true);
        ship->Direction = 10.5f;
        // The fractions show where the truncation happens. At heading 10.5 the muzzle lies 12.78
        // px right and 2.37 px down, so 500.7 becomes 513.48 and then 513, and 300.2 becomes
        // 302.57 and then 302. The zero speed below keeps the ship from moving before the shot is
        // placed.
        ship->X = 500.7f;
        ship->Y = 300.2f;
        ship->XSpeed = ship->YSpeed = 0;
        ship->ShotInterval = c.interval;
        ship->HasShot = c.cannons;
        ship->LastShotFired = now - c.elapsed;
        // A marker that no row uses as a time, so the later check passes only if the volley really
        // copied the old LastShotFired into PrevShotFired.
        ship->PrevShotFired = 17;
        // Saved before the tick, because a volley overwrites LastShotFired with the current time.
        const int32_t last = ship->LastShotFired;
        // Far above the limit checked after the tick, so the value can only fall below 1 if the
        // volley restarts it.
        ship->MuzzleAlpha = 9.0f;

        ship->Update();

        EXPECT_EQ(ShotDirections(), c.directions);
        EXPECT_EQ(ship->ShotInterval, c.interval);  // the floor is not stored
        if (c.directions.empty()) {
            EXPECT_EQ(ship->LastShotFired, last);
            EXPECT_EQ(sound.Count(SndPlayerShot), 0u);
            // The remaining checks describe a volley that was fired, so rows expecting none stop
            // here.
            continue;
        }
        EXPECT_EQ(sound.Count(SndPlayerShot), 1u);  // one sound per volley
        EXPECT_EQ(ship->PrevShotFired, last);
        EXPECT_EQ(ship->LastShotFired, now);
        EXPECT_LT(ship->MuzzleAlpha, 1.0f);  // restarted at 0, aged one tick
        for (const auto& s : TShot::List.Snapshot()) {
            // Every shot leaves the muzzle 13 px ahead, truncated.
            EXPECT_FLOAT_EQ(s->X, 513.0f);
            EXPECT_FLOAT_EQ(s->Y, 302.0f);
        }
    }
}

TEST_F(ShipControls, SuperShotsSoundAndAutofireOnlyInPlay) {
    // HasSuper holds the time at which the power-up ends, not a flag, so it is set ahead of the
    // clock.
    ship->HasSuper = now + 1000;
    ship->LastShotFired = now - 1000;
    plat::InjectKey(kFire, true);
    ship->Update();
    // The super sound replaces the ordinary one instead of playing on top of it, hence one count
    // of 1 and one of 0.
    EXPECT_EQ(sound.Count(SndPlayerShotSuper), 1u);
    EXPECT_EQ(sound.Count(SndPlayerShot), 0u);
    // An assertion, not an expectation, because the next line dereferences the first shot.
    ASSERT_EQ(TShot::List.Count(), 1u);
    EXPECT_EQ(TShot::List.First()->SuperShot, 1);
    // Released so that the shots counted below can come from Autofire alone.
    plat::InjectKey(kFire, false);

    struct Case {
        int32_t state;
        int32_t alive;
        size_t shots;
    };
    Autofire = 1;
    for (const Case& c : {Case{STATE_PLAYING, 1, 1}, Case{STATE_GET_READY, 1, 0}, Case{STATE_PLAYING, 0, 0}}) {
        SCOPED_TRACE("state " + std::to_string(c.state) + ", alive " + std::to_string(c.alive));
        ClearWorld();
        GameState = c.state;
        ship->Alive = c.alive;
        ship->Dying = 0;
        DeathTime = static_cast<float>(now);  // a fresh death ticks normally
        // A full second is longer than the cadence needs, so a row without a shot is explained by
        // its state or by the dead ship, not by the wait.
        ship->LastShotFired = now - 1000;
        ship->Update();
        EXPECT_EQ(TShot::List.Count(), c.shots);
    }
}

TEST_F(ShipControls, ImmolationRingFiresFiftyTwoShotsAndSlowsTime) {
    ship->Immolation = 1;
    ship->XSpeed = 1.7f;
    ship->LastShotFired = 1234;
    ship->Update();

    const auto shots = TShot::List.Snapshot();
    ASSERT_EQ(shots.size(), 52u);
    // The ring runs from 1 to 358 degrees. With 52 shots that fits steps of 7: 1 + 51 x 7 = 358.
    // The stored directions are not wrapped, so the last one is 448 and not 88.
    EXPECT_EQ(static_cast<int32_t>(shots.front()->Direction), 1 + 90);
    EXPECT_EQ(static_cast<int32_t>(shots.back()->Direction), 358 + 90);
    for (const auto& s : shots) EXPECT_EQ(s->ImmolationShot, 1);
    // The request is cleared by the tick that serves it; otherwise a new ring would go off on
    // every tick.
    EXPECT_EQ(ship->Immolation, 0);
    EXPECT_EQ(ship->PrevShotFired, 1234);
    // The last volley is dated 30 ms into the future, which holds the next ordinary volley back by
    // that much on top of its usual wait.
    EXPECT_EQ(ship->LastShotFired, now + 30);
    EXPECT_EQ(ship->HasSlowmotion, now + 900);
    EXPECT_EQ(ship->SpeedUpSoundMute, 1);
    EXPECT_FLOAT_EQ(SlowMotionGlow, -0.175f);
    EXPECT_FLOAT_EQ(TargetLogicRate, 30.0f);
    EXPECT_EQ(sound.Count(SndPlayerShotSuper), 1u);
    EXPECT_EQ(sound.Count(SndPlayerShot), 1u);
    EXPECT_EQ(TFlash::List.Count(), 1u);

    // A second ring while slow motion runs extends it.
    ship->Immolation = 1;
    ship->Update();
    // The extension is added to the running end time and does not start again from the clock. Time
    // has not advanced between the two ticks, so the end lies 900 + 830 = 1730 ms ahead.
    EXPECT_EQ(ship->HasSlowmotion, now + 900 + 830);
}

// --- slow motion -------------------------------------------------------------------------

TEST_F(ShipControls, SlowMotionRunsToItsEndThenHandsBackFullSpeed) {
    struct Case {
        const char* name;
        uint8_t mute;
        int32_t alive;
        // HasSlowmotion is an end time while slow motion runs, 0 once that time has passed and -1
        // when idle. A living ship goes through 0 to -1 within one tick and restores the rate of
        // 200. A dead ship stops at 0, so the rate stays at 30.
        int32_t endState;  // HasSlowmotion after the end
        float endRate;
        size_t fastSounds;
    };
    const Case cases[] = {
        {"power-up slow motion", 0, 1, -1, 200.0f, 1},
        {"bomb slow motion is silent at its end", 1, 1, -1, 200.0f, 0},
        {"a dead ship keeps the slow rate", 0, 0, 0, 30.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound.plays.clear();
        // Starts every row at full speed, so the 30 seen after the first tick must have been set
        // by that tick and not left over from the previous row.
        TargetLogicRate = 200.0f;
        ship->Alive = c.alive;
        ship->Dying = 0;
        DeathTime = static_cast<float>(now);
        ship->SpeedUpSoundMute = c.mute;
        ship->HasSlowmotion = now + 100;

        ship->Update();
        EXPECT_FLOAT_EQ(TargetLogicRate, 30.0f);
        EXPECT_EQ(ship->HasSlowmotion, now + 100);

        // Lands exactly on the end time. The end itself still counts as slow motion; only the
        // extra millisecond further down passes it.
        Advance(100);
        ship->Update();  // not yet past the end
        EXPECT_FLOAT_EQ(TargetLogicRate, 30.0f);

        Advance(1);
        DeathTime = static_cast<float>(now);
        ship->Update();  // 0, and back to -1 in the same tick for a living ship
        EXPECT_EQ(ship->HasSlowmotion, c.endState);
        EXPECT_FLOAT_EQ(TargetLogicRate, c.endRate);
        EXPECT_EQ(sound.Count(SndNtTimeFast), c.fastSounds);
    }
}

TEST_F(ShipControls, InSlowMotionTheShipCoversOneAndAHalfTimesItsDistance) {
    ship->XSpeed = 1.0f;
    TargetLogicRate = 30.0f;
    LogicRate = 30.0f;
    ship->HasSlowmotion = now + 5000;
    ship->Update();
    const double afterFriction = 1.0 - 0.0067;
    // Friction is taken off before the move, and the factor applies to the reduced speed: 500 +
    // 0.9933 x 1.5 = 501.48995.
    EXPECT_NEAR(ship->X, 500.0 + afterFriction * 1.5, 1e-4);

    // Easing back above 194 ticks per second, the extra stops.
    ship->X = 500;
    ship->XSpeed = 1.0f;
    // HasSlowmotion still has almost five seconds to run here. The extra distance therefore
    // depends on the current LogicRate and not on whether slow motion is active.
    LogicRate = 195.0f;
    ship->Update();
    EXPECT_NEAR(ship->X, 500.0 + afterFriction, 1e-4);
}

// --- the walls -------------------------------------------------------------------------

TEST_F(ShipControls, WallsThrowTheShipBack) {
    // Each row starts 15 px from a wall, heading into it, and expects the ship 17 px away with its
    // speed reversed. Without pogo the top wall throws harder than the others, 2.55 against 1.25;
    // with pogo all four give 3.95. The flash sits 1 px outside the arena, level with the ship.
    struct Case {
        const char* wall;
        float x, y, xs, ys;
        uint8_t pogo;
        float wantX, wantY, wantXs, wantYs;
        float flashX, flashY;
    };
    // The arena size the expected positions are built from. The test does not set it in the world,
    // so both must agree.
    const float w = 1024, h = 768;
    const Case cases[] = {
        {"right", w - 15, 300, 1, 0, 0, w - 17, 300, -1.25f, 0, w + 1, 300},
        {"bottom", 500, h - 15, 0, 1, 0, 500, h - 17, 0, -1.25f, 500, h + 1},
        {"left", 15, 300, -1, 0, 0, 17, 300, 1.25f, 0, -1, 300},
        {"top", 500, 15, 0, -1, 0, 500, 17, 0, 2.55f, 500, -1},
        {"right, pogo", w - 15, 300, 1, 0, 1, w - 17, 300, -3.95f, 0, w + 1, 300},
        {"bottom, pogo", 500, h - 15, 0, 1, 1, 500, h - 17, 0, -3.95f, 500, h + 1},
        {"left, pogo", 15, 300, -1, 0, 1, 17, 300, 3.95f, 0, -1, 300},
        {"top, pogo", 500, 15, 0, -1, 1, 500, 17, 0, 3.95f, 500, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        ClearWorld();
        sound.plays.clear();
        PogoMode = c.pogo;
        ship->X = c.x;
        ship->Y = c.y;
        ship->XSpeed = c.xs;
        ship->YSpeed = c.ys;
        // The clock stands still in this loop, so a value left from the previous row would already
        // equal now + 950 and hide a missing update.
        ship->BounceTime = 0;

        // Called directly and not through Update, so neither friction nor the ship's own movement
        // blurs the exact speeds and positions.
        ship->Rebound(now);

        EXPECT_FLOAT_EQ(ship->X, c.wantX);
        EXPECT_FLOAT_EQ(ship->Y, c.wantY);
        EXPECT_FLOAT_EQ(ship->XSpeed, c.wantXs);
        EXPECT_FLOAT_EQ(ship->YSpeed, c.wantYs);
        EXPECT_EQ(ship->BounceTime, now + 950);
        ASSERT_EQ(TFlash::List.Count(), 1u);
        EXPECT_FLOAT_EQ(TFlash::List.First()->X, c.flashX);
        EXPECT_FLOAT_EQ(TFlash::List.First()->Y, c.flashY);
        EXPECT_EQ(sound.Count(c.pogo ? SndEePogo : SndPlayerRebound), 1u);
        // The total count proves that the pogo sound takes the place of the normal rebound sound.
        EXPECT_EQ(sound.plays.size(), 1u);
    }

    // A corner counts both walls; a dead ship rebounds without a flash.
    ClearWorld();
    PogoMode = 0;
    ship->Alive = 0;
    ship->X = 10;
    ship->Y = 10;
    ship->XSpeed = -1;
    ship->YSpeed = -1;
    ship->Rebound(now);
    EXPECT_FLOAT_EQ(ship->XSpeed, 1.25f);
    EXPECT_FLOAT_EQ(ship->YSpeed, 2.55f);
    EXPECT_TRUE(TFlash::List.Empty());

    // The rebound window closes once its time has passed.
    ship->Alive = 1;
    ship->X = 500;
    ship->Y = 300;
    ship->XSpeed = ship->YSpeed = 0;
    ship->BounceTime = now + 950;
    // The clock now equals BounceTime. The window is still open at that moment and is reset to 0
    // one millisecond later.
    Advance(950);
    ship->Update();
    EXPECT_EQ(ship->BounceTime, now);
    Advance(1);
    ship->Update();
    EXPECT_EQ(ship->BounceTime, 0);
}

// --- the death -------------------------------------------------------------------------

TEST_F(ShipControls, TheWreckCoastsDriftsAndHandsOverAt725Ms) {
    // Fire and right stay held through the whole test, so any shot or thrust from the wreck would
    // show that the controls still reach it.
    plat::InjectKey(kFire, true);
    plat::InjectKey(kRight, true);
    ship->Alive = 0;
    ship->Dying = 1;
    ship->XSpeed = 0.1f;
    ship->LastShotFired = 0;
    DeathTime = static_cast<float>(now);

    // The first 450 ms: the normal tick, without the controls.
    Advance(450);
    // ShieldRot grows by 1 in a normal tick and stands still in the drift, so it tells below which
    // of the two branches ran.
    const float rot = ship->ShieldRot;
    ship->Update();
    EXPECT_FLOAT_EQ(ship->ShieldRot, rot + 1.0f);
    EXPECT_TRUE(TShot::List.Empty());
    // Had the held key still pushed, the speed would have risen to about 0.1 + 0.0139 - 0.0067 =
    // 0.1072 instead of falling.
    EXPECT_LT(ship->XSpeed, 0.1f);  // friction, no thrust

    // Then the drift at 2 px per tick.
    Advance(1);
    ship->Update();
    EXPECT_NEAR(std::hypot(ship->XSpeed, ship->YSpeed), 2.0, 1e-5);
    EXPECT_FLOAT_EQ(ship->ShieldRot, rot + 1.0f);
    EXPECT_EQ(GameState, STATE_PLAYING);

    // Brings the time since death from 451 to 724 ms, the last millisecond before the hand-over.
    Advance(724 - 451);
    ship->Update();
    EXPECT_EQ(GameState, STATE_PLAYING);
    EXPECT_EQ(ship->Dying, 1);

    Advance(1);
    // Kept for the hand-over tick, which must change the state and return without moving the ship.
    const float x = ship->X, y = ship->Y;
    ship->Update();
    EXPECT_EQ(GameState, STATE_GAME_OVER);
    EXPECT_EQ(ship->Dying, 0);
    EXPECT_FLOAT_EQ(ship->X, x);  // nothing else that tick
    EXPECT_FLOAT_EQ(ship->Y, y);

    // Between runs the invisible ship keeps drifting inside the arena.
    for (int k = 0; k < 2000; ++k) {
        // Ten seconds of game time in all. The bounds allow 10 px beyond each edge, and the
        // assertions end the test at the first escape instead of reporting every tick after it.
        Advance(5);
        ship->Update();
        ASSERT_GT(ship->X, -10.0f);
        ASSERT_LT(ship->X, 1034.0f);
        ASSERT_GT(ship->Y, -10.0f);
        ASSERT_LT(ship->Y, 778.0f);
    }
    EXPECT_EQ(GameState, STATE_GAME_OVER);
}

// --- the control schemes -------------------------------------------------------------------------

TEST_F(ShipControls, EverySchemeOnTheSameInput) {
    struct Case {
        const char* name;
        int32_t method;
        double velocityAngle;  // where up + right pushes the ship
        float direction;       // the heading after the tick
    };
    // Up and right held, the cursor straight right of the ship, heading 90.
    const Case cases[] = {
        {"keyboard", kInputKeyboard, 315, 315},
        {"mouse", kInputMouse, 315, 0},
        {"mouse relative: forward is down, strafe right is left", kInputMouseRelative, 135, 0},
        {"joypad on keys", kInputJoypad, 315, 315},
        {"dual analog: aim up turns the ship", kInputDualAnalog, 315, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputMethod = c.method;
        // Reset comes first, so that life, position and heading set afterwards are the ones the
        // tick sees.
        ship->Reset(0);
        ship->Alive = 1;
        ship->X = 500;
        ship->Y = 300;
        // Heading 90 points down the screen. Mouse relative steers by this old heading: forward is
        // down and strafe right is left, which makes 135. Had the ship turned to the cursor at
        // heading 0 before thrusting, the push would have gone to 45.
        ship->Direction = 90;
        VirtualCursorX = 600;
        VirtualCursorY = 300;
        plat::InjectKey(kUp, true);
        plat::InjectKey(kRight, true);

        ship->Update();

        EXPECT_NEAR(VelocityAngle(*ship), c.velocityAngle, 1e-3);
        EXPECT_NEAR(ship->Direction, c.direction, 1e-3);
        const double a = 0.0139;
        // Each axis gains 0.0139, and friction is then taken once from the combined speed, not
        // from each axis: 0.0139 x 1.41421 - 0.0067 = 0.01296.
        EXPECT_NEAR(std::hypot(ship->XSpeed, ship->YSpeed), a * std::sqrt(2.0) - 0.0067, 1e-5);
        if (c.method == kInputDualAnalog) {
            // AimDirection keeps the raw atan2 range, so straight up is -90 here while the heading
            // of the same aim is wrapped to 270.
            EXPECT_FLOAT_EQ(ship->AimDirection, -90.0f);
            // The aiming cursor is placed before the ship moves, so this tick's speed has to be
            // taken off the final position. It sits 72 px from the ship along the aim, here
            // straight up.
            EXPECT_NEAR(ship->CursorXD, ship->X - ship->XSpeed, 1e-3);
            EXPECT_NEAR(ship->CursorYD, ship->Y - ship->YSpeed - 72.0f, 1e-3);
        }
    }
}

TEST_F(ShipControls, AStickScalesTheThrustAndTurnsTheShipToItsMotion) {
    plat::InjectPad(0, true);
    // A stick binding is a base code for the direction plus the axis number. Positive on axis 0 is
    // bound to right and positive on axis 1 to down, so equal deflection points to 45 degrees.
    Bindings[kBindMoveRight] = kControlAxisPositive + 0;
    Bindings[kBindMoveDown] = kControlAxisPositive + 1;
    plat::InjectPadAxis(0, 0, 0.5f);
    plat::InjectPadAxis(0, 1, 0.5f);
    for (int32_t method : {kInputKeyboard, kInputJoypad}) {
        InputMethod = method;
        // The second scheme has to start from rest as well, or the speed left by the first would
        // add to its result.
        ship->XSpeed = ship->YSpeed = 0;
        ship->Direction = 200;
        ship->Update();
        // Each row pushes by a x 0.55; the heading follows the motion.
        EXPECT_NEAR(std::hypot(ship->XSpeed, ship->YSpeed), 0.0139 * 0.55 * std::sqrt(2.0) - 0.0067, 1e-5);
        EXPECT_NEAR(ship->Direction, 45.0f, 1e-3);
    }
}

TEST_F(ShipControls, AimRowsTakeStickValuesAndFullStepsFromButtons) {
    InputMethod = kInputDualAnalog;
    plat::InjectPad(0, true);
    Bindings[kBindAimUp] = kControlJoyButton + 0;
    Bindings[kBindAimRight] = kControlAxisPositive + 2;

    ship->Update();  // no aim input: the reset vector stays
    EXPECT_FLOAT_EQ(ship->CursorX, 0.0f);
    EXPECT_FLOAT_EQ(ship->CursorY, -64.0f);

    // A button counts as a full step of 1, while an axis passes its own value on unchanged, unlike
    // thrust, where 0.5 acts as 0.55. The new vector (0.7, -1) replaces the reset vector and gives
    // an aim of about -55 degrees.
    plat::InjectPadButton(0, 0, true);
    plat::InjectPadAxis(0, 2, 0.7f);
    GameState = STATE_GET_READY;  // the aim is read in every state
    ship->Update();
    EXPECT_FLOAT_EQ(ship->CursorY, -1.0f);
    EXPECT_FLOAT_EQ(ship->CursorX, 0.7f);
    EXPECT_NEAR(ship->AimDirection, std::atan2(-1.0, 0.7) * 180.0 / kPi, 1e-3);
}

// --- the bomb -------------------------------------------------------------------------

TEST_F(ShipControls, TheBombControlReleasesOneBombPerPush) {
    struct Case {
        const char* name;
        int32_t code;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*push)(bool down);
    };
    const Case cases[] = {
        {"key", kBomb, [](bool down) { plat::InjectKey(kBomb, down); }},
        {"mouse button", 2, [](bool down) { plat::InjectMouseButton(2, down); }},
        {"joystick button", kControlJoyButton + 3, [](bool down) { plat::InjectPadButton(0, 3, down); }},
        {"joystick axis", kControlAxisNegative + 1, [](bool down) { plat::InjectPadAxis(0, 1, down ? -0.9f : 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWorld();
        // Drops what the previous row left pressed. The pad is connected again afterwards, since
        // two of the rows depend on it.
        plat::ResetInput();
        plat::InjectPad(0, true);
        sound.plays.clear();
        BombsUsed = 0;
        Bindings[kBindShootBomb] = c.code;
        ship->HasBomb = 3;
        ship->Invincible = 0;
        ship->HasSlowmotion = -1;

        c.push(true);
        // Only the change from released to pressed releases a bomb, so three ticks with the
        // control held use up one of the three bombs.
        for (int k = 0; k < 3; ++k) ship->Update();  // held for three ticks
        EXPECT_EQ(ship->HasBomb, 2);
        EXPECT_EQ(BombsUsed, 1);
        EXPECT_EQ(ship->Invincible, 1);
        EXPECT_EQ(TPlayerBomb::List.Count(), 1u);
        EXPECT_EQ(sound.Count(SndPlayerBomb), 1u);

        c.push(false);
        // This tick with the control up is required. Without it the ship would never see the
        // release, and the next push would look like the old one still held.
        ship->Update();
        c.push(true);
        ship->Update();
        EXPECT_EQ(ship->HasBomb, 1);
        EXPECT_EQ(TPlayerBomb::List.Count(), 2u);
        c.push(false);
    }

    // Without bombs a push does nothing, and it is not kept for later.
    ClearWorld();
    plat::ResetInput();
    Bindings[kBindShootBomb] = kBomb;
    ship->HasBomb = 0;
    plat::InjectKey(kBomb, true);
    ship->Update();
    EXPECT_TRUE(TPlayerBomb::List.Empty());
    // The key is still down from before. The push was used up on the tick without bombs, so a bomb
    // gained later waits for a fresh push.
    ship->HasBomb = 1;
    ship->Update();
    EXPECT_TRUE(TPlayerBomb::List.Empty());
    EXPECT_EQ(ship->HasBomb, 1);
}

TEST_F(ShipControls, InvincibleTimeAddsUpAndLimitsHold) {
    ship->Invincible = 1;
    ship->Update();
    // InvincibleSince holds the start of the current spell, and 0 means none is running. When the
    // spell ends, its length is added to InvincibleTime, here 470 ms.
    EXPECT_EQ(InvincibleSince, now);
    Advance(470);
    ship->Invincible = 0;
    ship->Update();
    EXPECT_EQ(InvincibleTime, 470);
    EXPECT_EQ(InvincibleSince, 0);

    // The first row exceeds every limit and is cut back, the third lies below them and is
    // untouched. In the second, a shot speed of 7.55 stays as it is although 7.6 is cut to 7.5, so
    // the speed at which the cut starts is higher than the speed it sets.
    struct Case {
        int32_t bombs;
        float shotSpeed, boost;
        int32_t wantBombs;
        float wantSpeed, wantBoost;
    };
    for (const Case& c : {Case{5, 7.6f, 0.02f, 3, 7.5f, 0.01125f}, Case{3, 7.55f, 0.01125f, 3, 7.55f, 0.01125f},
                          Case{2, 4.5f, 0.009f, 2, 4.5f, 0.009f}}) {
        ship->HasBomb = c.bombs;
        ship->ShotSpeed = c.shotSpeed;
        ship->EngineBoost = c.boost;
        ship->Update();
        EXPECT_EQ(ship->HasBomb, c.wantBombs);
        EXPECT_FLOAT_EQ(ship->ShotSpeed, c.wantSpeed);
        EXPECT_FLOAT_EQ(ship->EngineBoost, c.wantBoost);
    }
}

TEST_F(ShipControls, ExhaustBlobsEveryFourTicksWhileMoving) {
    plat::InjectKey(kRight, true);
    for (uint8_t twin : {0, 1}) {
        SCOPED_TRACE(twin ? "twin exhaust" : "single exhaust");
        ClearWorld();
        TPlayerShip::TwinExhaust = twin;
        ship->i = 0;
        for (int k = 0; k < 8; ++k) ship->Update();
        // Eight ticks at one emission every four make two emissions, with one blob each for the
        // single exhaust and two each for the twin.
        EXPECT_EQ(TThrust::List.Count(), twin ? 4u : 2u);
    }
    // TwinExhaust is static and outlives the ship, so it is put back for the tests that follow.
    TPlayerShip::TwinExhaust = 0;
}

// --- mobility -------------------------------------------------------------------------

TEST_F(ShipControls, MobilityBonusesChainAndRestartWhenTheShipStops) {
    // Each row is one link of the chain: the level before the bonus, what it pays, and the level
    // after it. The third bonus leads back to level 0.
    struct Case {
        int32_t level;
        float base;
        const char* text;
        int32_t frenzy, earned, next;
    };
    Multiplier = 3;
    BaseMultiplier = 0.75f;
    const Case cases[] = {
        {0, 750, "MOBILITY BONUS!", 1, 2, 1},
        {1, 950, "RESTLESS BONUS!", 1, 2, 2},
        {2, 1250, "NOMADIC BONUS!", 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ClearWorld();
        Score = 0;
        FrenzyPoints = FrenzyPointsEarned = 0;
        ship->X = 500;
        ship->Y = 300;
        // Set again for every row, because friction slows the ship and a stop would restart the
        // chain.
        ship->XSpeed = 1.0f;
        ship->MobilityLevel = c.level;
        ship->MoveStartTime = now - 32500;
        ship->Update();  // exactly 32.5 s: not yet
        EXPECT_EQ(Score, 0);
        Advance(1);
        ship->Update();
        // The product is truncated before it is rounded to a score value: level 0 gives 3 x 750 x
        // 0.75 = 1687.5, so 1687 goes into RoundScoreValue.
        EXPECT_EQ(Score, RoundScoreValue(static_cast<int32_t>(3 * c.base * 0.75f)));
        EXPECT_EQ(FrenzyPoints, c.frenzy);
        EXPECT_EQ(FrenzyPointsEarned, c.earned);
        EXPECT_EQ(ship->MobilityLevel, c.next);
        EXPECT_EQ(ship->MoveStartTime, 0);
        ASSERT_EQ(TScoreRegister::List.Count(), 1u);
    }

    // One tick at 0.04 px per tick or slower restarts the chain.
    ship->MobilityLevel = 2;
    ship->MoveStartTime = now - 1000;
    ship->XSpeed = 0.04f;
    ship->YSpeed = 0;
    ship->Update();
    EXPECT_EQ(ship->MobilityLevel, 0);
    EXPECT_EQ(ship->MoveStartTime, 0);
    ship->XSpeed = 0.5f;
    ship->Update();
    // A start time of 0 means no stretch is being timed. The first tick that finds the ship moving
    // again stamps the current time.
    EXPECT_EQ(ship->MoveStartTime, now);
}

TEST_F(ShipControls, HeadingWrapsOneTurnPerTick) {
    // Both ends are left alone: 360 stays 360 and is not turned into 0. Only values outside that
    // range shift by one full turn.
    for (const auto& [before, after] : std::vector<std::pair<float, float>>{{361, 1}, {-1, 359}, {360, 360}, {0, 0}}) {
        ship->Direction = before;
        // With the ship at rest and no input, nothing else turns it, so the wrap alone accounts
        // for the change.
        ship->XSpeed = ship->YSpeed = 0;
        ship->Update();
        EXPECT_FLOAT_EQ(ship->Direction, after) << before;
    }
}

}  // namespace
