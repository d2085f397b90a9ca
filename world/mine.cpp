#include "world/mine.h"

plat::TList<TMine> TMine::List;
int32_t TMine::SpriteCount = 0;
std::vector<plat::ImagePtr> TMine::Images;
std::vector<plat::ImagePtr> TMine::GlowImages;

void TMine::Generate(int count) {}

void TMine::UpdateAll() {}

void TMine::DrawAll() {}

void TMine::DrawAllGlow(int lasersOnly) {}

void TMine::ReCache() {}
