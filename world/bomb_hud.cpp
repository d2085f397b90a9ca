/*
 * Keeps a row of icons in step with the ship's bomb count. UpdateAll compares that count with
 * Shown, adds one icon or flags one to leave, then runs the list, where Update grows the icons and
 * removes those that have grown out. Until Init has loaded the image, Draw shows nothing.
 */
#include "world/bomb_hud.h"

#include "shell/fixed_rate.h"
#include "shell/loaders.h"
#include "world/player_ship.h"
#include "shell/game_state.h"

namespace {

// The archive images this type loads.
constexpr const char* kImageFile = "graphics/bombicon.png";

}  // namespace

plat::TList<TBombHud> TBombHud::List;
plat::ImagePtr TBombHud::Image;
int32_t TBombHud::Shown = 0;

namespace {

constexpr float kGrownScale = 1.3f;
constexpr float kVanishedScale = 3.6f;

}  // namespace

void TBombHud::Init() {
    if (Image) return;
    Image = LoadImageOrDie(DataPath(kImageFile), plat::IMG_MASKED);
    plat::MidHandleImage(*Image);
}

void TBombHud::ReCache() {
    if (Image) PrecacheImageFrames(*Image);
}

void TBombHud::AspectChange() {
    // Cleared first, since UpdateAll adds an icon only when the bomb count exceeds Shown. The call
    // below restores one icon; with three bombs the other two follow on the next two calls.
    Shown = 0;
    DestroyAll();
    UpdateAll();
}

int TBombHud::UpdateAll() {
    const int32_t bombs = Player ? Player->HasBomb : 0;
    if (bombs > Shown && bombs <= kMaxIcons) {
        auto icon = std::make_shared<TBombHud>();
        ++Shown;
        icon->ID = Shown;
        icon->X = static_cast<float>(VirtualWidth + 3 - 40 * icon->ID);
        icon->Y = static_cast<float>(VirtualHeight - 34);
        icon->Spawn = 1;
        List.Add(icon);
    } else if (bombs < Shown) {
        const int32_t leaving = Shown;
        List.ForEach([leaving](const std::shared_ptr<TBombHud>& icon) {
            if (icon->ID == leaving) icon->Disappear = 1;
        });
        // The count drops at once while the flagged icon is still growing out, so a bomb gained
        // meanwhile gets a new icon in the same slot.
        --Shown;
    }
    UpdateList(List);
    return 0;
}

int TBombHud::Update() {
    const float step = static_cast<float>(Delta);
    if (Spawn) {
        // At a Delta of 1 this takes 22 ticks to reach 1.32, with alpha near 0.77 before it jumps
        // to 0.97.
        if (Scale < kGrownScale) {
            Scale += 0.06f * step;
            Alpha += 0.035f * step;
        } else {
            Spawn = 0;
            Alpha = 0.97f;
        }
    }
    if (Disappear) {
        if (Scale < kVanishedScale) {
            Scale += 0.08f * step;
            Alpha -= 0.05f * step;
        } else {
            Disappear = 0;
            Destroy();
        }
    }
    return 0;
}

void TBombHud::Draw(float fade, uint8_t keepAlpha) {
    if (!Image) return;
    if (!keepAlpha) plat::SetAlpha(Alpha - fade);
    plat::SetScale(Scale, Scale);
    plat::DrawImage(*Image, X, Y, 0);
}

void TBombHud::DrawAll(float fade, uint8_t keepAlpha) {
    List.ForEach([fade, keepAlpha](const std::shared_ptr<TBombHud>& icon) { icon->Draw(fade, keepAlpha); });
}

int TBombHud::Destroy() {
    List.Remove(this);
    return 0;
}

void TBombHud::DestroyAll() {
    List.ForEach([](const std::shared_ptr<TBombHud>& icon) { icon->Destroy(); });
}

void TBombHud::ReadAhead() { ReadAheadImages({kImageFile}); }
