#include "world/effects/warm_up.h"

#include <cstdint>
#include <functional>
#include <iterator>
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
#include "world/run_state.h"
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
using Fire = void (*)(float x, float y, int32_t ix, int32_t iy);
constexpr Fire kEffects[] = {
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TFlash::Fire(ix, iy, 3.0f, 175, 185 - 60 * k, 165, 165, false, false);
    },
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TFlash::Fire(ix + 120, iy, 0.3f, 25, 255, 255 - 60 * k, 255, true, false);
    },
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TExplosion::Fire(ix - 120, iy + 10 * k, 0.55f, false);
    },
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TExplosion::Fire(ix + 60, iy + 60 + 10 * k, 0.55f, true);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TShockWave::Fire(x, y, 1.0f - 0.2f * k, 1.0f, false, false);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TShockWave::Fire(x, y, 1.0f - 0.2f * k, 1.0f, true, true);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TLightning::MassFire(x, y, 120, 3, false);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TLightning::MassFire(x, y, 120, 2, true);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) ParticleManager::Create(x, y, 75, 200, 200 - 60 * k, 200, 0.0f, 3.0f);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TGlow::MassFire(x, y, 2, 2, 20, 0, 240, 240 - 60 * k, 240, 1, 0, 1, 0, 1);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TGlow::MassFire(x, y, 1.0f, 2.0f, 7, 45.0f, 200, 120 + 60 * k, 80, 0, 0, 0, 0, 1);
    },
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TThrust::Fire(ix, iy + 14 + 4 * k, 1.0f, 255, 160 - 60 * k, 60, 0);
    },
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TScoreRegister::Fire(ix, iy - 40 - 20 * k, 100, "", ScoreTextStyle::KillAward);
    },
    [](float, float, int32_t ix, int32_t iy) {
        for (int k = 0; k < 2; ++k) TSpawnEffect::Fire(ix - 60, iy - 60, 0.8f, 255, 255 - 60 * k, 255);
    },
    [](float x, float y, int32_t, int32_t) {
        for (int k = 0; k < 2; ++k) TShotGhost::Fire(x, y - 30 - 10 * k, 0.0f, 0);
    },
};
constexpr int kEffectCount = static_cast<int>(std::size(kEffects));

void FireTwice(int effect) {
    const float x = static_cast<float>(ArenaWidth / 2), y = static_cast<float>(ArenaHeight / 2);
    kEffects[effect](x, y, static_cast<int32_t>(x), static_cast<int32_t>(y));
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
void DrawEnemyImage(plat::Image& image, plat::BlendMode blend) {
    plat::SetBlend(blend);
    for (int k = 0; k < 2; ++k) {
        plat::SetAlpha(1.0f - 0.3f * static_cast<float>(k));
        plat::DrawImage(image, 60.0f + 40.0f * static_cast<float>(k), 60.0f, 0);
    }
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

// The game's state a step changes, and its own random numbers: set up when
// a step begins, and everything given back and cleared when it ends.
class StepScope {
public:
    // `slowFrenzy`: with slow motion and a frenzy, which bring the scan
    // lines and the frenzy meter's glow.
    explicit StepScope(bool slowFrenzy = false) {
        plat::SetRandomSource([this] {
            state_ ^= state_ << 13;
            state_ ^= state_ >> 7;
            state_ ^= state_ << 17;
            return state_;
        });
        // The states are what the step is after, not the pixels.
        plat::SetOnePixelClip(true);
        if (slowFrenzy) {
            LogicRate = 199.0f;
            SlowMotionGlow = 0.2f;
            FrenzyUntil = 1;
        }
    }
    ~StepScope() {
        // Reading a pixel back makes the renderer draw what it was given
        // now, before the clear below could drop it.
        plat::GrabBackBuffer(0, 0, 1, 1);
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1.0f);
        plat::SetScale(1.0f, 1.0f);
        plat::SetRotation(0.0f);
        SetGameColor(255, 255, 255);
        // Nothing of it stays: not on the screen, in the glow texture or in
        // the arena.
        if (BackbufferImage) {
            tRender::TextureRender_Begin(BackbufferImage, true);
            tRender::Cls(0xFF000000u);
            tRender::TextureRender_End();
            tRender::BackBufferRender_Begin();
            tRender::BackBufferRender_End();
        }
        plat::Cls();
        plat::SetOnePixelClip(clip_);
        ClearGameObjects(0);
        CollectWorldGarbage();
        LogicRate = logicRate_;
        SlowMotionGlow = glow_;
        FrenzyUntil = frenzyUntil_;
        BackbufferEnable = backbufferEnable_;
        Delta = delta_;
        if (FixedRateLogic) FixedRateLogic->FullDelta = fullDelta_;
        plat::SetRandomSource(nullptr);
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
    const bool clip_ = plat::OnePixelClip();
    const double delta_ = Delta;
    const float logicRate_ = LogicRate, glow_ = SlowMotionGlow;
    const int32_t frenzyUntil_ = FrenzyUntil, backbufferEnable_ = BackbufferEnable;
    const float fullDelta_ = FixedRateLogic ? FixedRateLogic->FullDelta : 1.0f;
};

// The world drawn through the glow texture, or the plain way.
void DrawWorldBy(bool glowPath) {
    BackbufferEnable = glowPath ? 1 : 0;
    DrawWorld();
}

using Step = std::function<void()>;

// The steps in order, each about one drawing state new to the renderer:
// the empty arena in slow motion and a frenzy on each path; each effect as
// it starts and a few ticks on (sparks with their streaks, explosions and
// shock waves in later frames) on each path; the batches and then each kind
// of enemy image, blended and added, into the glow texture and on the
// screen.
std::vector<Step> Steps() {
    std::vector<Step> steps;
    const bool texture = BackbufferImage != nullptr;
    std::vector<bool> paths;
    if (texture) paths.push_back(true);
    paths.push_back(false);
    for (const bool glowPath : paths)
        steps.push_back([glowPath] {
            StepScope scope(true);
            DrawWorldBy(glowPath);
        });
    for (int effect = 0; effect < kEffectCount; ++effect)
        for (const bool later : {false, true})
            for (const bool glowPath : paths)
                steps.push_back([effect, later, glowPath] {
                    StepScope scope;
                    FireTwice(effect);
                    if (later) {
                        if (FixedRateLogic) FixedRateLogic->SetDelta(1.0f);
                        for (int i = 0; i < kTicks; ++i) TickEffects();
                    }
                    DrawWorldBy(glowPath);
                });
    std::vector<bool> targets;
    if (texture) targets.push_back(true);
    targets.push_back(false);
    for (const bool intoTexture : targets)
        steps.push_back([intoTexture] {
            StepScope scope;
            if (intoTexture) tRender::TextureRender_Begin(BackbufferImage, true);
            DrawBatches();
            if (intoTexture) tRender::TextureRender_End();
        });
    // A kind by its place among the kinds when its step runs: a new seed
    // between two steps makes new images.
    const size_t kinds = EnemyImageKinds().size();
    for (size_t kind = 0; kind < kinds; ++kind)
        for (const plat::BlendMode blend : {plat::BLEND_ALPHA, plat::BLEND_LIGHT})
            for (const bool intoTexture : targets)
                steps.push_back([kind, blend, intoTexture] {
                    const std::vector<plat::Image*> now = EnemyImageKinds();
                    if (kind >= now.size()) return;
                    StepScope scope;
                    if (intoTexture) tRender::TextureRender_Begin(BackbufferImage, true);
                    DrawEnemyImage(*now[kind], blend);
                    if (intoTexture) tRender::TextureRender_End();
                });
    return steps;
}

// The steps of the spread warm-up, made at its first step (the sprite banks
// are generated by then), and the next to run.
std::vector<Step> g_steps;
size_t g_nextStep = 0;
bool g_stepsMade = false;

}  // namespace

void WarmUpWorldPass() {
    if (!plat::GraphicsOpen()) return;
    for (const Step& step : Steps()) step();
}

bool WarmUpWorldPassStep() {
    if (!plat::GraphicsOpen() || WorldPassWarm()) return false;
    if (!g_stepsMade) {
        g_steps = Steps();
        g_stepsMade = true;
    }
    if (g_nextStep >= g_steps.size()) return false;
    g_steps[g_nextStep++]();
    if (g_nextStep >= g_steps.size()) g_steps.clear();
    return true;
}

bool WorldPassWarm() { return g_stepsMade && g_steps.empty(); }

void FinishWorldPassWarmUp() {
    while (WarmUpWorldPassStep()) {
    }
}
