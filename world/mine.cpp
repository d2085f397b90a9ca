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

// Refuses until the type's own placement rules are in: nothing is made.
int TMine::Spawn(int32_t x, int32_t y, int32_t advanced, int32_t r, int32_t g, int32_t b, int32_t sprite) {
    return 0;
}
