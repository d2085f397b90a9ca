#include "world/effects/warm_up.h"

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/game_state.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/particles.h"
#include "world/effects/score_register.h"
#include "world/effects/shock_wave.h"
#include "world/effects/shot_ghost.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/thrust.h"
#include "world/effects/world_pass.h"
#include "world/world_types.h"

namespace {

// Ticks the effects run before they are drawn: sparks get their streaks,
// explosions and shock waves their later frames.
constexpr int kTicks = 12;

// Each kind of effect twice in a row, in two shades: a frame draws runs of
// one kind in one drawing state, which a renderer may send as one draw with
// a colour per corner, and that draw needs code of its own.
void FireEachTwice() {
    const float x = static_cast<float>(ArenaWidth / 2), y = static_cast<float>(ArenaHeight / 2);
    const auto ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    for (int k = 0; k < 2; ++k) TFlash::Fire(ix, iy, 3.0f, 175, 185 - 60 * k, 165, 165, false, false);
    for (int k = 0; k < 2; ++k) TFlash::Fire(ix + 120, iy, 0.3f, 25, 255, 255 - 60 * k, 255, true, false);
    for (int k = 0; k < 2; ++k) TExplosion::Fire(ix - 120, iy + 10 * k, 0.55f, false);
    for (int k = 0; k < 2; ++k) TExplosion::Fire(ix + 60, iy + 60 + 10 * k, 0.55f, true);
    for (int k = 0; k < 2; ++k) TShockWave::Fire(x, y, 1.0f - 0.2f * k, 1.0f, false, false);
    for (int k = 0; k < 2; ++k) TShockWave::Fire(x, y, 1.0f - 0.2f * k, 1.0f, true, true);
    for (int k = 0; k < 2; ++k) TLightning::MassFire(x, y, 120, 3, false);
    for (int k = 0; k < 2; ++k) TLightning::MassFire(x, y, 120, 2, true);
    for (int k = 0; k < 2; ++k) ParticleManager::Create(x, y, 75, 200, 200 - 60 * k, 200, 0.0f, 3.0f);
    for (int k = 0; k < 2; ++k) TGlow::MassFire(x, y, 2, 2, 20, 0, 240, 240 - 60 * k, 240, 1, 0, 1, 0, 1);
    for (int k = 0; k < 2; ++k) TGlow::MassFire(x, y, 1.0f, 2.0f, 7, 45.0f, 200, 120 + 60 * k, 80, 0, 0, 0, 0, 1);
    for (int k = 0; k < 2; ++k) TThrust::Fire(ix, iy + 14 + 4 * k, 1.0f, 255, 160 - 60 * k, 60, 0);
    for (int k = 0; k < 2; ++k) TScoreRegister::Fire(ix, iy - 40 - 20 * k, 100, "", ScoreTextStyle::KillAward);
    for (int k = 0; k < 2; ++k) TSpawnEffect::Fire(ix - 60, iy - 60, 0.8f, 255, 255 - 60 * k, 255);
    for (int k = 0; k < 2; ++k) TShotGhost::Fire(x, y - 30 - 10 * k, 0.0f, 0);
}

void TickEffects() {
    TFlash::UpdateAll();
    TExplosion::UpdateAll();
    TShockWave::UpdateAll();
    TLightning::UpdateAll();
    ParticleManager::UpdateAll();
    TGlow::UpdateAll();
    TThrust::UpdateAll();
    TScoreRegister::UpdateAll();
    TSpawnEffect::UpdateAll();
    TShotGhost::UpdateAll();
}

// A quad batch and a line batch with texturing off (the backdrops, the
// sparks' streaks, the scan lines, the fences and the bolts draw so),
// alpha-blended and added.
void DrawBatches() {
    for (const plat::BlendMode blend : {plat::BLEND_ALPHA, plat::BLEND_LIGHT}) {
        plat::SetBlend(blend);
        plat::BeginBatch(plat::BatchKind::Quads);
        plat::BatchVertex(10, 10, 255, 255, 255, 0.5f);
        plat::BatchVertex(40, 10, 255, 255, 255, 0.5f);
        plat::BatchVertex(40, 40, 255, 255, 255, 0.5f);
        plat::BatchVertex(10, 40, 255, 255, 255, 0.5f);
        plat::EndBatch();
        plat::BeginBatch(plat::BatchKind::Lines);
        plat::BatchVertex(10, 50, 255, 255, 255, 0.5f);
        plat::BatchVertex(40, 50, 255, 255, 255, 0.5f);
        plat::EndBatch();
    }
    plat::SetBlend(plat::BLEND_ALPHA);
}

// One image of each size and kind among the enemy types' generated sprites.
// The types' rows name their sprite tables, so a type joins here by its row;
// one that generates nothing yet adds nothing.
std::vector<plat::Image*> EnemyImageKinds() {
    std::vector<plat::Image*> kinds;
    std::set<std::tuple<int, int, int>> seen;
    for (const WorldType* row : WorldTypes()) {
        if (!row->enemy || !row->spriteTables) continue;
        for (std::vector<plat::ImagePtr>* table : row->spriteTables())
            for (const plat::ImagePtr& image : *table)
                if (image && image->FrameCount() > 0 && seen.insert({image->width, image->height, image->flags}).second)
                    kinds.push_back(image.get());
    }
    return kinds;
}

// Enemies draw their bodies blended and their glows added on the screen, and
// their glows blended into the glow texture; each kind of image is drawn so,
// twice in a row in two shades (a run of enemies of one kind).
void DrawEnemyImages(const std::vector<plat::Image*>& kinds) {
    for (const plat::BlendMode blend : {plat::BLEND_ALPHA, plat::BLEND_LIGHT}) {
        plat::SetBlend(blend);
        for (plat::Image* image : kinds)
            for (int k = 0; k < 2; ++k) {
                plat::SetAlpha(1.0f - 0.3f * static_cast<float>(k));
                plat::DrawImage(*image, 60.0f + 40.0f * static_cast<float>(k), 60.0f, 0);
            }
    }
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

}  // namespace

void WarmUpWorldPass() {
    if (!plat::GraphicsOpen()) return;
    // Its own random numbers: the game's sequence is not drawn from.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    plat::SetRandomSource([&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    });
    const double delta = Delta;
    const float logicRate = LogicRate, glow = SlowMotionGlow;
    const int32_t frenzyUntil = FrenzyUntil, backbufferEnable = BackbufferEnable;

    const float fullDelta = FixedRateLogic ? FixedRateLogic->FullDelta : 1.0f;
    const std::vector<plat::Image*> enemyImages = EnemyImageKinds();
    FireEachTwice();
    // The scan lines and the frenzy meter's glow come with slow motion and
    // a frenzy.
    LogicRate = 199.0f;
    SlowMotionGlow = 0.2f;
    FrenzyUntil = 1;
    // The effects as they start, then a few ticks on (sparks with their
    // streaks, explosions and shock waves in later frames).
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            if (FixedRateLogic) FixedRateLogic->SetDelta(1.0f);
            for (int i = 0; i < kTicks; ++i) TickEffects();
        }
        if (BackbufferImage) {
            BackbufferEnable = 1;
            DrawWorld();
        }
        BackbufferEnable = 0;
        DrawWorld();
        if (BackbufferImage) {
            tRender::TextureRender_Begin(BackbufferImage, true);
            DrawBatches();
            DrawEnemyImages(enemyImages);
            tRender::TextureRender_End();
        }
        DrawBatches();
        DrawEnemyImages(enemyImages);
        // Reading a pixel back makes the renderer draw what it was given
        // now, before the clear below could drop it.
        plat::GrabBackBuffer(0, 0, 1, 1);
    }
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
    plat::SetScale(1.0f, 1.0f);
    plat::SetRotation(0.0f);
    SetGameColor(255, 255, 255);

    // Nothing of it stays: not on the screen, in the glow texture or in the
    // arena.
    if (BackbufferImage) {
        tRender::TextureRender_Begin(BackbufferImage, true);
        tRender::Cls(0xFF000000u);
        tRender::TextureRender_End();
        tRender::BackBufferRender_Begin();
        tRender::BackBufferRender_End();
    }
    plat::Cls();
    ClearGameObjects(0);
    CollectWorldGarbage();

    LogicRate = logicRate;
    SlowMotionGlow = glow;
    FrenzyUntil = frenzyUntil;
    BackbufferEnable = backbufferEnable;
    Delta = delta;
    if (FixedRateLogic) FixedRateLogic->FullDelta = fullDelta;
    plat::SetRandomSource(nullptr);
}
