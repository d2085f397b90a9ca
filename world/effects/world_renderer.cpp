/*
 * Advances the world by one tick and paints one frame by walking fixed tables of calls: one table
 * for updates, one for the plain picture and two for the glow picture. UpdateWorld steps the
 * backdrop first and the update table after it. DrawWorld paints either straight onto the screen
 * or first into BackbufferImage and then onto the screen, with that texture laid over the result.
 * BackgroundType selects the backdrop in both. The helpers pass blend, alpha, scale and colour on
 * through the shared state of plat, so the order of calls matters.
 */
#include "world/effects/world_renderer.h"

#include <cstdio>
#include <initializer_list>

#include "frontend/bomb_hud.h"
#include "frontend/intro.h"
#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/prototypes.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "world/director.h"
#include "world/effects/explosion.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/lightning.h"
#include "world/effects/motion_blur.h"
#include "world/effects/particles.h"
#include "world/effects/render.h"
#include "world/effects/score_register.h"
#include "world/effects/screen_shake.h"
#include "world/effects/shock_wave.h"
#include "world/effects/shot_ghost.h"
#include "world/effects/spawn_effect.h"
#include "world/effects/star_field.h"
#include "world/effects/thrust.h"

// UpdateWorld moves this only when a step runs, so the first tick after a long spell on another
// backdrop steps at once.
int32_t LifeUpdateTime = 0;
int32_t WaterUpdateTime = 0;

namespace {

WorldPassTrace g_trace;

void Trace(const char* name) {
    // Calling an empty std::function throws, so the test has to stay in front of the call.
    if (g_trace) g_trace(name);
}

// The name of a call with its arguments, for the trace only.
void TraceCall(const char* name, std::initializer_list<double> args) {
    // Leaves before any text is built, so a frame without a hook pays only for this test.
    if (!g_trace) return;
    std::string text = name;
    text += '(';
    bool first = true;
    for (double a : args) {
        char number[32];
        // %g prints at most six significant digits and drops trailing zeros, so the buffer has
        // ample room: a ship at (400, 300.5) gives "TStarField.DrawAll(400, 300.5, 3, 0)".
        std::snprintf(number, sizeof number, "%g", a);
        if (!first) text += ", ";
        text += number;
        first = false;
    }
    text += ')';
    g_trace(text);
}

// One step of a fixed list: its name for the trace and the call itself.
struct WorldStep {
    // Only the pointer is kept, so the text must outlive the table; the string literals used below
    // do.
    const char* name;
    // A plain function pointer: a lambda converts to it only if it captures nothing. RunSteps
    // calls it untested, so each row needs one.
    void (*run)();
};

void RunSteps(const WorldStep* steps, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        Trace(steps[i].name);
        steps[i].run();
    }
}

// Takes the row count from the array type, so a row added to or removed from a table needs no
// change anywhere else.
template <size_t N>
void RunSteps(const WorldStep (&steps)[N]) {
    RunSteps(steps, N);
}

// Every type's tick after the backdrop. Objects made during the pass by a
// later type are updated in the same tick; the ship moves after the shots and
// before every enemy; due spawns appear after all enemies have moved.
const WorldStep kTypeUpdates[] = {
    {"TMotionBlur.UpdateAll", [] { TMotionBlur::UpdateAll(); }},
    {"ParticleManager.UpdateAll", [] { ParticleManager::UpdateAll(); }},
    {"TGlow.UpdateAll", [] { TGlow::UpdateAll(); }},
    {"TShot.UpdateAll", [] { TShot::UpdateAll(); }},
    {"TShotGhost.UpdateAll", [] { TShotGhost::UpdateAll(); }},
    {"TThrust.UpdateAll", [] { TThrust::UpdateAll(); }},
    {"TBombHud.UpdateAll", [] { TBombHud::UpdateAll(); }},
    {"TPlayerShip.Update", [] { if (Player) Player->Update(); }},
    {"TInvader.UpdateAll", [] { TInvader::UpdateAll(); }},
    {"TPlayerBomb.UpdateAll", [] { TPlayerBomb::UpdateAll(); }},
    {"TFlash.UpdateAll", [] { TFlash::UpdateAll(); }},
    {"TExplosion.UpdateAll", [] { TExplosion::UpdateAll(); }},
    {"TShockWave.UpdateAll", [] { TShockWave::UpdateAll(); }},
    {"TPowerUp.UpdateAll", [] { TPowerUp::UpdateAll(); }},
    {"TSpawnEffect.UpdateAll", [] { TSpawnEffect::UpdateAll(); }},
    {"TSpinner.UpdateAll", [] { TSpinner::UpdateAll(); }},
    {"TChaser.UpdateAll", [] { TChaser::UpdateAll(); }},
    {"TMineLayer.UpdateAll", [] { TMineLayer::UpdateAll(); }},
    {"TMine.UpdateAll", [] { TMine::UpdateAll(); }},
    {"TAsteroid.UpdateAll", [] { TAsteroid::UpdateAll(); }},
    {"TBoid.UpdateAll", [] { TBoid::UpdateAll(); }},
    {"TThief.UpdateAll", [] { TThief::UpdateAll(); }},
    {"TPestilentInvader.UpdateAll", [] { TPestilentInvader::UpdateAll(); }},
    {"TLightning.UpdateAll", [] { TLightning::UpdateAll(); }},
    {"TPestilence.UpdateAll", [] { TPestilence::UpdateAll(); }},
    {"TPestilenceNode.UpdateAll", [] { TPestilenceNode::UpdateAll(); }},
    {"TScoreRegister.UpdateAll", [] { TScoreRegister::UpdateAll(); }},
    {"TDataProbe.UpdateAll", [] { TDataProbe::UpdateAll(); }},
    {"TSnake.UpdateAll", [] { TSnake::UpdateAll(); }},
    {"TSpawnQueue.UpdateAll", [] { TSpawnQueue::UpdateAll(); }},
    {"ScreenShake.Update", [] { ScreenShake::Update(); }},
};

// The world straight onto the screen, back to front, after the backdrop.
const WorldStep kPlainDraws[] = {
    {"TPestilence.DrawAll", [] { TPestilence::DrawAll(); }},
    {"TMotionBlur.DrawAll", [] { TMotionBlur::DrawAll(); }},
    {"TPestilenceNode.DrawAll", [] { TPestilenceNode::DrawAll(); }},
    {"TShot.DrawAll", [] { TShot::DrawAll(); }},
    {"TSpawnEffect.DrawAll", [] { TSpawnEffect::DrawAll(); }},
    {"TInvader.DrawAll", [] { TInvader::DrawAll(); }},
    {"TSpinner.DrawAll", [] { TSpinner::DrawAll(); }},
    {"TSnake.DrawAll", [] { TSnake::DrawAll(); }},
    {"TChaser.DrawAll", [] { TChaser::DrawAll(); }},
    {"TMine.DrawAll", [] { TMine::DrawAll(); }},
    {"TMine.DrawAllGlow(1)", [] { TMine::DrawAllGlow(1); }},
    {"TMineLayer.DrawAll", [] { TMineLayer::DrawAll(); }},
    {"TAsteroid.DrawAll", [] { TAsteroid::DrawAll(); }},
    {"TBoid.DrawAll", [] { TBoid::DrawAll(); }},
    {"TThief.DrawAll", [] { TThief::DrawAll(); }},
    {"TPestilentInvader.DrawAll", [] { TPestilentInvader::DrawAll(); }},
    {"TDataProbe.DrawAll", [] { TDataProbe::DrawAll(); }},
    {"TThrust.DrawAll", [] { TThrust::DrawAll(); }},
    {"TPlayerShip.Draw", [] { if (Player) Player->Draw(); }},
    {"TPowerUp.DrawAll", [] { TPowerUp::DrawAll(); }},
    {"TShotGhost.DrawAll", [] { TShotGhost::DrawAll(); }},
    {"ParticleManager.DrawAll", [] { ParticleManager::DrawAll(); }},
    {"TGlow.DrawAll", [] { TGlow::DrawAll(); }},
    {"TExplosion.DrawAll(1)", [] { TExplosion::DrawAll(true); }},
    {"TShockWave.DrawAll", [] { TShockWave::DrawAll(); }},
    {"TFlash.DrawAll", [] { TFlash::DrawAll(); }},
    {"TLightning.DrawAll", [] { TLightning::DrawAll(); }},
    {"TScoreRegister.DrawAll", [] { TScoreRegister::DrawAll(); }},
    {"TPlayerBomb.DrawAll", [] { TPlayerBomb::DrawAll(); }},
};

// What goes into the glow texture after the backdrop: the glow images of the
// enemies, the lasers, the after-images, flashes and the soft effects.
const WorldStep kGlowDraws[] = {
    {"TPestilence.DrawAll", [] { TPestilence::DrawAll(); }},
    {"TMotionBlur.DrawAll", [] { TMotionBlur::DrawAll(); }},
    {"TPestilenceNode.DrawAllGlow", [] { TPestilenceNode::DrawAllGlow(); }},
    {"TShot.DrawAllGlow", [] { TShot::DrawAllGlow(); }},
    {"TSpawnEffect.DrawAll", [] { TSpawnEffect::DrawAll(); }},
    {"TPowerUp.DrawAllGlow", [] { TPowerUp::DrawAllGlow(); }},
    {"TInvader.DrawAllGlow", [] { TInvader::DrawAllGlow(); }},
    {"TSpinner.DrawAllGlow", [] { TSpinner::DrawAllGlow(); }},
    {"TSnake.DrawAllGlow", [] { TSnake::DrawAllGlow(); }},
    {"TChaser.DrawAllGlow", [] { TChaser::DrawAllGlow(); }},
    {"TMine.DrawAllGlow(0)", [] { TMine::DrawAllGlow(0); }},
    {"TMineLayer.DrawAllGlow", [] { TMineLayer::DrawAllGlow(); }},
    {"TAsteroid.DrawAllGlow", [] { TAsteroid::DrawAllGlow(); }},
    {"TBoid.DrawAllGlow", [] { TBoid::DrawAllGlow(); }},
    {"TThief.DrawAllGlow", [] { TThief::DrawAllGlow(); }},
    {"TDataProbe.DrawAllGlow", [] { TDataProbe::DrawAllGlow(); }},
    {"TPestilentInvader.DrawAllGlow", [] { TPestilentInvader::DrawAllGlow(); }},
    {"TThrust.DrawAll", [] { TThrust::DrawAll(); }},
    {"TPlayerShip.DrawGlow", [] { if (Player) Player->DrawGlow(); }},
    {"TShotGhost.DrawAll", [] { TShotGhost::DrawAll(); }},
    {"ParticleManager.DrawAllGlow", [] { ParticleManager::DrawAllGlow(); }},
    {"TGlow.DrawAll", [] { TGlow::DrawAll(); }},
    {"TExplosion.DrawAllGlow", [] { TExplosion::DrawAllGlow(); }},
    {"TShockWave.DrawAll", [] { TShockWave::DrawAll(); }},
    {"TFlash.DrawAllGlow", [] { TFlash::DrawAllGlow(); }},
    {"TLightning.DrawAllGlow", [] { TLightning::DrawAllGlow(); }},
    {"TScoreRegister.DrawAllGlow", [] { TScoreRegister::DrawAllGlow(); }},
};

// The sharp picture under the glow. The backdrop, the after-images, the
// flashes and the mine lasers show only through the texture.
const WorldStep kSharpDraws[] = {
    {"TPestilence.DrawAll", [] { TPestilence::DrawAll(); }},
    {"TPestilenceNode.DrawAll", [] { TPestilenceNode::DrawAll(); }},
    {"TShot.DrawAll", [] { TShot::DrawAll(); }},
    {"TSpawnEffect.DrawAll", [] { TSpawnEffect::DrawAll(); }},
    {"TInvader.DrawAll", [] { TInvader::DrawAll(); }},
    {"TSpinner.DrawAll", [] { TSpinner::DrawAll(); }},
    {"TSnake.DrawAll", [] { TSnake::DrawAll(); }},
    {"TChaser.DrawAll", [] { TChaser::DrawAll(); }},
    {"TMine.DrawAll", [] { TMine::DrawAll(); }},
    {"TMineLayer.DrawAll", [] { TMineLayer::DrawAll(); }},
    {"TAsteroid.DrawAll", [] { TAsteroid::DrawAll(); }},
    {"TBoid.DrawAll", [] { TBoid::DrawAll(); }},
    {"TThief.DrawAll", [] { TThief::DrawAll(); }},
    {"TPestilentInvader.DrawAll", [] { TPestilentInvader::DrawAll(); }},
    {"TDataProbe.DrawAll", [] { TDataProbe::DrawAll(); }},
    {"TPowerUp.DrawAll", [] { TPowerUp::DrawAll(); }},
    {"TShotGhost.DrawAll", [] { TShotGhost::DrawAll(); }},
    {"TThrust.DrawAll", [] { TThrust::DrawAll(); }},
    {"TGlow.DrawAll", [] { TGlow::DrawAll(); }},
    {"TExplosion.DrawAll(0)", [] { TExplosion::DrawAll(false); }},
    {"TShockWave.DrawAll", [] { TShockWave::DrawAll(); }},
    {"TLightning.DrawAll", [] { TLightning::DrawAll(); }},
    {"TScoreRegister.DrawAll", [] { TScoreRegister::DrawAll(); }},
    {"TPlayerShip.Draw", [] { if (Player) Player->Draw(); }},
    {"ParticleManager.DrawAll", [] { ParticleManager::DrawAll(); }},
    {"TPlayerBomb.DrawAll", [] { TPlayerBomb::DrawAll(); }},
};

// Milliseconds between two steps of a cellular backdrop at the current rate.
float BackdropStepInterval(float base) { return base + 1000.0f / LogicRate; }

// The type-level tick of the shape backdrops (the star field has none).
void UpdateShapeBackdrop() {
    // Runs on every tick, without the timers of the cellular backdrops. Types 1 to 4, 7 and 8
    // reach the default because UpdateWorld steps them itself. Paired types such as 9 and 10 share
    // one update, as their variant matters only when drawing.
    switch (BackgroundType) {
        case 5: Trace("TBackground.UpdateAll"); TBackground::UpdateAll(); break;
        case 9:
        case 10: Trace("TBoxedIn.UpdateAll"); TBoxedIn::UpdateAll(); break;
        case 11: Trace("TGridHit.UpdateAll"); TGridHit::UpdateAll(); break;
        case 12:
        case 13: Trace("TUpRising.UpdateAll"); TUpRising::UpdateAll(); break;
        case 14:
        case 15: Trace("TSquared.UpdateAll"); TSquared::UpdateAll(); break;
        default: break;
    }
}

// The selected backdrop other than the game of life; half 1 is the dimmer
// plain-path variant.
void DrawShapeOrWaterBackdrop(uint8_t half) {
    // These numbers must agree with UpdateShapeBackdrop, LifeBackdrop and the water test in
    // UpdateWorld; a new backdrop has to be entered wherever it applies.
    const int type = BackgroundType;
    switch (type) {
        case 5:
            // The cast is required: an integer variable inside braces may not turn into a double
            // implicitly, while floats such as px below may.
            TraceCall("TBackground.DrawAll", {double(half)});
            TBackground::DrawAll(half);
            break;
        case 6: {
            // With no ship the star field is still drawn, from position (0, 0).
            const float px = Player ? Player->X : 0.0f;
            const float py = Player ? Player->Y : 0.0f;
            TraceCall("TStarField.DrawAll", {px, py, 3.0, double(half)});
            TStarField::DrawAll(px, py, 3.0f, half);
            break;
        }
        case 7:
        case 8: {
            // Type 7 gives 0 and type 8 gives 1.
            const uint8_t coloured = type == 8 ? 1 : 0;
            TraceCall("Water.Draw", {double(coloured)});
            // Water is not told which half is being drawn, so the two paths differ here only in
            // the plat state they set up beforehand, such as alpha 0.55 against 1.
            if (Water) Water->Draw(coloured);
            break;
        }
        case 9:
        case 10: {
            const uint8_t variant = type == 10 ? 1 : 0;
            TraceCall("TBoxedIn.DrawAll", {double(variant), double(half)});
            TBoxedIn::DrawAll(variant, half);
            break;
        }
        case 11:
            TraceCall("TGridHit.DrawAll", {double(half)});
            TGridHit::DrawAll(half);
            break;
        case 12:
        case 13: {
            const uint8_t variant = type == 13 ? 1 : 0;
            TraceCall("TUpRising.DrawAll", {double(variant), double(half)});
            TUpRising::DrawAll(variant, half);
            break;
        }
        case 14:
        case 15: {
            const uint8_t variant = type == 15 ? 1 : 0;
            // Here half comes before variant, the reverse of TBoxedIn and TUpRising. Both are
            // uint8_t, so a swap would compile without complaint.
            TraceCall("TSquared.DrawAll", {double(half), double(variant)});
            TSquared::DrawAll(half, variant);
            break;
        }
        // The glow path also calls this for the game of life, types 1 to 4, which ends here and
        // draws nothing more.
        default: break;
    }
}

bool LifeBackdrop() { return BackgroundType >= 1 && BackgroundType <= 4; }

void DrawLife() {
    // The step is traced even when there is no GameOfLife object to draw.
    Trace("GameOfLife.Draw");
    if (GameOfLife) GameOfLife->Draw();
}

// The world straight onto the screen (framebuffer effects off).
void DrawPlainPath() {
    plat::SetBlend(plat::BLEND_ALPHA);
    // Dims the backdrop, since this path has no glow texture to soften it; the alpha must be back
    // at 1 before the types are drawn.
    plat::SetAlpha(0.55f);
    if (LifeBackdrop()) {
        DrawLife();
    } else {
        DrawShapeOrWaterBackdrop(1);
    }
    plat::SetAlpha(1.0f);
    RunSteps(kPlainDraws);
}

// Dark lines every 9 pixels over the glow texture: slow motion and its easing
// back, and always in the green monochrome mode.
void DrawScanLines() {
    Trace("scan lines");
    plat::SetLineWidth(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetRotation(0.0f);
    plat::SetScale(2.0f, 2.0f);
    SetGameColor(0, 0, 0);
    // Outside the monochrome mode the lines fade along with the glow: a SlowMotionGlow of 0.4
    // gives an alpha of 0.2, and 0 makes them invisible.
    plat::SetAlpha(ColorMode == 1 ? 0.8f : SlowMotionGlow / 2.0f);
    // Wider lines for a finer texture: a BackbufferRes of 1024 gives 2.5, 512 gives 2, and 256 or
    // less keeps 1. The larger limit has to be tested first.
    if (BackbufferRes > 512) {
        plat::SetLineWidth(2.5f);
    } else if (BackbufferRes > 256) {
        plat::SetLineWidth(2.0f);
    }
    const float right = static_cast<float>(VirtualWidth);
    if (UseGL) {
        int r = 0, g = 0, b = 0;
        // Batch vertices carry their own colour and alpha, so the current ones are read back,
        // after SetGameColor and SetAlpha have settled them.
        plat::GetColor(r, g, b);
        const float a = plat::GetAlpha();
        plat::BeginBatch(plat::BatchKind::Lines);
        // Two vertices make one line. A VirtualHeight of 768 gives rows 1, 10, 19 and so on to
        // 766, which is 86 lines.
        for (int y = 1; y <= VirtualHeight; y += 9) {
            plat::BatchVertex(0.0f, static_cast<float>(y), r, g, b, a);
            plat::BatchVertex(right, static_cast<float>(y), r, g, b, a);
        }
        plat::EndBatch();
    } else {
        // The same rows as the batch, one call per line, using the colour and alpha already set.
        for (int y = 1; y <= VirtualHeight; y += 9) {
            plat::DrawLine(0.0f, static_cast<float>(y), right, static_cast<float>(y));
        }
    }
}

// The glowing copy of the frenzy meter while a frenzy runs (the HUD draws the
// sharp one on top).
void DrawFrenzyMeterGlow() {
    Trace("frenzy meter");
    // The added 0.25 keeps the meter visible in the texture even when SlowMotionGlow is 0.
    plat::SetAlpha(SlowMotionGlow + 0.25f);
    plat::SetRotation(0.0f);
    plat::SetScale(3.0f, 3.0f);
    SetGameColor(255, 128, 0);
    const float x = static_cast<float>(ArenaWidth - 240);
    const float y = 33.0f;
    if (ImgFrenzyMeter) plat::DrawImage(*ImgFrenzyMeter, x, y, 0);
    if (ImgFrenzyBar) {
        // The same fill serves as drawn width and source width, so the bar is cut off rather than
        // stretched. A FrenzyBar of 0 leaves a sliver of 1, and 10 gives 41, before the scale of
        // 3.
        const float fill = static_cast<float>(1.0 + FrenzyBar * 4.0);
        plat::DrawSubImageRect(*ImgFrenzyBar, x, y, fill, 7.0f, 0.0f, 0.0f, fill, 7.0f, 0.0f, 0.0f, 0);
    }
    // Puts colour, scale and alpha back so that the orange and the triple size do not leak into
    // later drawing.
    SetGameColor(255, 255, 255);
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
}

// The glow texture stretched over the whole virtual screen, added on top of
// the sharp picture.
void CompositeGlowTexture() {
    Trace("glow composite");
    // Dereferenced without a test: DrawWorld takes the glow path only when the texture exists.
    plat::Image& image = *BackbufferImage;
    const float w = static_cast<float>(VirtualWidth);
    const float h = static_cast<float>(VirtualHeight);
    // Added light can only brighten, so black parts of the texture leave the sharp picture as it
    // is. The scan lines therefore appear as gaps in the glow, not as black stripes.
    plat::SetBlend(plat::BLEND_LIGHT);
    // The glow strengthens with slow motion: 0.55 at rest, 0.95 at a SlowMotionGlow of 0.4.
    plat::SetAlpha(0.55f + SlowMotionGlow);
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    SetGameColor(255, 255, 255);
    // Whatever the texture's handle, its top-left corner lands on (0, 0).
    const float hx = image.width > 0 ? image.handleX * w / static_cast<float>(image.width) : 0.0f;
    // Scales the handle as the image is scaled: a handleY of 128 in a texture 256 high, stretched
    // to 768, gives 384, and drawing there cancels the offset. The size test avoids dividing by
    // zero.
    const float hy = image.height > 0 ? image.handleY * h / static_cast<float>(image.height) : 0.0f;
    plat::DrawImageRect(image, hx, hy, w, h, 0);
}

// The frame drawn twice: soft and low-resolution into the glow texture, then
// sharp onto the screen with the texture added on top.
void DrawGlowPath() {
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
    Trace("tRender.TextureRender_Begin");
    tRender::TextureRender_Begin(BackbufferImage, true);

    plat::SetAlpha(1.0f);
    if (LifeBackdrop()) DrawLife();
    // Set again after DrawLife, so that no blend mode left by it reaches the steps that follow.
    plat::SetBlend(plat::BLEND_ALPHA);
    DrawShapeOrWaterBackdrop(0);

    RunSteps(kGlowDraws);
    // Comes after the glow table so the lines cross the glow of the enemies, and before the meter
    // so that the meter stays unstriped.
    if (LogicRate < 200.0f || ColorMode == 1) DrawScanLines();
    if (FrenzyUntil != 0) DrawFrenzyMeterGlow();

    Trace("tRender.TextureRender_End");
    // The texture has to be finished before the screen pass starts, because CompositeGlowTexture
    // draws from it.
    tRender::TextureRender_End();

    // DrawScanLines leaves the colour black, so white is restored before the sharp pass.
    SetGameColor(255, 255, 255);
    Trace("tRender.BackBufferRender_Begin");
    tRender::BackBufferRender_Begin();
    Trace("tRender.Cls");
    // The sharp table holds no backdrop, so this colour is the ground on which the glow is added.
    tRender::Cls(ClearColor);

    RunSteps(kSharpDraws);
    // Must follow all the sharp steps, or their images would cover the glow, and must come before
    // the back-buffer pass ends.
    CompositeGlowTexture();

    Trace("tRender.BackBufferRender_End");
    tRender::BackBufferRender_End();
    // The composite leaves light blending and a partial alpha behind; whatever is drawn after the
    // world starts from the normal state.
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

}  // namespace

void SetWorldPassTrace(WorldPassTrace trace) { g_trace = std::move(trace); }

void UpdateWorld() {
    // One clock reading serves both the test and the stored time.
    const int32_t now = plat::MilliSecs();
    // At a LogicRate of 200 the interval is 55 + 5 = 60 ms, at 50 it is 75 ms, so slow motion
    // slows the cells too.
    if (LifeBackdrop() && static_cast<float>(now - LifeUpdateTime) >= BackdropStepInterval(55.0f)) {
        Trace("GameOfLife.Update");
        if (GameOfLife) GameOfLife->Update();
        // Set to now rather than moved on by the interval: a late tick makes one step, and missed
        // steps are not caught up.
        LifeUpdateTime = now;
    }
    // Works like the game of life with a shorter base: 35 ms at a LogicRate of 200.
    if ((BackgroundType == 7 || BackgroundType == 8) &&
        static_cast<float>(now - WaterUpdateTime) >= BackdropStepInterval(30.0f)) {
        Trace("Water.Update");
        if (Water) Water->Update();
        WaterUpdateTime = now;
    }
    UpdateShapeBackdrop();
    RunSteps(kTypeUpdates);
}

void DrawWorld() {
    Trace("ScreenShake.Draw");
    // Called ahead of the choice, so neither path has to do it; the matching update is the last
    // row of kTypeUpdates.
    ScreenShake::Draw();
    // Without a glow texture (before the graphics set-up made one) the frame
    // goes the plain way.
    if (BackbufferEnable == 1 && BackbufferImage) {
        DrawGlowPath();
    } else {
        DrawPlainPath();
    }
}
