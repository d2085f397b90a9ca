#include "world/boid.h"

plat::TList<TBoid> TBoid::List;
int32_t TBoid::SpriteCount = 0;
std::vector<plat::ImagePtr> TBoid::Images;
std::vector<plat::ImagePtr> TBoid::GlowImages;
std::vector<plat::ImagePtr> TBoid::FlashImages;

void TBoid::Generate(int count) {}

void TBoid::UpdateAll() {}

void TBoid::DrawAll() {}

void TBoid::DrawAllGlow() {}

void TBoid::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TBoid::Spawn(int32_t x, int32_t y) { return 0; }
