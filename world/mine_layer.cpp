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
