// Every picture of graphics/, painted by code and packed as PNG.
#include "platform/core/png.h"
#include "tools/assets/assets.h"
#include "tools/assets/paint.h"

namespace assets {

namespace {

using Painter = plat::Pixmap (*)();

// Ties one output file to the function that paints it. The cell data is typed in by hand beside
// the painter, and nothing here compares the two, so a change to a painter's size or frame count
// has to be repeated in its row.
struct Entry {
    paint::SheetInfo sheet;
    Painter paint;
};

// Name, cell size and cell count as the game cuts each sheet.
const Entry kEntries[] = {
    {{"graphics/cursor.png", 32, 32, 6}, art::Cursor},
    {{"graphics/presentstatic.png", 460, 46, 3}, art::PresentStatic},
    {{"graphics/gamelogo.png", 812, 200, 1}, art::GameLogo},
    {{"graphics/gamebuzz.png", 812, 58, 1}, art::GameBuzz},
    {{"graphics/vintralogo.png", 374, 564, 1}, art::LabelLogo},
    {{"graphics/frenzymeter.png", 76, 10, 1}, art::FrenzyMeter},
    {{"graphics/frenzybar.png", 76, 7, 1}, art::FrenzyBar},
    {{"graphics/bombicon.png", 28, 28, 1}, art::BombIcon},
    {{"graphics/bombwave.png", 64, 64, 1}, art::BombWave},
    {{"graphics/brightflash.png", 256, 256, 1}, art::BrightFlash},
    {{"graphics/distortedflash.png", 256, 256, 1}, art::DistortedFlash},
    {{"graphics/exp_c.png", 71, 100, 16}, art::ExplosionColour},
    {{"graphics/exp_g.png", 71, 100, 16}, art::ExplosionGrey},
    {{"graphics/expb_c.png", 104, 104, 25}, art::ExplosionBig},
    {{"graphics/shockwaves.png", 64, 64, 1}, art::ShockWaves},
    {{"graphics/glow.png", 16, 16, 1}, art::Glow},
    {{"graphics/spawn.png", 64, 64, 1}, art::Spawn},
    {{"graphics/particle.png", 16, 16, 1}, art::Particle},
    {{"graphics/playershield.png", 96, 96, 1}, art::PlayerShield},
    {{"graphics/playershieldmask.png", 101, 101, 1}, art::PlayerShieldMask},
    {{"graphics/muzzle.png", 15, 22, 1}, art::Muzzle},
    {{"graphics/powerups.png", 39, 39, 11}, art::PowerUps},
    {{"graphics/marker.png", 64, 64, 1}, art::Marker},
    {{"graphics/chaosshield.png", 12, 3, 11}, art::ChaosShield},
};

}  // namespace

// Hands out the cell data alone, in table order, without running a painter.
const std::vector<paint::SheetInfo>& paint::ImageSheets() {
    // Filled on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<SheetInfo> sheets = [] {
        std::vector<SheetInfo> out;
        for (const Entry& e : kEntries) out.push_back(e.sheet);
        return out;
    }();
    return sheets;
}

// Paints and encodes the whole table anew on each call; nothing is cached. The result follows
// table order and takes its file names from the same rows that ImageSheets reports.
AssetList BuildImages() {
    AssetList out;
    for (const Entry& e : kEntries) out.push_back({e.sheet.name, plat::EncodePng(e.paint(), 9)});
    return out;
}

}  // namespace assets
