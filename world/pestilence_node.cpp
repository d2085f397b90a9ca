/*
 * Runs the nodes from placing to fading out, and generates and draws their images. Generate has to
 * come before Spawn, because new nodes take the shared colour and a variant number from it. Update
 * ages a node each tick, and its instability then leads to Explode; Collision lets shots hasten
 * that and a bomb wave cut it short through BombDeath. Both ends only set IsDead, after which
 * Update just fades the grid and destroys the node once it is gone. DrawAll and DrawAllGlow read
 * this state and change none of it.
 */
#include "world/pestilence_node.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/geometry.h"
#include "shell/loaders.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "world/run_state.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/maze.h"
#include "world/effects/particles.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/spawn_effect.h"
#include "world/enemy_sprites.h"
#include "world/pestilence.h"
#include "world/pestilent_invader.h"
#include "world/player_ship.h"
#include "world/shot.h"

namespace {

// The body's and the grid's mazes, in cells.
constexpr int32_t kBodyMazeCells = 8;
constexpr int32_t kGridMazeCells = 26;
// The second body maze shows faintly through the first.
constexpr float kInnerMazeAlpha = 0.35f;
// The body's glow: a soft blur that keeps the dim walls.
const GlowBlur kNodeGlow{2, 160, 5, 200};

// Ticks between two redraws of the jitter.
constexpr float kJitterTicks = 13.0f;

// The colour of the sparks, particles and flash a shielded ship makes on it.
constexpr int32_t kShieldGrey = 100;

// The node's reach; it fills no proximity meter.
const EnemyHitRow kHitRow = [] {
    // The reaches nest: a ship 60 px away costs a shield a level but leaves an unshielded ship
    // alive, since 60 lies between the fatal 46 and the shield's 70.
    EnemyHitRow row;
    row.shieldContact = TPestilenceNode::kShieldReach;
    row.fatalContact = TPestilenceNode::kFatalReach;
    row.shotHit = TPestilenceNode::kShotReach;
    row.bombInset = TPestilenceNode::kBombInset;
    return row;
}();

TPestilenceNode::PestilenceObserver g_observer;

// One cell of the stain a bombed node leaves.
void Stain(int32_t x, int32_t y) {
    // An empty std::function tests false, so without an observer the mark is simply made.
    if (g_observer) g_observer({false, x, y, 0, ""});
    TPestilence::Spawn(x, y);
}

}  // namespace

void TPestilenceNode::SetPestilenceObserver(PestilenceObserver observer) { g_observer = std::move(observer); }

// --- generation ------------------------------------------------------------------

void TPestilenceNode::Generate(int count) {
    // The colour comes first in the seeded sequence; sizing the tables draws
    // nothing.
    Color[0] = irnd(125, 145);
    Color[1] = irnd(125, 145);
    Color[2] = irnd(125, 145);
    GenerateBank(count);
    // Variants are numbered from 1, so the first body is Images[1]. Its width serves every
    // variant; without that image the count is 0 and Slices yields nothing.
    SliceCount = SpriteCount >= 1 && Images.size() > 1 && Images[1] ? Images[1]->width : 0;
}

void TPestilenceNode::GenerateVariant(int32_t index) {
    TMazePtr a = TMazeGenerator::createMaze(kBodyMazeCells, kBodyMazeCells);
    TMazePtr b = TMazeGenerator::createMaze(kBodyMazeCells, kBodyMazeCells);
    TMazePtr c = TMazeGenerator::createMaze(kGridMazeCells, kGridMazeCells);
    plat::PixmapPtr body = a->Generate(Color[0], Color[1], Color[2], 255, 0, 0);
    plat::PixmapPtr inner = b->Generate(Color[0], Color[1], Color[2], 255, 0, 0);
    // The grid has half the body's brightness, truncated: a channel of 145 becomes 72.
    plat::PixmapPtr grid = c->Generate(Trunc(Color[0] * 0.5), Trunc(Color[1] * 0.5), Trunc(Color[2] * 0.5), 255, 0, 1);
    // The stamping must precede MakeVariantImages, so that the image and its glow both show the
    // inner maze.
    StampPixmap(inner, 0, body, 0, 0, kInnerMazeAlpha, 0u);
    Colors[index] = {Color[0], Color[1], Color[2]};
    MakeVariantImages(body, kNodeGlow, Images[index], GlowImages[index]);
    // The grid stays sharp.
    GridImages[index] = LoadImageOrDie(grid, plat::IMG_MASKED);
}

// --- placing -------------------------------------------------------------------------

int TPestilenceNode::Spawn(int32_t x, int32_t y) {
    const int32_t now = plat::MilliSecs();
    // Only a successful spawn sets LastSpawnTime, so a call refused here or below does not restart
    // the 7750 ms wait.
    if (now - LastSpawnTime < kSpawnGapMs) return 0;
    // Nodes that have burst count until their grid has faded.
    if (SpawnRefused(List.Count(), 2, 1, 0.0f, x, y)) return 0;
    bool crowded = false;
    // IsDead is not looked at: a burst node keeps its surroundings blocked until its grid has
    // faded. A distance of exactly 245 is allowed.
    List.ForEachObject([&](const TPestilenceNode& o) {
        if (Distance(Trunc(o.X), Trunc(o.Y), x, y) < kNodeSpacing) crowded = true;
    });
    if (crowded) return 0;

    auto e = std::make_shared<TPestilenceNode>();
    List.Add(e);
    e->SpriteNumber = irnd(1, SpriteCount);
    LastSpawnTime = now;
    e->X = static_cast<float>(x);
    e->Y = static_cast<float>(y);
    e->NodeType = static_cast<uint8_t>(irnd(0, 1));
    e->Transparency = 0.0f;
    e->GridTransparency = 0.0;
    TSpawnEffect::Fire(x, y, 1.55f, Color[0], Color[1], Color[2]);
    PlaySfx(SndEnmPestilenceBorn, static_cast<float>(x), static_cast<float>(y), 1, 1, 0);
    return 0;
}

// Two live nodes and one fading grid weigh 4, or 2 on a hard seed.
int TPestilenceNode::EnemyWeight(bool hardSeed) {
    int alive = 0;
    List.ForEachObject([&alive](const TPestilenceNode& o) {
        if (o.IsDead == 0) ++alive;
    });
    return hardSeed ? alive : alive * 2;
}

// --- one tick ----------------------------------------------------------------------------

int TPestilenceNode::Update() {
    const double dt = Delta;
    if (IsDead == 1) {
        // From the full 0.19 the grid takes about 3800 ticks to vanish, five times as long as it
        // took to rise. A node that died young starts from a lower alpha and goes sooner.
        GridTransparency -= 0.00005 * dt;
        if (!(GridTransparency > 0.0)) Destroy();
        return 0;
    }
    if (GridTransparency < kGridAlpha) GridTransparency += 0.00025 * dt;
    if (Transparency < 1.0f) Transparency += 0.006f * static_cast<float>(dt);
    CoolDown += static_cast<float>(dt);
    // Time alone needs about 10000 ticks to pass kUnstable. Shots shorten this: nine of them add
    // 10.35, enough by themselves.
    Shaker += 0.001f * static_cast<float>(dt);
    if (CoolDown > kJitterTicks) {
        CoolDown = 0.0f;
        // Only entries 0 to 20 are redrawn; the later ones stay 0, so slices from 21 on do not
        // jitter.
        for (int k = 0; k < kJitterRedrawn; ++k) DrawOffset[k] = static_cast<float>(frnd(-Shaker, Shaker));
    }
    // Nothing lowers Shaker, so the build-up cannot be stopped once begun, except by a bomb. At
    // one tick per update it passes 1.7 on the twelfth.
    if (Shaker > kUnstable) ExplosionEffect += 0.15f * static_cast<float>(dt);
    if (ExplosionEffect > kBurstAt) Explode();
    // Runs after the burst check, so a node that bursts in this tick returns at once from
    // Collision and cannot be bombed as well.
    Collision();
    return 0;
}

void TPestilenceNode::Collision() {
    if (IsDead == 1) return;
    EnemyHitSubject who;
    who.enemy = this;
    who.killerName = "Pestilent Data-Node";
    who.onPointlessHit = &PointlessHitOn;
    EnemyHitResult result;
    // Every wave that holds the node ends it again (and counts it again).
    BombWavesStep(who, kHitRow, result);
    // A bombed node is dead: it touches nothing more. One still fading in
    // neither touches the ship nor absorbs shots.
    if (IsDead == 1 || Transparency < kSolidAlpha) return;
    ShipContactStep(who, kHitRow, result);
    // A shield contact leaves the node alive, so shots are still absorbed in the same tick. Their
    // shake counts towards the burst from the next Update on.
    EveryShotWithin(*this, kHitRow.shotHit, [this](TShot& s) {
        s.EnemyDestroy(1, 1);
        Shaker += kShotShake;
    });
}

void TPestilenceNode::PointlessHitOn(TObject& node, PointlessHit hit, float direction) {
    // The cast holds because Collision registers this callback together with a node as the
    // subject.
    auto& self = static_cast<TPestilenceNode&>(node);
    if (hit == PointlessHit::BombWave)
        self.BombDeath(direction);
    else
        self.ShieldBrush(direction);
}

void TPestilenceNode::BombDeath(float direction) {
    TGlow::MassFire(X, Y, 1.0f, 2.0f, 45.0f, direction, Color[0], Color[1], Color[2], 0, 0, 1, 0, 1);
    ParticleManager::Create(X, Y, 10, Color[0], Color[1], Color[2], direction, 1.2f);
    const int32_t x = Trunc(X), y = Trunc(Y);
    TFlash::Fire(x, y, 0.8f, 25, 255, 255, 255, false, false);
    // The stain: the centre and four cells about it, each y offset drawn
    // before its x offset.
    Stain(x, y);
    // With X = 100 (column 6), a reach of 8 gives 92 to 108, so columns 5 or 6. Cells may fall on
    // the same square, which then just stays marked.
    for (int32_t reach : {8, 8, 12, 12}) {
        const int32_t dy = irnd(-reach, reach);
        const int32_t dx = irnd(-reach, reach);
        Stain(Trunc(X + static_cast<float>(dx)), Trunc(Y + static_cast<float>(dy)));
    }
    TLightning::MassFire(X, Y, 32, 18, false);
    IsDead = 1;
    // Explode has no such call: a burst is not entered as a kill.
    CountKill(*this, KillCause::Bomb);
}

// Changes nothing in the node, so it can repeat on every tick of contact.
void TPestilenceNode::ShieldBrush(float direction) {
    TGlow::MassFire(X, Y, 1.0f, 2.0f, 25.0f, direction, kShieldGrey, kShieldGrey, kShieldGrey, 0, 0, 0, 0, 1);
    ParticleManager::Create(X, Y, 15, kShieldGrey, kShieldGrey, kShieldGrey, direction, 1.2f);
    TFlash::Fire(Trunc(X), Trunc(Y), 0.3f, 25, 255, 255, 255, false, false);
}

void TPestilenceNode::Explode() {
    // The strength is set, not added, so bursts in the same tick do not pile up.
    if (ScreenShakeOn != 0) ScreenShake::ShakeStrength = 2.17f;
    PlaySfx(SndNtExplosionBig, X, Y, 1, 1, 0);
    TGlow::MassFire(X, Y, 2.0f, 2.0f, 59.0f, 0.0f, 165, 165, 165, 1, 1, 0, 0, 1);
    TShockWave::Fire(X, Y, 0.55f, 4.0f, true, false);
    const int32_t x = Trunc(X), y = Trunc(Y);
    TFlash::Fire(x, y, 0.95f, 37, 255, 255, 255, false, false);
    TExplosion::Fire(x, y, 1.1f, true);
    TExplosion::Fire(x, y, 0.65f, true);
    TLightning::MassFire(X, Y, 44, 6, false);
    // Seeds of the Pestilence: uncounted, so that no cap refuses them.
    const int32_t n = irnd(10, 16);
    // All seeds start from the node's truncated centre.
    for (int32_t i = 0; i < n; ++i) {
        if (g_observer) g_observer({true, x, y, 0, ""});
        TPestilentInvader::Spawn(x, y, 0, "");
    }
    IsDead = 1;
}

// --- drawing -------------------------------------------------------------------------------

std::vector<TPestilenceNode::Slice> TPestilenceNode::Slices() const {
    std::vector<Slice> slices;
    const plat::ImagePtr image = Body();
    if (!image || SliceCount <= 0) return slices;
    const float s = static_cast<float>(SliceCount);
    // Integer division: a count of 17 gives 8.
    const float half = static_cast<float>(SliceCount / 2);
    const float e = ExplosionEffect;
    // A strip past the image's last row or column would read outside it, and
    // a strip longer than the image is cut at its edge (with its share of
    // the drawn length).
    const bool rows = NodeType == 1;
    const int32_t across = rows ? image->height : image->width;
    const float along = static_cast<float>(std::min(SliceCount, rows ? image->width : image->height));
    const int32_t last = std::min({SliceCount, across - 1, static_cast<int32_t>(DrawOffset.size()) - 1});
    // An image without rows or columns makes last -1, which would turn into a huge size if it were
    // cast unclamped.
    slices.reserve(static_cast<size_t>(std::max(last, 0)));
    for (int32_t i = 1; i <= last; ++i) {
        // Equals 4i + e(8 - i). At rest the strips lie 4 px apart, matching kBodyScale; as the
        // burst builds they close in on slice 8, which stays at 32. At e = 1.7 slice 1 moves from
        // 4 to 15.9 and slice 16 from 64 to 50.4.
        const float step = static_cast<float>(i) * (4.0f - e) + 8.0f * e;
        const float length = s + DrawOffset[static_cast<size_t>(i)] + e / 2.0f;
        const float drawn = length * along / s;
        // Scaling the handle with the length keeps the strip centred while it stretches. With 16
        // slices and an offset of 2 at rest, length is 18 and the handle 9.
        const float handle = half * length / s;
        const float strip = static_cast<float>(i);
        if (rows)
            slices.push_back({0.0f, strip, along, 1.0f, X, Y + step, drawn, 1.0f, handle, half});
        else
            slices.push_back({strip, 0.0f, 1.0f, along, X + step, Y, 1.0f, drawn, half, handle});
    }
    return slices;
}

void TPestilenceNode::DrawGrid() {
    plat::SetAlpha(static_cast<float>(GridTransparency));
    if (plat::ImagePtr grid = VariantOf(GridImages, SpriteNumber)) plat::DrawImage(*grid, X, Y);
}

void TPestilenceNode::DrawBody() {
    DrawGrid();
    if (IsDead == 1) return;
    plat::ImagePtr image = Body();
    if (!image) return;
    // Has to follow DrawGrid, which leaves the grid's much lower alpha set.
    plat::SetAlpha(Transparency);
    for (const Slice& s : Slices())
        plat::DrawSubImageRect(*image, s.x, s.y, s.w, s.h, s.sx, s.sy, s.sw, s.sh, s.hx, s.hy);
}

void TPestilenceNode::DrawGlow() {
    if (IsDead == 1) return;
    plat::SetAlpha(Transparency * 0.8f);
    if (plat::ImagePtr glow = Glow()) plat::DrawImage(*glow, X, Y);
}

void TPestilenceNode::DrawAll() {
    if (List.Empty()) return;
    // An empty list returns before this, leaving the drawing state untouched. Grids and bodies
    // take the caller's blend.
    plat::SetRotation(0.0f);
    plat::SetScale(kBodyScale, kBodyScale);
    List.ForEach([](const std::shared_ptr<TPestilenceNode>& e) { e->DrawBody(); });
    // A second pass over the list, so that the glows also brighten neighbouring bodies and the
    // blend changes only once. Blend and alpha are put back afterwards, the scale is not.
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetScale(kGlowScale, kGlowScale);
    List.ForEach([](const std::shared_ptr<TPestilenceNode>& e) { e->DrawGlow(); });
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
}

void TPestilenceNode::DrawAllGlow() {
    if (List.Empty()) return;
    plat::SetRotation(0.0f);
    plat::SetScale(kBodyScale, kBodyScale);
    // DrawGrid instead of DrawBody keeps the sharp slices out of the glow texture. The blend stays
    // the caller's for both passes.
    List.ForEach([](const std::shared_ptr<TPestilenceNode>& e) { e->DrawGrid(); });
    plat::SetScale(kGlowPassScale, kGlowPassScale);
    List.ForEach([](const std::shared_ptr<TPestilenceNode>& e) { e->DrawGlow(); });
    plat::SetAlpha(1.0f);
}
