#include "world/spinner.h"

plat::TList<TSpinner> TSpinner::List;
int32_t TSpinner::SpriteCount = 0;
std::vector<plat::ImagePtr> TSpinner::Images;
std::vector<plat::ImagePtr> TSpinner::GlowImages;

void TSpinner::Generate(int count) {}

void TSpinner::UpdateAll() {}

void TSpinner::DrawAll() {}

void TSpinner::DrawAllGlow() {}

void TSpinner::ReCache() {}
