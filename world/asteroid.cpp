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
