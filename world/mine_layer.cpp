#include "world/mine_layer.h"

plat::TList<TMineLayer> TMineLayer::List;
int32_t TMineLayer::SpriteCount = 0;
std::vector<plat::ImagePtr> TMineLayer::Images;
std::vector<plat::ImagePtr> TMineLayer::GlowImages;
std::vector<plat::ImagePtr> TMineLayer::FlashImages;

void TMineLayer::Generate(int count) {}

void TMineLayer::UpdateAll() {}

void TMineLayer::DrawAll() {}

void TMineLayer::DrawAllGlow() {}

void TMineLayer::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TMineLayer::Spawn(int32_t x, int32_t y, int32_t advanced) { return 0; }
