#include "world/thief.h"

plat::TList<TThief> TThief::List;
int32_t TThief::SpriteCount = 0;
std::vector<plat::ImagePtr> TThief::Images;
std::vector<plat::ImagePtr> TThief::GlowImages;
std::vector<plat::ImagePtr> TThief::FlashImages;

void TThief::Generate(int count) {}

void TThief::UpdateAll() {}

void TThief::DrawAll() {}

void TThief::DrawAllGlow() {}

void TThief::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TThief::Spawn(int32_t x, int32_t y, int32_t fearless) { return 0; }
