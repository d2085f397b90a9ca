/*
 * Makes, places, moves and draws the invaders. Each tick Update runs the hit and near-miss tests,
 * adds to the after-image count, then hands over to the routine of the invader's kind. Those
 * routines share a pattern: steer by changing the speed, bounce off the walls, limit the speed,
 * then move. Evaders and panicers also react to shots, with Evading holding the time of the last
 * dodge. Panicers learn of a kill through the static PanicX, PanicY and PanicUntil, which the hit
 * callback of any invader writes.
 */
#include "world/invader.h"

#include <cmath>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"
#include "world/seed.h"
#include "world/shot.h"

namespace {

// Other invaders closer than about 25.5 px push it aside.
constexpr float kSeparation2 = 648.0f;

bool KnownKind(int32_t kind) {
    return kind == TInvader::FOLLOWER || kind == TInvader::EVADER || kind == TInvader::PANICER ||
           kind == TInvader::WEAVER;
}

}  // namespace

// The row's defaults are the invader's values.
const EnemyHitRow TInvader::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.095f;
    return row;
}();

// --- generation ------------------------------------------------------------------

void TInvader::Generate(int count) {
    // The spawn code is the index, so the 11 entries just reach WEAVER at 10; codes between the
    // kinds keep an empty name.
    AINames[EVADER] = "EVADER";
    AINames[PANICER] = "PANICER";
    AINames[FOLLOWER] = "FOLLOWER";
    AINames[WEAVER] = "WEAVER";
    GenerateBank(count);
}

void TInvader::GenerateVariant(int32_t index) {
    CellPattern p;
    // Attempts until 6 to 16 of the 15 drawn cells are set; a busy attempt
    // rolls once for a rare top-to-bottom mirror.
    do {
        DrawPatternAttempt(p, 65, 195);
        // The roll is made only when at least 6 cells are set, so the number of random draws
        // depends on the pattern. Changing this order would change the sprites that follow from
        // the same seed.
        if (p.sum >= 6 && irnd(0, 100) == 42) MirrorTopToBottom(p);
    } while (p.sum < 6 || p.sum > 16);
    LiftColor(p, 0.36f, 0.197f, 0.025f);
    // This must follow the loop: it copies columns 0 and 1, which a top-to-bottom mirror may just
    // have changed.
    MirrorLeftToRight(p);
    Colors[index] = PatternColor(p);
    MakeVariantImages(StampPattern(p), 255, Images[index], GlowImages[index]);
}

void TInvader::Preview(float x, float y, int variant) {
    // Variants count from 1 here, so 0 draws nothing.
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 5.0f, 0.95f);
}

// --- placing -------------------------------------------------------------------------

float TInvader::KindMaxSpeed(int32_t kind) {
    switch (kind) {
        // The follower starts slowest but gains most from the bonus. At a bonus of 0.2 the speeds
        // are 0.62, 0.69, 0.67 and 0.59, which puts it ahead of the weaver.
        case FOLLOWER: return 0.42f + SpeedBonus;
        case EVADER: return 0.52f + 0.85f * SpeedBonus;
        case PANICER: return 0.54f + 0.65f * SpeedBonus;
        case WEAVER: return 0.5f + 0.45f * SpeedBonus;
        default: return 0.0f;
    }
}

int TInvader::Spawn(int32_t x, int32_t y, int32_t kind) {
    if (SpawnRefused(List.Count(), 42, 20, 120.0f, x, y)) return 0;
    auto e = SpawnAt(x, y, "=", -32000, 94000, 0.8f);
    e->AI = static_cast<uint8_t>(kind);
    // Any other code is still placed, but gets no heading, top speed or birth sound here.
    if (KnownKind(kind)) {
        e->Direction = static_cast<float>(irnd(1, 360));
        e->MaxSpeed = KindMaxSpeed(kind);
        e->SetOff(e->Direction);
        // The random angle was for SetOff; the heading is now taken from the speed, with the 90
        // degrees TurnWithTravel also adds. Travel straight up is -90, so the heading is 0.
        e->Direction = Atan2D(e->YSpeed, e->XSpeed) + 90.0f;
        if (kind == WEAVER) e->Radius = static_cast<float>(irnd(0, 359));
        const plat::SoundSamplePtr& born = kind == FOLLOWER ? SndEnmInvaderBorn
                                           : kind == WEAVER ? SndEnmInvaderWaspBorn
                                                            : SndEnmInvaderCautiousBorn;
        PlaySfx(born, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
        if (kind == EVADER) e->ScanRadius = 125;
        if (kind == PANICER) e->ScanRadius = 155;
    }
    // At low difficulty an evader scans 95 px instead of 125 and a panicer 125 instead of 155. The
    // test above 0 keeps kinds that do not dodge at 0.
    if (SeedDifficulty < 40.0f && e->ScanRadius > 0) e->ScanRadius -= 30;
    return 0;
}

// --- one tick ----------------------------------------------------------------------------

void TInvader::Collision() {
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    // Integer halves of the kind: 50 points for a follower, 100 evader, 150 panicer, 250 weaver.
    who.basePoints = (AI / 2) * 50;
    who.killerName = AI < AINames.size() ? AINames[AI] : std::string();
    // A kill by a shot frightens the panicers near it for a moment.
    who.onShotKill = [](TObject& e) {
        // One place and time serve all panicers, so a later kill replaces an earlier one even
        // within its 150 ms.
        PanicX = e.X;
        PanicY = e.Y;
        PanicUntil = plat::MilliSecs() + 150;
    };
    EnemyCollision(who, kHitRow);
}

int TInvader::Update() {
    Collision();
    NearMissCheck(2.95f);
    BlurSteps += static_cast<float>(Delta);
    switch (AI) {
        case FOLLOWER: UpdateFollower(); break;
        case EVADER: UpdateEvader(); break;
        case PANICER: UpdatePanicer(); break;
        case WEAVER: UpdateWeaver(); break;
        default: break;
    }
    return 0;
}

void TInvader::UpdateFollower() {
    AfterImage(X, Y, Direction, BlurSteps, 62.0f, Glow());
    Wobble(Wavy);
    Homing = 0;
    if (DistanceToPlayer(Trunc(X), Trunc(Y)) < 260.0f) {
        SteerAtShip(*this);
        Homing = 1;
    }
    float sepX, sepY;
    // The push goes into the position below, not the speed, so ClampSpeed does not limit it and it
    // ends once the neighbour is far enough. A neighbour to the right and above gives (-1, 1).
    Separation(*this, List, kSeparation2, sepX, sepY);
    WallBounce(*this);
    ClampSpeed(*this, MaxSpeed);
    X += (XSpeed + sepX) * static_cast<float>(Delta);
    Y += (YSpeed + sepY) * static_cast<float>(Delta);
    TurnWithTravel(*this, 7.0f, InterpolateDir);
}

void TInvader::DodgeShots(int32_t wait) {
    const int32_t now = plat::MilliSecs();
    // The wait is tested once, before the walk. DodgeShot renews Evading during it, yet further
    // shots in the same tick can still push.
    if (Evading != 0 && now - Evading <= wait) return;
    TShot::List.ForEachObject([this](const TShot& s) {
        DodgeShot(s.X, s.Y, s.X + s.XSpeed * 6.0f, s.Y + s.YSpeed * 6.0f);
    });
}

void TInvader::UpdateEvader() {
    AfterImage(X, Y, Direction, BlurSteps, 62.0f, Glow());
    Wobble(Wavy);
    Homing = 0;
    OldSpeedX = XSpeed;
    OldSpeedY = YSpeed;
    if (DistanceToPlayer(Trunc(X), Trunc(Y)) < 320.0f && Evading == 0) {
        SteerAtShip(*this);
        Homing = 1;
    }
    float sepX, sepY;
    Separation(*this, List, kSeparation2, sepX, sepY);
    DodgeShots(165);
    // A dodge lasts 275 ms, during which the evader does not steer at the ship and may go 25
    // percent faster. From 165 ms on a new shot can renew it.
    if (Evading != 0 && plat::MilliSecs() - Evading > 275) Evading = 0;
    WallBounce(*this);
    ClampSpeed(*this, Evading == 0 ? MaxSpeed : 1.25f * MaxSpeed);
    X += (XSpeed + sepX) * static_cast<float>(Delta);
    Y += (YSpeed + sepY) * static_cast<float>(Delta);
    TurnWithTravel(*this, 8.0f, InterpolateDir);
}

void TInvader::UpdatePanicer() {
    const int32_t now = plat::MilliSecs();
    AfterImage(X, Y, Direction, BlurSteps, 60.0f, Glow());
    Wobble(Wavy);
    // Fright: a kill close by; the first panicer after the window clears it.
    if (PanicUntil != 0) {
        // The distance is tested before the window is closed, so the panicer that clears it can
        // still take fright.
        if (Distance(Trunc(X), Trunc(Y), Trunc(PanicX), Trunc(PanicY)) <= 165.0f) Panic = now + 1680;
        if (now - PanicUntil > 0) PanicUntil = 0;
    }
    // Running out of time is not enough: the panic lasts until the ship is also more than 450 px
    // away, or until a wall bounce ends it.
    if (now - Panic > 0 && DistanceToPlayer(Trunc(X), Trunc(Y)) > 450.0f) Panic = 0;

    // Where the ship will be six ticks on.
    const float tx = Player ? Player->X + Player->XSpeed * 6.0f : 0.0f;
    const float ty = Player ? Player->Y + Player->YSpeed * 6.0f : 0.0f;
    const float d = Distance(Trunc(X), Trunc(Y), Trunc(tx), Trunc(ty));
    if (Panic == 0 && Evading == 0) {
        SteerAt(*this, tx, ty, d, 0.2f);
        Homing = 1;
    } else if (Evading == 0) {
        // SteerAt with the signs reversed, away from the predicted spot; 0.01 keeps the divisor
        // above 0. During a dodge neither branch runs, so the dodge's speed is not steered
        // against.
        XSpeed += ((X - tx) / (d + 0.01f)) / 2.0f;
        YSpeed += ((Y - ty) / (d + 0.01f)) / 2.0f;
        Homing = 0;
    }
    float sepX, sepY;
    Separation(*this, List, kSeparation2, sepX, sepY);
    DodgeShots(185);
    if (Evading != 0 && plat::MilliSecs() - Evading > 350) Evading = 0;
    if (WallBounce(*this)) Panic = 0;
    ClampSpeed(*this, Panic == 0 ? MaxSpeed : 1.25f * MaxSpeed);
    X += (XSpeed + sepX) * static_cast<float>(Delta);
    Y += (YSpeed + sepY) * static_cast<float>(Delta);
    TurnWithTravel(*this, 8.3f, InterpolateDir);
}

void TInvader::UpdateWeaver() {
    AfterImage(X, Y, Direction, BlurSteps, 51.0f, Glow());
    Homing = 0;
    if (DistanceToPlayer(Trunc(X), Trunc(Y)) < 570.0f) {
        SteerAtShip(*this);
        Homing = 1;
        // Close to the ship it slows down; between 130 and 140 px it keeps
        // what it had.
        const float d = DistanceToPlayer(Trunc(X), Trunc(Y));
        if (d < 130.0f) TargetStretch = 1;
        if (d > 140.0f) TargetStretch = 0;
    }
    float sepX, sepY;
    Separation(*this, List, kSeparation2, sepX, sepY);
    if (Homing == 1) {
        // The sway moves the position and leaves the speed alone, so the limits below do not touch
        // it. Radius grows by 0.7 a tick and counts 1.1 times here, so a full circle takes about
        // 468 ticks at Delta 1.
        X += 0.6f * SinD(Radius * 1.1f) * static_cast<float>(Delta);
        Y += 0.6f * CosD(Radius * 1.1f) * static_cast<float>(Delta);
    }
    WallBounce(*this);
    GetUnstuck();
    const float s = SpeedOf(*this);
    // This raises as well as lowers: at MaxSpeed 0.5, a speed of 0.47 is above 0.4625 and becomes
    // 0.5. Close to the ship the cap is 0.275, and slower speeds are left as they are.
    if (TargetStretch == 0 && s > 0.925f * MaxSpeed) {
        // Brought to exactly its top speed.
        XSpeed *= MaxSpeed / s;
        YSpeed *= MaxSpeed / s;
    } else if (TargetStretch == 1 && s > 0.55f * MaxSpeed) {
        XSpeed *= 0.55f * MaxSpeed / s;
        YSpeed *= 0.55f * MaxSpeed / s;
    }
    Radius += 0.7f * static_cast<float>(Delta);
    TurnWithTravel(*this, 9.0f, InterpolateDir);
    X += (XSpeed + sepX) * static_cast<float>(Delta);
    Y += (YSpeed + sepY) * static_cast<float>(Delta);
}

void TInvader::DodgeShot(float sx, float sy, float fx, float fy) {
    if (IsOnScreen(X, Y, -32.0f) == 0) return;
    // Where the shot will be 18 ticks on.
    const float px = sx + 3.0f * (fx - sx), py = sy + 3.0f * (fy - sy);
    const float dx = px - X, dy = py - Y;
    const float d = std::sqrt(dx * dx + dy * dy) + 0.001f;
    const float bx = sx - fx, by = sy - fy;
    const float l = std::sqrt(bx * bx + by * by);
    // d is at least 0.001, so a ScanRadius of 0 never passes.
    if (d < static_cast<float>(ScanRadius)) {
        const float dt = static_cast<float>(Delta);
        // Two pushes of about 32 add up: one away from the predicted point, one against the shot's
        // flight. They far exceed an invader's top speed, so the clamp after them mostly leaves a
        // new direction at 1.25 times MaxSpeed.
        XSpeed += (-dx / d * 32.0f + bx / (0.001f + l) * 32.0f) * dt;
        YSpeed += (-dy / d * 32.0f + by / (0.001f + l) * 32.0f) * dt;
        ClampSpeed(*this, 1.25f * MaxSpeed);
        Evading = plat::MilliSecs();
    }
}

void TInvader::GetUnstuck() { GetUnstuckAt(*this, 9.0f, 9.0f); }

// --- drawing -------------------------------------------------------------------------------

void TInvader::Draw() {
    if (Panic != 0)
        SetGameColor(158, 158, 158);
    else
        SetGameColor(255, 255, 255);
    // Wavy swings the sprite up to 10 degrees either side of its heading. DrawGlow uses the same
    // angle, or the glow would turn apart from the body.
    plat::SetRotation(Direction + CosD(Wavy) * 10.0f);
    if (plat::ImagePtr image = Body()) plat::DrawImage(*image, X, Y);
}

void TInvader::DrawGlow() {
    plat::SetRotation(Direction + CosD(Wavy) * 10.0f);
    if (plat::ImagePtr image = Glow()) plat::DrawImage(*image, X, Y);
}
