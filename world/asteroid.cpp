#include "world/asteroid.h"

plat::TList<TAsteroid> TAsteroid::List;
int32_t TAsteroid::SpriteCount = 0;
std::vector<plat::ImagePtr> TAsteroid::Images;
std::vector<plat::ImagePtr> TAsteroid::GlowImages;
std::vector<plat::ImagePtr> TAsteroid::SmallImages;
std::vector<plat::ImagePtr> TAsteroid::SmallGlowImages;

void TAsteroid::Generate(int count) {}

void TAsteroid::UpdateAll() {}

void TAsteroid::DrawAll() {}

void TAsteroid::DrawAllGlow() {}

void TAsteroid::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TAsteroid::Spawn(int32_t x, int32_t y, uint8_t small) { return 0; }
