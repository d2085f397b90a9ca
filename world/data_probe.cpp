#include "world/data_probe.h"

plat::TList<TDataProbe> TDataProbe::List;
int32_t TDataProbe::SpriteCount = 0;
std::vector<plat::ImagePtr> TDataProbe::Images;
std::vector<plat::ImagePtr> TDataProbe::GlowImages;
std::vector<plat::ImagePtr> TDataProbe::FlashImages;

void TDataProbe::Generate(int count) {}

void TDataProbe::UpdateAll() {}

void TDataProbe::DrawAll() {}

void TDataProbe::DrawAllGlow() {}

void TDataProbe::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TDataProbe::Spawn(int32_t x, int32_t y, int32_t unused) { return 0; }
