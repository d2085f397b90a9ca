#include "world/player_ship.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/bindings.h"
#include "shell/input.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/text.h"
#include "world/run_state.h"
#include "world/enemy_moves.h"
#include "world/seed.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/motion_blur.h"
#include "world/effects/score_register.h"
#include "world/effects/thrust.h"
#include "world/player_bomb.h"
#include "world/shot.h"

std::shared_ptr<TPlayerShip> Player;

int32_t HitsTaken = 0;
float DeathTime = 0.0f;
int32_t AverageTickRate = 0;
int32_t DeathLevel = 0;
int32_t DeathCannonLevel = 0;

plat::TList<TPlayerShip> TPlayerShip::List;
std::array<int32_t, 3> TPlayerShip::Color{};
int32_t TPlayerShip::LastCannonPickup = 0;
uint8_t& TPlayerShip::TwinExhaust = ShipTwinExhaust;
uint8_t TPlayerShip::AlternativeDesign = 0;
plat::ImagePtr TPlayerShip::Image;
plat::ImagePtr TPlayerShip::GlowImage;
plat::ImagePtr TPlayerShip::ShieldImage;
plat::ImagePtr TPlayerShip::ShieldMaskImage;
plat::ImagePtr TPlayerShip::ShieldPatternImage;
plat::ImagePtr TPlayerShip::ShieldPatternGlowImage;
plat::ImagePtr TPlayerShip::MuzzleImage;
bool TPlayerShip::listMade_ = false;

namespace {

// The wreck turns off a wall this close to it.
constexpr float kWreckWallMargin = 4.0f;
constexpr double kPi = 3.14159265358979323846;

double Atan2Deg(double y, double x) { return std::atan2(y, x) * 180.0 / kPi; }

// The walls throw the ship back this hard in pogo mode.
constexpr float kPogoRebound = 3.95f;
// The aim cursor of the dual-analog pad sits this far from the ship.
constexpr double kAimCursorDistance = 72.0;

// One cannon level: the extra delay of its volleys and its shot angles.
struct Volley {
    int32_t extraDelay;
    int count;
    float offsets[4];
};
constexpr Volley kVolleys[] = {
    {0, 1, {0.0f}},
    {35, 2, {4.0f, -4.0f}},
    {75, 3, {5.0f, 0.0f, -5.0f}},
    {125, 4, {5.8f, 1.85f, -1.85f, -5.8f}},
};

// The chain of bonuses for unbroken movement.
struct MobilityBonus {
    int32_t base;
    const char* text;
    int32_t frenzyPoints;
    int32_t next;
};
constexpr MobilityBonus kMobilityBonuses[] = {
    {750, "MOBILITY BONUS!", 1, 1},
    {950, "RESTLESS BONUS!", 1, 2},
    {1250, "NOMADIC BONUS!", 2, 0},
};

// Whether the control of a row is held: a key, a mouse button or a joystick code.
bool Held(int32_t code) { return ControlActive(code, 0) != 0; }

// Ticks per second between the start of play and the death; 0 when no time
// has passed (a death in the very tick play began).
int32_t TickRateOver(int32_t ticks, float start, float end) {
    const double elapsed = static_cast<double>(end) - static_cast<double>(start);
    if (!(elapsed > 0.0)) return 0;
    const double rate = std::trunc(static_cast<double>(ticks) / elapsed * 1000.0);
    if (rate >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (rate <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rate);
}

}  // namespace

ShipControls ReadShipControls(uint8_t& bombAxisHeld) {
    ShipControls in;
    bool* moves[] = {&in.up, &in.down, &in.left, &in.right};
    for (int row = kBindMoveUp; row <= kBindMoveRight; ++row) {
        const int32_t code = Bindings[row];
        *moves[row - kBindMoveUp] = Held(code);
        // The last active stick row sets the strength.
        if (code >= kControlAxisNegative && *moves[row - kBindMoveUp])
            in.strength = std::fabs(ControlAxisValue(code, 0)) * 1.1f;
    }
    in.fire = Held(Bindings[kBindShootCannon]);

    // An axis counts while held: only the push onto it is a press.
    const int32_t bomb = Bindings[kBindShootBomb];
    in.bombPressed = ControlPressed(bomb, bombAxisHeld) != 0;
    in.bombOnJoystick = bomb >= kControlAxisNegative;
    return in;
}

void ReadAim(float& aimX, float& aimY) {
    // A stick gives its deflection; a key or button the full -1 or +1.
    auto aim = [](int row, float& component, float full) {
        const int32_t code = Bindings[row];
        if (!Held(code)) return;
        component = IsJoystickAxis(code) ? ControlAxisValue(code, 0) : full;
    };
    aim(kBindAimUp, aimY, -1.0f);
    aim(kBindAimDown, aimY, 1.0f);
    aim(kBindAimRight, aimX, 1.0f);
    aim(kBindAimLeft, aimX, -1.0f);
}

uint32_t TPlayerShip::ToRGBA(int32_t r, int32_t g, int32_t b, int32_t a) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

void TPlayerShip::PrepareFrame(const plat::ImagePtr& image) {
    if (!image) return;
    plat::PrepareImageFrame(*image, 0);
    plat::MidHandleImage(*image);
}

void TPlayerShip::ReCache() {
    PrepareFrame(ShieldPatternImage);
    PrepareFrame(ShieldPatternGlowImage);
    PrepareFrame(Image);
    PrepareFrame(GlowImage);
}

int TPlayerShip::UpdateAll() {
    UpdateList(List);
    return 0;
}

void TPlayerShip::Create() {
    if (listMade_) return;
    listMade_ = true;
    List.Add(std::make_shared<TPlayerShip>());
}

float DistanceToPlayer(int32_t x, int32_t y) {
    const double px = Player ? Player->X : 0.0f;
    const double py = Player ? Player->Y : 0.0f;
    const double dx = px - x;
    const double dy = py - y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

void SteerAtShip(TObject& e) {
    if (!Player) return;
    SteerAt(e, Player->X, Player->Y, DistanceToPlayer(Trunc(e.X), Trunc(e.Y)), 0.02f);
}

void TellSoundWhereTheShipIs() {
    if (Player)
        SetSoundListener(Player->X, Player->Y);
    else
        ClearSoundListener();
}

int TPlayerShip::Update() {
    const double sinceDeath = static_cast<double>(plat::MilliSecs()) - static_cast<double>(DeathTime);
    if (Alive == 0 && sinceDeath > kWreckCoast)
        UpdateWreck();
    else
        UpdateNormal();
    // The enemies that follow in the tick play their sounds from here.
    TellSoundWhereTheShipIs();
    return 0;
}

void TPlayerShip::UpdateWreck() {
    const int32_t now = plat::MilliSecs();
    if (Dying != 0 && static_cast<double>(now) - static_cast<double>(DeathTime) >= kDeathToGameOver) {
        Dying = 0;
        GameState = STATE_GAME_OVER;
        return;
    }
    const float delta = static_cast<float>(Delta);
    auto drift = [this] {
        XSpeed = static_cast<float>(2.0 * CosDeg(Direction));
        YSpeed = static_cast<float>(2.0 * SinDeg(Direction));
    };
    if (irnd(0, 300) < 3) {
        Direction += static_cast<float>(irnd(-45, 45));
        drift();
    }
    // Off the walls, x then y: the speed turns inward and the heading turns.
    WallBounce(*this, kWreckWallMargin);
    const double sp = std::hypot(XSpeed, YSpeed);
    if (sp > 2.0) {
        XSpeed = static_cast<float>(XSpeed / sp * 2.0);
        YSpeed = static_cast<float>(YSpeed / sp * 2.0);
    } else if (sp < 0.15) {
        Direction += static_cast<float>(irnd(0, 359));
        drift();
    }
    X += XSpeed * delta;
    Y += YSpeed * delta;
}

void TPlayerShip::UpdateNormal() {
    const int32_t now = plat::MilliSecs();
    const float delta = static_cast<float>(Delta);

    // Shield animation and the limits of the levels.
    AnimateShield();
    if (HasBomb > 3) HasBomb = 3;
    if (ShotSpeed > 7.55f) ShotSpeed = 7.5f;
    if (EngineBoost > kEngineBoostCap) EngineBoost = kEngineBoostCap;

    // What the engine boost gives.
    const float accel = 0.0139f + 1.6f * EngineBoost;
    const float friction = 0.0067f + 0.74f * EngineBoost;
    const float topSpeed = 1.25f + 4.75f * EngineBoost;

    // The controls, only in play.
    ShipControls in;
    if (GameState == STATE_PLAYING && Dying == 0) {
        in = ReadShipControls(BombAxisHeld);
        if (in.bombPressed && HasBomb >= 1) {
            in.bomb = true;
            --HasBomb;
            if (in.bombOnJoystick) FlushJoy();
        }
    }

    // The aim of the dual-analog pad, in every state.
    if (InputMethod == kInputDualAnalog) ReadAim(CursorX, CursorY);

    // The time spent protected by bombs.
    if (Invincible != 0 && InvincibleSince == 0) {
        InvincibleSince = now;
    } else if (Invincible == 0 && InvincibleSince != 0) {
        InvincibleTime += now - InvincibleSince;
        InvincibleSince = 0;
    }

    const bool moving = in.up || in.down || in.left || in.right;
    // Exhaust blobs behind the ship.
    if (moving) {
        i += delta;
        if (i >= 4.0f / ParticleDensity) {
            i = 0.0f;
            FireExhaust();
        }
    }

    // The cannon.
    const bool fire = in.fire || (Autofire != 0 && Alive != 0 && GameState == STATE_PLAYING);
    if (fire) FireVolleyIfDue(now);

    // The immolation ring.
    if (Immolation != 0) FireImmolationRing(now);

    // The muzzle flash ages, faster in slow motion.
    MuzzleAlpha += static_cast<float>((HasSlowmotion == -1 ? 0.7 : 1.92) * Delta);

    // A bomb.
    if (in.bomb) {
        ++BombsUsed;
        Invincible = 1;
        TPlayerBomb::Fire(X, Y);
        PlaySfx(SndPlayerBomb, X, Y, 1, 1, 0);
    }

    // After-images.
    j += delta;
    BlurSteps += delta;
    if (BlurSteps > 30.0f / MotionBlurFactor && Alive != 0) {
        TMotionBlur::Spawn(X, Y, Direction - 90.0f, 3.5f, GlowImage, 0, 0);
        BlurSteps = 0.0f;
    }

    // Timed shots run out.
    if (HasBounce > 0 && now > HasBounce) HasBounce = 0;
    if (HasSuper > 0 && now > HasSuper) HasSuper = 0;

    // Slow motion: runs to its end time, then full speed comes back
    // (only for a living ship: a dead one keeps the death's slow rate).
    if (HasSlowmotion > 0) {
        TargetLogicRate = kSlowLogicRate;
        if (now > HasSlowmotion) HasSlowmotion = 0;
    }
    if (HasSlowmotion == 0 && InSlowMotion() && Alive != 0) {
        TargetLogicRate = kFullLogicRate;
        HasSlowmotion = -1;
        if (SpeedUpSoundMute == 0) PlaySfx(SndNtTimeFast, ArenaWidth / 2.0f, ArenaHeight / 2.0f, 1, 1, 0);
    }

    // Thrust and heading by control scheme.
    Steer(in, accel);

    // The walls and the rebound window.
    Rebound(now);
    if (BounceTime != 0 && now > BounceTime) BounceTime = 0;

    // Friction.
    const double sp = std::hypot(XSpeed, YSpeed);
    if (sp > 0.0) {
        XSpeed -= static_cast<float>(XSpeed / sp * friction * delta);
        YSpeed -= static_cast<float>(YSpeed / sp * friction * delta);
    }

    // The mobility bonuses for unbroken movement.
    if (sp > kMovingSpeed) {
        if (MoveStartTime == 0) MoveStartTime = now;
    } else {
        MoveStartTime = 0;
        MobilityLevel = 0;
    }
    if (MoveStartTime != 0 && now - MoveStartTime > kMobilityTime) AwardMobility();

    // Top speed, against the speed before friction.
    if (sp > topSpeed) {
        const double vx = XSpeed, vy = YSpeed;
        XSpeed = static_cast<float>(vx + vx / sp * (topSpeed - sp));
        YSpeed = static_cast<float>(vy + vy / sp * (topSpeed - sp));
    }

    // The move; in slow motion the ship slows down less than the world.
    X += XSpeed * delta;
    Y += YSpeed * delta;
    if (InSlowMotion() && LogicRate <= 194.0f && LogicRate > 0.0f) {
        X += XSpeed * (15.0f / LogicRate) * delta;
        Y += YSpeed * (15.0f / LogicRate) * delta;
    }

    // The heading stays within a turn.
    if (Direction > 360.0f) Direction -= 360.0f;
    if (Direction < 0.0f) Direction += 360.0f;
}

void TPlayerShip::FireExhaust() {
    const std::array<int32_t, 3>& c = Color;
    if (TwinExhaust == 0) {
        TThrust::Fire(static_cast<int32_t>(X - 11.0 * CosDeg(Direction)), static_cast<int32_t>(Y - 11.0 * SinDeg(Direction)),
                      1.0f, c[0], c[1], c[2], 0);
        return;
    }
    for (float side : {35.0f, -35.0f}) {
        const double a = Direction + side;
        TThrust::Fire(static_cast<int32_t>(X - 11.0 * CosDeg(a)), static_cast<int32_t>(Y - 11.0 * SinDeg(a)), 0.85f,
                      ScaledChannel(c[0], 0.9), ScaledChannel(c[1], 0.9), ScaledChannel(c[2], 0.9), 0);
    }
}

int32_t TPlayerShip::VolleyInterval(int32_t shotInterval) { return shotInterval <= 75 ? 80 : shotInterval; }

void TPlayerShip::FireVolleyIfDue(int32_t now) {
    const int32_t level = std::clamp(HasShot, 0, 3);
    const Volley& v = kVolleys[level];
    if (!(now - LastShotFired > VolleyInterval(ShotInterval) + v.extraDelay)) return;
    const int32_t mx = static_cast<int32_t>(X + 13.0 * CosDeg(Direction));
    const int32_t my = static_cast<int32_t>(Y + 13.0 * SinDeg(Direction));
    for (int k = 0; k < v.count; ++k)
        TShot::Fire(mx, my, static_cast<int32_t>(Direction + v.offsets[k]), static_cast<int32_t>(XSpeed),
                    static_cast<int32_t>(YSpeed), 1, ShotSpeed, 0);
    PlaySfx(HasSuper != 0 ? SndPlayerShotSuper : SndPlayerShot, X, Y, 1, 1, 0);
    PrevShotFired = LastShotFired;
    LastShotFired = now;
    MuzzleAlpha = 0.0f;
}

void TPlayerShip::FireImmolationRing(int32_t now) {
    TFlash::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 0.78f, 28, 255, 255, 255, false, false);
    if (HasSlowmotion == -1) {
        HasSlowmotion = now + 900;
        SpeedUpSoundMute = 1;
        SlowMotionGlow = -0.175f;
    } else {
        HasSlowmotion += 830;
    }
    PlaySfx(SndPlayerShotSuper, X, Y, 1, 1, 0);
    PlaySfx(SndPlayerShot, X, Y, 1, 1, 0);
    PrevShotFired = LastShotFired;
    LastShotFired = now + 30;
    // The ring angle runs in i, 1 to 358 degrees in steps of 7.
    for (i = 1.0f; i <= 358.0f; i += 7.0f) {
        const int32_t angle = static_cast<int32_t>(i);
        TShot::Fire(static_cast<int32_t>(X + 13.0 * CosDeg(angle)), static_cast<int32_t>(Y + 13.0 * SinDeg(angle)),
                    angle, static_cast<int32_t>(XSpeed), static_cast<int32_t>(YSpeed), 1, ShotSpeed, 1);
    }
    Immolation = 0;
}

void TPlayerShip::Steer(const ShipControls& in, float accel) {
    const float delta = static_cast<float>(Delta);
    if (InputMethod == kInputMouseRelative) {
        // Thrust along the heading, strafing across it.
        const float fx = static_cast<float>(CosDeg(Direction)), fy = static_cast<float>(SinDeg(Direction));
        const float sx = static_cast<float>(CosDeg(Direction + 90.0)), sy = static_cast<float>(SinDeg(Direction + 90.0));
        if (in.up) {
            XSpeed += accel * fx * delta;
            YSpeed += accel * fy * delta;
        }
        if (in.down) {
            XSpeed -= accel * fx * delta;
            YSpeed -= accel * fy * delta;
        }
        if (in.left) {
            XSpeed -= accel * sx * delta;
            YSpeed -= accel * sy * delta;
        }
        if (in.right) {
            XSpeed += accel * sx * delta;
            YSpeed += accel * sy * delta;
        }
    } else {
        // Thrust along the screen axes; an analog stick scales it.
        const float m = in.strength != 0.0f ? in.strength : 1.0f;
        if (in.up) {
            YSpeed -= accel * m * delta;
            Direction = 270.0f;
        }
        if (in.down) {
            YSpeed += accel * m * delta;
            Direction = 90.0f;
        }
        if (in.left) {
            XSpeed -= accel * m * delta;
            Direction = 180.0f;
        }
        if (in.right) {
            XSpeed += accel * m * delta;
            Direction = 0.0f;
        }
    }

    if (InputMethod == kInputMouse || InputMethod == kInputMouseRelative) {
        // The ship faces the cursor.
        Direction = static_cast<float>(Atan2Deg(VirtualCursorY - Y, VirtualCursorX - X));
    } else {
        if (in.up && in.right) Direction = 315.0f;
        if (in.up && in.left) Direction = 225.0f;
        if (in.down && in.right) Direction = 45.0f;
        if (in.down && in.left) Direction = 135.0f;
    }
    // A stick turns the ship to face its motion.
    if (in.strength != 0.0f) Direction = static_cast<float>(Atan2Deg(YSpeed, XSpeed));

    if (InputMethod == kInputDualAnalog) {
        AimDirection = static_cast<float>(Atan2Deg(CursorY, CursorX));
        CursorXD = static_cast<float>(X + kAimCursorDistance * CosDeg(AimDirection));
        CursorYD = static_cast<float>(Y + kAimCursorDistance * SinDeg(AimDirection));
        Direction += static_cast<float>(AngleDelta(AimDirection, Direction));
    }
}

void TPlayerShip::Rebound(int32_t now) {
    const bool pogo = PogoMode != 0;
    const float flashSize = pogo ? 0.85f : 0.75f;
    const float w = static_cast<float>(ArenaWidth), h = static_cast<float>(ArenaHeight);
    // One rebound: the flash where the ship touched, the speed thrown back,
    // the ship put inside, the rebound window and the sound.
    auto rebound = [&](float flashX, float flashY, float& speed, float factor, float& pos, float inside, float soundX,
                       float soundY) {
        if (Alive != 0)
            TFlash::Fire(static_cast<int32_t>(flashX), static_cast<int32_t>(flashY), flashSize, 160, 255, 255, 255,
                         false, false);
        speed = -(pogo ? kPogoRebound : factor) * speed;
        pos = inside;
        BounceTime = now + 950;
        if (pogo)
            PlaySfx(SndEePogo, soundX, soundY, 1, 1, 0);
        else
            PlaySfx(SndPlayerRebound, X, Y, 1, 1, 0);
    };
    if (X > w - 16.0f) rebound(X + 16.0f, Y, XSpeed, 1.25f, X, w - 17.0f, X / 2.0f, Y);
    if (Y > h - 16.0f) rebound(X, Y + 16.0f, YSpeed, 1.25f, Y, h - 17.0f, X, Y / 2.0f);
    if (X < 16.0f) rebound(X - 16.0f, Y, XSpeed, 1.25f, X, 17.0f, X / 2.0f, Y);
    if (Y < 16.0f) rebound(X, Y - 16.0f, YSpeed, 2.55f, Y, 17.0f, X, Y / 2.0f);
}

void TPlayerShip::AwardMobility() {
    const MobilityBonus& b = kMobilityBonuses[std::clamp(MobilityLevel, 0, 2)];
    const int32_t award = ScaledAward(b.base);
    AwardScore(award, ScoreTextAt(static_cast<int32_t>(X), static_cast<int32_t>(Y - 34.0f)), award, b.text,
               ScoreTextStyle::NamedBonus, b.frenzyPoints);
    MoveStartTime = 0;
    MobilityLevel = b.next;
}

void TPlayerShip::AnimateShield() {
    ShieldRot += static_cast<float>(Delta);
    ShieldPulse = static_cast<float>(CosDeg(ShieldRot / 4.0) / 16.0);
    ShieldOffset += static_cast<float>(0.3 * Delta);
    if (ShieldOffset > 78.0f) ShieldOffset = 8.0f;
}

void TPlayerShip::Reset(uint8_t flag) {
    X = static_cast<float>(VirtualWidth / 2);
    Y = static_cast<float>(VirtualHeight / 2);
    XSpeed = 0.0f;
    YSpeed = 0.0f;
    Direction = 0.0f;

    Invincible = 0;
    Dying = 0;
    BounceTime = 0;
    SpeedUpSoundMute = 0;
    HasBounce = 0;
    HasShot = 0;
    HasSuper = 0;
    HasShield = 0;
    HasSlowmotion = -1;
    ShotSpeed = 4.5f;
    ShotInterval = 175;
    HasBomb = 1;
    EngineBoost = 0.0f;
    Immolation = 0;
    // The aim of the dual-analog pad starts pointing straight up.
    CursorX = 0.0f;
    CursorY = -64.0f;
    MoveStartTime = 0;
    MobilityLevel = 0;
    LastCannonPickup = plat::MilliSecs() - 25000;
    TellSoundWhereTheShipIs();

    if (flag != 0 && ScoreScreen == 0)
        TSpawnEffect::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 1.5f, Color[0], Color[1], Color[2]);
}

int TPlayerShip::Destroy() {
    // The ships made by Create only stand in the list; being destroyed takes
    // them out of it.
    if (List.Contains(this)) {
        List.Remove(this);
        return 0;
    }

    if (Alive == 1 && TPlayerBomb::List.Empty()) ++HitsTaken;
    if (Invincible != 0 || Alive == 0) return 0;

    DeathTime = static_cast<float>(plat::MilliSecs());
    AverageTickRate = TickRateOver(TickCount, RunStartTime, DeathTime);

    // The death plays in slow motion.
    if (FixedRateLogic) FixedRateLogic->SetFPS(kSlowLogicRate);
    TargetLogicRate = kSlowLogicRate;
    if (FixedRateLogic) FixedRateLogic->CalcMS();

    if (GameState == STATE_PLAYING) {
        PlaySfx(SndNtExplosionHuge, X, Y, 1, 1, 0);
        Explode();
    }

    Alive = 0;
    Dying = 1;
    FlushKeys();
    FlushMouse();
    return 0;
}

void TPlayerShip::Explode() {
    DeathLevel = Level;
    DeathCannonLevel = HasShot;
    if (ScreenShakeOn != 0) ScreenShake::ShakeStrength = 3.28f;

    const int32_t x = static_cast<int32_t>(X), y = static_cast<int32_t>(Y);
    TFlash::Fire(x, y, 2.75f, 240, 255, 255, 255, false, false);
    TFlash::Fire(x, y, 3.75f, 120, 255, 255, 255, false, false);

    TExplosion::MassFire(X, Y, 35.0f, 1.25f, 5.0f, 3.0f);
    TExplosion::MassFire(X, Y, 35.0f, 1.25f, 105.0f, 4.0f);
    TShockWave::Fire(X, Y, 0.5f, 6.0f, false, false);
    TGlow::MassFire(X, Y, 2.0f, 2.0f, 99.0f, 0.0f, Color[0], Color[1], Color[2], 1, 0, 0, 0, 1);
    ParticleManager::Create(X, Y, 40, Color[0], Color[1], Color[2], 0.0f, 2.1f);
    ParticleManager::Create(X, Y, 30, Color[0], Color[1], Color[2], 0.0f, 0.75f);
}
