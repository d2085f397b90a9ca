#include "world/effects/world_pass.h"

#include <cstdio>
#include <initializer_list>

#include "platform/core/clock.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "shell/game_state.h"
#include "shell/loaders.h"
#include "world/world_types.h"
#include "world/run_state.h"
#include "shell/render.h"
#include "world/effects/screen_shake.h"
#include "world/effects/backdrop_style.h"
#include "world/effects/background.h"
#include "world/effects/boxed_in.h"
#include "world/effects/game_of_life.h"
#include "world/effects/grid_hit.h"
#include "world/effects/squared.h"
#include "world/effects/star_field.h"
#include "world/effects/up_rising.h"
#include "world/effects/water.h"
#include "world/player_ship.h"

int32_t LifeUpdateTime = 0;
int32_t WaterUpdateTime = 0;

namespace {

WorldPassTrace g_trace;

void Trace(const char* name) {
    if (g_trace) g_trace(name);
}

// The name of a call with its arguments, for the trace only.
void TraceCall(const char* name, std::initializer_list<double> args) {
    if (!g_trace) return;
    std::string text = name;
    text += '(';
    bool first = true;
    for (double a : args) {
        char number[32];
        std::snprintf(number, sizeof number, "%g", a);
        if (!first) text += ", ";
        text += number;
        first = false;
    }
    text += ')';
    g_trace(text);
}

// Runs one walk of the world-type table, each step traced by its name.
void RunSteps(const std::vector<const WorldOp*>& steps) {
    for (const WorldOp* step : steps) {
        if (!step->run) continue;
        Trace(step->name);
        step->run();
    }
}

// Milliseconds between two steps of a cellular backdrop at the current rate.
float BackdropStepInterval(float base) { return base + 1000.0f / LogicRate; }

// The type-level tick of the shape backdrops (the star field has none).
void UpdateShapeBackdrop() {
    switch (BackdropOf(BackgroundType).kind) {
        case BackdropKind::GlowDots: Trace("TBackground.UpdateAll"); TBackground::UpdateAll(); break;
        case BackdropKind::Boxes: Trace("TBoxedIn.UpdateAll"); TBoxedIn::UpdateAll(); break;
        case BackdropKind::Grid: Trace("TGridHit.UpdateAll"); TGridHit::UpdateAll(); break;
        case BackdropKind::Rising: Trace("TUpRising.UpdateAll"); TUpRising::UpdateAll(); break;
        case BackdropKind::Squares: Trace("TSquared.UpdateAll"); TSquared::UpdateAll(); break;
        default: break;
    }
}

// The selected backdrop other than the game of life; half 1 is the dimmer
// plain-path variant.
void DrawShapeOrWaterBackdrop(uint8_t half) {
    const BackdropRow& backdrop = BackdropOf(BackgroundType);
    const uint8_t variant = backdrop.variant;
    switch (backdrop.kind) {
        case BackdropKind::GlowDots:
            TraceCall("TBackground.DrawAll", {double(half)});
            TBackground::DrawAll(half);
            break;
        case BackdropKind::Stars: {
            const float px = Player ? Player->X : 0.0f;
            const float py = Player ? Player->Y : 0.0f;
            TraceCall("TStarField.DrawAll", {px, py, 3.0, double(half)});
            TStarField::DrawAll(px, py, 3.0f, half);
            break;
        }
        case BackdropKind::Water:
            TraceCall("Water.Draw", {double(variant)});
            if (Water) Water->Draw(variant);
            break;
        case BackdropKind::Boxes:
            TraceCall("TBoxedIn.DrawAll", {double(variant), double(half)});
            TBoxedIn::DrawAll(variant, half);
            break;
        case BackdropKind::Grid:
            TraceCall("TGridHit.DrawAll", {double(half)});
            TGridHit::DrawAll(half);
            break;
        case BackdropKind::Rising:
            TraceCall("TUpRising.DrawAll", {double(variant), double(half)});
            TUpRising::DrawAll(variant, half);
            break;
        case BackdropKind::Squares:
            TraceCall("TSquared.DrawAll", {double(half), double(variant)});
            TSquared::DrawAll(half, variant);
            break;
        default: break;
    }
}

bool LifeBackdrop() { return BackdropOf(BackgroundType).kind == BackdropKind::Life; }

void DrawLife() {
    Trace("GameOfLife.Draw");
    if (GameOfLife) GameOfLife->Draw();
}

// The world straight onto the screen (framebuffer effects off).
void DrawPlainPath() {
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(0.55f);
    if (LifeBackdrop()) {
        DrawLife();
    } else {
        DrawShapeOrWaterBackdrop(1);
    }
    plat::SetAlpha(1.0f);
    RunSteps(WorldPlainDrawOrder());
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
    plat::SetAlpha(ColorMode == 1 ? 0.8f : SlowMotionGlow / 2.0f);
    if (BackbufferRes > 512) {
        plat::SetLineWidth(2.5f);
    } else if (BackbufferRes > 256) {
        plat::SetLineWidth(2.0f);
    }
    const float right = static_cast<float>(VirtualWidth);
    if (UseGL) {
        int r = 0, g = 0, b = 0;
        plat::GetColor(r, g, b);
        const float a = plat::GetAlpha();
        plat::BeginBatch(plat::BatchKind::Lines);
        for (int y = 1; y <= VirtualHeight; y += 9) {
            plat::BatchVertex(0.0f, static_cast<float>(y), r, g, b, a);
            plat::BatchVertex(right, static_cast<float>(y), r, g, b, a);
        }
        plat::EndBatch();
    } else {
        for (int y = 1; y <= VirtualHeight; y += 9) {
            plat::DrawLine(0.0f, static_cast<float>(y), right, static_cast<float>(y));
        }
    }
}

// The glowing copy of the frenzy meter while a frenzy runs (the HUD draws the
// sharp one on top).
void DrawFrenzyMeterGlow() {
    Trace("frenzy meter");
    plat::SetAlpha(SlowMotionGlow + 0.25f);
    plat::SetRotation(0.0f);
    plat::SetScale(3.0f, 3.0f);
    SetGameColor(255, 128, 0);
    const float x = static_cast<float>(ArenaWidth - 240);
    const float y = 33.0f;
    if (ImgFrenzyMeter) plat::DrawImage(*ImgFrenzyMeter, x, y, 0);
    if (ImgFrenzyBar) {
        const float fill = static_cast<float>(1.0 + FrenzyBar * 4.0);
        plat::DrawSubImageRect(*ImgFrenzyBar, x, y, fill, 7.0f, 0.0f, 0.0f, fill, 7.0f, 0.0f, 0.0f, 0);
    }
    SetGameColor(255, 255, 255);
    plat::SetScale(1.0f, 1.0f);
    plat::SetAlpha(1.0f);
}

// The glow texture stretched over the whole virtual screen, added on top of
// the sharp picture.
void CompositeGlowTexture() {
    Trace("glow composite");
    plat::Image& image = *BackbufferImage;
    const float w = static_cast<float>(VirtualWidth);
    const float h = static_cast<float>(VirtualHeight);
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetAlpha(0.55f + SlowMotionGlow);
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    SetGameColor(255, 255, 255);
    // Whatever the texture's handle, its top-left corner lands on (0, 0).
    const float hx = image.width > 0 ? image.handleX * w / static_cast<float>(image.width) : 0.0f;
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
    plat::SetBlend(plat::BLEND_ALPHA);
    DrawShapeOrWaterBackdrop(0);

    RunSteps(WorldGlowDrawOrder());
    if (LogicRate < kFullLogicRate || ColorMode == 1) DrawScanLines();
    if (FrenzyUntil != 0) DrawFrenzyMeterGlow();

    Trace("tRender.TextureRender_End");
    tRender::TextureRender_End();

    SetGameColor(255, 255, 255);
    Trace("tRender.BackBufferRender_Begin");
    tRender::BackBufferRender_Begin();
    Trace("tRender.Cls");
    tRender::Cls(ClearColor);

    RunSteps(WorldSharpDrawOrder());
    CompositeGlowTexture();

    Trace("tRender.BackBufferRender_End");
    tRender::BackBufferRender_End();
    plat::SetAlpha(1.0f);
    plat::SetBlend(plat::BLEND_ALPHA);
}

}  // namespace

void SetWorldPassTrace(WorldPassTrace trace) { g_trace = std::move(trace); }

void UpdateWorld() {
    TellSoundWhereTheShipIs();
    const int32_t now = plat::MilliSecs();
    if (LifeBackdrop() && static_cast<float>(now - LifeUpdateTime) >= BackdropStepInterval(55.0f)) {
        Trace("GameOfLife.Update");
        if (GameOfLife) GameOfLife->Update();
        LifeUpdateTime = now;
    }
    if (BackdropOf(BackgroundType).kind == BackdropKind::Water &&
        static_cast<float>(now - WaterUpdateTime) >= BackdropStepInterval(30.0f)) {
        Trace("Water.Update");
        if (Water) Water->Update();
        WaterUpdateTime = now;
    }
    UpdateShapeBackdrop();
    RunSteps(WorldUpdateOrder());
}

void DrawWorld() {
    Trace("ScreenShake.Draw");
    ScreenShake::Draw();
    // Without a glow texture (before the graphics set-up made one) the frame
    // goes the plain way.
    if (BackbufferEnable == 1 && BackbufferImage) {
        DrawGlowPath();
    } else {
        DrawPlainPath();
    }
}
