#include "world/invader.h"

plat::TList<TInvader> TInvader::List;
int32_t TInvader::SpriteCount = 0;
std::vector<plat::ImagePtr> TInvader::Images;
std::vector<plat::ImagePtr> TInvader::GlowImages;

void TInvader::Generate(int count) {}

void TInvader::Preview(float x, float y, int variant) {}

void TInvader::UpdateAll() {}

void TInvader::DrawAll() {}

void TInvader::DrawAllGlow() {}

void TInvader::ReCache() {}

// Refuses until the type's own placement rules are in: nothing is made.
int TInvader::Spawn(int32_t x, int32_t y, int32_t kind) { return 0; }
