/*
 * Builds the spinner's sprite variants from random 5 by 5 patterns, places spinners in the arena
 * and runs their tick. A variant's colour, image and glow are stored under one index, counted from
 * 1. The plain and erratic kinds share the images and the hit row; Erratic, fixed at spawn, picks
 * speed, sound, points, killer name and spin. Each tick tests hits first, then gathers changes to
 * the velocity, limits it and only then moves.
 */
#include "world/spinner.h"

#include <cmath>
#include <string>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/motion_blur.h"
#include "world/enemy_moves.h"
#include "world/enemy_sprites.h"
#include "world/player_ship.h"

namespace {

uint32_t Grey(int32_t v) { return plat::PackARGB(255, v, v, v); }

}  // namespace

// Built once and shared by both kinds, so what differs between them is set in Collision instead. A
// field not set here keeps the default from EnemyHitRow.
const EnemyHitRow TSpinner::kHitRow = [] {
    EnemyHitRow row;
    row.proximityGain = 0.05f;
    row.dropN = 86;
    row.shieldParticles = 15;
    row.bombGlow = 5.0f;
    row.bombParticles = 13;
    row.hitGlow = 20.0f;
    row.hitParticles = 25;
    row.hitFlashSize = 0.5f;
    row.hitFlashAge = 12;
    row.explosionSize = 0.5f;
    return row;
}();

// --- generation ------------------------------------------------------------------

void TSpinner::GenerateVariant(int32_t index) {
    CellPattern p;
    // Redraws without a limit on attempts until the sum lies in 9 to 14; narrowing that range
    // makes the loop run longer.
    do {
        DrawPatternAttempt(p, 50, 165);
    } while (p.sum < 9 || p.sum > 14);
    LiftColor(p, 0.29f, 0.145f, 0.05f);

    // A reference, so the edits below change p itself, which the stamping and colouring read
    // later.
    auto& cell = p.cell;
    // The corners stay only as a pair.
    if (!(cell[0][0] == 1 && cell[0][4] == 1)) cell[0][0] = cell[0][4] = 0;
    // The sum still dates from the draw and ignores corners just cleared.
    if (p.sum <= 10)
        MirrorTopToBottom(p);
    else
        cell[0][0] = cell[0][4] = 0;
    MirrorLeftToRight(p);
    // Corners with no neighbour go.
    if (cell[1][0] == 0 && cell[0][1] == 0 && cell[0][3] == 0 && cell[1][4] == 0 && cell[1][1] == 0 &&
        cell[1][3] == 0)
        cell[0][0] = cell[0][4] = cell[4][4] = cell[4][0] = 0;
    // A sparse pattern gets alternating outer columns.
    int32_t set = 0;
    // Counted afresh, because clearing and mirroring have changed the cells since p.sum was taken.
    for (auto& column : cell)
        for (int32_t v : column) set += v;
    if (set < 9) {
        const int32_t first[5] = {1, 0, 1, 0, 1};
        for (int r = 0; r < 5; ++r) {
            cell[0][r] = first[r];
            cell[4][r] = 1 - first[r];
        }
    }

    // Stamped only after the last cell edit; later changes to the pattern would not reach the
    // pixmap.
    plat::PixmapPtr pixmap = StampPattern(p);
    // The hub over the pattern.
    if (cell[2][2] == 1) {
        pixmap->WritePixel(4, 4, Grey(165));
        for (auto [x, y] : {std::pair{4, 5}, {4, 3}, {3, 4}, {5, 4}}) pixmap->WritePixel(x, y, Grey(137));
    } else {
        for (auto [x, y] : {std::pair{4, 5}, {4, 3}, {3, 4}, {5, 4}}) pixmap->WritePixel(x, y, Grey(155));
    }
    Colors[index] = PatternColor(p);
    MakeVariantImages(pixmap, 245, Images[index], GlowImages[index]);
}

void TSpinner::Preview(float x, float y, int variant) {
    if (variant < 1 || variant > SpriteCount) return;
    DrawPreviewImages(Images[variant], GlowImages[variant], x, y, 4.0f, 6.0f, -1.0f);
}

// --- placing -------------------------------------------------------------------------

int TSpinner::Spawn(int32_t x, int32_t y, int32_t erratic) {
    // A refused spawn also returns 0, so the caller cannot tell it from a placed one.
    if (SpawnRefused(List.Count(), 35, 25, 85.0f, x, y)) return 0;
    auto e = SpawnAt(x, y, "-", -12000, 92000, 0.75f);
    e->Erratic = erratic != 0 ? 1 : 0;
    e->Direction = static_cast<float>(irnd(1, 360));
    if (e->Erratic == 0) {
        // The plain kind takes the whole SpeedBonus, the erratic kind 90 percent: a bonus of 0.2
        // adds 0.2 here and 0.18 there.
        e->MaxSpeed = 0.51f + SpeedBonus;
        PlaySfx(SndEnmSpinnerBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    } else {
        e->MaxSpeed = ErraticSpeed + 0.9f * SpeedBonus;
        PlaySfx(SndEnmSpinnerErraticBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    }
    e->SetOff(e->Direction);
    e->ComputeSize = 40;
    return 0;
}

// --- one tick ----------------------------------------------------------------------------

void TSpinner::Collision() {
    EnemyHitSubject who;
    who.enemy = this;
    who.color = VariantColor();
    who.basePoints = Erratic != 0 ? 45 : 30;
    who.killerName = Erratic != 0 ? "Erratic Spinner" : "Spinner";
    EnemyCollision(who, kHitRow);
}

int TSpinner::Update() {
    Collision();
    NearMissCheck(2.9f);

    // Neighbours push into the velocity. Every spinner looks at every other,
    // so the type's tick grows with the square of its count: the walk takes
    // no reference per visit.
    List.ForEachObject([this](const TSpinner& o) {
        if (&o == this) return;
        const float dx = o.X - X, dy = o.Y - Y;
        // Compares squares to avoid a root: 512 is a reach of about 22.6 px. A neighbour at dx 10,
        // dy -6 gives 136, so XSpeed drops by a third and YSpeed gains a third, however near it
        // is.
        if (dx * dx + dy * dy < 512.0f) {
            XSpeed -= SignOf(dx) / 3.0f;
            YSpeed -= SignOf(dy) / 3.0f;
        }
    });
    // Direction is also the drawn angle and has been spinning since, so the new course lies within
    // 35 degrees of where the sprite points, not of its old travel.
    if (Erratic != 0 && irnd(0, 300) == 0) {
        Direction += static_cast<float>(irnd(-35, 35));
        XSpeed = CosD(Direction);
        YSpeed = SinD(Direction);
    }
    // Bounce and unsticking come before KeepMoving, so its speed limit has the last word before
    // the move.
    WallBounce(*this);
    GetUnstuck();
    // Never too fast, never still.
    KeepMoving(*this, MaxSpeed);
    const float dt = static_cast<float>(Delta);
    X += XSpeed * dt;
    Y += YSpeed * dt;
    if (Erratic != 0)
        Direction -= 1.45f * dt;
    else
        Direction += dt;
    BlurSteps += dt;
    // The after-image stands one tick's travel behind.
    AfterImage(X - XSpeed, Y - YSpeed, Direction, BlurSteps, Erratic != 0 ? 56.0f : 62.0f,
               Glow());
    return 0;
}

void TSpinner::GetUnstuck() { GetUnstuckAt(*this, 8.0f, 8.0f); }
