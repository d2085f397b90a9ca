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

// Refuses until the type's own placement rules are in: nothing is made.
int TSpinner::Spawn(int32_t x, int32_t y, int32_t erratic) { return 0; }
