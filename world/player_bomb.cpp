#include "world/player_bomb.h"

#include <cmath>
#include <vector>

#include "platform/core/clock.h"
#include "shell/colors.h"
#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "shell/game_state.h"
#include "shell/settings.h"
#include "world/run_state.h"
#include "world/seed.h"
#include "world/effects/flash.h"
#include "world/effects/glow.h"
#include "world/effects/particles.h"
#include "shell/render.h"
#include "world/effects/screen_shake.h"
#include "world/player_ship.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "Graphics/bombwave.png";

}  // namespace

// The seed's difficulty, kept with the core seed; the step-back depends on it.

plat::TList<TPlayerBomb> TPlayerBomb::List;
plat::ImagePtr TPlayerBomb::Image;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ring radius past which the opening flash, the burst, the director's relief
// and the end of the invincibility come.
constexpr float kOpeningRadius = 1.0f;
constexpr float kBurstRadius = 32.0f;
constexpr float kReliefRadius = 88.0f;
constexpr float kShieldRadius = 98.0f;

// A back-buffer this small (with the glow on) gets fewer, stronger ripples.
constexpr int32_t kSmallBackbuffer = 128;

bool SmallBackbuffer() { return BackbufferEnable != 0 && BackbufferRes <= kSmallBackbuffer; }

// One score band of the level step-back.
struct StepBackBand {
    int64_t above;         // the band holds when Score is above this
    int32_t guard;         // BombStepBackUntil = now + guard + dt
    int32_t levelLimit;    // below it the level drops by 1, else by 2
    bool seedShiftsLimit;  // the limit takes the seed's dl
    int32_t levelUpAgo;    // LevelUpTime = now - this
};
constexpr StepBackBand kBands[] = {
    {5500000, 81500, 17, false, 30000},
    {4500000, 71500, 15, true, 20000},
    {3500000, 61500, 14, true, 15000},
    {1500000, 41500, 13, true, 10000},
};
// Below 1,500,000 (exactly 1,500,000 falls in no band).
constexpr StepBackBand kLowBand = {0, 36500, 12, true, 5000};

}  // namespace

void TPlayerBomb::PrepareFrame(const plat::ImagePtr& image) {
    if (image) PrecacheImageFrames(*image);
}

void TPlayerBomb::Init() {
    if (Image) return;
    Image = LoadImageOrDie(DataPath(kImageFile), plat::IMG_FILTERED);
    plat::MidHandleImage(*Image);
    PrepareFrame(Image);
}

void TPlayerBomb::Fire(float x, float y) {
    auto w = std::make_shared<TPlayerBomb>();
    w->X = x;
    w->Y = y;
    w->Size = 0.0f;
    w->Radius = 1.0f;
    w->Age = 0.0f;
    w->Transparency = 1.1f;
    w->Waves = SmallBackbuffer() ? 8.0f : 16.0f;
    w->MaxOffset = 11.5f;
    w->Scroll = 0.0;
    w->Decrease = 1;
    List.Add(w);

    if (!Player) return;
    if (Player->HasSlowmotion == -1) {
        Player->HasSlowmotion = plat::MilliSecs() + 685;
        Player->SpeedUpSoundMute = 1;
    } else {
        Player->HasSlowmotion += 655;
    }
}

void TPlayerBomb::UpdateAll() { UpdateList(List); }

int TPlayerBomb::Destroy() {
    List.Remove(this);
    return 0;
}

void TPlayerBomb::EaseDirector() {
    const int32_t now = plat::MilliSecs();
    if (Level > 5 && now - BombStepBackUntil > 150) {
        int32_t dt = 0, dl = 0;
        if (SeedDifficulty > 72.0f) {
            dt = 7500;
            dl = 1;
        } else if (SeedDifficulty < 54.0f) {
            dt = -4500;
        }
        const StepBackBand* band = nullptr;
        for (const StepBackBand& b : kBands)
            if (Score > b.above) {
                band = &b;
                break;
            }
        if (!band && Score < kBands[3].above) band = &kLowBand;
        if (band) {
            BombStepBackUntil = now + band->guard + dt;
            const int32_t limit = band->levelLimit + (band->seedShiftsLimit ? dl : 0);
            LevelUpTime = now - band->levelUpAgo;
            Level -= Level < limit ? 1 : 2;
        }
    }
    ProximityMeter = 0.0f;
    DropLuckUntilTick = TickCount + 995;
    DropLuck = 0;
}

int TPlayerBomb::Update() {
    const float delta = static_cast<float>(Delta);
    if (!Player || Player->Alive == 0) Destroy();

    WipeOutCooldownUntil = plat::MilliSecs() + 19500;
    Radius += (0.05f + Radius / 24.0f) * delta;

    if (FlashFired == 0 && Radius > kOpeningRadius) {
        FlashFired = 1;
        TFlash::Fire(static_cast<int32_t>(X), static_cast<int32_t>(Y), 3.0f, 175, 185, 165, 165, false, false);
        if (ScreenShakeOn != 0) ScreenShake::ShakeStrength = 2.3f;
    }
    if (ParticlesFired == 0 && Radius > kBurstRadius) {
        ParticlesFired = 1;
        ParticleManager::Create(X, Y, 75, 200, 200, 200, 0.0f, 3.0f);
        TGlow::MassFire(X, Y, 2.0f, 2.0f, 53.0f, 0.0f, 240, 240, 240, 1, 0, 1, 0, 1);
    }
    if (Radius > kReliefRadius) EaseDirector();

    // The ship stays protected until the newest wave has grown past 98 px,
    // so a second bomb released in a hurry is not cut short by the first.
    if (ShieldDone == 0 && Radius > kShieldRadius) {
        ShieldDone = 1;
        if (Player && List.Last().get() == this) Player->Invincible = 0;
    }

    // The amplitude is a size, not a step: the last tick of a frame runs a
    // fraction of a tick, and a 60 Hz display must see the ripple a 100 Hz one
    // sees.
    MaxOffset = SmallBackbuffer() ? 192.0f / Radius : 112.0f / (Radius / 2.0f);

    Age += delta;
    if (Age >= MaxAge) Destroy();

    Scroll += 0.05 * Delta;
    if (Transparency > 0.0f) Transparency -= 0.00755f * delta;
    return 0;
}

float TPlayerBomb::RowTop(int32_t k, int32_t res, int32_t virtualHeight) {
    if (res <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(k) * virtualHeight / res);
}

void TPlayerBomb::Draw() {
    plat::SetBlend(plat::BLEND_LIGHT);
    plat::SetRotation(0.0f);  // the ripple rows must lie flat
    plat::SetScale(Radius / 20.0f, Radius / 20.0f);
    plat::SetAlpha(Transparency);
    if (Transparency >= 0.0f && Image) plat::DrawImage(*Image, X, Y);
    plat::SetScale(1.0f, 1.0f);

    if (BackbufferEnable == 0 || !BackbufferImage) return;
    // The frame's glow texture again, every row shifted sideways along a
    // scrolling sine. Row k covers [k VH / R, (k + 1) VH / R), so the rows
    // tile the whole height for every back-buffer size.
    // The rows go to the driver together.
    const int32_t res = BackbufferRes;
    const float width = static_cast<float>(VirtualWidth);
    const float alpha = plat::GetAlpha();
    static std::vector<plat::SubImageQuad> rows;
    rows.clear();
    for (int32_t k = 0; k < res; ++k) {
        const float top = RowTop(k, res, VirtualHeight);
        const float height = RowTop(k + 1, res, VirtualHeight) - top;
        const double phase = (static_cast<double>(k) / res) * 360.0 * Waves + Scroll * 360.0;
        const float x = static_cast<float>(MaxOffset * std::sin(phase * kPi / 180.0));
        rows.push_back({x, top, width, height, 0.0f, static_cast<float>(k), static_cast<float>(res), 1.0f, 0.0f, 0.0f,
                        alpha});
    }
    plat::DrawSubImageRects(*BackbufferImage, rows);
}

void TPlayerBomb::DrawAll() {
    List.ForEach([](const std::shared_ptr<TPlayerBomb>& w) { w->Draw(); });
    // The ring and the ripple are added onto the frame; what is drawn after
    // the world gets the usual blending back.
    if (!List.Empty()) {
        plat::SetBlend(plat::BLEND_ALPHA);
        plat::SetAlpha(1.0f);
    }
}

void TPlayerBomb::ReadAhead() { ReadAheadImages({kImageFile}); }
