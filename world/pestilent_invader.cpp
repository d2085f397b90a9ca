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

// Refuses until the type's own placement rules are in: nothing is made.
std::shared_ptr<TPestilentInvader> TPestilentInvader::Spawn(int32_t x, int32_t y, int32_t counted,
                                                            const std::string& name) {
    return nullptr;
}
