#include "world/pestilent_invader.h"

plat::TList<TPestilentInvader> TPestilentInvader::List;
int32_t TPestilentInvader::SpriteCount = 0;
std::vector<plat::ImagePtr> TPestilentInvader::Images;
std::vector<plat::ImagePtr> TPestilentInvader::GlowImages;

void TPestilentInvader::Generate(int count) {}

void TPestilentInvader::UpdateAll() {}

void TPestilentInvader::DrawAll() {}

void TPestilentInvader::DrawAllGlow() {}

void TPestilentInvader::ReCache() {}
