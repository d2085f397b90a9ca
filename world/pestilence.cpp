#include "world/pestilence.h"

plat::TList<TPestilence> TPestilence::List;
int32_t TPestilence::SpriteCount = 0;
std::vector<plat::ImagePtr> TPestilence::Images;
std::vector<plat::ImagePtr> TPestilence::GlowImages;

void TPestilence::Generate(int width, int height, int count) {}

void TPestilence::UpdateAll() {}

void TPestilence::DrawAll() {}

void TPestilence::ReCache() {}

void TPestilence::Init() {}

void TPestilence::Reset() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TPestilence::Spawn(int32_t x, int32_t y) { return 0; }
