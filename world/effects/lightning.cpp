/*
 * Builds jagged bolts out of short line segments and draws them additively. Fire makes a bolt that
 * follows two objects, MassFire makes bolts between fixed random points with staggered starts, and
 * both only fill in parameters. Update computes the points, rebuilds them every few ticks and
 * fades the bolt, and until it has done so once Shaped stays false and the draw methods show
 * nothing. DrawBolts wraps every pass, choosing one open line batch under GL or separate line
 * calls otherwise.
 */
#include "world/effects/lightning.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/graphics.h"
#include "shell/colors.h"
#include "shell/display.h"
#include "shell/fixed_rate.h"
#include "shell/settings.h"
#include "shell/sound.h"


namespace {

constexpr int32_t kGrey = 125;
// The bolt's shape is rebuilt once this many ticks have passed.
constexpr float kReshapeTicks = 8.0f;

struct Segment {
    float x1, y1, x2, y2;
};

// Draws the segment moved by d on both axes.
void DrawShifted(const Segment& s, float d) { plat::DrawLine(s.x1 + d, s.y1 + d, s.x2 + d, s.y2 + d); }

// The colour a draw in (r, g, b) shows in the current colour mode, for the
// raw line batch, which takes its colours per vertex.
void ShownColor(int32_t r, int32_t g, int32_t b, int& outR, int& outG, int& outB) {
    // Setting the colour and reading it back lets the colour mode apply its change. The drawing
    // colour is left altered, which DrawBolts puts right at the end.
    SetGameColor(r, g, b);
    plat::GetColor(outR, outG, outB);
}

// One segment moved by d into the open line batch.
void EmitShifted(const Segment& s, float d, int r, int g, int b, float alpha) {
    plat::BatchVertex(s.x1 + d, s.y1 + d, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), alpha);
    plat::BatchVertex(s.x2 + d, s.y2 + d, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), alpha);
}

// Draws every bolt in one of its forms between the usual additive set-up and
// the state the rest of the frame expects.
template <class F>
void DrawBolts(float batchWidth, F&& drawBolt) {
    // With no bolts the drawing state is left untouched.
    if (TLightning::List.Empty()) return;
    plat::SetRotation(0.0f);
    plat::SetScale(1.0f, 1.0f);
    plat::SetBlend(plat::BLEND_LIGHT);
    if (UseGL) {
        // One width serves the whole batch, so it is set before the batch opens; the separate
        // calls below set their own width per line.
        plat::SetLineWidth(batchWidth);
        plat::BeginBatch(plat::BatchKind::Lines);
        TLightning::List.ForEach([&](const std::shared_ptr<TLightning>& bolt) { drawBolt(*bolt, true); });
        plat::EndBatch();
    } else {
        TLightning::List.ForEach([&](const std::shared_ptr<TLightning>& bolt) { drawBolt(*bolt, false); });
    }
    // Later drawing expects normal blending, full alpha and white.
    plat::SetBlend(plat::BLEND_ALPHA);
    plat::SetAlpha(1.0f);
    SetGameColor(255, 255, 255);
}

}  // namespace

void TLightning::Init() {}

void TLightning::Fire(const std::shared_ptr<TObject>& origin, const std::shared_ptr<TObject>& target) {
    if (!origin || !target) return;
    auto bolt = std::make_shared<TLightning>();
    // The bolt shares ownership of both objects, so their positions stay readable for as long as
    // it lives.
    bolt->Origin = origin;
    bolt->Target = target;
    bolt->Transparency = 0.9f;
    // irnd gives -3 to 0, so Steps is 6 to 9 and the bolt has 5 to 8 segments.
    bolt->Steps = 6 - irnd(-3, 0);
    bolt->FireTime = 0;
    // Starts above kReshapeTicks, so the first update shapes the bolt at once.
    bolt->Tick = 9.0f;
    bolt->CoreR = 0;
    bolt->CoreG = 25;
    bolt->CoreB = 155;
    List.Add(bolt);
}

void TLightning::MassFire(float x, float y, int32_t spread, int32_t count, bool white) {
    // Truncated with no minimum: 10 bolts at density 0.05 give 0.5, and so none.
    const int32_t n = static_cast<int32_t>(static_cast<float>(count) * ParticleDensity);
    auto around = [spread](float centre) {
        // The bounds are cut to whole pixels: centre 100.7 with spread 20 draws from 80 to 120.
        return irnd(static_cast<int32_t>(centre - static_cast<float>(spread)),
                    static_cast<int32_t>(centre + static_cast<float>(spread)));
    };
    for (int32_t i = 1; i <= n; ++i) {
        auto bolt = std::make_shared<TLightning>();
        bolt->StartX = around(x);
        bolt->StartY = around(y);
        bolt->EndX = around(x);
        bolt->EndY = around(y);
        // Between 0.55 and 1.1, so scattered bolts fade out at different times, after about 55 to
        // 110 ticks.
        bolt->Transparency = static_cast<float>(0.9 + frnd(-0.35, 0.2));
        // Gives 8 to 12, below the kPoints limit that Update checks.
        bolt->Steps = 8 - irnd(-4, 0);
        bolt->FireTime = plat::MilliSecs() + irnd(0, 1100);
        bolt->Tick = 9.0f;
        bolt->CoreR = white ? 190 : 0;
        bolt->CoreG = white ? 190 : 25;
        bolt->CoreB = white ? 190 : 155;
        List.Add(bolt);
    }
}

int TLightning::Update() {
    // A waiting bolt neither ages nor fades, so it keeps its full brightness for its start.
    if (FireTime != 0 && plat::MilliSecs() <= FireTime) return 0;
    // Also guards the divisions by Steps below. The rebuild writes up to index Steps, which must
    // stay under kPoints.
    if (Steps < 2 || Steps >= kPoints) {  // no segment to show, or more than the arrays hold
        Destroy();
        return 0;
    }

    // The two ends and the length of one step from the target toward the origin.
    float targetX, targetY, originX, originY, stepX, stepY;
    // Objects are read afresh on every update, so the bolt follows them as they move.
    if (Target && Origin) {
        targetX = Target->X;
        targetY = Target->Y;
        originX = Origin->X;
        originY = Origin->Y;
        stepX = (Origin->X - Target->X) / static_cast<float>(Steps);
        stepY = (Origin->Y - Target->Y) / static_cast<float>(Steps);
    } else {
        targetX = static_cast<float>(EndX);
        targetY = static_cast<float>(EndY);
        originX = static_cast<float>(StartX);
        originY = static_cast<float>(StartY);
        // Whole-number division, unlike the branch above: 100 px over 8 steps gives 12, not 12.5.
        stepX = static_cast<float>((StartX - EndX) / Steps);
        stepY = static_cast<float>((StartY - EndY) / Steps);
    }
    // Written on every update, not just on a rebuild, so the ends keep up with moving objects
    // while the bends between them hold still.
    TargetX[1] = targetX;
    TargetY[1] = targetY;
    OriginX[Steps - 1] = originX;
    OriginY[Steps - 1] = originY;

    // Crackles at odds of 2 in 13 per update, and only while bright: a bolt starting at 0.9 can
    // sound for about 30 ticks, one starting at 0.55 never.
    if (Transparency > 0.6f && irnd(0, 12) < 2) PlaySfx(SndGamePresents, TargetX[1], TargetY[1], 1, 1, 0);

    Tick += Delta;
    if (Tick > kReshapeTicks) {
        // Walks from the target toward the origin. Each segment starts where the previous one
        // ended, so the line stays connected and the kinks add up along it. With a step of 20 px,
        // a segment advances 10 to 30 px on that axis.
        for (int i = 1; i <= Steps - 1; ++i) {
            JitterX[i] = static_cast<float>(frnd(-Jitter, Jitter));
            JitterY[i] = static_cast<float>(frnd(-Jitter, Jitter));
            OriginX[i] = TargetX[i] + stepX + JitterX[i];
            OriginY[i] = TargetY[i] + stepY + JitterY[i];
            TargetX[i + 1] = OriginX[i];
            TargetY[i + 1] = OriginY[i];
        }
        // At Delta 1 the next rebuild comes on the ninth update, the first to exceed 8.
        Tick = 0.0f;
        Shaped = true;
    }

    // At 0.01 per tick, a bolt from Fire lasts about 90 ticks.
    Transparency -= 0.01 * Delta;
    if (Transparency <= 0.0f) Destroy();
    return 0;
}

void TLightning::Draw() {
    if (!Shaped) return;
    plat::SetAlpha(Transparency);
    for (int i = 1; i <= Steps - 1; ++i) {
        const Segment s{TargetX[i], TargetY[i], OriginX[i], OriginY[i]};
        // The core and grey lines lie on top of each other and add up under the blend mode set by
        // DrawBolts.
        SetGameColor(CoreR, CoreG, CoreB);
        plat::SetLineWidth(2.5f);
        DrawShifted(s, 0.0f);
        SetGameColor(kGrey, kGrey, kGrey);
        plat::SetLineWidth(3.0f);
        DrawShifted(s, 0.0f);
    }
}

void TLightning::DrawGlow() {
    if (!Shaped) return;
    plat::SetAlpha(Transparency);
    for (int i = 1; i <= Steps - 1; ++i) {
        const Segment s{TargetX[i], TargetY[i], OriginX[i], OriginY[i]};
        SetGameColor(CoreR, CoreG, CoreB);
        plat::SetLineWidth(2.0f);
        // Shifting the copies diagonally to both sides thickens the bolt beyond the line width.
        DrawShifted(s, 0.5f);
        DrawShifted(s, -0.5f);
        SetGameColor(kGrey, kGrey, kGrey);
        plat::SetLineWidth(3.0f);
        DrawShifted(s, -1.0f);
        DrawShifted(s, 1.0f);
    }
}

void TLightning::EmitBolt(std::initializer_list<float> coreShifts, std::initializer_list<float> greyShifts) {
    if (!Shaped) return;
    plat::SetAlpha(Transparency);
    // The vertices carry their own alpha, and a scattered bolt can start as high as 1.1.
    const float alpha = std::clamp(Transparency, 0.0f, 1.0f);
    int cr, cg, cb, gr, gg, gb;
    // Both colours are looked up once per bolt, since they hold for all its segments.
    ShownColor(CoreR, CoreG, CoreB, cr, cg, cb);
    ShownColor(kGrey, kGrey, kGrey, gr, gg, gb);
    for (int i = 1; i <= Steps - 1; ++i) {
        const Segment s{TargetX[i], TargetY[i], OriginX[i], OriginY[i]};
        for (float d : coreShifts) EmitShifted(s, d, cr, cg, cb, alpha);
        for (float d : greyShifts) EmitShifted(s, d, gr, gg, gb, alpha);
    }
}

void TLightning::DrawGL() { EmitBolt({0.0f}, {0.0f}); }

// Four lines per segment, against two in the thin form: a bolt with Steps 6 sends 20 lines.
void TLightning::DrawGlowGL() { EmitBolt({-0.5f, 1.0f}, {-1.0f, 1.0f}); }

void TLightning::DrawAll() {
    DrawBolts(2.5f, [](TLightning& bolt, bool gl) { gl ? bolt.DrawGL() : bolt.Draw(); });
}

// The thick form needs a glow texture fine enough to show it.
void TLightning::DrawAllGlow() {
    const bool thick = BackbufferRes >= 512 && BackbufferEnable == 1;
    DrawBolts(thick ? 3.5f : 2.5f, [thick](TLightning& bolt, bool gl) {
        if (gl)
            thick ? bolt.DrawGlowGL() : bolt.DrawGL();
        else
            thick ? bolt.DrawGlow() : bolt.Draw();
    });
}
